#include "app/dialogs/effects/EffectPropertiesDlg.h"

#include "app/dialogs/effects/EffectDialogIds.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CEffectPropertiesDlg, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Moves a child by (dx, dy) in the dialog's client coordinates.
void MoveChild(HWND dialog, int id, int dx, int dy)
{
    HWND child = ::GetDlgItem(dialog, id);
    RECT bounds{};
    if (!child || !::GetWindowRect(child, &bounds))
        return;
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
    ::SetWindowPos(child, nullptr, bounds.left + dx, bounds.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CEffectPropertiesDlg::CEffectPropertiesDlg(IUnknown* plugIn, const CLSID& pageClsid, CWnd* parent)
    : CDialog(IDD_EFFECT_PROPERTIES, parent), m_site(*this), m_pPlugIn(plugIn), m_pageClsid(pageClsid)
{}

CEffectPropertiesDlg::~CEffectPropertiesDlg()
{
    ReleasePage();
}

INT_PTR CEffectPropertiesDlg::DoModal()
{
    if (SUCCEEDED(CoCreateInstance(m_pageClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, m_page.put_void())) &&
        m_page) {
        IUnknown* objects[] = {m_pPlugIn};
        if (SUCCEEDED(m_page->SetObjects(1, objects))) {
            m_bObjectsSet = TRUE;
            if (SUCCEEDED(m_page->SetPageSite(&m_site)))
                m_bSiteSet = TRUE;
        }
    }
    INT_PTR result = IDCANCEL;
    if (m_bSiteSet)
        result = CDialog::DoModal();
    ReleasePage();
    return result;
}

BOOL CEffectPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!PlacePage())
        EndDialog(IDCANCEL);
    return TRUE;
}

BOOL CEffectPropertiesDlg::PlacePage()
{
    PROPPAGEINFO info{};
    info.cb = sizeof(info);
    if (!m_page || FAILED(m_page->GetPageInfo(&info)))
        return FALSE;
    // The page's own allocations of its texts are the caller's to free.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    const RECT pageRect{0, 0, info.size.cx, info.size.cy};
    if (FAILED(m_page->Activate(m_hWnd, &pageRect, TRUE)))
        return FALSE;
    m_bActivated = TRUE;

    RECT dialog{};
    RECT frame{};
    HWND frameWnd = ::GetDlgItem(m_hWnd, IDC_EFFECT_PAGE_FRAME);
    ::GetWindowRect(m_hWnd, &dialog);
    ::GetWindowRect(frameWnd, &frame);
    const int growX = std::max<int>(0, info.size.cx - (frame.right - frame.left));
    const int growY = std::max<int>(0, info.size.cy - (frame.bottom - frame.top));
    frame.right += growX;
    frame.bottom += growY;
    dialog.right += growX;
    dialog.bottom += growY;
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
    ::MoveWindow(frameWnd, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    for (int id : {IDC_EFFECT_APPLY, IDOK, IDCANCEL})
        MoveChild(m_hWnd, id, growX, growY);
    ::MoveWindow(m_hWnd, dialog.left, dialog.top, dialog.right - dialog.left, dialog.bottom - dialog.top, TRUE);
    return SUCCEEDED(m_page->Show(SW_SHOW));
}

void CEffectPropertiesDlg::OnOK()
{
    // A page hands what the user typed to its plug-in only when asked. The opener's commit after
    // OK takes the plug-in's settings, so OK asks a dirty page first, as the system's property
    // frame does; a page that refuses its changes keeps the dialog open.
    if (m_page && m_page->IsPageDirty() == S_OK && FAILED(m_page->Apply()))
        return;
    CDialog::OnOK();
}

BOOL CEffectPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EFFECT_APPLY && HIWORD(wParam) == BN_CLICKED) {
        ApplyPage();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CEffectPropertiesDlg::EnableApply(BOOL enable)
{
    HWND apply = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_EFFECT_APPLY) : nullptr;
    if (!apply)
        return;
    // A greyed button keeps no focus: the keys (Enter, Esc) would reach no window of the dialog.
    if (!enable && ::GetFocus() == apply)
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDOK)), TRUE);
    ::EnableWindow(apply, enable);
}

void CEffectPropertiesDlg::ApplyPage()
{
    if (!m_page)
        return;
    m_page->Apply();
    EnableApply(FALSE);
}

void CEffectPropertiesDlg::OnDestroy()
{
    ReleasePage();
    CDialog::OnDestroy();
}

void CEffectPropertiesDlg::ReleasePage()
{
    if (!m_page)
        return;
    if (m_bActivated)
        m_page->Deactivate();
    if (m_bObjectsSet)
        m_page->SetObjects(0, nullptr);
    if (m_bSiteSet)
        m_page->SetPageSite(nullptr);
    m_bActivated = FALSE;
    m_bObjectsSet = FALSE;
    m_page.reset();
}
