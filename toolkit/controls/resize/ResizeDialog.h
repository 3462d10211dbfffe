// CUVResizeDialog: a modal dialog the user can resize; its controls follow the anchors derived
// dialogs give them after the base initialisation, a size grip sits in the bottom-right corner
// when the template has a resizing border, and the placement is kept when a section is set.
#pragma once

#include "classlib/ui/Dialog.h"
#include "toolkit/controls/resize/ResizeLayout.h"

class CUVResizeDialog : public CDialog {
    DECLARE_DYNCREATE(CUVResizeDialog)
public:
    CUVResizeDialog() : CUVResizeDialog(0) {}
    explicit CUVResizeDialog(UINT templateId, CWnd* parent = nullptr, DWORD flags = 0);

    BOOL OnInitDialog() override;

    CUVResizeLayout m_resize;

protected:
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
