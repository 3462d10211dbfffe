#include "app/timeline/ruler/CursorLinePane.h"

#include "app/timeline/ruler/BeatMapTicks.h"
#include "classlib/ui/Wnd.h"

namespace {

void InvalidateLine(CWnd* view, const CRect& rect)
{
    if (view && view->GetSafeHwnd() && !rect.IsRectEmpty())
        InvalidateRect(view->GetSafeHwnd(), rect, TRUE);
}

}  // namespace

void CCursorLinePane::SetTime(int64_t time, const TimelineViewGeometry& geometry, CWnd* view)
{
    if (time != m_nTime || !m_ticks)
        m_ticks = TimeToTicks(m_pEngine, time);
    m_nTime = time;
    const CRect line = geometry.CursorLine(time, m_ticks);
    if (!EqualRect(line, m_rect)) {
        InvalidateLine(view, m_rect);
        InvalidateLine(view, line);
        m_rect = line;
    }
}

void CCursorLinePane::Tick(CWnd* view)
{
    m_bShown = !m_bShown;
    InvalidateLine(view, m_rect);
}

void CCursorLinePane::Draw(CDC& dc, const TimelineViewGeometry& geometry)
{
    m_rect = geometry.CursorLine(m_nTime, m_ticks);
    if (m_rect.IsRectEmpty())
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_bShown ? m_lineColor : m_hiddenColor);
    CSelectedObject selected(dc, pen);
    const int oldRop = SetROP2(dc, R2_COPYPEN);
    MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    LineTo(dc, m_rect.left, m_rect.bottom);
    SetROP2(dc, oldRop);
}
