/*
 * Lists an MDI frame's child windows in an owner-drawn multi-select list and acts on the
 * selection. OnInitDialog and Refresh run the same chain: FillList stores each child's HWND as its
 * row's item data, SelectActiveChild selects the active child's row, and UpdateButtons enables the
 * buttons by selection count. OnCommand routes each button click to one action, and Entries turns
 * the selected rows back into handles. Save and Close finish with Refresh so the rows follow the
 * windows again.
 */
#include "toolkit/controls/windowlist/WindowList.h"

#include "classlib/ui/ControlBar.h"
#include "classlib/ui/Document.h"
#include "classlib/ui/MDIChildWnd.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/MDIFrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/look/MemoryPaint.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVWindowListBox, CListBox)
IMPLEMENT_DYNAMIC(CUVWindowList, CUVResizeDialog)

BEGIN_MESSAGE_MAP(CUVWindowListBox, CListBox)
ON_MESSAGE(WM_PAINT, &CUVWindowListBox::OnPaint)
ON_MESSAGE(WM_ERASEBKGND, &CUVWindowListBox::OnEraseBkgnd)
END_MESSAGE_MAP()

namespace {

// Passed to AutoLoadPlacement as the key for the dialog's saved placement.
constexpr wchar_t kSection[] = L"CUVWindowList";

// The arranging buttons and "Minimize", shown only where the frame allows them.
constexpr int kArrangeButtons[] = {IDC_UV_WL_CASCADE, IDC_UV_WL_TILE_HORZ, IDC_UV_WL_TILE_VERT, IDC_UV_WL_MINIMIZE};
// Every button of the dialog; each is given the same UVAnchor in OnInitDialog while the list
// stretches.
constexpr int kButtons[] = {IDC_UV_WL_ACTIVATE,  IDOK,
                            IDC_UV_WL_SAVE,      IDC_UV_WL_CLOSE,
                            IDC_UV_WL_CASCADE,   IDC_UV_WL_TILE_HORZ,
                            IDC_UV_WL_TILE_VERT, IDC_UV_WL_MINIMIZE};

// Icon for a list row: the window's own small icon, else its class's small icon, else the system's
// default application icon, so a row without an icon of its own still shows one.
HICON ChildIcon(HWND child)
{
    if (HICON icon = reinterpret_cast<HICON>(::SendMessageW(child, WM_GETICON, ICON_SMALL, 0)))
        return icon;
    if (HICON icon = reinterpret_cast<HICON>(::GetClassLongPtrW(child, GCLP_HICONSM)))
        return icon;
    return ::LoadIconW(nullptr, IDI_WINLOGO);
}

// The caption of the child's first child that is a control bar with one.
CString BarCaption(HWND child)
{
    // Walks the direct children of `child` in Z order. Only windows with a permanent CWnd object
    // that is a CControlBar count, and the first of them with non-empty text (up to 255
    // characters) wins; none gives an empty string.
    for (HWND inner = ::GetWindow(child, GW_CHILD); inner; inner = ::GetWindow(inner, GW_HWNDNEXT)) {
        if (!dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(inner)))
            continue;
        wchar_t text[256] = L"";
        if (::GetWindowTextW(inner, text, 256) > 0)
            return text;
    }
    return CString();
}

}  // namespace

void CUVWindowListBox::MeasureItem(MEASUREITEMSTRUCT* measure)
{
    // Row height is the small icon's height plus 2 pixels, at least 16: a 16-pixel icon gives 18,
    // a 12-pixel one gives 16.
    measure->itemHeight = static_cast<UINT>(std::max<int>(uvAfxData.m_sizeSmallIcon.cy + 2, 16));
}

void CUVWindowListBox::DrawItem(DRAWITEMSTRUCT* draw)
{
    // itemID is -1 when the list has no items and only the focus rectangle is asked for; nothing
    // is drawn then.
    if (draw->itemID == static_cast<UINT>(-1))
        return;
    const HDC dc = draw->hDC;
    const SIZE icon = uvAfxData.m_sizeSmallIcon;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    // The highlight and focus rectangle start 3 pixels past the icon's width, so the icon, drawn
    // from 2 pixels in, stays on the window colour whether or not the row is selected.
    RECT back = draw->rcItem;
    back.left += icon.cx + 3;
    ::FillRect(dc, &draw->rcItem, ::GetSysColorBrush(COLOR_WINDOW));
    if (selected)
        ::FillRect(dc, &back, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    if (draw->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &back);
    CString text;
    GetText(static_cast<int>(draw->itemID), text);
    RECT textRect = draw->rcItem;
    // Text starts one pixel right of the highlight edge and is drawn transparent over the fill;
    // DT_NOPREFIX keeps an ampersand in a title as a literal character.
    textRect.left += icon.cx + 4;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawTextW(dc, text, text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // FillList stored the child's HWND as the row's item data.
    const HWND child = reinterpret_cast<HWND>(draw->itemData);
    // Centres the icon vertically: an 18-pixel row with a 16-pixel icon puts it 1 pixel below the
    // row's top.
    const int top = draw->rcItem.top + (draw->rcItem.bottom - draw->rcItem.top - icon.cy) / 2;
    ::DrawIconEx(dc, draw->rcItem.left + 2, top, ChildIcon(child), icon.cx, icon.cy, 0, nullptr, DI_NORMAL);
}

LRESULT CUVWindowListBox::OnPaint(WPARAM, LPARAM)
{
    // Default list painting goes through PaintDefaultThroughMemoryDC with the toolkit's first
    // colour; OnEraseBkgnd returns 1, so no separate erase runs before it.
    PaintDefaultThroughMemoryDC(*this, uvAfxData.m_colors[0]);
    return 0;
}

// Without a frame there is no MDI client handle; Activate and Arrange then do nothing and
// UpdateButtons leaves the arrange buttons' visibility alone.
CUVWindowList::CUVWindowList(CMDIFrameWnd* frame, BOOL arrangeButtons, HICON icon)
    : CUVResizeDialog(IDD_UV_WINDOW_LIST, frame), m_pFrame(frame),
      m_hWndMDIClient(frame ? frame->m_hWndMDIClient : nullptr), m_bArrangeButtons(arrangeButtons), m_hIcon(icon)
{}

BOOL CUVWindowList::OnInitDialog()
{
    // The base class runs first; its result is returned unchanged at the end.
    const BOOL result = CUVResizeDialog::OnInitDialog();
    // SubclassDlgItem routes the dialog's list control through CUVWindowListBox, so its DrawItem
    // and paint handlers take effect.
    m_list.SubclassDlgItem(IDC_UV_WL_LIST, this);
    // The list asked for its item height while it was made, before it was ours.
    MEASUREITEMSTRUCT measure{};
    m_list.MeasureItem(&measure);
    // Index 0 is passed; for a fixed-height owner-drawn list this sets the height of every row.
    m_list.SetItemHeight(0, measure.itemHeight);
    // Filling, selecting and button state run in this order because SelectActiveChild needs the
    // rows and UpdateButtons counts the selection.
    FillList();
    SelectActiveChild();
    UpdateButtons();
    m_resize.SetControlAnchor(IDC_UV_WL_LIST, nullptr, kUVAnchorStretch);
    for (const int id : kButtons)
        m_resize.SetControlAnchor(static_cast<UINT>(id), nullptr, UVAnchor{1, 0, 1, 0});
    m_resize.AutoLoadPlacement(kSection);
    // With no icon given to the constructor, the toolkit's own window-list icon is loaded from its
    // resource module.
    if (!m_hIcon)
        m_hIcon = ::LoadIconW(uvAfxData.ResourceModule(), MAKEINTRESOURCEW(IDI_UV_WINDOW_LIST));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    return result;
}

void CUVWindowList::FillList()
{
    m_list.ResetContent();
    // No active child leaves the list empty, since the active child is the starting point for
    // finding its siblings.
    CMDIChildWnd* active = m_pFrame ? m_pFrame->MDIGetActive() : nullptr;
    if (!active)
        return;
    // Starts at the last window in the active child's Z order and walks toward the top with
    // GW_HWNDPREV, so the first row is the bottom-most child and the last row the top-most; the
    // active child itself is included.
    for (HWND child = ::GetWindow(active->m_hWnd, GW_HWNDLAST); child; child = ::GetWindow(child, GW_HWNDPREV)) {
        wchar_t title[256] = L"";
        // Window text longer than 255 characters is cut at 255.
        CString text = ::GetWindowTextW(child, title, 256) > 0 ? CString(title) : CString();
        // An untitled child takes the caption of its first titled control bar, and that caption is
        // also written to the child as its window text, so later fills read it directly.
        if (text.IsEmpty()) {
            text = BarCaption(child);
            if (!text.IsEmpty())
                ::SetWindowTextW(child, text);
        }
        // Rows are added even with empty text; a negative index from AddString only skips storing
        // the handle.
        const int index = m_list.AddString(text);
        if (index >= 0)
            m_list.SetItemData(index, reinterpret_cast<DWORD_PTR>(child));
    }
}

void CUVWindowList::SelectActiveChild()
{
    // Every row whose item data equals the active child's handle is selected; other rows keep
    // their state, which after FillList is unselected.
    CMDIChildWnd* active = m_pFrame ? m_pFrame->MDIGetActive() : nullptr;
    for (int i = 0; active && i < m_list.GetCount(); ++i)
        if (reinterpret_cast<HWND>(m_list.GetItemData(i)) == active->m_hWnd)
            m_list.SetSel(i, TRUE);
}

void CUVWindowList::UpdateButtons()
{
    // Buttons follow the selection count: Activate needs exactly one row, Save, Close and Minimize
    // at least one, Cascade and both Tile buttons at least two; with three rows selected every
    // button but Activate is enabled.
    const int selected = m_list.GetSelCount();
    const auto enable = [this](int id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); };
    enable(IDC_UV_WL_ACTIVATE, selected == 1);
    enable(IDC_UV_WL_SAVE, selected >= 1);
    enable(IDC_UV_WL_CLOSE, selected >= 1);
    enable(IDC_UV_WL_CASCADE, selected >= 2);
    enable(IDC_UV_WL_TILE_HORZ, selected >= 2);
    enable(IDC_UV_WL_TILE_VERT, selected >= 2);
    enable(IDC_UV_WL_MINIMIZE, selected >= 1);
    // The arrange buttons are shown or hidden by m_bArrangeButtons only when there is an MDI
    // client; without one they keep the visibility the dialog template gave them.
    if (m_hWndMDIClient)
        for (const int id : kArrangeButtons)
            ::ShowWindow(::GetDlgItem(m_hWnd, id), m_bArrangeButtons ? SW_SHOW : SW_HIDE);
}

std::vector<HWND> CUVWindowList::Entries(bool selectedOnly) const
{
    std::vector<HWND> entries;
    // Walks from the last row to the first, so the result starts with the top-most child. GetSel
    // gives a positive value for a selected row and LB_ERR (negative) on error, so only > 0
    // counts.
    for (int i = m_list.GetCount() - 1; i >= 0; --i)
        if (!selectedOnly || m_list.GetSel(i) > 0)
            entries.push_back(reinterpret_cast<HWND>(m_list.GetItemData(i)));
    return entries;
}

BOOL CUVWindowList::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Every notification from the list is consumed here; only LBN_SELCHANGE does anything,
    // refreshing the button states.
    if (id == IDC_UV_WL_LIST) {
        if (HIWORD(wParam) == LBN_SELCHANGE)
            UpdateButtons();
        return TRUE;
    }
    // Only button clicks reach the switch; other commands, and clicks on IDOK or any unlisted
    // button, go to the base class.
    if (HIWORD(wParam) != BN_CLICKED)
        return CUVResizeDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_UV_WL_ACTIVATE:
        Activate();
        return TRUE;
    case IDC_UV_WL_TILE_HORZ:
        Arrange(WM_MDITILE, MDITILE_HORIZONTAL);
        return TRUE;
    case IDC_UV_WL_TILE_VERT:
        Arrange(WM_MDITILE, MDITILE_VERTICAL);
        return TRUE;
    case IDC_UV_WL_CASCADE:
        Arrange(WM_MDICASCADE, 0);
        return TRUE;
    case IDC_UV_WL_MINIMIZE:
        Minimize();
        return TRUE;
    case IDC_UV_WL_SAVE:
        SaveSelected();
        return TRUE;
    case IDC_UV_WL_CLOSE:
        CloseSelected();
        return TRUE;
    default:
        return CUVResizeDialog::OnCommand(wParam, lParam);
    }
}

void CUVWindowList::Activate()
{
    const std::vector<HWND> selected = Entries(true);
    // Needs exactly one selected row and an MDI client.
    if (selected.size() != 1 || !m_hWndMDIClient)
        return;
    // A minimized child is restored before it is activated, then the dialog closes with IDOK.
    if (::IsIconic(selected.front()))
        ::ShowWindow(selected.front(), SW_RESTORE);
    ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(selected.front()), 0);
    EndDialog(IDOK);
}

void CUVWindowList::Arrange(UINT message, WPARAM how)
{
    if (!m_hWndMDIClient)
        return;
    // The previous cursor is kept and put back after the arrangement.
    const HCURSOR cursor = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    ::LockWindowUpdate(m_hWndMDIClient);
    for (int i = m_list.GetCount() - 1; i >= 0; --i)
        ::ShowWindow(reinterpret_cast<HWND>(m_list.GetItemData(i)), m_list.GetSel(i) > 0 ? SW_RESTORE : SW_MINIMIZE);
    ::SendMessageW(m_hWndMDIClient, message, how, 0);
    ::LockWindowUpdate(nullptr);
    ::SetCursor(cursor);
}

void CUVWindowList::Minimize()
{
    // After minimizing, a cascade rearranges whatever children remain restored.
    for (HWND child : Entries(true))
        ::ShowWindow(child, SW_MINIMIZE);
    if (m_hWndMDIClient)
        ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CUVWindowList::SaveSelected()
{
    for (HWND child : Entries(true)) {
        // Only children whose permanent CWnd is a CFrameWnd with an active document are saved;
        // others are skipped.
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
        if (CDocument* document = frame ? frame->GetActiveDocument() : nullptr)
            document->DoFileSave();
    }
    // The rows are rebuilt from the frame's current children, and the selection returns to the
    // active child.
    Refresh();
}

void CUVWindowList::CloseSelected()
{
    // WM_CLOSE is sent, not posted, so each child has handled it before the next; a child that
    // refuses to close shows up again after Refresh.
    for (HWND child : Entries(true))
        ::SendMessageW(child, WM_CLOSE, 0, 0);
    Refresh();
}

void CUVWindowList::Refresh()
{
    // Rebuilds the rows, drops the previous selection in favour of the active child's row, and
    // recomputes the buttons.
    FillList();
    SelectActiveChild();
    UpdateButtons();
}
