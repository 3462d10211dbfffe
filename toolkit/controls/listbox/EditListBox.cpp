/*
 * Runs in-place editing for a list box whose button strip sits in the parent directly above it.
 * List and strip stay in step through position messages: OnWindowPosChanging moves the list below
 * a 22-pixel band of the rectangle it is given, then OnWindowPosChanged places the strip in that
 * band. Strip buttons and the item editor report to OnCommand. OnCommand and the key and mouse
 * handlers call EditItem, EndItemEdit, DeleteSelected or the moves, which tell the parent through
 * Notify.
 */
#include "toolkit/controls/listbox/EditListBox.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/resize/ResizeLayout.h"

#include <windowsx.h>

IMPLEMENT_DYNAMIC(CUVEditListBox, CUVListBox)

BEGIN_MESSAGE_MAP(CUVEditListBox, CUVListBox)
ON_MESSAGE(WM_WINDOWPOSCHANGING, &CUVEditListBox::OnWindowPosChanging)
ON_MESSAGE(WM_WINDOWPOSCHANGED, &CUVEditListBox::OnWindowPosChanged)
ON_MESSAGE(WM_ENABLE, &CUVEditListBox::OnEnable)
ON_MESSAGE(UVM_GETLAYOUTRECT, &CUVEditListBox::OnGetLayoutRect)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVEditListBox::OnLButtonDown)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CUVEditListBox::OnLButtonDblClk)
ON_MESSAGE(WM_NCLBUTTONDOWN, &CUVEditListBox::OnNcButtonDown)
ON_MESSAGE(WM_NCRBUTTONDOWN, &CUVEditListBox::OnNcButtonDown)
ON_MESSAGE(WM_NCMBUTTONDOWN, &CUVEditListBox::OnNcButtonDown)
ON_MESSAGE(WM_KEYUP, &CUVEditListBox::OnKeyUp)
ON_MESSAGE(WM_SYSKEYUP, &CUVEditListBox::OnSysKeyUp)
ON_MESSAGE(WM_DESTROY, &CUVEditListBox::OnDestroy)
END_MESSAGE_MAP()

namespace {

constexpr int kStrip = CUVEditGroup::kStripHeight;

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd)
{
    // GetWindowRect gives screen coordinates. Mapping both corners (the RECT read as two POINTs)
    // from the desktop into the parent gives the child coordinates SetWindowPos expects.
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

CUVEditListBox::~CUVEditListBox()
{
    // The list is destroyed while the object is still whole, so OnDestroy runs and takes the
    // strip, a sibling in the parent, with it.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

LRESULT CUVEditListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A counter rather than a flag, so nested default processing keeps it above zero until the
    // outermost call returns.
    ++m_nInDefault;
    const LRESULT result = CUVListBox::DefWindowProc(message, wParam, lParam);
    --m_nInDefault;
    return result;
}

void CUVEditListBox::SetListEditStyle(const wchar_t* title, DWORD flags)
{
    m_strTitle = title ? title : L"";
    m_dwListEditStyle = flags;
    if (HasStrip())
        m_editGroup.SetWindowText(m_strTitle);
}

void CUVEditListBox::SetBrowseFilter(const wchar_t* filter)
{
    m_strBrowseFilter = filter ? filter : L"";
}

void CUVEditListBox::InitControl()
{
    CUVListBox::InitControl();
    if (!(m_dwListEditStyle & UVELS_NOSTRIP))
        CreateEditGroup();
}

BOOL CUVEditListBox::CreateEditGroup()
{
    if (HasStrip())
        return TRUE;
    CWnd* parent = GetParent();
    if (!parent)
        return FALSE;
    // The strip is made at zero size in the parent and is visible only when the list is;
    // PositionEditGroup gives it its place.
    const DWORD style = WS_CHILD | WS_TABSTOP | SS_CENTERIMAGE | (GetStyle() & WS_VISIBLE);
    if (!m_editGroup.CreateEx(WS_EX_STATICEDGE, L"Static", m_strTitle, style, 0, 0, 0, 0, parent->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kUVEditGroupId))))
        return FALSE;
    if (!m_editGroup.Initialize(this)) {
        m_editGroup.DestroyWindow();
        return FALSE;
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject), TRUE);
    // Example: a list at top 100 with height 200 is placed again at that rectangle.
    // OnWindowPosChanging turns this into top 122, height 178, and OnWindowPosChanged then puts
    // the strip from 100 to 122.
    PositionEditGroup();
    m_editGroup.EnableWindow(IsWindowEnabled());
    return TRUE;
}

void CUVEditListBox::PositionEditGroup()
{
    // Placing the list box where it is makes it leave the strip its band (WM_WINDOWPOSCHANGING).
    const RECT rect = RectInParent(m_hWnd);
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CUVEditListBox::OnWindowPosChanging(WPARAM, LPARAM lParam)
{
    // The rectangle given is the list's and the strip's: the list takes what lies below the band.
    // A move alone or a size alone changes the one edge it concerns, so either keeps the two in
    // step with the rectangle given.
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Skipped while the system list box is in its own processing, where it resizes itself from its
    // present, already shortened height. Example: SetWindowPos to y 50, height 150 gives the list
    // y 72, height 128. A height of 15 gives 0, not a negative height.
    if (HasStrip() && m_nInDefault == 0) {
        if (!(pos->flags & SWP_NOMOVE))
            pos->y += kStrip;
        if (!(pos->flags & SWP_NOSIZE))
            pos->cy = pos->cy > kStrip ? pos->cy - kStrip : 0;
    }
    return Default();
}

LRESULT CUVEditListBox::OnWindowPosChanged(WPARAM, LPARAM lParam)
{
    // Default runs first so the list's rectangle read below is the one it ended with.
    const LRESULT result = Default();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!HasStrip())
        return result;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (pos->flags & SWP_SHOWWINDOW)
        flags |= SWP_SHOWWINDOW;
    if (pos->flags & SWP_HIDEWINDOW)
        flags |= SWP_HIDEWINDOW;
    const RECT list = RectInParent(m_hWnd);
    const RECT strip = RectInParent(m_editGroup.m_hWnd);
    // The band directly above the list and as wide as it: a list at (10,72)-(210,200) gives a
    // strip at (10,50)-(210,72).
    const RECT wanted{list.left, list.top - kStrip, list.right, list.top};
    if (EqualRect(&strip, &wanted))
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    // The strip is moved unless it is already in place and is neither shown nor hidden, so a list
    // move that changes nothing costs no SetWindowPos.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != (SWP_NOMOVE | SWP_NOSIZE))
        ::SetWindowPos(m_editGroup.m_hWnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, kStrip, flags);
    return result;
}

LRESULT CUVEditListBox::OnEnable(WPARAM enable, LPARAM)
{
    if (HasStrip())
        m_editGroup.EnableWindow(static_cast<BOOL>(enable));
    return Default();
}

LRESULT CUVEditListBox::OnGetLayoutRect(WPARAM, LPARAM lParam)
{
    if (!HasStrip() || !lParam)
        return FALSE;
    auto* rect = reinterpret_cast<RECT*>(lParam);
    // Screen coordinates, raised by the band so the owner's layout sees list and strip as one
    // rectangle.
    GetWindowRect(rect);
    rect->top -= kStrip;
    return TRUE;
}

void CUVEditListBox::Notify(WORD code)
{
    // The parent sees the list's own control id with the code and the list's window as sender. A
    // list without a parent reports nothing.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CUVEditListBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND from = reinterpret_cast<HWND>(lParam);
    if (m_pItemEdit && from == m_pItemEdit->m_hWnd && LOWORD(wParam) == kUVItemEditId &&
        (HIWORD(wParam) == UVN_ITEMEDIT_SAVED || HIWORD(wParam) == UVN_ITEMEDIT_CANCELLED)) {
        EndItemEdit();
        return TRUE;
    }
    if (HasStrip() && from == m_editGroup.m_hWnd && LOWORD(wParam) == kUVEditGroupId) {
        switch (HIWORD(wParam)) {
        case UVELN_NEWITEM:
            EditItem(TRUE);
            return TRUE;
        case UVELN_DELETEITEM:
            DeleteSelected();
            return TRUE;
        case UVELN_MOVEITEMUP:
            MoveSelectedUp();
            return TRUE;
        case UVELN_MOVEITEMDOWN:
            MoveSelectedDown();
            return TRUE;
        default:
            break;
        }
    }
    return CUVListBox::OnCommand(wParam, lParam);
}

void CUVEditListBox::EditItem(BOOL newItem)
{
    // At most one editor at a time: a request while one is open is ignored.
    if (m_pItemEdit)
        return;
    SetRedraw(FALSE);
    m_strEditText.Empty();
    const int count = GetCount();
    const int selected = GetCurSel();
    // With nothing selected the edit is of a new item: an empty placeholder is appended and
    // selected, and EndItemEdit later removes it whatever was typed.
    if (newItem || selected == LB_ERR) {
        m_nCurIndex = AddString(L"");
        SetCurSel(m_nCurIndex);
        m_bNewItem = TRUE;
    } else if (selected >= count) {
        SetCurSel(-1);
        SetRedraw(TRUE);
        Invalidate();
        return;
    } else {
        m_nCurIndex = selected;
        m_bNewItem = FALSE;
        GetText(selected, m_strEditText);
    }
    SetRedraw(TRUE);
    Invalidate();
    RECT item{};
    // The editor sits over the item, 2 pixels narrower and 2 taller on each side: item
    // (0,18)-(200,36) gives (2,16)-(198,38).
    GetItemRect(m_nCurIndex, &item);
    ::InflateRect(&item, -2, 2);
    // The editor deletes itself after its window, also when its window could not be made: it is
    // known by its window only.
    new CUVItemEdit(this, item, &m_strEditText, m_dwListEditStyle, TRUE);
    // The object is found again through its child window's id, since the constructor's result is
    // not kept; no window means no editor.
    const HWND editor = ::GetDlgItem(m_hWnd, static_cast<int>(kUVItemEditId));
    m_pItemEdit = editor ? dynamic_cast<CUVItemEdit*>(CWnd::FromHandlePermanent(editor)) : nullptr;
    if (!m_pItemEdit) {
        EndItemEdit();  // nothing was edited
        return;
    }
    m_pItemEdit->SetFilter(m_strBrowseFilter);
}

void CUVEditListBox::EndItemEdit()
{
    // Cleared first: from here on OnCommand no longer matches the editor's reports, and EditItem
    // may open a new editor.
    m_pItemEdit = nullptr;
    if (m_bDestroying)
        return;
    const int index = m_nCurIndex;
    // A new item's placeholder always goes; typed text that is not empty is appended at the end
    // and becomes the selection.
    if (m_bNewItem) {
        m_bNewItem = FALSE;
        DeleteString(index);
        if (m_strEditText.IsEmpty()) {
            Notify(UVELN_EDITENDED);
        } else {
            m_nCurIndex = AddString(m_strEditText);
            Notify(UVELN_NEWITEM);
        }
    } else {
        CString before;
        GetText(index, before);
        if (m_strEditText != before) {
            // The list has no way to change an item's text: it is put back in its place with its data.
            const DWORD_PTR data = GetItemData(index);
            DeleteString(index);
            InsertString(index, m_strEditText);
            SetItemData(index, data);
            Notify(UVELN_ITEMCHANGED);
        } else {
            Notify(UVELN_EDITENDED);
        }
    }
    SetCurSel(m_nCurIndex);
    SetFocus();
}

BOOL CUVEditListBox::PreTranslateMessage(MSG* msg)
{
    if (m_pItemEdit && msg->hwnd == m_pItemEdit->m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        SetFocus();
        return TRUE;
    }
    return CUVListBox::PreTranslateMessage(msg);
}

LRESULT CUVEditListBox::OnLButtonDblClk(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    BOOL outside = FALSE;
    ItemFromPoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
    if (!outside)
        EditItem(FALSE);
    return result;
}

LRESULT CUVEditListBox::OnNcButtonDown(WPARAM, LPARAM)
{
    if (m_pItemEdit) {
        // Ends at once, keeping what was typed, whether or not the editor has the focus.
        const HWND editor = m_pItemEdit->m_hWnd;
        m_pItemEdit->EndEdit();
        ::DestroyWindow(editor);
    }
    return Default();
}

void CUVEditListBox::DeleteSelected()
{
    const int selected = GetCurSel();
    if (selected < 0 || selected >= GetCount())
        return;  // nothing selected: nothing to delete, nothing to report
    Notify(UVELN_DELETINGITEM);
    DeleteString(selected);
    const int count = GetCount();
    // The selection stays at the same index, or moves to the new last item: deleting index 4 of 5
    // selects 3, and deleting index 1 selects the item that was at 2.
    if (count > 0)
        SetCurSel(selected < count ? selected : count - 1);
    SetFocus();
    Notify(UVELN_DELETEITEM);
}

void CUVEditListBox::MoveSelectedUp()
{
    const int selected = GetCurSel();
    // Delete and insert move the item with its text and item data: selected 3 goes to 2 and the
    // item at 2 moves to 3. The first item stays put.
    if (selected > 0 && selected < GetCount()) {
        CString text;
        GetText(selected, text);
        const DWORD_PTR data = GetItemData(selected);
        DeleteString(selected);
        InsertString(selected - 1, text);
        SetItemData(selected - 1, data);
        SetCurSel(selected - 1);
    }
    SetFocus();
    Notify(UVELN_MOVEITEMUP);
}

void CUVEditListBox::MoveSelectedDown()
{
    const int selected = GetCurSel();
    if (selected >= 0 && selected + 1 < GetCount()) {
        CString text;
        GetText(selected, text);
        const DWORD_PTR data = GetItemData(selected);
        DeleteString(selected);
        InsertString(selected + 1, text);
        SetItemData(selected + 1, data);
        SetCurSel(selected + 1);
    }
    SetFocus();
    Notify(UVELN_MOVEITEMDOWN);
}

LRESULT CUVEditListBox::OnLButtonDown(WPARAM, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int selected = GetCurSel();
    RECT item{};
    if (selected >= 0 && GetItemRect(selected, &item) != LB_ERR && PtInRect(&item, point))
        return Default();
    // The selection is cleared first, so a press on an item selects it through Default, and a
    // press below the items leaves nothing selected.
    SetCurSel(-1);
    BOOL outside = FALSE;
    ItemFromPoint(point, outside);
    if (!outside)
        return Default();
    // Past the items the system would select the nearest one: the selection stays cleared.
    SetFocus();
    return 0;
}

LRESULT CUVEditListBox::OnKeyUp(WPARAM key, LPARAM)
{
    // Both keys act on key up and only with an item selected; Insert still adds the new item at
    // the end, not beside the selection.
    if (GetCurSel() >= 0) {
        if (key == VK_DELETE)
            DeleteSelected();
        else if (key == VK_INSERT)
            EditItem(TRUE);
    }
    return Default();
}

LRESULT CUVEditListBox::OnSysKeyUp(WPARAM key, LPARAM flags)
{
    // Bit 29 of the key data is the context code, set when Alt is held.
    const BOOL alt = (flags & (1 << 29)) != 0;
    if (alt && GetCurSel() >= 0) {
        if (key == VK_UP) {
            MoveSelectedUp();
            return 0;
        }
        if (key == VK_DOWN) {
            MoveSelectedDown();
            return 0;
        }
    }
    return Default();
}

LRESULT CUVEditListBox::OnDestroy(WPARAM, LPARAM)
{
    // The editor goes with the list (a child): what it reports on the way is not taken.
    m_bDestroying = TRUE;
    // The strip lives in the parent, not in the list, so it is not destroyed with the list's
    // children and is destroyed here.
    if (HasStrip())
        m_editGroup.DestroyWindow();
    return Default();
}
