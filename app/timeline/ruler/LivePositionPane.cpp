/*
 * Tracks the played part of the content from the live position and paints it by tiling a hatch
 * bitmap, combined by AND, over the part that meets the paint's clip box. SetTime rebuilds the
 * rectangle from the layout it is given and invalidates it, only from near the old right edge when
 * the part grew rightward; Draw rebuilds it from the paint's own layout. Positions of 0 or less
 * neither invalidate nor draw.
 */
#include "app/timeline/ruler/LivePositionPane.h"

#include "app/timeline/ruler/BeatMapConversions.h"
#include "app/timeline/ruler/ViewGeometry.h"
#include "classlib/ui/Wnd.h"

#include <algorithm>
#include <vector>

// The hatch: diagonal grey lines on white; white leaves the tracks as they are under AND.
CLivePositionPane::CLivePositionPane()
{
    std::vector<DWORD> bits(kPatternWidth * kPatternHeight, 0x00FFFFFF);
    for (int y = 0; y < kPatternHeight; ++y)
        for (int x = 0; x < kPatternWidth; ++x)
            if ((x + y) % 4 == 0)
                bits[y * kPatternWidth + x] = 0x00A0A0A0;
    m_pattern.CreateBitmap(kPatternWidth, kPatternHeight, 1, 32, bits.data());
}

void CLivePositionPane::SetTime(int64_t time, const CTimelineDrawContext& geometry, CWnd* view)
{
    m_musicTime = TimeToMusicTime(m_pEngine, time);
    const CRect rect = PlayedPartRect(geometry, time, m_musicTime);
    if (!EqualRect(rect, m_rect) && time > 0) {
        CRect fresh = rect;
        // Moving right repaints only past the old right edge: old right 300 and a new rectangle
        // from 0 to 320 give 280 to 320 after the widening.
        if (!m_rect.IsRectEmpty() && m_rect.right <= rect.right)
            fresh.left = m_rect.right;
        fresh.left = std::max(static_cast<int>(rect.left), static_cast<int>(fresh.left) - 20);
        if (view && view->GetSafeHwnd() && !fresh.IsRectEmpty())
            InvalidateRect(view->GetSafeHwnd(), fresh, TRUE);
        m_rect = rect;
    }
    m_nTime = time;
}

void CLivePositionPane::Draw(CTimelineDrawContext& context)
{
    if (m_nTime <= 0 || !context.dc)
        return;
    m_rect = PlayedPartRect(context, m_nTime, m_musicTime);
    CRect area;
    if (!IntersectRect(&area, m_rect, context.clipBox))
        return;
    CDC& dc = *context.dc;
    area.left &= ~1;
    area.top &= ~1;
    CDC source;
    if (!source.CreateCompatibleDC(&dc))
        return;
    CSelectedObject selected(source, m_pattern);
    const int height = std::min(kPatternHeight, static_cast<int>(area.Height()));
    for (int x = area.left; x < area.right; x += kPatternWidth)
        dc.BitBlt(x, area.top, std::min(kPatternWidth, static_cast<int>(area.right) - x), height, &source, 0, 0,
                  SRCAND);
}
