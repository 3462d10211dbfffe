// CUVMDIFrameWnd: the toolkit's MDI main frame (CUVFrameImpl over the class library's MDI frame):
// docking, bar layout, cool menus, the menu bar in place of the frame's Windows menu, hidden
// commands, and the "Windows" dialog of "More Windows..." (65289) with the frame's small icon.
//
// Not handled here yet: the Customize dialog (it comes with the customisation dialogs; until
// then its command has no handler).
#pragma once

#include "classlib/ui/MDIFrameWnd.h"
#include "toolkit/bars/frames/FrameImpl.h"

class CUVMDIFrameWnd : public CUVFrameImpl<CMDIFrameWnd> {
    DECLARE_DYNCREATE(CUVMDIFrameWnd)
public:
    CUVMDIFrameWnd() = default;

    // The frame's menu bar (the control bar with the menu bar's id), or null.
    CUVMenuBar* FindMenuBar() const { return UVFindMenuBar(this); }

    // The window list offers Cascade, Tile and Minimize.
    BOOL m_bArrangeButtons = TRUE;

protected:
    void OnMoreWindows();

    DECLARE_MESSAGE_MAP()
};
