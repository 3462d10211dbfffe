// The toolbar's painting: an off-screen DC in the bar's background; the control paints its
// buttons into it and asks the bar (custom draw) for each one, which the bar hands to the XP
// painter or draws in the classic look itself.
#include "toolkit/bars/toolbar/ToolBar.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/CommandImages.h"
#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MemDC.h"
#include "toolkit/bars/look/PaintTheme.h"
#include "toolkit/bars/look/UVColors.h"

// The control's default WM_PAINT draws into an off-screen DC that is filled first with the bar's
// background (the XP back colour or the button face). Each button's custom draw then reaches
// OnCustomDraw.
LRESULT CUVToolBar::OnToolbarPaint(WPARAM wParam, LPARAM)
{
    // A DC in wParam is painted into as the control itself does (and as tests render the bar).
    PAINTSTRUCT ps{};
    HDC target = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &ps);
    {
        CDC dc;
        dc.Attach(target);
        RECT client;
        GetClientRect(&client);
        {
            // The inner block ends mem's life while dc is still attached to the target.
            CUVMemDC mem(&dc, &client, UsesXPLook() ? GetBackColor() : GetSysColor(COLOR_BTNFACE));
            CWnd::DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0);
        }
        dc.Detach();
    }
    // EndPaint pairs only with the BeginPaint above, never with a DC that was passed in.
    if (!wParam)
        EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CUVToolBar::OnCustomDraw(NMTBCUSTOMDRAW* draw)
{
    // Prepaint asks for per-item and post-paint notifications. An item that DrawButtonItem drew
    // skips the control's default drawing. Post-paint draws separators over the control's own.
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPREPAINT: {
        CDC dc;
        dc.Attach(draw->nmcd.hdc);
        const int index = DrawnButtonIndex(draw->nmcd);
        const BOOL drew = DrawButtonItem(&dc, index, draw->nmcd.uItemState);
        dc.Detach();
        return drew ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    }
    case CDDS_POSTPAINT:
        DrawSeparators(draw->nmcd.hdc);
        return CDRF_DODEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

// dwItemSpec is a command, and several buttons can share one, as separators commonly share 0. Both
// the command and the rect's top-left must match. Example: two buttons with the same command at
// left 0 and 46, with item rc.left 46: the second index. Only when nothing matches does it fall
// back to CommandToIndex.
int CUVToolBar::DrawnButtonIndex(const NMCUSTOMDRAW& item)
{
    const int count = GetButtonCount();
    for (int index = 0; index < count; ++index) {
        TBBUTTON button{};
        RECT rect{};
        if (SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) &&
            static_cast<DWORD_PTR>(button.idCommand) == item.dwItemSpec &&
            SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)) && rect.left == item.rc.left &&
            rect.top == item.rc.top)
            return index;
    }
    return CommandToIndex(static_cast<UINT>(item.dwItemSpec));
}

BOOL CUVToolBar::DrawButtonItem(CDC* dc, int index, UINT)
{
    TBBUTTON button{};
    RECT rect{};
    // FALSE leaves the button to the control's default drawing.
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) ||
        !SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)))
        return FALSE;
    const CUVToolBarPainter* painter = GetCurrentPaintTheme()->GetToolBarPainter();
    if (!UsesXPLook() || !painter) {
        DrawClassicButton(dc, index, rect);
        return TRUE;
    }
    UVToolButtonLook look;
    look.rect = rect;
    look.background = GetBackColor();
    look.enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    look.checked = (button.fsState & TBSTATE_CHECKED) != 0;
    look.indeterminate = (button.fsState & TBSTATE_INDETERMINATE) != 0;
    // The state: pressed, else hot (plain while another button's popup is open), with the
    // pointer and the left button deciding as the pointer is over the button.
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(m_hWnd, &cursor);
    // TB_HITTEST returns the index of the button under the pointer, so this compares indexes.
    const bool underPointer = SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&cursor)) == index;
    const bool hot = SendMessage(TB_GETHOTITEM) == index && m_nDroppedCommand == -1;
    // GetKeyState is negative while the left button is down. With no condition met, the look keeps
    // its default state.
    if (button.fsState & TBSTATE_PRESSED)
        look.state = UVToolButtonLook::pressed;
    else if (hot && underPointer && !GetCapture() && GetKeyState(VK_LBUTTON) < 0)
        look.state = UVToolButtonLook::pressed;
    else if (hot && (underPointer || GetCapture() == m_hWnd))
        look.state = UVToolButtonLook::hot;
    // An open drop-down overrides every state chosen above.
    if (IsButtonDropped(index))
        look.state = UVToolButtonLook::dropped;
    const DWORD extended = static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE));
    // The split arrow is drawn only when the bar draws drop-down arrows and the button is a
    // drop-down but not a whole drop-down.
    look.splitArrow = (extended & TBSTYLE_EX_DRAWDDARROWS) && (button.fsStyle & BTNS_DROPDOWN) &&
                      !(button.fsStyle & BTNS_WHOLEDROPDOWN);
    look.wholeDropDown = (button.fsStyle & BTNS_WHOLEDROPDOWN) != 0;
    look.listStyle = (GetStyle() & TBSTYLE_LIST) != 0;
    // The image comes from the command images, found by command, not from the bar's image list.
    // The list index only tells whether the button has an image.
    look.image = button.iBitmap >= 0 ? GetUVCommandImages().Lookup(static_cast<UINT>(button.idCommand), TRUE) : nullptr;
    look.imageSize = m_sizeImage;
    look.text = GetButtonText(static_cast<UINT>(button.idCommand));
    look.font = static_cast<HFONT>(m_fontRegular.m_hObject);
    // A swatch shows only for a colour swatch record whose selected colour is not kNoColor.
    if (const CUVToolBarButtonInfo* info = FindButtonInfo(static_cast<UINT>(button.idCommand));
        info && (info->flags & CUVToolBarButtonInfo::hasColorSwatch) &&
        info->selectedColor != CUVToolBarButtonInfo::kNoColor)
        look.swatch = info->selectedColor;
    painter->FillButton(dc, rect, look.background);
    painter->DrawButton(dc, look);
    return TRUE;
}

void CUVToolBar::DrawSeparators(HDC hdc)
{
    const CUVToolBarPainter* painter = GetCurrentPaintTheme()->GetToolBarPainter();
    // xp means the XP look together with a painter. Without a painter, the classic branch draws.
    const BOOL xp = UsesXPLook() && painter;
    // A column's separators run across the whole bar at mid-height in both looks; in a row the
    // classic look keeps the control's own line.
    const BOOL vertical = (GetStyle() & CCS_VERT) != 0;
    if (!xp && !vertical)
        return;
    RECT client;
    GetClientRect(&client);
    CDC dc;
    dc.Attach(hdc);
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT rect{};
        if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) || !(button.fsStyle & BTNS_SEP) ||
            (button.fsState & TBSTATE_HIDDEN) || !SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect)))
            continue;
        // Example: client 0 to 30 and a vertical separator at 2 to 24: it is widened to 0 to 30.
        if (vertical) {
            rect.left = client.left;
            rect.right = client.right;
        }
        if (xp) {
            painter->FillButton(&dc, rect, GetBackColor());
            painter->DrawSeparator(&dc, rect, vertical);
            continue;
        }
        dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
        // A 2-pixel band at mid-height. Example: top 10, bottom 20 gives 15 to 17, whose top edge
        // is etched.
        RECT line{rect.left, (rect.top + rect.bottom) / 2, rect.right, (rect.top + rect.bottom) / 2 + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    dc.Detach();
}

void CUVToolBar::DrawClassicButton(CDC* dc, int index, const RECT& rect)
{
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    // A checked button shows the dithered fill only when it is not hot; an indeterminate one
    // always shows it.
    dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    const bool hot = SendMessage(TB_GETHOTITEM) == index;
    const bool sunken = (button.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || IsButtonDropped(index);
    RECT edge = rect;
    if (button.fsState & TBSTATE_INDETERMINATE) {
        RECT inner = rect;
        InflateRect(&inner, -1, -1);
        FillDitheredRect(dc, &inner);
    } else if (button.fsState & TBSTATE_CHECKED) {
        RECT inner = rect;
        InflateRect(&inner, -1, -1);
        if (!hot)
            FillDitheredRect(dc, &inner);
    }
    if (sunken)
        DrawEdge(*dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    else if (hot && (button.fsState & TBSTATE_ENABLED))
        DrawEdge(*dc, &edge, BDR_RAISEDINNER, BF_RECT);
    RECT body = rect;
    const DWORD extended = static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE));
    const bool split = (extended & TBSTYLE_EX_DRAWDDARROWS) && (button.fsStyle & BTNS_DROPDOWN) &&
                       !(button.fsStyle & BTNS_WHOLEDROPDOWN);
    // The arrow part, kArrowPartWidth wide, is cut off the right of the button. body excludes it,
    // so the image centres in what remains.
    if (split) {
        RECT arrow{rect.right - CUVToolBarPainter::kArrowPartWidth, rect.top, rect.right, rect.bottom};
        body.right = arrow.left;
        if (hot || sunken)
            DrawEdge(*dc, &arrow, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        DrawArrowGlyph(dc, arrow, GetSysColor((button.fsState & TBSTATE_ENABLED) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    // A sunken button shifts its image and text one pixel right and down.
    const int offset = sunken ? 1 : 0;
    const CString text = GetButtonText(static_cast<UINT>(button.idCommand));
    // The image is centred, or at the left before a text, as the list style places it.
    const int x = (text.IsEmpty() ? body.left + (body.right - body.left - m_sizeImage.cx) / 2 : body.left + 3) + offset;
    const int y = body.top + (body.bottom - body.top - m_sizeImage.cy) / 2 + offset;
    if (m_hImages && button.iBitmap >= 0) {
        if (button.fsState & TBSTATE_ENABLED) {
            ImageList_Draw(m_hImages, button.iBitmap, *dc, x, y, ILD_TRANSPARENT);
        } else {
            // The temporary wrapper is detached before it goes out of scope, so the handle stays
            // the bar's.
            CImageList view;
            view.Attach(m_hImages);
            DrawDisabledImage(dc, &view, button.iBitmap, x, y, FALSE);
            view.Detach();
        }
    }
    if (!text.IsEmpty()) {
        // Beside the image (or alone) at the left, as the list style places it.
        RECT textRect = body;
        // The text starts 4 pixels after the image's right edge, or 4 pixels into the body when
        // the button has no image.
        textRect.left = (m_hImages && button.iBitmap >= 0 ? x + m_sizeImage.cx : body.left) + 4 + offset;
        OffsetRect(&textRect, 0, offset);
        CSelectedObject font(*dc, m_fontRegular);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor((button.fsState & TBSTATE_ENABLED) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (const CUVToolBarButtonInfo* info = FindButtonInfo(static_cast<UINT>(button.idCommand));
        info && (info->flags & CUVToolBarButtonInfo::hasColorSwatch) &&
        info->selectedColor != CUVToolBarButtonInfo::kNoColor) {
        // A 3-pixel strip between 7 and 4 pixels above the bottom, running from body.left + 4 to 4
        // pixels short of the image's right edge. It is grey when the button is disabled.
        const RECT swatch{body.left + 4, body.bottom - 7, x + m_sizeImage.cx - 4, body.bottom - 4};
        dc->FillSolidRect(&swatch,
                          (button.fsState & TBSTATE_ENABLED) ? info->selectedColor : GetSysColor(COLOR_GRAYTEXT));
    }
}
