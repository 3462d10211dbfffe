// The saved place of a resizable dialog, page or sheet: the 44-byte WINDOWPLACEMENT record as the
// binary value "WindowPlacement" under the owner's section of the application's profile.
#pragma once

#include <windows.h>

static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored record is the 44-byte WINDOWPLACEMENT");

inline constexpr wchar_t kUVWindowPlacementValue[] = L"WindowPlacement";

// Applies the stored placement, grown to at least `minSize`. FALSE, leaving the window where it
// is, unless the value is exactly 44 bytes with length field 44, a normal or maximised show
// command and a non-empty normal rectangle that meets a monitor: a damaged value never opens a
// dialog hidden, minimised, zero-sized or off every screen.
BOOL LoadDialogPlacement(HWND hwnd, const wchar_t* section, SIZE minSize);
BOOL SaveDialogPlacement(HWND hwnd, const wchar_t* section);
