/*
 * A toolbar that paints its own gripper and background and, when the toolkit has no painter, its
 * disabled and dropped buttons' images, leaving the other buttons to the control. Custom-draw
 * notices reach OnCustomDraw through OnNotify; at the item stage it calls DrawButtonItem, whose
 * TRUE tells the control to skip its own drawing. For a transparent bar, m_bDrawSuspended is set
 * while the parent erases the area under an item, so any drawing that this erase brings about is
 * skipped. The label button sits over item 0 as widened by WidenFirstItem, and OnStateApplied
 * places it again after a state is applied.
 */
#include "app/bars/ToolBarEx.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/docking/BarLook.h"
#include "toolkit/bars/look/PaintTheme.h"

IMPLEMENT_DYNCREATE(CUVToolBarEx, CUVToolBar)

void CUVToolBarEx::DrawGripper(CDC* dc, const RECT& rect)
{
    // Drawn only for a docked bar with a gripper: a floating bar that has CBRS_GRIPPER keeps both
    // bits after the mask and gets no gripper.
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, GetUVBarColor(UVBarColor::shadow));
    HGDIOBJ old = SelectObject(*dc, pen.m_hObject);
    const int oldMode = SetROP2(*dc, R2_COPYPEN);
    const int x = rect.left;
    const int y = rect.top;
    const int r = rect.right;
    const int b = rect.bottom;
    // The small triangle in the corner, then the outline whose corner is cut off.
    const POINT corner[] = {{x, y}, {x + 6, y}, {x, y + 6}, {x, y}};
    Polyline(*dc, corner, 4);
    // The outline runs from (x+8,y) round the right and bottom edges and back up to (x,y+8); its
    // last segment is the diagonal that cuts off the corner.
    const POINT outline[] = {{x + 8, y}, {r, y}, {r, b - 1}, {x, b - 1}, {x, y + 8}, {x + 8, y}};
    Polyline(*dc, outline, 6);
    // The raster mode and the old pen are put back before the pen object is destroyed at the end
    // of the scope.
    SetROP2(*dc, oldMode);
    SelectObject(*dc, old);
}

COLORREF CUVToolBarEx::GetBackColor() const
{
    return GetUVBarColor(UVBarColor::face);
}

BOOL CUVToolBarEx::DrawButtonItem(CDC* dc, int index, UINT itemState)
{
    // While the parent erases under an item, nothing is drawn and the item counts as drawn.
    if (m_bDrawSuspended)
        return TRUE;
    if (m_bUsePainter && GetCurrentPaintTheme()->GetToolBarPainter())
        return CUVToolBar::DrawButtonItem(dc, index, itemState);
    TBBUTTON button{};
    RECT item{};
    // If the control cannot describe the button, FALSE leaves it to the control's default drawing.
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) ||
        !SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)))
        return FALSE;
    // The control knows nothing of the texts the bar keeps (a popup dropped on the bar without an
    // image has one): the toolkit draws such a button with its caption.
    if (!GetButtonText(static_cast<UINT>(button.idCommand)).IsEmpty())
        return CUVToolBar::DrawButtonItem(dc, index, itemState);
    const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    const bool checked = (button.fsState & TBSTATE_CHECKED) != 0;
    const bool pressed = (button.fsState & TBSTATE_PRESSED) != 0;
    const SIZE size = GetItemSize();
    const int saved = SaveDC(*dc);
    // A colour button with a chosen colour gets a strip 3 pixels high near its foot, 4 pixels in
    // from each side. An item at (0,0)-(20,22) with item width 20 gives (4,15)-(16,18), moved one
    // pixel right and down when pressed or checked. The strip is then cut out of the clip region
    // so the background painted next cannot cover it; RestoreDC gives the clip region back.
    if (const CUVToolBarButtonInfo* info = FindButtonInfo(static_cast<UINT>(button.idCommand));
        info && (info->flags & CUVToolBarButtonInfo::hasColorSwatch) &&
        info->selectedColor != CUVToolBarButtonInfo::kNoColor) {
        RECT swatch{item.left + 4, item.bottom - 7, item.left + size.cx - 4, item.bottom - 4};
        if (pressed || checked)
            OffsetRect(&swatch, 1, 1);
        dc->FillSolidRect(&swatch, enabled ? info->selectedColor : GetSysColor(COLOR_GRAYTEXT));
        ExcludeClipRect(*dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
    }
    if (GetStyle() & TBSTYLE_TRANSPARENT) {
        // The item's origin in parent coordinates shifts the window origin so that the parent's
        // erase paints exactly what lies under this item; the flag keeps the bar's buttons from
        // being drawn meanwhile.
        m_bDrawSuspended = TRUE;
        POINT origin{item.left, item.top};
        MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &origin, 1);
        POINT old{};
        OffsetWindowOrgEx(*dc, origin.x - item.left, origin.y - item.top, &old);
        ::SendMessageW(::GetParent(m_hWnd), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->m_hDC), 0);
        SetWindowOrgEx(*dc, old.x, old.y, nullptr);
        m_bDrawSuspended = FALSE;
    } else {
        dc->FillSolidRect(&item, GetBackColor());
    }
    BOOL drew = FALSE;
    // The bar draws an image only for an unchecked button that is disabled or dropped; in every
    // other case FALSE is returned and the control draws the button over this background.
    if (!checked && (!enabled || IsButtonDropped(index))) {
        const DWORD extended = static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE));
        const bool dropDown = (button.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)) != 0;
        HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
        // Drop-down buttons whose arrow the control draws are left to the control.
        if (!((extended & TBSTYLE_EX_DRAWDDARROWS) && dropDown) && images && button.iBitmap >= 0) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(images, &cx, &cy);
            // The image is centred and moved one pixel further in: a 20-pixel item and a 16-pixel
            // icon put it 3 pixels from the item's edge.
            const int x = item.left + (size.cx - cx) / 2 + 1;
            const int y = item.top + (size.cy - cy) / 2 + 1;
            // For a disabled button, the control's disabled image list replaces the normal one
            // when the control has one.
            if (HIMAGELIST disabled = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETDISABLEDIMAGELIST));
                disabled && !enabled)
                images = disabled;
            ImageList_Draw(images, button.iBitmap, *dc, x, y, ILD_TRANSPARENT);
            drew = TRUE;
        }
    }
    RestoreDC(*dc, saved);
    return drew;
}

BOOL CUVToolBarEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only custom-draw notices from this bar's own window are answered here; all other notices go
    // to the toolkit.
    if (header->hwndFrom == m_hWnd && header->code == NM_CUSTOMDRAW) {
        *result = OnCustomDraw(reinterpret_cast<NMTBCUSTOMDRAW*>(lParam));
        return TRUE;
    }
    return CUVToolBar::OnNotify(wParam, lParam, result);
}

LRESULT CUVToolBarEx::OnCustomDraw(NMTBCUSTOMDRAW* draw)
{
    // Bars that are not flat, and drawing while an item is suspended, keep the control's default
    // painting.
    if (!(GetStyle() & TBSTYLE_FLAT) || m_bDrawSuspended)
        return CDRF_DODEFAULT;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Asking for item and post-paint notices is what makes the two cases below arrive.
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_POSTPAINT:
        // The separators are drawn after the control has painted.
        DrawSeparators(draw->nmcd.hdc);
        return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
        CDC dc;
        // The device context is only borrowed: it is attached for the call and detached
        // afterwards, so the temporary CDC does not release it.
        dc.Attach(draw->nmcd.hdc);
        const BOOL drew = DrawButtonItem(&dc, DrawnButtonIndex(draw->nmcd), draw->nmcd.uItemState);
        dc.Detach();
        return drew ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

RECT CUVToolBarEx::WidenFirstItem()
{
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    // Item 0 is addressed by index, not by command id, and only its width changes.
    info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
    info.cx = kLabelWidth;
    SendMessage(TB_SETBUTTONINFOW, 0, reinterpret_cast<LPARAM>(&info));
    RECT rect{};
    SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

BOOL CUVToolBarEx::SetLabelBitmap(UINT bitmapId)
{
    // The picture is loaded once: later calls with another id keep the first picture.
    if (!m_btnLabel.m_bitmap.m_hObject && !m_btnLabel.m_bitmap.LoadBitmap(bitmapId))
        return FALSE;
    // A bar without buttons has no first item to cover.
    if (GetButtonCount() == 0)
        return FALSE;
    // A button that already exists is only moved over the widened item.
    if (m_btnLabel.m_hWnd)
        return PlaceLabel();
    return m_btnLabel.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, WidenFirstItem(), this, bitmapId);
}

BOOL CUVToolBarEx::PlaceLabel()
{
    const RECT rect = WidenFirstItem();
    return ::MoveWindow(m_btnLabel.m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CUVToolBarEx::OnStateApplied()
{
    // There is nothing to place without the label button or on an empty bar.
    if (m_btnLabel.m_hWnd && GetButtonCount() > 0)
        PlaceLabel();
}
