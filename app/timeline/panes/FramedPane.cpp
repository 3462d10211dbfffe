/*
 * Lays out, hit-tests and draws a frame around one CPaneContainer. Layout and hit tests pass
 * through to the container, which gets the frame's rectangle less two pixels on the left. Draw
 * paints the container first, then a two-pixel bevel and an optional skin bitmap over it.
 */
#include "app/timeline/panes/FramedPane.h"

#include "app/look/ColorScheme.h"
#include "app/look/TransparentBitmap.h"
#include "app/timeline/TimelineColors.h"

namespace {

constexpr int kFrameSkin = 4;

// Draws one connected polyline with a temporary one-pixel pen in copy mode, then restores the
// raster operation. The point list must not be empty, because the first point is read
// unconditionally.
void Line(CDC& dc, COLORREF colour, std::initializer_list<POINT> points)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CSelectedObject selected(dc, pen);
    const int oldRop = ::SetROP2(dc, R2_COPYPEN);
    const POINT* first = points.begin();
    ::MoveToEx(dc, first->x, first->y, nullptr);
    for (const POINT* p = first + 1; p != points.end(); ++p)
        ::LineTo(dc, p->x, p->y);
    ::SetROP2(dc, oldRop);
}

}  // namespace

bool CFramedPane::HitTest(int x, int y, CTimelinePane** pane)
{
    return m_inner.HitTest(x, y, pane);
}

// A two-pixel bevel, outer line then inner, with a band 19 pixels high at the top.
void CFramedPane::Draw(CTimelineDrawContext& context)
{
    CRect meet;
    // When no part of the frame lies in the clip box, neither the container nor the bevel is
    // drawn.
    if (!::IntersectRect(&meet, &context.clipBox, &m_rect))
        return;
    m_inner.Draw(context);
    CDC& dc = *context.dc;
    const int l = m_rect.left;
    const int t = m_rect.top;
    const int r = m_rect.right;
    const int b = m_rect.bottom;
    const COLORREF outer = TimelineColor(TimelineColorRole::StripFrameOuter);
    const COLORREF inner = TimelineColor(TimelineColorRole::StripFrameInner);
    // LineTo leaves out its end point, so the short upward piece ending at t - 1 still covers row
    // t.
    Line(dc, outer, {{l, b}, {l, t + 19}, {r, t + 19}});
    Line(dc, outer, {{l, t + 19}, {l, t - 1}});
    Line(dc, inner, {{l + 1, b}, {l + 1, t + 20}, {r, t + 20}});
    Line(dc, inner, {{l + 1, t + 18}, {l + 1, t}, {r, t}});
    CBitmapCell* skin = nullptr;
    // The skin bitmap is optional; white is passed as the transparent colour.
    if (g_colorScheme.GetSkinBitmap(kFrameSkin, &skin))
        DrawTransparentBitmap(&dc, skin->bitmap, l, t, RGB(255, 255, 255));
}

void CFramedPane::SetRect(int left, int top, int right, int bottom)
{
    CTimelinePane::SetRect(left, top, right, bottom);
    // The container starts at left + 2, past the bevel's vertical lines at left and left + 1.
    m_inner.SetRect(left + 2, top, right, bottom);
}

bool CFramedPane::HitTestHover(int x, int y, CTimelinePane** pane)
{
    // Outside every cell but inside the frame, the container is still reported, so hovering
    // anywhere on the strip reports the container.
    if (m_inner.HitTestHover(x, y, pane))
        return true;
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = &m_inner;
    return true;
}
