/*
 * Draws a honeycomb of colour cells taken from GetUVHoneycombCells inside a static control and
 * lets the user pick one. The first paint renders every cell's pixels into a cached 32-bit DIB,
 * and each later paint copies that cache and draws the selected cell's outline on top. Mouse
 * drags, double clicks and arrow keys go through Select, which stores the cell and tells the
 * parent page with UVM_COLOR_PICKED when the colour changes. SelectColor sets the selection from a
 * colour without sending anything. Double click, Enter and Space also press the sheet's OK button.
 */
#include "toolkit/controls/colour/ColorHex.h"

#include "toolkit/bars/look/DrawHelpers.h"
#include "toolkit/bars/look/MemDC.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/buttons/Button.h"
#include "toolkit/controls/colour/HoneycombLayout.h"

#include <windowsx.h>

#include <algorithm>
#include <set>
#include <utility>

IMPLEMENT_DYNAMIC(CUVColorHex, CStatic)

BEGIN_MESSAGE_MAP(CUVColorHex, CStatic)
ON_MESSAGE(UVM_INITCONTROL, &CUVColorHex::OnInitControl)
ON_MESSAGE(WM_PAINT, &CUVColorHex::OnPaint)
ON_MESSAGE(WM_ERASEBKGND, &CUVColorHex::OnEraseBkgnd)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVColorHex::OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, &CUVColorHex::OnLButtonUp)
ON_MESSAGE(WM_MOUSEMOVE, &CUVColorHex::OnMouseMove)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CUVColorHex::OnLButtonDblClk)
ON_MESSAGE(WM_KEYDOWN, &CUVColorHex::OnKeyDown)
ON_MESSAGE(WM_GETDLGCODE, &CUVColorHex::OnGetDlgCode)
END_MESSAGE_MAP()

namespace {

POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The two outlines of a shape: the pixels just outside it (black) and its own edge (white).
struct Outline {
    std::vector<POINT> outer;
    std::vector<POINT> inner;
};

// Uses 4-neighbour tests: a shape pixel with a missing neighbour joins inner, and each missing
// neighbour joins outer. The set removes duplicates, so a lone pixel at (0,0) gives inner {(0,0)}
// and an outer of its four neighbours.
Outline MakeOutline(const std::vector<POINT>& shape)
{
    std::set<std::pair<LONG, LONG>> inside;
    for (POINT p : shape)
        inside.insert({p.x, p.y});
    std::set<std::pair<LONG, LONG>> outer;
    Outline outline;
    for (POINT p : shape) {
        bool edge = false;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            const std::pair<LONG, LONG> next{p.x + dx, p.y + dy};
            if (!inside.count(next)) {
                edge = true;
                outer.insert(next);
            }
        }
        if (edge)
            outline.inner.push_back(p);
    }
    for (const auto& [x, y] : outer)
        outline.outer.push_back(POINT{x, y});
    return outline;
}

// Each outline is computed once, on the first call, and shared by every later paint.
const Outline& OutlineOf(bool big)
{
    static const Outline small = MakeOutline(GetUVHexagonShape(false));
    static const Outline large = MakeOutline(GetUVHexagonShape(true));
    return big ? large : small;
}

}  // namespace

// Scans every pixel of every cell and returns the first owner, or -1 when the point is on no cell.
int CUVColorHex::CellAt(POINT point)
{
    const std::vector<UVHoneycombCell>& cells = GetUVHoneycombCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        for (POINT p : cells[i].pixels) {
            if (p.x == point.x && p.y == point.y)
                return static_cast<int>(i);
        }
    }
    return -1;
}

LRESULT CUVColorHex::OnInitControl(WPARAM, LPARAM)
{
    if (m_bInitPending) {
        m_bInitPending = FALSE;
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() | SS_NOTIFY);
    }
    return 0;
}

// Selects the first cell of this colour, or no cell at all; the colour is kept either way and the
// parent is not notified.
void CUVColorHex::SelectColor(COLORREF color)
{
    m_clrSelected = color;
    m_nSelected = -1;
    const std::vector<UVHoneycombCell>& cells = GetUVHoneycombCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].color == color) {
            m_nSelected = static_cast<int>(i);
            break;
        }
    }
    if (m_hWnd)
        Invalidate(FALSE);
}

void CUVColorHex::Select(int cell)
{
    // A point outside every cell, or a negative neighbour, leaves the selection unchanged.
    if (cell < 0)
        return;
    const COLORREF color = GetUVHoneycombCells()[static_cast<size_t>(cell)].color;
    const bool changed = color != m_clrSelected;
    m_nSelected = cell;
    m_clrSelected = color;
    // The parent is told, and the control repainted, only when the colour differs from the
    // previous one.
    if (!changed)
        return;
    Invalidate(FALSE);
    if (CWnd* page = GetParent())
        page->SendMessage(UVM_COLOR_PICKED, color);
}

void CUVColorHex::DrawCells()
{
    RECT client;
    GetClientRect(&client);
    // The cache takes the client size at the time it is built and is rebuilt only when m_cache has
    // no handle.
    m_cacheSize = SIZE{client.right, client.bottom};
    DWORD* bits = nullptr;
    m_cache.DeleteObject();
    m_cache.Attach(CreateDIB32(m_cacheSize.cx, m_cacheSize.cy, &bits));
    if (!bits)
        return;
    // DIB pixels are 0x00RRGGBB; COLORREFs are 0x00BBGGRR.
    auto dibColor = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    const DWORD face = dibColor(GetUVColor(COLOR_3DFACE));
    std::fill(bits, bits + static_cast<size_t>(m_cacheSize.cx) * static_cast<size_t>(m_cacheSize.cy), face);
    for (const UVHoneycombCell& cell : GetUVHoneycombCells()) {
        const DWORD color = dibColor(cell.color);
        for (POINT p : cell.pixels) {
            // Cell pixels that fall outside the client area are dropped.
            if (p.x >= 0 && p.y >= 0 && p.x < m_cacheSize.cx && p.y < m_cacheSize.cy)
                bits[static_cast<size_t>(p.y) * static_cast<size_t>(m_cacheSize.cx) + static_cast<size_t>(p.x)] = color;
        }
    }
}

void CUVColorHex::DrawOutline(CDC* dc, int cell) const
{
    const UVHoneycombCell& c = GetUVHoneycombCells()[static_cast<size_t>(cell)];
    const Outline& outline = OutlineOf(c.big);
    // Outline points are relative to the cell's origin; black goes just outside the cell and white
    // goes on its edge.
    for (POINT p : outline.outer)
        ::SetPixelV(dc->m_hDC, c.origin.x + p.x, c.origin.y + p.y, RGB(0, 0, 0));
    for (POINT p : outline.inner)
        ::SetPixelV(dc->m_hDC, c.origin.x + p.x, c.origin.y + p.y, RGB(255, 255, 255));
}

LRESULT CUVColorHex::OnPaint(WPARAM, LPARAM)
{
    CPaintDC paint(this);
    // The cache is built lazily on the first paint.
    if (!m_cache.m_hObject)
        DrawCells();
    RECT client;
    GetClientRect(&client);
    CUVMemDC dc(&paint, &client, GetUVColor(COLOR_3DFACE));
    {
        CDC cache;
        cache.CreateCompatibleDC(&paint);
        CSelectedObject bitmap(cache, m_cache);
        dc.BitBlt(0, 0, m_cacheSize.cx, m_cacheSize.cy, &cache, 0, 0, SRCCOPY);
    }
    if (m_nSelected >= 0) {
        DrawOutline(&dc, m_nSelected);
        // White is outlined both in the middle of the honeycomb and as the big cell.
        if (m_clrSelected == RGB(255, 255, 255)) {
            DrawOutline(&dc, kUVHoneycombCentre);
            DrawOutline(&dc, kUVHoneycombBigWhite);
        }
    }
    return 0;
}

LRESULT CUVColorHex::OnLButtonDown(WPARAM, LPARAM point)
{
    SetFocus();
    ::SetCapture(m_hWnd);
    // Capture keeps mouse moves coming during a drag, even outside the control, so the selection
    // follows the pointer.
    m_bTracking = TRUE;
    Select(CellAt(PointOf(point)));
    return 0;
}

LRESULT CUVColorHex::OnMouseMove(WPARAM, LPARAM point)
{
    if (m_bTracking)
        Select(CellAt(PointOf(point)));
    return 0;
}

LRESULT CUVColorHex::OnLButtonUp(WPARAM, LPARAM)
{
    m_bTracking = FALSE;
    // Capture is released only if this control still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return 0;
}

LRESULT CUVColorHex::OnLButtonDblClk(WPARAM, LPARAM point)
{
    Select(CellAt(PointOf(point)));
    // The double-clicked cell is selected before OK is pressed, so the sheet closes with that
    // colour.
    PressUVColorSheetOK(m_hWnd);
    return 0;
}

LRESULT CUVColorHex::OnKeyDown(WPARAM key, LPARAM)
{
    if (key == VK_RETURN || key == VK_SPACE) {
        PressUVColorSheetOK(m_hWnd);
        return 0;
    }
    // From a colour of no cell the moves start at the black cell.
    const int from = m_nSelected >= 0 ? m_nSelected : kUVHoneycombBigBlack;
    // Arrow keys follow each cell's neighbour indices instead of its geometry.
    const UVHoneycombCell& cell = GetUVHoneycombCells()[static_cast<size_t>(from)];
    switch (key) {
    case VK_LEFT:
        Select(cell.left);
        break;
    case VK_UP:
        Select(cell.up);
        break;
    case VK_RIGHT:
        Select(cell.right);
        break;
    case VK_DOWN:
        Select(cell.down);
        break;
    default:
        break;
    }
    return 0;
}
