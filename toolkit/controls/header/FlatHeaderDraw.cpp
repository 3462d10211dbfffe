// The flat header's painting: the items it draws itself (the sort column's, with its arrow) and
// the flat borders drawn over the default painting.
#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/header/FlatHeaderCtrl.h"

#include <vector>

namespace {

// Fills a one-pixel-wide vertical line from `top` down to just above `bottom` by painting an
// opaque, textless ExtTextOut rectangle in the background colour. It leaves the DC's background
// colour set to `colour`, which DrawBorders puts back at its end.
void FillLine(HDC dc, int x, int top, int bottom, COLORREF colour)
{
    const RECT line{x, top, x + 1, bottom};
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
}

// Draws a one-pixel frame with the top and left edges in `topLeft` and the right and bottom edges
// in `bottomRight`. The top and left edges stop one pixel short, so the top-right and bottom-left
// corners take the `bottomRight` colour. Like FillLine, it leaves the DC's background colour
// changed.
void Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    const RECT top{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
    const RECT right{r.right - 1, r.top, r.right, r.bottom}, bottom{r.left, r.bottom - 1, r.right, r.bottom};
    for (const auto& [rect, colour] : {std::pair{top, topLeft}, std::pair{left, topLeft}, std::pair{right, bottomRight},
                                       std::pair{bottom, bottomRight}}) {
        SetBkColor(dc, colour);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    }
}

// Selects a one-pixel solid pen into a DC for the length of a scope. On destruction it selects the
// previous object back before deleting the pen, so the pen is not deleted while still selected. It
// cannot be copied, so each pen is released exactly once.
class CPenLine {
public:
    CPenLine(HDC dc, COLORREF colour) : m_dc(dc), m_pen(CreatePen(PS_SOLID, 1, colour)), m_old(SelectObject(dc, m_pen))
    {}
    ~CPenLine()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_pen);
    }
    CPenLine(const CPenLine&) = delete;
    CPenLine& operator=(const CPenLine&) = delete;

private:
    HDC m_dc;
    HPEN m_pen;
    HGDIOBJ m_old;
};

}  // namespace

// Every field takes part in the comparison. SIZE, a plain Windows struct, has no operator==, so
// its two members are compared one by one.
bool CUVFlatHeaderCtrl::PictureKey::operator==(const PictureKey& other) const
{
    return generation == other.generation && size.cx == other.size.cx && size.cy == other.size.cy &&
           colours == other.colours && sortColumn == other.sortColumn && sortAscending == other.sortAscending &&
           showSortArrow == other.showSortArrow && buttonDown == other.buttonDown && clickable == other.clickable;
}

// Gathers everything the kept picture depends on: the generation counter, the client size, the
// toolkit and system colours that the default and the flat painting use, the sort state, whether
// the left button is down and whether items are clickable. colours[0] is the toolkit face colour,
// which OnPaint fills with.
CUVFlatHeaderCtrl::PictureKey CUVFlatHeaderCtrl::CurrentPictureKey(const RECT& client) const
{
    return {m_nPictureGeneration,
            SIZE{client.right - client.left, client.bottom - client.top},
            {GetUVColor(COLOR_3DFACE), GetUVColor(COLOR_BTNHIGHLIGHT), GetUVColor(COLOR_BTNSHADOW),
             GetUVColor(COLOR_BTNTEXT), GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNTEXT),
             GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DDKSHADOW)},
            m_nSortCol,
            m_bSortAsc,
            m_bShowSortArrow,
            m_bLButtonDown,
            HasClickableItems()};
}

// The picture is the default painting over the face colour with the flat borders on top, drawn
// off-screen; it is kept and copied to the screen while nothing it was drawn from changed.
void CUVFlatHeaderCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    // Prepare sizes the kept bitmap to the client area. A null DC means there is nothing to draw
    // into, so the paint ends with only the CPaintDC's begin and end.
    const HDC picture = m_picture.Prepare(dc, client.right, client.bottom);
    if (!picture)
        return;
    const PictureKey key = CurrentPictureKey(client);
    // The picture is redrawn only when the bitmap is new (its contents unknown), when nothing has
    // been drawn yet, or when any key field differs. Otherwise the previous picture is copied
    // unchanged.
    if (m_picture.IsNew() || !m_bPictureDrawn || !(key == m_pictureKey)) {
        // Every drawing starts from the state of a new memory DC.
        const int saved = SaveDC(picture);
        CDC memory;
        memory.Attach(picture);
        // The face fill comes first, so pixels that the default painting leaves untouched show the
        // toolkit face colour. DefWindowProc, given the memory DC as wParam, paints the control
        // into it, and the flat borders then go over its edges.
        memory.FillSolidRect(&client, key.colours[0]);
        DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(picture), 0);
        DrawBorders(&memory, client);
        // The temporary CDC lets go of the kept DC before RestoreDC and before it leaves scope, so
        // the kept DC outlives the wrapper.
        memory.Detach();
        RestoreDC(picture, saved);
        m_pictureKey = key;
        m_bPictureDrawn = TRUE;
    }
    // Only the paint's clip box is copied, so a small invalid area costs a small blit even though
    // the picture covers the whole client area.
    RECT box{};
    dc.GetClipBox(&box);
    BitBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, picture, box.left, box.top, SRCCOPY);
}

// Draws an outer frame lit from the top left and an inner frame in the face colour, then a divider
// at the right edge of each item in display order. The DC's background colour is read first
// because Frame and FillLine change it.
void CUVFlatHeaderCtrl::DrawBorders(CDC* dc, const RECT& rect)
{
    const COLORREF face = GetUVColor(COLOR_3DFACE);
    const COLORREF light = GetUVColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetUVColor(COLOR_BTNSHADOW);
    const COLORREF background = dc->GetBkColor();
    Frame(*dc, rect, light, shadow);
    const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    Frame(*dc, inner, face, face);
    const int count = GetItemCount();
    // GetItemCount returns -1 on failure. A count of 0 or below gives an empty vector and no
    // dividers.
    std::vector<int> order(count > 0 ? count : 0);
    if (count > 0 && GetOrderArray(order.data(), count)) {
        // Items are walked in display order and their widths are summed, so each x is an item's
        // right edge on screen. Example: widths 100 and 80 put dividers at left+100 and left+180.
        // At each one, x gets shadow, x+1 gets highlight, and x-1 and x-2 get the face colour.
        int x = rect.left;
        for (int index : order) {
            HDITEMW item{};
            item.mask = HDI_WIDTH;
            GetItem(index, &item);
            x += item.cxy;
            FillLine(*dc, x, rect.top + 2, rect.bottom - 1, shadow);
            FillLine(*dc, x + 1, rect.top + 2, rect.bottom - 1, light);
            FillLine(*dc, x - 1, rect.top + 2, rect.bottom - 1, face);
            FillLine(*dc, x - 2, rect.top + 2, rect.bottom - 1, face);
        }
    }
    // Repaints the outer right edge in shadow over any divider lines that reach it. This is
    // skipped while the left button is down.
    if (!m_bLButtonDown)
        FillLine(*dc, rect.right - 1, rect.top, rect.bottom, shadow);
    dc->SetBkColor(background);
}

// Owner-draws one item: a face-coloured fill, the text with the item's alignment, and the sort
// arrow on the sort column. The DC state is saved and restored around all of it, so the clip,
// colours and mode set here do not carry over to the next item.
void CUVFlatHeaderCtrl::DrawItem(DRAWITEMSTRUCT* draw)
{
    HDC dc = draw->hDC;
    const int saved = SaveDC(dc);
    const RECT itemRect = draw->rcItem;
    RECT rect = itemRect;
    SetBkColor(dc, GetUVColor(COLOR_3DFACE));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);

    // The buffer holds 256 characters but only 255 are offered, so the zero-filled buffer always
    // ends in a terminator.
    wchar_t text[256] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = text;
    item.cchTextMax = 255;
    GetItem(static_cast<int>(draw->itemID), &item);
    // Left alignment is used when the format is neither centred nor right-aligned. The clip
    // rectangle set above still bounds the text despite DT_NOCLIP.
    UINT flags = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
        flags |= DT_CENTER;
    else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
        flags |= DT_RIGHT;

    const BOOL clickable = HasClickableItems();
    if ((draw->itemState & ODS_SELECTED) && clickable)
        OffsetRect(&rect, 1, 2);
    // On the sorted column, the text gives up 3 arrow sizes (18 pixels) on the right, and every
    // item then loses 6 pixels on each side. A sorted item spanning 0..120 draws its text in
    // 6..96.
    const bool sortedHere = static_cast<int>(draw->itemID) == m_nSortCol && m_bShowSortArrow;
    if (sortedHere)
        rect.right -= 3 * kArrowSize;
    InflateRect(&rect, -kArrowSize, 0);
    // The header's own font is used when it has one; otherwise the DC's current font draws the
    // text.
    const auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, GetUVColor(COLOR_BTNTEXT));
    DrawTextW(dc, text, -1, &rect, flags);
    if (oldFont)
        SelectObject(dc, oldFont);

    // The arrow is drawn from the unshifted item rectangle, so it does not move when the item is
    // pressed. It appears only when items are clickable.
    if (sortedHere && clickable) {
        CDC target;
        target.Attach(dc);
        DrawSortArrow(&target, itemRect);
        target.Detach();
    }
    RestoreDC(dc, saved);
}

void CUVFlatHeaderCtrl::DrawSortArrow(CDC* dc, const RECT& item)
{
    // A triangle of the arrow size, lit from the top left: its left side in the shadow colour,
    // the right side and the base facing the light in the highlight colour.
    const int s = kArrowSize;
    // With kArrowSize 6 and the item's right edge R, the apex is at R-12 and the base runs from
    // R-15 to R-9. Vertically it spans middle-3 to middle+3. Ascending puts the apex on top;
    // descending puts the base on top.
    const int apexX = item.right - 2 * s;
    const int leftX = item.right - 5 * s / 2;
    const int rightX = item.right - 3 * s / 2;
    const int middle = (item.top + item.bottom) / 2;
    const int top = middle - s / 2, bottom = middle + s / 2;
    HDC hdc = *dc;
    const COLORREF light = GetUVColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetUVColor(COLOR_BTNSHADOW);
    // Each colour is a scoped CPenLine, so a block's pen is deselected and deleted before the next
    // one is made. The current position carries across pens, so each line continues from where the
    // last one ended.
    if (m_bSortAsc) {
        {
            CPenLine pen(hdc, light);
            MoveToEx(hdc, apexX, top, nullptr);
            LineTo(hdc, rightX, bottom);
            LineTo(hdc, leftX, bottom);
        }
        CPenLine pen(hdc, shadow);
        LineTo(hdc, apexX, top);
    } else {
        {
            CPenLine pen(hdc, shadow);
            MoveToEx(hdc, leftX, top, nullptr);
            LineTo(hdc, rightX, top);
        }
        {
            CPenLine pen(hdc, light);
            LineTo(hdc, apexX, bottom);
        }
        CPenLine pen(hdc, shadow);
        LineTo(hdc, leftX, top);
    }
}
