// The main frame's five toolbars as data: ids, titles, buttons (0 = separator), label pictures,
// and the one image table all five take their button images from.
#pragma once

#include <windows.h>

#include <span>

struct FrameToolBarLayout {
    UINT barId;
    UINT titleString;      // a string of the resources, or 0 for `title`
    const wchar_t* title;  // when the title is no resource string
    std::span<const UINT> buttons;
    UINT labelBitmap;  // 0: no label picture
};

// Main, Timeline, Play Control, Performing, Previewing, in that order.
std::span<const FrameToolBarLayout> FrameToolBarLayouts();

// The image of a command in the toolbar pictures, or -1 for a command without one.
int FrameToolBarImage(UINT command);

inline constexpr SIZE kFrameToolBarButton{20, 20};
inline constexpr DWORD kFrameToolBarControlStyle = 0x800;
inline constexpr DWORD kFrameToolBarStyle = 0x50402000;
