// The customise session's user-toolbar operations: create a CUVCustomToolBar in a frame, float a
// new one, and keep a frame's user toolbars between runs as the binary value "CustomBars-Info" of
// the frame's bar-state section (version 1, a count, then each toolbar's control id and name in
// the archive's UTF-16 string form; no check sum). The session points its four delegates at these
// operations when it is made; this file, not the session, knows the toolbar class, so that the
// session itself never includes a bar's header. UI thread only.
#pragma once

#include "classlib/core/String.h"

#include <windows.h>

#include <vector>

class CFrameWnd;
class CUVCustomizeSession;

inline constexpr wchar_t kUVCustomBarsValue[] = L"CustomBars-Info";
// The control ids a user toolbar may have.
inline constexpr UINT kUVFirstUserToolbarId = 59392;
inline constexpr UINT kUVLastUserToolbarId = 59646;
// Where the first new user toolbar floats (screen), and the step to the next.
inline constexpr POINT kUVFirstFloatPosition{200, 200};
inline constexpr int kUVFloatStep = 15;

struct UVUserToolbarRecord {
    UINT id = 0;
    CString name;
};

// Sets the session's create, float, load and save delegates to the operations of this file.
void UVInstallUserToolbarOperations(CUVCustomizeSession& session);

// Whether `toolbar` is one of the frame's control bars (not a toolbar inside one of its views).
BOOL UVIsFrameBar(const CFrameWnd& frame, HWND toolbar);

std::vector<BYTE> UVSerializeUserToolbars(const std::vector<UVUserToolbarRecord>& toolbars);
// The whole value is checked before anything is handed out: FALSE, with `toolbars` untouched,
// for another version, a negative count, a count or string longer than the bytes left, bytes
// after the last toolbar, an id outside 59392-59646 or an id named twice.
BOOL UVParseUserToolbars(const BYTE* data, size_t size, std::vector<UVUserToolbarRecord>& toolbars);
