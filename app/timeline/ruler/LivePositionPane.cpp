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
            if ((x + y) % kPatternStep == 0)
                bits[y * kPatternWidth + x] = 0x00A0A0A0;
    m_pattern.CreateBitmap(kPatternWidth, kPatternHeight, 1, 32, bits.data());
}

void CLivePositionPane::SetTime(int64_t time, const CTimelineDrawContext& geometry, CWnd* view)
{
    m_musicTime = TimeToMusicTime(m_pEngine, time);
    const CRect rect = PlayedPartRect(geometry, time, m_musicTime);
    if (!EqualRect(rect, m_rect) && time > 0) {
        // Moving along its row, the hatch changes between its old and its new right edge only.
        CRect changed;
        if (!m_rect.IsRectEmpty() && !rect.IsRectEmpty() && m_rect.left == rect.left && m_rect.top == rect.top &&
            m_rect.bottom == rect.bottom)
            changed =
                CRect(std::min(m_rect.right, rect.right), rect.top, std::max(m_rect.right, rect.right), rect.bottom);
        else
            UnionRect(&changed, m_rect, rect);
        if (view && view->GetSafeHwnd() && !changed.IsRectEmpty())
            InvalidateRect(view->GetSafeHwnd(), changed, TRUE);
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
    CDC source;
    if (!source.CreateCompatibleDC(&dc))
        return;
    CSelectedObject selected(source, m_pattern);
    // The pattern is laid from the client's origin, whatever part a paint reaches: the diagonals of
    // two paints meet without a seam.
    const int sourceTop = area.top & (kPatternStep - 1);
    const int height = std::min(kPatternHeight - sourceTop, static_cast<int>(area.Height()));
    for (int x = area.left; x < area.right;) {
        const int sourceLeft = x & (kPatternStep - 1);
        const int width = std::min(kPatternWidth - sourceLeft, static_cast<int>(area.right) - x);
        dc.BitBlt(x, area.top, width, height, &source, sourceLeft, sourceTop, SRCAND);
        x += width;
    }
}
