/*
 * Lays out, hit-tests and paints the measure grid over the span of a track's sprocket panes, and
 * builds the length text for tooltips. LayOut and DrawGrid both start from GetSpan, which picks
 * the earliest and latest held sprocket by mix time. Draw lays out again before each paint, so the
 * rectangle follows sprockets moved since the last one. Grid divisions are found in track time
 * through the first sprocket's conversions, then mapped back to mix time and to pixels, so a
 * layer's time mapping bends the grid with it.
 */
#include "app/timeline/marker/SegmentLengthPane.h"

#include <algorithm>

#include "app/resource.h"
#include "app/timeline/marker/MarkerColors.h"
#include "app/timeline/marker/SprocketPane.h"
#include "app/timeline/track/TrackBlock.h"

namespace {

// Beyond this zoom the grid would be a blur of lines.
constexpr DWORD kCoarsestGridScale = 160000;  // microseconds per pixel
// A measure wider than this many pixels on average shows its beats.
constexpr LONGLONG kMeasureWidthForBeats = 40;
constexpr int kBeatsPerMeasure = 4;
constexpr int kActionSelectAndMoveCursor = 2;

// Steps each channel linearly from `from` toward `to` by i out of width, and integer division
// truncates: red 0 to 200 over width 10 at i = 5 gives 100. DrawGrid passes i from 0 to width - 1,
// so `from` is hit exactly and `to` itself is never reached.
COLORREF Blend(COLORREF from, COLORREF to, int i, int width)
{
    auto channel = [i, width](int a, int b) { return static_cast<BYTE>(a + (b - a) * i / width); };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

}  // namespace

CSegmentLengthPane::CSegmentLengthPane(CTrackBlock* block, int kind) : m_block(block), m_kind(kind) {}

void CSegmentLengthPane::AddSprocket(CSprocketPane* sprocket)
{
    m_sprockets.push_back(sprocket);
}

// Picks by mix time, not by insertion order; with equal times minmax_element yields the first
// smallest and the last largest. With no sprockets it returns false and leaves the outputs
// untouched.
bool CSegmentLengthPane::GetSpan(CSprocketPane** first, CSprocketPane** last) const
{
    if (m_sprockets.empty())
        return false;
    auto byTime = [](const CSprocketPane* a, const CSprocketPane* b) { return a->GetMixTime() < b->GetMixTime(); };
    const auto [earliest, latest] = std::minmax_element(m_sprockets.begin(), m_sprockets.end(), byTime);
    *first = *earliest;
    *last = *latest;
    return true;
}

void CSegmentLengthPane::LayOut()
{
    CSprocketPane* first = nullptr;
    CSprocketPane* last = nullptr;
    int left = 0;
    int right = 0;
    // A failed conversion, or a span whose right pixel is left of its left pixel, empties the
    // rectangle, so HitTest and Draw ignore the pane.
    if (!GetSpan(&first, &last) || FAILED(m_block->MixTimeToX(&left, first->GetMixTime())) ||
        FAILED(m_block->MixTimeToX(&right, last->GetMixTime())) || right < left) {
        m_rect = CRect();
        return;
    }
    const CRect& row = m_block->GetRect();
    CRect rect(left, row.top, right, row.bottom);
    // The row gives the vertical extent, and clipping to it also trims a span that reaches past
    // the block's sides; no overlap leaves the rectangle empty.
    if (!::IntersectRect(&m_rect, &rect, &row))
        m_rect = CRect();
}

bool CSegmentLengthPane::HitTest(int x, int y, CTimelinePane** pane)
{
    if (m_rect.IsRectEmpty() || !PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CSegmentLengthPane::Draw(CTimelineDrawContext& context)
{
    LayOut();
    // Past the coarsest scale only the shading is skipped; the rectangle is still laid out, so the
    // pane is still hit-tested.
    if (m_block->GetScale() > kCoarsestGridScale || m_rect.IsRectEmpty())
        return;
    DrawGrid(*context.dc, context.clipBox);
}

// Shades each measure (or beat) that meets the clip area with a run from one colour to the other.
// The track's measure count is rounded: sprockets under half a measure apart count none, and so
// get no grid (dividing by it would fail).
void CSegmentLengthPane::DrawGrid(CDC& dc, const CRect& clip)
{
    CSprocketPane* first = nullptr;
    CSprocketPane* last = nullptr;
    ITrackEditItem* track = m_block->GetTrack();
    LONGLONG from = 0;
    LONGLONG to = 0;
    WORD measures = 0;
    // Both ends go through the first sprocket's layer, so the span is measured in that sprocket's
    // track time.
    if (!track || !GetSpan(&first, &last) || FAILED(first->ToTrackTime(first->GetMixTime(), &from)) ||
        FAILED(first->ToTrackTime(last->GetMixTime(), &to)) || to <= from ||
        FAILED(track->GetMeasureCount(from, to, &measures)) || measures == 0)
        return;
    int spanLeft = 0;
    int spanRight = 0;
    m_block->MixTimeToX(&spanLeft, first->GetMixTime());
    m_block->MixTimeToX(&spanRight, last->GetMixTime());
    // Example: 3 measures over 150 pixels gives 3 * 40 = 120 < 150, so beats are shown and the
    // span is split into 12 divisions.
    const bool beats = measures * kMeasureWidthForBeats < spanRight - spanLeft;
    const LONGLONG divisions = beats ? LONGLONG{measures} * kBeatsPerMeasure : measures;
    const COLORREF measureFrom = MarkerColor(MarkerColorRole::MeasureShadeFrom);
    const COLORREF measureTo = MarkerColor(MarkerColorRole::MeasureShadeTo);
    const COLORREF beatFrom = MarkerColor(MarkerColorRole::BeatShadeFrom);
    const COLORREF beatTo = MarkerColor(MarkerColorRole::BeatShadeTo);
    CRect area;
    ::IntersectRect(&area, &m_rect, &clip);
    for (LONGLONG i = 0; i < divisions; ++i) {
        LONGLONG startMix = 0;
        LONGLONG endMix = 0;
        int left = 0;
        int right = 0;
        // Each bound is from + (to - from) * i / divisions, multiplied before dividing so the
        // bounds do not drift and the last end equals `to`: from 0 to 8000 in 4 divisions gives 0,
        // 2000, 4000, 6000, 8000. A division whose bounds fail to convert is skipped.
        if (FAILED(first->ToMixTime(from + (to - from) * i / divisions, &startMix)) ||
            FAILED(first->ToMixTime(from + (to - from) * (i + 1) / divisions, &endMix)) ||
            FAILED(m_block->MixTimeToX(&left, startMix)) || FAILED(m_block->MixTimeToX(&right, endMix)))
            continue;
        // The loop stops at the first division that starts at or past the clip's right edge.
        if (left >= area.right)
            break;
        if (right <= area.left || right <= left)
            continue;
        // With beats, every fourth division opens a measure and takes the measure colours; the
        // rest take the beat colours.
        const bool measureStart = !beats || i % kBeatsPerMeasure == 0;
        const COLORREF a = measureStart ? measureFrom : beatFrom;
        const COLORREF b = measureStart ? measureTo : beatTo;
        const int width = right - left;
        // One-pixel columns, limited to the clip area, each shaded by its offset from the
        // division's own left edge.
        for (int x = std::max(left, static_cast<int>(area.left)); x < std::min(right, static_cast<int>(area.right));
             ++x) {
            const RECT column{x, area.top, x + 1, area.bottom};
            dc.FillSolidRect(&column, Blend(a, b, x - left, width));
        }
    }
}

WORD CSegmentLengthPane::GetKind()
{
    return kCursorIBeam;
}

int CSegmentLengthPane::OnMouseDown(UINT, int, int)
{
    return kActionSelectAndMoveCursor;
}

bool CSegmentLengthPane::GetLengthText(CString& text)
{
    ITrackEditItem* track = m_block->GetTrack();
    if (!track || !m_block->IsBeatMixed())
        return false;
    bool any = false;
    LONGLONG earliest = 0;
    LONGLONG latest = 0;
    // Only sprockets that have a marker count, so a pane without one (a marker being placed) does
    // not stretch the length.
    for (const CSprocketPane* sprocket : m_sprockets) {
        if (!sprocket->HasMarker())
            continue;
        earliest = any ? std::min(earliest, sprocket->GetMixTime()) : sprocket->GetMixTime();
        latest = any ? std::max(latest, sprocket->GetMixTime()) : sprocket->GetMixTime();
        any = true;
    }
    LONGLONG from = 0;
    LONGLONG to = 0;
    // Unlike DrawGrid, these times go through the track's own conversion, not through a sprocket's
    // layer.
    if (!any || FAILED(track->MixTimeToTrackTime(earliest, &from)) || FAILED(track->MixTimeToTrackTime(latest, &to)))
        return false;
    CString format;
    // With snapping on, the length is a whole measure count; otherwise it is a fractional measure
    // span.
    if (m_block->IsSnapEnabled()) {
        WORD count = 0;
        if (FAILED(track->GetMeasureCount(from, to, &count)) || !format.LoadString(IDS_LENGTH_MEASURES_COUNT))
            return false;
        text.Format(format, static_cast<int>(count));
        return true;
    }
    float span = 0;
    if (FAILED(track->GetMeasureSpan(from, to, &span)) || !format.LoadString(IDS_LENGTH_MEASURES_SPAN))
        return false;
    text.Format(format, static_cast<double>(span));
    return true;
}
