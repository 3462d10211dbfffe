/*
 * Implements a check list box on top of the toolkit list box: each item's data slot holds a heap
 * record with the check state, the enabled flag and the caller's data, created when first needed.
 * WindowProc rewrites the add, item-data and find messages so callers only ever see their own
 * data. Drawing puts one cell of a three-cell bitmap in front of the text. A click in the check
 * area or the space bar steps the check through ToggleCheck and reports it to the parent. Records
 * are freed on the reflected WM_DELETEITEM before DeleteItem sees the caller's data.
 */
#include "toolkit/controls/listbox/CheckListBox.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"

#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVCheckListBox, CUVListBox)

BEGIN_MESSAGE_MAP(CUVCheckListBox, CUVListBox)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVCheckListBox::OnLButtonDown)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CUVCheckListBox::OnLButtonDown)
ON_MESSAGE(WM_KEYDOWN, &CUVCheckListBox::OnKeyDown)
ON_MESSAGE(WM_SETFONT, &CUVCheckListBox::OnSetFont)
END_MESSAGE_MAP()

namespace {

// Gray text for items that are disabled, and for every item while the window is disabled.
constexpr COLORREF kDisabledText = RGB(0x80, 0x80, 0x80);

// Any style except the manual BS_CHECKBOX and BS_3STATE lets a click or the space bar step the
// check; under those two only SetCheck changes it.
bool TogglesOnInput(UINT style)
{
    return style != BS_CHECKBOX && style != BS_3STATE;
}

}  // namespace

// The bitmap comes from the toolkit's resource module and is cut into three equal cells side by
// side, so a 39x13 bitmap gives 13x13 cells; if loading fails the cell size stays 0x0, no cell is
// drawn and the check area is 2 pixels wide.
CUVCheckListBox::CUVCheckListBox(UINT bitmapId)
{
    HINSTANCE module = uvAfxData.ResourceModule();
    if (m_bitmap.Attach(::LoadBitmapW(module, MAKEINTRESOURCEW(bitmapId)))) {
        BITMAP info{};
        ::GetObjectW(m_bitmap.m_hObject, sizeof(info), &info);
        m_sizeCell = SIZE{info.bmWidth / 3, info.bmHeight};
    }
}

CUVCheckListBox::~CUVCheckListBox()
{
    // The records go with the items, which the window deletes while this is still a check list.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// Items are always painted by DrawCheckItem, so fixed owner-draw is forced unless variable heights
// were asked for.
BOOL CUVCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!(style & LBS_OWNERDRAWVARIABLE))
        style |= LBS_OWNERDRAWFIXED;
    return CUVListBox::Create(style, rect, parent, id);
}

// Once the base has initialised, the item height is raised to fit both the font and the check
// cell.
void CUVCheckListBox::InitControl()
{
    CUVListBox::InitControl();
    ApplyItemHeight();
}

// Goes straight to the original window procedure, because this class's WindowProc answers
// LB_GETITEMDATA with the caller's data rather than the record pointer; LB_ERR for a bad index, or
// an empty slot, gives null.
CUVCheckListBox::ItemRecord* CUVCheckListBox::Record(int index) const
{
    const LRESULT raw = ::CallWindowProcW(m_pfnSuper, m_hWnd, LB_GETITEMDATA, index, 0);
    return raw == LB_ERR ? nullptr : reinterpret_cast<ItemRecord*>(raw);
}

// An out-of-range index gives null; otherwise the existing record, or a new default one
// (unchecked, enabled, data 0) stored straight into the slot. Items added with strings first get
// their record here.
CUVCheckListBox::ItemRecord* CUVCheckListBox::EnsureRecord(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    if (ItemRecord* record = Record(index))
        return record;
    auto* record = new ItemRecord;
    ::CallWindowProcW(m_pfnSuper, m_hWnd, LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(record));
    return record;
}

// Walks the whole list once, wrapping, starting just after `after`: with 5 items and after = 3 it
// checks 4, 0, 1, 2, 3, and after = -1 starts at 0. Items without a record count as data 0. An
// empty list gives LB_ERR.
int CUVCheckListBox::FindData(int after, DWORD_PTR data) const
{
    const int count = GetCount();
    for (int step = 1; step <= count; ++step) {
        const int index = (after + step + count) % count;
        const ItemRecord* record = Record(index);
        if ((record ? record->data : 0) == data)
            return index;
    }
    return LB_ERR;
}

LRESULT CUVCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const BOOL hasStrings = HasStrings();
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // With strings, lParam is the text, so no record is made now; EnsureRecord makes one later
        // if it is needed.
        if (hasStrings)
            break;
        // Without strings lParam is the caller's data: the item holds a record around it.
        auto* record = new ItemRecord;
        record->data = static_cast<DWORD_PTR>(lParam);
        // The record pointer becomes the item's data; when the add fails (a negative result such
        // as LB_ERR) no item owns it, so it is deleted here.
        const LRESULT index = CUVListBox::WindowProc(message, wParam, reinterpret_cast<LPARAM>(record));
        if (index < 0)
            delete record;
        return index;
    }
    case LB_GETITEMDATA: {
        // Answers with the caller's data, not the record; an item without a record reports 0.
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= GetCount())
            return LB_ERR;
        const ItemRecord* record = Record(static_cast<int>(wParam));
        return record ? static_cast<LRESULT>(record->data) : 0;
    }
    // Index -1 stands for every item, each getting a record if it lacks one; on an empty list the
    // loop is skipped and TRUE still comes back.
    case LB_SETITEMDATA: {
        const int index = static_cast<int>(wParam);
        const int first = index == -1 ? 0 : index;
        const int last = index == -1 ? GetCount() - 1 : index;
        if (index != -1 && (index < 0 || index >= GetCount()))
            return LB_ERR;
        for (int i = first; i <= last; ++i)
            EnsureRecord(i)->data = static_cast<DWORD_PTR>(lParam);
        return TRUE;
    }
    // Without strings the search compares the caller's data instead of text, starting after the
    // item in wParam; LB_SELECTSTRING also selects the match.
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        if (hasStrings)
            break;
        const int found = FindData(static_cast<int>(wParam), static_cast<DWORD_PTR>(lParam));
        if (message == LB_SELECTSTRING && found != LB_ERR)
            SetCurSel(found);
        return found;
    }
    case LB_SETITEMHEIGHT: {
        if ((m_dwCreationStyle & LBS_OWNERDRAWFIXED) && hasStrings)
            lParam = MAKELPARAM(std::max<int>(LOWORD(lParam), MinimumItemHeight()), 0);
        break;
    }
    default:
        break;
    }
    return CUVListBox::WindowProc(message, wParam, lParam);
}

BOOL CUVCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DELETEITEM: {
        // The record is freed first; DeleteItem then gets a copy whose itemData is the caller's
        // data, so overrides never see the record pointer.
        auto* remove = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
        const auto* record = reinterpret_cast<const ItemRecord*>(remove->itemData);
        const DWORD_PTR callerData = record ? record->data : 0;
        DeleteCheckItem(remove);
        DELETEITEMSTRUCT caller = *remove;
        caller.itemData = callerData;
        DeleteItem(&caller);
        *result = TRUE;
        return TRUE;
    }
    case WM_COMPAREITEM:
        *result = CompareCheckItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return CUVListBox::OnChildNotify(message, wParam, lParam, result);
    }
}

int CUVCheckListBox::CompareCheckItem(COMPAREITEMSTRUCT* compare)
{
    COMPAREITEMSTRUCT caller = *compare;
    // Only lists without strings have their records unwrapped before the compare; otherwise the
    // structure goes to CompareItem unchanged.
    if (!HasStrings()) {
        const auto* first = reinterpret_cast<const ItemRecord*>(compare->itemData1);
        const auto* second = reinterpret_cast<const ItemRecord*>(compare->itemData2);
        caller.itemData1 = first ? first->data : 0;
        caller.itemData2 = second ? second->data : 0;
    }
    return CompareItem(&caller);
}

void CUVCheckListBox::DeleteCheckItem(DELETEITEMSTRUCT* remove)
{
    delete reinterpret_cast<ItemRecord*>(remove->itemData);
    // Zeroing itemData keeps the structure from pointing at the freed record afterwards.
    remove->itemData = 0;
}

RECT CUVCheckListBox::CheckRect(const RECT& item) const
{
    return item;
}

int CUVCheckListBox::FontHeight()
{
    HDC dc = ::GetDC(m_hWnd);
    // Measures whatever font the window reports through WM_GETFONT and caches its tmHeight in
    // m_cyText.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    m_cyText = metrics.tmHeight;
    return m_cyText;
}

int CUVCheckListBox::MinimumItemHeight()
{
    // The larger of the font height and the cell height plus one: a 16-pixel font with 13-pixel
    // cells gives 16, an 11-pixel font gives 14.
    return std::max<int>(FontHeight(), m_sizeCell.cy + 1);
}

void CUVCheckListBox::ApplyItemHeight()
{
    if ((m_dwCreationStyle & LBS_OWNERDRAWFIXED) && HasStrings())
        ::CallWindowProcW(m_pfnSuper, m_hWnd, LB_SETITEMHEIGHT, 0, MAKELPARAM(MinimumItemHeight(), 0));
}

LRESULT CUVCheckListBox::OnSetFont(WPARAM, LPARAM)
{
    // The font changes first, so the height is measured with the new font.
    const LRESULT result = Default();
    ApplyItemHeight();
    return result;
}

void CUVCheckListBox::MeasureItem(MEASUREITEMSTRUCT* measure)
{
    MeasureCheckItem(measure);
}

void CUVCheckListBox::MeasureCheckItem(MEASUREITEMSTRUCT* measure)
{
    // Every item gets the same height, also in variable-height lists.
    measure->itemHeight = static_cast<UINT>(MinimumItemHeight());
}

void CUVCheckListBox::DrawItem(DRAWITEMSTRUCT* draw)
{
    DrawCheckItem(draw);
}

void CUVCheckListBox::DrawCheckItem(DRAWITEMSTRUCT* draw)
{
    const RECT item = CheckRect(draw->rcItem);
    // itemID -1 means the list has no items but owns the focus: only the focus rectangle is drawn.
    if (draw->itemID == static_cast<UINT>(-1)) {
        if (draw->itemState & ODS_FOCUS)
            ::DrawFocusRect(draw->hDC, &item);
        return;
    }
    const int index = static_cast<int>(draw->itemID);
    CDC dc;
    dc.Attach(draw->hDC);
    RECT checkArea = item;
    // The check area is the cell width plus two, never wider than the item; it always takes the
    // window colour, so selection highlights only the text part.
    checkArea.right = std::min<LONG>(item.right, item.left + CheckAreaWidth());
    dc.FillSolidRect(&checkArea, GetUVColor(COLOR_WINDOW));
    if (m_bitmap.m_hObject) {
        const ItemRecord* record = Record(index);
        // Stored states outside 0..2 are clamped so the copy never reads past the third cell.
        const int cell = std::clamp(record ? record->check : 0, 0, 2);
        CDC cells;
        cells.CreateCompatibleDC(&dc);
        CSelectedObject selected(cells, m_bitmap);
        // The cell is centred vertically, one pixel in from the left; the source x picks the cell,
        // so state 2 with 13-pixel cells reads from x 26.
        const int y = item.top + ((item.bottom - item.top) - m_sizeCell.cy) / 2;
        dc.BitBlt(item.left + 1, y, m_sizeCell.cx, m_sizeCell.cy, &cells, cell * m_sizeCell.cx, 0, SRCCOPY);
    }

    RECT textArea = item;
    textArea.left = checkArea.right;
    const BOOL selected = (draw->itemState & ODS_SELECTED) != 0;
    const BOOL enabled = IsWindowEnabled() && IsItemEnabled(index);
    const COLORREF back = GetUVColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF text = GetUVColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (!enabled)
        text = kDisabledText;
    CString caption;
    if (HasStrings())
        GetText(index, caption);
    dc.SetBkColor(back);
    dc.SetTextColor(text);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    // ETO_OPAQUE fills the whole text area with the back colour, and the text starts 2 pixels in,
    // centred vertically by font height.
    const int y = textArea.top + ((textArea.bottom - textArea.top) - metrics.tmHeight) / 2;
    ::ExtTextOutW(dc, textArea.left + 2, y, ETO_OPAQUE | ETO_CLIPPED, &textArea, caption,
                  static_cast<UINT>(caption.GetLength()), nullptr);
    if (draw->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &textArea);
}

int CUVCheckListBox::CheckHitTest(POINT point, BOOL* inCheck)
{
    *inCheck = FALSE;
    BOOL outside = FALSE;
    const int index = static_cast<int>(ItemFromPoint(point, outside));
    // ItemFromPoint flags points below the last item as outside; the count check covers the rest.
    // inCheck looks only at x, measured from the check rectangle's left edge.
    if (outside || index >= GetCount())
        return -1;
    RECT item{};
    GetItemRect(index, &item);
    const RECT check = CheckRect(item);
    *inCheck = point.x >= check.left && point.x < check.left + CheckAreaWidth();
    return index;
}

BOOL CUVCheckListBox::ToggleCheck(int index)
{
    if (!TogglesOnInput(m_nStyle) || !IsItemEnabled(index))
        return FALSE;
    ItemRecord* record = EnsureRecord(index);
    if (!record)
        return FALSE;
    // States step modulo 2, or 3 under BS_AUTO3STATE: 0, 1, 2, 0 there, otherwise 0 and 1
    // alternate; a stored 2 in a two-state style becomes (2 + 1) % 2 = 1.
    const int states = m_nStyle == BS_AUTO3STATE ? 3 : 2;
    record->check = (record->check + 1) % states;
    InvalidateCheck(index);
    return TRUE;
}

void CUVCheckListBox::NotifyCheckChanged()
{
    // Sent, not posted: the parent handles the change before input handling goes on.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), UVCLN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CUVCheckListBox::OnLButtonDown(WPARAM, LPARAM lParam)
{
    BOOL inCheck = FALSE;
    const int index = CheckHitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &inCheck);
    // The check steps before Default, so the parent hears of the change before the list box
    // selects the item; double-clicks come here too and step the check again.
    if (index >= 0 && inCheck && ToggleCheck(index))
        NotifyCheckChanged();
    return Default();
}

LRESULT CUVCheckListBox::OnKeyDown(WPARAM key, LPARAM)
{
    // Only the space bar on a valid, enabled caret item in an automatic style is handled here;
    // anything else goes to the list box unchanged.
    if (key != VK_SPACE)
        return Default();
    const int caret = GetCaretIndex();
    if (caret < 0 || caret >= GetCount() || !TogglesOnInput(m_nStyle) || !IsItemEnabled(caret))
        return Default();
    if (GetStyle() & LBS_MULTIPLESEL) {
        // The space bar toggles the caret item's selection; its check follows that selection.
        const LRESULT result = Default();
        // Read after Default has toggled the selection: selected gives 1, unselected 0, so a state
        // of 2 becomes one of them.
        const int state = GetSel(caret) > 0 ? 1 : 0;
        ItemRecord* record = EnsureRecord(caret);
        if (record && record->check != state) {
            record->check = state;
            InvalidateCheck(caret);
            NotifyCheckChanged();
        }
        return result;
    }
    // Outside multiple selection the space bar is consumed, even when the toggle refuses, so the
    // list box never sees it; in extended selection every selected, enabled item then takes the
    // caret item's new state.
    if (!ToggleCheck(caret))
        return 0;
    if (GetStyle() & LBS_EXTENDEDSEL)
        SetSelectionCheck(GetCheck(caret));
    NotifyCheckChanged();
    return 0;
}

void CUVCheckListBox::SetSelectionCheck(int state)
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        // Unselected and disabled items keep their checks.
        if (GetSel(i) <= 0 || !IsItemEnabled(i))
            continue;
        if (ItemRecord* record = EnsureRecord(i)) {
            record->check = state;
            InvalidateCheck(i);
        }
    }
}

void CUVCheckListBox::InvalidateCheck(int index)
{
    RECT item{};
    if (GetItemRect(index, &item) == LB_ERR)
        return;
    RECT check = CheckRect(item);
    // Only the check area is invalidated, without erasing, since DrawCheckItem fills it; an index
    // the list rejects is ignored.
    check.right = std::min<LONG>(check.right, check.left + CheckAreaWidth());
    ::InvalidateRect(m_hWnd, &check, FALSE);
}

void CUVCheckListBox::InvalidateItem(int index)
{
    RECT item{};
    if (GetItemRect(index, &item) != LB_ERR)
        ::InvalidateRect(m_hWnd, &item, FALSE);
}

BOOL CUVCheckListBox::SetCheck(int index, int state)
{
    // States outside 0..2, and 2 under BS_CHECKBOX or BS_AUTOCHECKBOX, are refused; the enabled
    // flag is not consulted here.
    if (state < 0 || state > 2 || (state == 2 && (m_nStyle == BS_CHECKBOX || m_nStyle == BS_AUTOCHECKBOX)))
        return FALSE;
    ItemRecord* record = EnsureRecord(index);
    if (!record)
        return FALSE;
    record->check = state;
    InvalidateCheck(index);
    return TRUE;
}

int CUVCheckListBox::GetCheck(int index) const
{
    if (index < 0 || index >= GetCount())
        return -1;
    const ItemRecord* record = Record(index);
    // An item without a record counts as unchecked.
    return record ? record->check : 0;
}

BOOL CUVCheckListBox::IsItemEnabled(int index) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    const ItemRecord* record = Record(index);
    // An item without a record counts as enabled.
    return record ? record->enabled : TRUE;
}
