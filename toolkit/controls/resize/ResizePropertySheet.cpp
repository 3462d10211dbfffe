/*
 * Makes a property sheet resizable and keeps its pages in step with it. OnInitDialog adds a thick
 * frame and refreshes the border, rebuilds the system menu, sets up the layout and anchors the
 * buttons, the tab control and the page that is active then. WindowProc watches the messages that
 * can switch pages. Each page that becomes active for the first time gets an item with that first
 * page's set-up rectangle, so it follows the same growth.
 */
#include "toolkit/controls/resize/ResizePropertySheet.h"

IMPLEMENT_DYNCREATE(CUVResizePropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CUVResizePropertySheet, CPropertySheet)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, &CUVResizePropertySheet::OnGetMinMaxInfo)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The messages by which the system's sheet may change its active page: tab clicks, wizard
// buttons, keyboard page switching and the sheet's own page messages.
bool MayChangePage(UINT message)
{
    // Each message is checked only after the base procedure has handled it, so it is enough for
    // this list to cover the messages that can end with another page active.
    switch (message) {
    case WM_NOTIFY:
    case WM_COMMAND:
    case PSM_SETCURSEL:
    case PSM_SETCURSELID:
    case PSM_PRESSBUTTON:
    case PSM_ISDIALOGMESSAGE:
    case PSM_ADDPAGE:
    case PSM_REMOVEPAGE:
        return true;
    default:
        return false;
    }
}

}  // namespace

CUVResizePropertySheet::CUVResizePropertySheet() : m_resize(this, 0) {}

CUVResizePropertySheet::CUVResizePropertySheet(UINT captionId, CWnd* parent, UINT firstPage, DWORD flags)
    : CPropertySheet(captionId, parent, firstPage), m_resize(this, flags)
{}

BOOL CUVResizePropertySheet::OnInitDialog()
{
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | WS_THICKFRAME);
    // The thick frame is added before the base initialisation, so the sheet is laid out with its
    // sizing border.
    const BOOL result = CPropertySheet::OnInitDialog();
    m_tabCtrl.SubclassDlgItem(kUVSheetTabControl, this);
    if (!(m_resize.GetFlags() & UVRS_NOGRIP) && !IsWizard()) {
        // The new border is laid out with the move.
        RECT window{};
        // SWP_FRAMECHANGED makes the system work out the new frame again; for example, a 400x300
        // sheet at (100,100) becomes 403x303 at (99,99).
        GetWindowRect(&window);
        ::SetWindowPos(m_hWnd, nullptr, window.left - 1, window.top - 1, window.right - window.left + 3,
                       window.bottom - window.top + 3, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    MakeSystemMenuSizable();
    if (!(GetStyle() & WS_THICKFRAME))
        m_resize.SetFlags(m_resize.GetFlags() | UVRS_NOGRIP);
    // Init runs after the frame change, so the set-up size, and with it the minimum tracking size,
    // includes the new border.
    m_resize.Init();
    if (IsWizard()) {
        for (UINT id : {kUVSheetBack, kUVSheetNext, kUVSheetFinish})
            m_resize.SetControlAnchor(id, nullptr, kUVAnchorBottomRight);
        // The separator line stays at the bottom and stretches across the sheet: if the sheet
        // grows by 100x40, left +0, right +100, top and bottom +40.
        m_resize.SetControlAnchor(kUVSheetLine, nullptr, UVAnchor{0, 1, 1, 1});
    } else {
        m_resize.SetControlAnchor(IDOK, nullptr, kUVAnchorBottomRight);
        m_resize.SetControlAnchor(kUVSheetApply, nullptr, kUVAnchorBottomRight);
        m_resize.SetControlAnchor(kUVSheetTabControl, nullptr, kUVAnchorStretch);
    }
    m_resize.SetControlAnchor(IDCANCEL, nullptr, kUVAnchorBottomRight);
    m_resize.SetControlAnchor(IDHELP, nullptr, kUVAnchorBottomRight);
    // The page is not one of the sheet's numbered controls, so it is added by handle. Its set-up
    // rectangle is kept, because pages activated later are placed from the same rectangle.
    if (const HWND page = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0))) {
        ::GetWindowRect(page, &m_rcSetupPage);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&m_rcSetupPage), 2);
        m_hActivePage = page;
        m_resize.AddItem(page, kUVAnchorStretch, m_rcSetupPage);
    }
    return result;
}

void CUVResizePropertySheet::MakeSystemMenuSizable()
{
    const HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
    if (!menu)
        return;
    // The system may start from a dialog's short menu or from a full one: what a sizable window
    // adds is taken out first, so the result is the same either way.
    for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = ::GetMenuItemID(menu, i);
        // Id 0 marks separators, so they are removed too.
        if (id == 0 || id == SC_RESTORE || id == SC_SIZE || id == SC_MINIMIZE || id == SC_MAXIMIZE)
            ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // The texts come from the top-level owner's system menu, so the entries match that menu's
    // language; the built-in English texts are used only when no owner exists or an entry is
    // missing.
    const HMENU ownerMenu = owner ? ::GetSystemMenu(::GetAncestor(owner, GA_ROOTOWNER), FALSE) : nullptr;
    const auto text = [ownerMenu](UINT command, const wchar_t* fallback) {
        wchar_t buffer[128] = {};
        if (ownerMenu && ::GetMenuStringW(ownerMenu, command, buffer, 128, MF_BYCOMMAND) > 0)
            return CString(buffer);
        return CString(fallback);
    };
    const CString maximize = text(SC_MAXIMIZE, L"Ma&ximize");
    const CString minimize = text(SC_MINIMIZE, L"Mi&nimize");
    const CString size = text(SC_SIZE, L"&Size");
    // Each insert below goes to position 1, ahead of the previous one, so they end in reverse
    // order. With Move and Close left, the result is Move, Size, Minimize, Maximize, separator,
    // Close, and then Restore goes first.
    const CString restore = text(SC_RESTORE, L"&Restore");
    ::InsertMenuW(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    ::InsertMenuW(menu, 1, MF_BYPOSITION | MF_STRING, SC_MAXIMIZE, maximize);
    ::InsertMenuW(menu, 1, MF_BYPOSITION | MF_STRING, SC_MINIMIZE, minimize);
    ::InsertMenuW(menu, 1, MF_BYPOSITION | MF_STRING, SC_SIZE, size);
    ::InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, SC_RESTORE, restore);
}

LRESULT CUVResizePropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base procedure runs first, so any page switch has already happened when the current page
    // is asked for.
    const LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    // m_hActivePage is null before OnInitDialog sets it and after OnDestroy, so messages during
    // creation and teardown are skipped.
    if (m_hActivePage && m_hWnd && MayChangePage(message)) {
        const HWND page = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
        if (page && page != m_hActivePage)
            OnPageActivated(page);
    }
    return result;
}

void CUVResizePropertySheet::OnPageActivated(HWND page)
{
    m_hActivePage = page;
    // A new page starts from the set-up rectangle, so the next Relayout adds the sheet's growth to
    // it and it takes the resized size.
    if (!m_resize.HasItem(page))
        m_resize.AddItem(page, kUVAnchorStretch, m_rcSetupPage);
    // Reset clears every placed mark, so Relayout sends each item its target instead of skipping
    // items whose cached place already matches.
    if (IsWizard())
        m_resize.Reset();
    m_resize.Relayout();
}

void CUVResizePropertySheet::OnSize(UINT, int, int)
{
    Default();
    m_resize.Relayout();
}

LRESULT CUVResizePropertySheet::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    Default();
    m_resize.GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

void CUVResizePropertySheet::OnDestroy()
{
    m_resize.SavePlacement();
    m_resize.Clear();
    // With the handle gone, WindowProc stops asking for the current page.
    m_hActivePage = nullptr;
    Default();
}
