/*
 * A pane that claims hits inside its rectangle and gives its stored name as its action text. It
 * paints itself as a filled cell with a two-tone frame: light on the left and top, dark on the
 * right and bottom.
 */
#include "app/timeline/view/EffectCellPane.h"

#include "app/timeline/TimelineColors.h"

bool CEffectCellPane::HitTest(int x, int y, CTimelinePane** pane)
{
    const POINT point{x, y};
    // PtInRect counts the left and top edges but not the right and bottom ones, so two touching
    // cells never both claim a point; on a miss *pane is left untouched.
    if (!PtInRect(m_rect, point))
        return false;
    *pane = this;
    return true;
}

bool CEffectCellPane::GetActionName(CString& text)
{
    text = m_name;
    return true;
}

// A raised cell in the strip's colours; a selected effect takes the highlight.
void CEffectCellPane::Draw(CTimelineDrawContext& context)
{
    // Nothing is drawn without a device context or for an empty rectangle.
    if (!context.dc || m_rect.IsRectEmpty())
        return;
    CDC& dc = *context.dc;
    dc.FillSolidRect(
        m_rect, TimelineColor(IsSelected() ? TimelineColorRole::StripHighlight : TimelineColorRole::ViewBackground));
    CPen light;
    light.CreatePen(PS_SOLID, 1, TimelineColor(TimelineColorRole::StripFrameInner));
    CPen dark;
    dark.CreatePen(PS_SOLID, 1, TimelineColor(TimelineColorRole::StripFrameOuter));
    {
        CSelectedObject pen(dc, light);
        MoveToEx(dc, m_rect.left, m_rect.bottom - 1, nullptr);
        LineTo(dc, m_rect.left, m_rect.top);
        LineTo(dc, m_rect.right - 1, m_rect.top);
    }
    // LineTo leaves out its end point, so the dark pen starts at the top-right pixel the light pen
    // stopped short of. Its last segment ends at left - 1 so that the bottom-left pixel is painted
    // too.
    CSelectedObject pen(dc, dark);
    LineTo(dc, m_rect.right - 1, m_rect.bottom - 1);
    LineTo(dc, m_rect.left - 1, m_rect.bottom - 1);
}
