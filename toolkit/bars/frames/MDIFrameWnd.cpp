/*
 * Opens the window-list dialog for "More Windows..." modally, passing the frame's arrange-buttons
 * switch and small icon.
 */
#include "toolkit/bars/frames/MDIFrameWnd.h"

#include "toolkit/controls/windowlist/WindowList.h"

IMPLEMENT_DYNCREATE(CUVMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CUVMDIFrameWnd, CMDIFrameWnd)
ON_COMMAND(ID_UV_MORE_WINDOWS, &CUVMDIFrameWnd::OnMoreWindows)
END_MESSAGE_MAP()

void CUVMDIFrameWnd::OnMoreWindows()
{
    HICON icon = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_SMALL));
    // When the window has no small icon set, the class's small icon is used instead.
    if (!icon)
        icon = reinterpret_cast<HICON>(::GetClassLongPtrW(m_hWnd, GCLP_HICONSM));
    CUVWindowList dialog(this, m_bArrangeButtons, icon);
    dialog.DoModal();
}
