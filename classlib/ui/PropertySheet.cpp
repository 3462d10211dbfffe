/*
 * Collects property pages and builds the system's property sheet from their descriptions. Before
 * the sheet's window exists, AddPage, RemovePage and SetActivePage only change m_pages and m_psh.
 * Once the window exists, they also send PSM_ messages, so the sheet and m_pages keep the same
 * indexes. DoModal copies each page's m_psp into m_pageDescriptions, points m_psh at that array
 * and runs PropertySheetW with the sheet's window attached to this object. WM_INITDIALOG goes
 * through HandleInitDialog to the virtual OnInitDialog.
 */
#include "classlib/ui/PropertySheet.h"

#include "classlib/core/WinApp.h"
#include "classlib/ui/Dialog.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() : m_psh{}
{
    m_psh.dwSize = sizeof(PROPSHEETHEADERW);
    // PSH_PROPSHEETPAGE tells the system that ppsp points to an array of page descriptions rather
    // than page handles.
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.hInstance = AfxGetResourceHandle();
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : CPropertySheet()
{
    // pszCaption points into m_strCaption, so the string must live as long as the header.
    m_strCaption.LoadString(captionId);
    m_psh.pszCaption = m_strCaption;
    m_psh.nStartPage = selectPage;
    m_pParentWnd = parent;
}

CPropertySheet::CPropertySheet(const wchar_t* caption, CWnd* parent, UINT selectPage) : CPropertySheet()
{
    m_strCaption = caption;
    m_psh.pszCaption = m_strCaption;
    m_psh.nStartPage = selectPage;
    m_pParentWnd = parent;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // The page is recorded first, so a later DoModal includes it even when the sheet is not yet
    // shown.
    m_pages.push_back(page);
    if (m_hWnd) {
        // A shown sheet needs a page handle made from the page's description before PSM_ADDPAGE
        // can take it.
        if (HPROPSHEETPAGE handle = ::CreatePropertySheetPageW(&page->m_psp))
            ::SendMessageW(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle));
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index >= 0)
        RemovePage(index);
}

void CPropertySheet::RemovePage(int index)
{
    // Out-of-range indexes are ignored, and m_pages is untouched.
    if (index < 0 || index >= GetPageCount())
        return;
    if (m_hWnd)
        ::SendMessageW(m_hWnd, PSM_REMOVEPAGE, static_cast<WPARAM>(index), 0);
    // Erased after the message, so the sheet removes the same index that m_pages held.
    m_pages.erase(m_pages.begin() + index);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

int CPropertySheet::GetActiveIndex() const
{
    // Before the window exists, the start page stands for the active one, and it may be past the
    // last page.
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    const auto page = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    // PSM_HWNDTOINDEX maps the current page's window back to its index; -1 when no page is
    // current.
    return page ? static_cast<int>(::SendMessageW(m_hWnd, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0)) : -1;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        // DoModal later uses nStartPage as the page shown first.
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return ::SendMessageW(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

CWnd* CPropertySheet::GetTabControl() const
{
    return m_hWnd ? CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETTABCONTROL, 0, 0))) : nullptr;
}

void CPropertySheet::SetTitle(const wchar_t* text, UINT style)
{
    m_strCaption = text;
    m_psh.pszCaption = m_strCaption;
    // Only the PSH_PROPTITLE bit of style is kept in the flags; the other bits are unchanged.
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (style & PSH_PROPTITLE);
    if (m_hWnd)
        ::SendMessageW(m_hWnd, PSM_SETTITLEW, style,
                       reinterpret_cast<LPARAM>(static_cast<const wchar_t*>(m_strCaption)));
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    if (m_hWnd)
        ::PostMessageW(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

BOOL CPropertySheet::PressButton(int button)
{
    return m_hWnd ? ::PostMessageW(m_hWnd, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0) : FALSE;
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_pages.empty())  // the system's sheet needs a page to show
        return -1;
    m_pageDescriptions.clear();
    for (CPropertyPage* page : m_pages)
        m_pageDescriptions.push_back(page->m_psp);
    m_psh.dwFlags |= PSH_PROPSHEETPAGE;
    // PropertySheetW then returns only when the sheet closes.
    m_psh.dwFlags &= ~PSH_MODELESS;
    m_psh.nPages = static_cast<UINT>(m_pageDescriptions.size());
    m_psh.ppsp = m_pageDescriptions.data();
    m_psh.hwndParent = GetSafeOwner_(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, nullptr);
    // A start page past the pages falls back to the first: nStartPage 3 with 2 pages becomes 0.
    if (m_psh.nStartPage >= m_psh.nPages)
        m_psh.nStartPage = 0;
    // The system's sheet makes its own window first: that one is attached to this object.
    INT_PTR result = -1;
    CreateAttached([&] {
        // result is captured by reference, since PropertySheetW returns only after the modal sheet
        // ends.
        result = ::PropertySheetW(&m_psh);
        return m_hWnd;
    });
    if (m_hWnd)  // a sheet that failed part way
        Detach();
    if (result < 0)
        return -1;
    // PropertySheetW answers -1 on error, a positive value when changes were applied and 0
    // otherwise; these become -1, IDOK and IDCANCEL.
    return result > 0 ? IDOK : IDCANCEL;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM)
{
    RECT placed{};
    ::GetWindowRect(m_hWnd, &placed);
    const BOOL result = OnInitDialog();
    CenterUnplacedDialog(m_hWnd, placed);
    return result;
}

BOOL CPropertySheet::OnInitDialog()
{
    // Default passes WM_INITDIALOG on to the system's own sheet handling.
    return static_cast<BOOL>(Default());
}
