#include "toolkit/controls/resize/DialogPlacement.h"

#include "classlib/core/WinApp.h"

#include <algorithm>
#include <cstring>
#include <memory>

BOOL LoadDialogPlacement(HWND hwnd, const wchar_t* section, SIZE minSize)
{
    CWinApp* app = AfxGetApp();
    if (!app || !::IsWindow(hwnd))
        return FALSE;
    BYTE* data = nullptr;
    UINT bytes = 0;
    if (!app->GetProfileBinary(section, kUVWindowPlacementValue, &data, &bytes))
        return FALSE;
    const std::unique_ptr<BYTE[]> owned(data);
    WINDOWPLACEMENT placement{};
    if (bytes != sizeof(placement))
        return FALSE;
    std::memcpy(&placement, data, sizeof(placement));
    if (placement.length != sizeof(placement))
        return FALSE;
    if (placement.showCmd != SW_SHOWNORMAL && placement.showCmd != SW_SHOWMAXIMIZED)
        return FALSE;
    RECT& normal = placement.rcNormalPosition;
    if (normal.right <= normal.left || normal.bottom <= normal.top)
        return FALSE;
    if (!::MonitorFromRect(&normal, MONITOR_DEFAULTTONULL))
        return FALSE;
    // Meeting a monitor bounds the left and top edges, so these sums cannot overflow.
    normal.right = std::max(normal.right, normal.left + minSize.cx);
    normal.bottom = std::max(normal.bottom, normal.top + minSize.cy);
    // The minimised and maximised positions are not ours to restore.
    placement.flags = 0;
    // A child (a property page) keeps its visibility: its sheet shows the page it makes active, and
    // a page shown while it is set up would paint each item as it is added.
    if (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)
        placement.showCmd = ::IsWindowVisible(hwnd) ? SW_SHOWNOACTIVATE : SW_HIDE;
    return ::SetWindowPlacement(hwnd, &placement);
}

BOOL SaveDialogPlacement(HWND hwnd, const wchar_t* section)
{
    CWinApp* app = AfxGetApp();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!app || !::GetWindowPlacement(hwnd, &placement))
        return FALSE;
    return app->WriteProfileBinary(section, kUVWindowPlacementValue, reinterpret_cast<const BYTE*>(&placement),
                                   sizeof(placement));
}
