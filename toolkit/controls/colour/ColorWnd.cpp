/*
 * Implements the custom page's two pickers over one base class. The base keeps a 32-bit DIB the
 * size of the client area, filled by the derived RenderCache and rebuilt when the size changes or
 * InvalidateCache drops it. Painting blits the DIB and then draws the derived class's marker. A
 * click, a drag or a key moves the marker through PickAt, and PickPixel reads the colour under it
 * and sends it to the parent as UVM_COLOR_PICKED. A static focus owner, set on focus and cleared
 * when focus is lost, tells the page which picker a pick came from.
 */
#include "toolkit/controls/colour/ColorWnd.h"

#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MemDC.h"
#include "toolkit/bars/look/UVColors.h"

#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVColorWnd, CStatic)
IMPLEMENT_DYNAMIC(CUVColorSpectrum, CUVColorWnd)
IMPLEMENT_DYNAMIC(CUVColorLuminance, CUVColorWnd)

BEGIN_MESSAGE_MAP(CUVColorWnd, CStatic)
ON_MESSAGE(WM_PAINT, &CUVColorWnd::OnPaint)
ON_MESSAGE(WM_ERASEBKGND, &CUVColorWnd::OnEraseBkgnd)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVColorWnd::OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, &CUVColorWnd::OnLButtonUp)
ON_MESSAGE(WM_MOUSEMOVE, &CUVColorWnd::OnMouseMove)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CUVColorWnd::OnLButtonDblClk)
ON_MESSAGE(WM_SETFOCUS, &CUVColorWnd::OnSetFocus)
ON_MESSAGE(WM_KILLFOCUS, &CUVColorWnd::OnKillFocus)
ON_MESSAGE(WM_GETDLGCODE, &CUVColorWnd::OnGetDlgCode)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CUVColorSpectrum, CUVColorWnd)
ON_MESSAGE(WM_KEYDOWN, &CUVColorSpectrum::OnKeyDown)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CUVColorLuminance, CUVColorWnd)
ON_MESSAGE(WM_KEYDOWN, &CUVColorLuminance::OnKeyDown)
END_MESSAGE_MAP()

namespace {

// Signed extraction, because under capture the mouse can sit left of or above the client area.
POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// DIB pixels keep red in bits 16..23, while a COLORREF keeps it in the low byte: RGB(255,0,0) is
// 0x0000FF as a COLORREF and 0xFF0000 here.
DWORD DibColor(COLORREF c)
{
    return (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}

// The inverse conversion. Its top byte is always zero, so no colour read here can equal
// 0xFFFFFFFF, the value used for no colour.
COLORREF FromDib(DWORD d)
{
    return RGB((d >> 16) & 0xFF, (d >> 8) & 0xFF, d & 0xFF);
}

}  // namespace

int& CUVColorWnd::FocusOwner()
{
    // A single value shared by all pickers, not one per window.
    static int owner = focusNone;
    return owner;
}

// The base ignores the marker flag; it stores the colour and its hue, saturation and luminance for
// the derived classes to render and place markers with.
void CUVColorWnd::SetColor(COLORREF color, BOOL)
{
    m_clrColor = color;
    RGBToHLS(color, &m_dHue, &m_dSaturation, &m_dLuminance);
}

void CUVColorWnd::InvalidateCache()
{
    // The next EnsureCache, at the latest in the repaint requested here, renders the cache again.
    m_cache.DeleteObject();
    m_pBits = nullptr;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CUVColorWnd::EnsureCache()
{
    RECT client;
    GetClientRect(&client);
    // The cache is kept while its bits exist and the client size is unchanged.
    if (m_pBits && m_cacheSize.cx == client.right && m_cacheSize.cy == client.bottom)
        return;
    m_cache.DeleteObject();
    m_pBits = nullptr;
    m_cacheSize = SIZE{client.right, client.bottom};
    // An empty client area leaves no bitmap, so m_pBits stays null and the next call tries again.
    if (m_cacheSize.cx <= 0 || m_cacheSize.cy <= 0)
        return;
    m_cache.Attach(CreateDIB32(m_cacheSize.cx, m_cacheSize.cy, &m_pBits));
    if (m_pBits)
        RenderCache(m_pBits, m_cacheSize);
}

COLORREF CUVColorWnd::PixelAt(POINT point)
{
    EnsureCache();
    // A point outside the cache, or no cache at all, gives 0xFFFFFFFF, which callers take as no
    // colour.
    if (!m_pBits || point.x < 0 || point.y < 0 || point.x >= m_cacheSize.cx || point.y >= m_cacheSize.cy)
        return 0xFFFFFFFF;
    // Rows are cx pixels long, laid out as RenderCache wrote them.
    return FromDib(
        m_pBits[static_cast<size_t>(point.y) * static_cast<size_t>(m_cacheSize.cx) + static_cast<size_t>(point.x)]);
}

void CUVColorWnd::PickPixel(POINT cachePoint)
{
    const COLORREF color = PixelAt(cachePoint);
    if (color == 0xFFFFFFFF)
        return;
    // The message is sent, not posted, so the page has updated the dialog and the other picker
    // before this returns.
    m_clrColor = color;
    Invalidate(FALSE);
    if (CWnd* page = GetParent())
        page->SendMessage(UVM_COLOR_PICKED, color);
}

LRESULT CUVColorWnd::OnPaint(WPARAM, LPARAM)
{
    CPaintDC paint(this);
    EnsureCache();
    RECT client;
    GetClientRect(&client);
    CUVMemDC dc(&paint, &client, GetUVColor(COLOR_3DFACE));
    // Without bits, only the background and the marker are painted.
    if (m_pBits) {
        CDC cache;
        cache.CreateCompatibleDC(&paint);
        CSelectedObject bitmap(cache, m_cache);
        dc.BitBlt(0, 0, m_cacheSize.cx, m_cacheSize.cy, &cache, 0, 0, SRCCOPY);
    }
    if (m_clrColor != 0xFFFFFFFF)
        DrawMarker(&dc, client);
    return 0;
}

LRESULT CUVColorWnd::OnLButtonDown(WPARAM, LPARAM point)
{
    // Focus comes first, so OnSetFocus records this picker as the focus owner before the pick
    // reaches the page, which reads it to decide which picker to update.
    SetFocus();
    ::SetCapture(m_hWnd);
    PickAt(PointOf(point));
    return 0;
}

LRESULT CUVColorWnd::OnLButtonUp(WPARAM, LPARAM)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return 0;
}

LRESULT CUVColorWnd::OnMouseMove(WPARAM keys, LPARAM point)
{
    // Only a drag that started here and still holds the capture keeps picking.
    if ((keys & MK_LBUTTON) && ::GetCapture() == m_hWnd)
        PickAt(PointOf(point));
    return 0;
}

LRESULT CUVColorWnd::OnLButtonDblClk(WPARAM, LPARAM point)
{
    // The pick is sent before OK is pressed, so the sheet closes on that colour.
    PickAt(PointOf(point));
    PressUVColorSheetOK(m_hWnd);
    return 0;
}

LRESULT CUVColorWnd::OnSetFocus(WPARAM, LPARAM)
{
    FocusOwner() = Role();
    Invalidate(FALSE);
    return 0;
}

LRESULT CUVColorWnd::OnKillFocus(WPARAM, LPARAM)
{
    // The owner is cleared only if it is still this picker's role, so a picker that already took
    // the focus keeps its record.
    if (FocusOwner() == Role())
        FocusOwner() = focusNone;
    Invalidate(FALSE);
    return 0;
}

// The spectrum.

void CUVColorSpectrum::RenderCache(DWORD* bits, SIZE size)
{
    for (int y = 0; y < size.cy; ++y) {
        // Hue runs left to right as x/width and saturation rises from the bottom, all at luminance
        // 0.5. With a height of 100, row 0 has saturation 0.99 and row 99 has 0.
        const double saturation = static_cast<double>(size.cy - 1 - y) / size.cy;
        DWORD* row = bits + static_cast<size_t>(y) * static_cast<size_t>(size.cx);
        for (int x = 0; x < size.cx; ++x)
            row[x] = DibColor(HLSToRGB(static_cast<double>(x) / size.cx, saturation, 0.5));
    }
}

void CUVColorSpectrum::DrawMarker(CDC* dc, const RECT&)
{
    // A cross of four arms, three pixels thick, from 5 to 10 pixels off the point.
    const COLORREF color = HasFocus() ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const POINT m = m_ptMarker;
    const RECT arms[4] = {
        {m.x - 10, m.y - 1, m.x - 4, m.y + 2},
        {m.x + 5, m.y - 1, m.x + 11, m.y + 2},
        {m.x - 1, m.y - 10, m.x + 2, m.y - 4},
        {m.x - 1, m.y + 5, m.x + 2, m.y + 11},
    };
    for (const RECT& arm : arms)
        dc->FillSolidRect(&arm, color);
}

void CUVColorSpectrum::MoveMarker(POINT point)
{
    RECT client;
    GetClientRect(&client);
    // The marker is clamped inside the client area. The max keeps the upper bound at 0 for an
    // empty window, where clamp needs lo <= hi.
    m_ptMarker.x = std::clamp<LONG>(point.x, 0, std::max<LONG>(client.right - 1, 0));
    m_ptMarker.y = std::clamp<LONG>(point.y, 0, std::max<LONG>(client.bottom - 1, 0));
    Invalidate(FALSE);
}

void CUVColorSpectrum::PickAt(POINT point)
{
    MoveMarker(point);
    // The pixel is read at the clamped marker, so a drag outside the window picks the nearest edge
    // pixel.
    PickPixel(m_ptMarker);
}

void CUVColorSpectrum::SetColor(COLORREF color, BOOL moveMarker)
{
    CUVColorWnd::SetColor(color, moveMarker);
    // Moving the marker needs the window; without a move, only the stored colour changes.
    if (!moveMarker || !m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    // The marker is placed from the colour: width 200 and hue 0.25 give x = 50, and height 100 and
    // saturation 0.75 give y = 100 - 75 = 25.
    MoveMarker(POINT{static_cast<LONG>(client.right * m_dHue),
                     static_cast<LONG>(client.bottom - client.bottom * m_dSaturation)});
}

void CUVColorSpectrum::SetHue(double hue)
{
    RECT client;
    GetClientRect(&client);
    MoveMarker(POINT{static_cast<LONG>(client.right * hue), m_ptMarker.y});
    // The colour becomes the pixel now under the marker, so it keeps the other axis and the
    // spectrum's own luminance.
    CUVColorWnd::SetColor(PixelAt(m_ptMarker), FALSE);
}

void CUVColorSpectrum::SetSaturation(double saturation)
{
    RECT client;
    GetClientRect(&client);
    MoveMarker(POINT{m_ptMarker.x, static_cast<LONG>(client.bottom - client.bottom * saturation)});
    CUVColorWnd::SetColor(PixelAt(m_ptMarker), FALSE);
}

LRESULT CUVColorSpectrum::OnKeyDown(WPARAM key, LPARAM)
{
    // Arrow keys move the marker one pixel and pick, and MoveMarker clamps at the edges; other
    // keys are ignored.
    POINT to = m_ptMarker;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        PressUVColorSheetOK(m_hWnd);
        return 0;
    case VK_LEFT:
        --to.x;
        break;
    case VK_RIGHT:
        ++to.x;
        break;
    case VK_UP:
        --to.y;
        break;
    case VK_DOWN:
        ++to.y;
        break;
    default:
        return 0;
    }
    PickAt(to);
    return 0;
}

// The luminance bar.

RECT CUVColorLuminance::BarRect() const
{
    RECT client;
    GetClientRect(&client);
    // The bar is kBarWidth wide at the client area's left, inset by kInset at top and bottom; the
    // marker is drawn to its right.
    return RECT{client.left, client.top + kInset, client.left + kBarWidth, client.bottom - kInset};
}

void CUVColorLuminance::RenderCache(DWORD* bits, SIZE size)
{
    const DWORD face = DibColor(GetUVColor(COLOR_3DFACE));
    // The whole cache starts in the face colour, so the area beside the bar matches the dialog.
    std::fill(bits, bits + static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), face);
    const RECT bar = BarRect();
    const int height = bar.bottom - bar.top;
    // Luminance rises from the bottom. With a height of 100, row i=0 is black, i=99 is white and
    // i=50 gets luminance 0.5.
    for (int y = bar.top; y < bar.bottom; ++y) {
        const int i = bar.bottom - 1 - y;  // counted from the bottom
        COLORREF color;
        // Those systems showed the darkest rows as a dithered grey: they are painted black.
        if (i == 0 || (i < 3 && (uvAfxData.m_bWin95 || uvAfxData.m_bWin98)))
            color = RGB(0, 0, 0);
        else if (i == height - 1)
            color = RGB(255, 255, 255);
        else
            color = HLSToRGB(m_dHue, m_dSaturation, static_cast<double>(i) / height);
        DWORD* row = bits + static_cast<size_t>(y) * static_cast<size_t>(size.cx);
        // The bar's columns are clipped to the cache's width.
        std::fill(row + std::max<LONG>(bar.left, 0), row + std::min<LONG>(bar.right, size.cx), DibColor(color));
    }
}

int CUVColorLuminance::RowOf(double luminance) const
{
    const RECT bar = BarRect();
    const int height = bar.bottom - bar.top;
    // For a bar with top 5 and height 100, luminance 0.25 gives 5 + 100 - 25 = 80. Luminance 0
    // gives 105, which is clamped to the bottom row, 104.
    const int y = bar.top + height - static_cast<int>(height * luminance);
    return std::clamp(y, static_cast<int>(bar.top), static_cast<int>(bar.bottom) - 1);
}

void CUVColorLuminance::DrawMarker(CDC* dc, const RECT& client)
{
    const RECT bar = BarRect();
    const RECT right{bar.right, client.top, client.right, client.bottom};
    // Clears the strip right of the bar before the triangle is drawn there.
    dc->FillSolidRect(&right, GetUVColor(COLOR_3DFACE));
    // A left-pointing triangle, 9 pixels high, its tip 17 pixels right of the bar's left edge.
    const int tipX = bar.left + 17;
    const int y = m_ptMarker.y;
    POINT triangle[3] = {{tipX, y}, {tipX + 8, y - 4}, {tipX + 8, y + 4}};
    const BOOL focus = HasFocus();
    // Filled black with the focus and in the shadow colour without it; the outline is black either
    // way.
    CBrush fill(focus ? RGB(0, 0, 0) : GetUVColor(COLOR_BTNSHADOW));
    CPen outline;
    outline.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CSelectedObject brush(*dc, fill);
    CSelectedObject pen(*dc, outline);
    ::Polygon(dc->m_hDC, triangle, 3);
}

void CUVColorLuminance::PickAt(POINT point)
{
    const RECT bar = BarRect();
    // x sits on the bar's left column, so the pixel read is the bar's and not the background's.
    m_ptMarker.y = std::clamp<LONG>(point.y, bar.top, bar.bottom - 1);
    m_ptMarker.x = bar.left;
    Invalidate(FALSE);
    PickPixel(m_ptMarker);
}

void CUVColorLuminance::SetColor(COLORREF color, BOOL moveMarker)
{
    const double hue = m_dHue;
    const double saturation = m_dSaturation;
    CUVColorWnd::SetColor(color, moveMarker);
    // The gradient depends only on hue and saturation, so a colour that differs only in luminance
    // keeps the cached bar.
    if (hue != m_dHue || saturation != m_dSaturation)
        InvalidateCache();
    if (moveMarker && m_hWnd) {
        m_ptMarker = POINT{BarRect().left, RowOf(m_dLuminance)};
        Invalidate(FALSE);
    }
}

void CUVColorLuminance::SetLuminance(double luminance)
{
    // Moves only the marker; the cache is not rendered again.
    m_ptMarker = POINT{BarRect().left, RowOf(luminance)};
    Invalidate(FALSE);
    // The bar's colour at that row; its hue and saturation stay the bar's.
    m_clrColor = PixelAt(m_ptMarker);
    m_dLuminance = luminance;
}

LRESULT CUVColorLuminance::OnKeyDown(WPARAM key, LPARAM)
{
    // Up and Down move one row and pick, and PickAt clamps to the bar; Enter and Space press OK,
    // and other keys are ignored.
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        PressUVColorSheetOK(m_hWnd);
        break;
    case VK_UP:
        PickAt(POINT{m_ptMarker.x, m_ptMarker.y - 1});
        break;
    case VK_DOWN:
        PickAt(POINT{m_ptMarker.x, m_ptMarker.y + 1});
        break;
    default:
        break;
    }
    return 0;
}
