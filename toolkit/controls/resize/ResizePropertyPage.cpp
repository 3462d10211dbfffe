/*
 * Connects a property page's messages to its CUVResizeLayout. A page never has a grip of its own,
 * so the layout always gets UVRS_NOGRIP.
 */
#include "toolkit/controls/resize/ResizePropertyPage.h"

IMPLEMENT_DYNCREATE(CUVResizePropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CUVResizePropertyPage, CPropertyPage)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, &CUVResizePropertyPage::OnGetMinMaxInfo)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CUVResizePropertyPage::CUVResizePropertyPage(UINT templateId, UINT captionId, DWORD flags)
    : CPropertyPage(templateId, captionId), m_resize(this, flags | UVRS_NOGRIP)
{}

BOOL CUVResizePropertyPage::OnInitDialog()
{
    const BOOL result = CPropertyPage::OnInitDialog();
    // Init forgets every item, so a derived page has to anchor its controls after this base call
    // returns.
    m_resize.Init();
    return result;
}

void CUVResizePropertyPage::OnSize(UINT, int, int)
{
    Default();
    m_resize.Relayout();
}

LRESULT CUVResizePropertyPage::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    Default();
    m_resize.GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

void CUVResizePropertyPage::OnDestroy()
{
    m_resize.SavePlacement();
    m_resize.Clear();
    Default();
}
