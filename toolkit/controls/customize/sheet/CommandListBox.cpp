/*
 * Each item is owner-drawn as an icon cell followed by its caption. The page that owns the list,
 * set as the drag source, supplies the command for each item's data, the icon to draw and the
 * start of a drag. When the current paint theme has a list painter, item drawing goes to the
 * painter, and a whole paint goes through WM_PRINTCLIENT into the painter's off-screen DC. A press
 * on an item does not wait for the default list handling: it selects the item, notifies the parent
 * and starts the drag itself.
 */
#include "toolkit/controls/customize/sheet/CommandListBox.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/PaintTheme.h"
#include "toolkit/bars/look/UVColors.h"

#include <algorithm>

void CUVCommandListBox::MeasureItem(MEASUREITEMSTRUCT* measure)
{
    // Every item is given the same height, equal to the icon cell's width, so the cell is square.
    measure->itemHeight = kItemHeight;
}

void CUVCommandListBox::DrawIconCell(CDC& dc, const RECT& cell, UINT command, BOOL selected)
{
    // Command 0 is drawn as a right-pointing arrow made of five one-pixel columns whose lengths
    // are 10, 8, 6, 4 and 2 pixels, each column shrinking by one pixel at both ends.
    if (command == 0) {
        // A popup: a small arrow pointing right, 11 pixels in from the cell's right edge.
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, dc.GetTextColor());
        CSelectedObject selectedPen(dc, pen);
        for (int i = 0; i < 5; ++i) {
            const int x = cell.right - 11 + i;
            ::MoveToEx(dc, x, cell.top + 6 + i, nullptr);
            ::LineTo(dc, x, cell.top + 16 - i);
        }
        return;
    }
    // The source's own icon: copies of the command's icons for every item painted cost more under
    // Wine than the rest of the painting.
    const HICON icon = m_pSource ? m_pSource->GetCommandIcon(command, selected) : nullptr;
    if (!icon)
        return;
    ICONINFO info{};
    int cx = kMaxImageSize;
    int cy = kMaxImageSize;
    // GetIconInfo hands back bitmaps the caller must delete, hence the DeleteObject calls. A
    // monochrome icon has only a mask, and its height holds both halves, so it is halved: a 32x64
    // mask gives 32x32, which is then capped at 20x20. When GetIconInfo fails, 20x20 is used.
    if (::GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
        cx = std::min<int>(bitmap.bmWidth, kMaxImageSize);
        cy = std::min<int>(info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2, kMaxImageSize);
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
    }
    // The icon is centred in the cell: a 16-pixel icon in a 22-pixel cell lands 3 pixels in.
    const int x = cell.left + (cell.right - cell.left - cx) / 2;
    const int y = cell.top + (cell.bottom - cell.top - cy) / 2;
    ::DrawIconEx(dc, x, y, icon, cx, cy, 0, nullptr, DI_NORMAL);
    // A selected item's icon cell gets a raised 3D frame instead of the highlight colour.
    if (selected)
        DrawFrame3d(&dc, cell, GetUVColor(COLOR_BTNHIGHLIGHT), GetUVColor(COLOR_BTNSHADOW));
}

void CUVCommandListBox::DrawItem(DRAWITEMSTRUCT* draw)
{
    // An itemID of -1 (no item, as for an empty list) draws nothing.
    if (static_cast<int>(draw->itemID) < 0)
        return;
    CDC dc;
    // The DC comes with the draw request, so it is only wrapped, and it is detached on both of the
    // returns below.
    dc.Attach(draw->hDC);
    const RECT& item = draw->rcItem;
    const BOOL selected = (draw->itemState & ODS_SELECTED) != 0;
    if (const CUVListPainter* painter = GetCurrentPaintTheme()->GetListPainter()) {
        CString caption;
        GetText(static_cast<int>(draw->itemID), caption);
        painter->DrawItem(&dc, item, caption, m_pSource ? m_pSource->GetItemCommand(draw->itemData) : 0, selected,
                          kIconCellWidth, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
        dc.Detach();
        return;
    }
    // The icon cell keeps the window colour even when the item is selected; only the text part is
    // highlighted.
    dc.FillSolidRect(&item, GetUVColor(COLOR_WINDOW));
    const RECT cell{item.left, item.top, item.left + kIconCellWidth, item.bottom};
    RECT text{cell.right, item.top, item.right, item.bottom};
    if (selected) {
        dc.FillSolidRect(&text, GetUVColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetUVColor(COLOR_HIGHLIGHTTEXT));
        dc.SetBkColor(GetUVColor(COLOR_HIGHLIGHT));
        if (draw->itemState & ODS_FOCUS) {
            RECT focus = text;
            ::InflateRect(&focus, -2, -2);
            ::DrawFocusRect(dc, &focus);
        }
    } else {
        dc.SetTextColor(GetUVColor(COLOR_WINDOWTEXT));
        dc.SetBkColor(GetUVColor(COLOR_WINDOW));
    }
    const UINT command = m_pSource ? m_pSource->GetItemCommand(draw->itemData) : 0;
    DrawIconCell(dc, cell, command, selected);
    CString caption;
    GetText(static_cast<int>(draw->itemID), caption);
    // A 6-pixel gap separates the caption from the cell. DT_NOPREFIX shows "&" as written.
    text.left += 6;
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.Detach();
}

void CUVCommandListBox::BeginDrag(int index)
{
    // GetItemData's LB_ERR turns into a negative value here, and a negative value starts no drag.
    const auto data = static_cast<INT_PTR>(GetItemData(index));
    if (m_pSource && data >= 0)
        m_pSource->BeginCommandDrag(static_cast<DWORD_PTR>(data));
}

void CUVCommandListBox::OnLButtonDown(WPARAM keys, LPARAM point)
{
    // The coordinates in lParam are signed 16-bit values, and casting through short keeps negative
    // positions negative.
    const POINT client{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    BOOL outside = TRUE;
    const UINT index = ItemFromPoint(client, outside);
    // SetCurSel sends no LBN_SELCHANGE, so the parent is sent one as if the user had changed the
    // selection. The drag then starts at once, and the default handler never runs for this press.
    if (!outside && SetCurSel(static_cast<int>(index)) != LB_ERR) {
        SetFocus();
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(m_hWnd));
        BeginDrag(static_cast<int>(index));
        return;
    }
    // A press outside every item gets the default handling and a repaint. A drag starts only if
    // DragDetect sees the mouse move while an item is selected.
    CListBox::WindowProc(WM_LBUTTONDOWN, keys, point);
    Invalidate();
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    if (::DragDetect(m_hWnd, screen) && GetCurSel() >= 0)
        BeginDrag(GetCurSel());
}

void CUVCommandListBox::PaintThemed(const CUVListPainter& painter)
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // The list draws its items into the painter's off-screen DC, over the margin it laid down.
    painter.PaintMarginWindow(&dc, client, kIconCellWidth, [this](CDC* mem) {
        CListBox::WindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem->m_hDC), PRF_CLIENT);
    });
}

LRESULT CUVCommandListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        OnLButtonDown(wParam, lParam);
        return 0;
    case WM_ERASEBKGND:
        if (GetCurrentPaintTheme()->GetListPainter())
            return 1;  // the painter fills the whole client when it paints
        break;
    case WM_PAINT:
        if (const CUVListPainter* painter = GetCurrentPaintTheme()->GetListPainter()) {
            PaintThemed(*painter);
            return 0;
        }
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
