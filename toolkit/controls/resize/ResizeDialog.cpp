/*
 * Connects a CDialog's messages to its CUVResizeLayout. The layout is set up after the base
 * initialisation, placed again on each size change and asked for the tracking limits. On destroy
 * it saves the placement, then forgets its items.
 */
#include "toolkit/controls/resize/ResizeDialog.h"

IMPLEMENT_DYNCREATE(CUVResizeDialog, CDialog)

BEGIN_MESSAGE_MAP(CUVResizeDialog, CDialog)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, &CUVResizeDialog::OnGetMinMaxInfo)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CUVResizeDialog::CUVResizeDialog(UINT templateId, CWnd* parent, DWORD flags)
    : CDialog(templateId, parent), m_resize(this, flags)
{}

BOOL CUVResizeDialog::OnInitDialog()
{
    // Without a resizing border there is no dragging, so no grip is made; the flag has to be set
    // before Init, which reads it.
    if (!(GetStyle() & WS_THICKFRAME))
        m_resize.SetFlags(m_resize.GetFlags() | UVRS_NOGRIP);
    const BOOL result = CDialog::OnInitDialog();
    m_resize.Init();
    return result;
}

void CUVResizeDialog::OnSize(UINT, int, int)
{
    Default();
    m_resize.Relayout();
}

LRESULT CUVResizeDialog::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    Default();
    m_resize.GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

void CUVResizeDialog::OnDestroy()
{
    m_resize.SavePlacement();
    m_resize.Clear();
    Default();
}
