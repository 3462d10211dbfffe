/*
 * Keeps the cursor line's rectangle in step with its time: SetTime between paints and Draw during
 * one both rebuild it from the layout, refreshing the musical time when the axis is musical. Tick
 * and Redraw only invalidate; the colour the blink chose is applied when the next paint runs Draw.
 */
#include "app/timeline/ruler/CursorLinePane.h"

#include "app/timeline/ruler/BeatMapConversions.h"
#include "app/timeline/ruler/ViewGeometry.h"
#include "classlib/ui/Wnd.h"

namespace {

void InvalidateLine(CWnd* view, const CRect& rect)
{
    // No window, or an empty rectangle such as a line outside the window, costs no repaint.
    if (view && view->GetSafeHwnd() && !rect.IsRectEmpty())
        InvalidateRect(view->GetSafeHwnd(), rect, TRUE);
}

}  // namespace

bool CCursorLinePane::HitTest(int, int, CTimelinePane**)
{
    return false;
}

int CCursorLinePane::OnMouseDown(UINT, int, int)
{
    return 2;
}

void CCursorLinePane::SetTime(int64_t time, const CTimelineDrawContext& geometry, CWnd* view)
{
    m_geometry = geometry;
    m_geometry.dc = nullptr;
    m_nTime = time;
    UpdateMusicTime(geometry);
    const CRect line = CursorLineRect(m_geometry, time, m_musicTime);
    // Both rectangles are invalidated so the old line is erased and the new one drawn.
    if (!EqualRect(line, m_rect)) {
        InvalidateLine(view, m_rect);
        InvalidateLine(view, line);
        m_rect = line;
    }
}

// An edit of the mix moves the beat map under a line that stays at its clock time: the musical time
// is read again at each layout, never kept from an earlier one.
void CCursorLinePane::UpdateMusicTime(const CTimelineDrawContext& geometry)
{
    if (geometry.timeDisplayMode == kMusicalTimeMode)
        m_musicTime = TimeToMusicTime(m_pEngine, m_nTime);
}

void CCursorLinePane::Tick(CWnd* view)
{
    m_bShown = !m_bShown;
    InvalidateLine(view, m_rect);
}

void CCursorLinePane::Redraw(CWnd* view)
{
    InvalidateLine(view, m_rect);
}

void CCursorLinePane::Draw(CTimelineDrawContext& context)
{
    m_geometry = context;
    m_geometry.dc = nullptr;
    UpdateMusicTime(context);
    m_rect = CursorLineRect(context, m_nTime, m_musicTime);
    if (m_rect.IsRectEmpty() || !context.dc)
        return;
    CDC& dc = *context.dc;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, GetDrawnColor());
    CSelectedObject selected(dc, pen);
    // Copy mode is set for the line and the caller's mode put back afterwards.
    const int oldRop = SetROP2(dc, R2_COPYPEN);
    MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    LineTo(dc, m_rect.left, m_rect.bottom);
    SetROP2(dc, oldRop);
}
