// CUVResizePropertyPage: a property page whose controls follow their anchors when its sheet
// resizes it. A page never has a grip of its own (the sheet has it).
#pragma once

#include "classlib/ui/PropertyPage.h"
#include "toolkit/controls/resize/ResizeLayout.h"

class CUVResizePropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(CUVResizePropertyPage)
public:
    CUVResizePropertyPage() : CUVResizePropertyPage(0) {}
    explicit CUVResizePropertyPage(UINT templateId, UINT captionId = 0, DWORD flags = 0);

    BOOL OnInitDialog() override;

    CUVResizeLayout m_resize;

protected:
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
