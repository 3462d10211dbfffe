/*
 * Paints the ruler strip: a background split at the live position into played, a stepped blend
 * kLiveBlendSpan wide and unplayed, then border lines and marks on the clock, measure or
 * clock-on-musical scale. Draw keeps each paint's layout without its device context; TimeAt and
 * XOfTime convert with it between paints for a double-click and for SetLivePosition, which
 * invalidates only the band that changes. A live position of 0 counts as none.
 */
#include "app/timeline/ruler/TimeRuler.h"

#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/ruler/BeatMapConversions.h"
#include "app/timeline/ruler/RulerScale.h"
#include "app/timeline/ruler/ViewGeometry.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/Wnd.h"
#include "interfaces/IPlayManager.h"

#include <algorithm>
#include <cstdint>

namespace {

// Mark lengths in pixels, drawn up from the ruler's bottom edge.
constexpr int kMajorMark = 10;
constexpr int kMinorMark = 4;
// A label is written this far right of its mark, and kept this far from the next one.
constexpr int kLabelOffset = 3;
constexpr int kLabelGap = 4;

// The first multiple of `interval` at or after `value`.
int64_t CeilToMultiple(int64_t value, int64_t interval)
{
    // Division truncates toward zero: 7 over 5 gives 5, raised to 10; -7 gives -5, already at or
    // after the value.
    int64_t first = value / interval * interval;
    if (first < value)
        first += interval;
    return first;
}

int64_t FloorToMultiple(int64_t value, int64_t interval)
{
    // The mirror of the above: -7 over 5 gives -5, lowered to -10; 7 gives 5.
    int64_t first = value / interval * interval;
    if (first > value)
        first -= interval;
    return first;
}

COLORREF Blend(COLORREF from, COLORREF to, int64_t part, int64_t whole)
{
    // Each channel is a weighted mean: part 1 of 4 between 0 and 200 gives 50; part 0 gives
    // `from`, part == whole gives `to`. The caller passes a whole of at least 1.
    const auto channel = [&](int shift) {
        const int64_t a = (from >> shift) & 0xFF;
        const int64_t b = (to >> shift) & 0xFF;
        return static_cast<DWORD>((a * (whole - part) + b * part) / whole) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

}  // namespace

bool CTimeRuler::HitTest(int x, int y, CTimelinePane** pane)
{
    const POINT point{x, y};
    if (!PtInRect(m_rect, point))
        return false;
    *pane = this;
    return true;
}

bool CTimeRuler::GetActionName(CString& text)
{
    // The name follows the layout of the last paint; any other mode has none.
    if (m_geometry.timeDisplayMode == kClockTimeMode)
        return text.LoadString(IDS_RULER_ACTION_MINUTES) != FALSE;
    if (m_geometry.timeDisplayMode == kMusicalTimeMode)
        return text.LoadString(IDS_RULER_ACTION_MEASURES) != FALSE;
    return false;
}

// Pixel x zoom products in 64 bits: 336 pixels at 6,400,000 microseconds per pixel already pass
// 2^31.
std::optional<int64_t> CTimeRuler::TimeAt(int x) const
{
    const CTimelineDrawContext& g = m_geometry;
    const int64_t pixels = int64_t{x} - g.content.left;
    // E.g. 10 pixels right of the content at 1,000 microseconds per pixel: leftTime plus 10,000;
    // left of the content the offset is negative.
    if (g.timeDisplayMode == kClockTimeMode)
        return pixels * static_cast<int64_t>(g.microsecondsPerPixel) + g.leftTime;
    // Musical axis: ticks counted from the left edge's musical time, then back to mix time through
    // the beat map.
    if (g.timeDisplayMode == kMusicalTimeMode && g.hasBeatMap)
        return MusicTimeToTime(m_pEngine, CMusicTime(pixels * g.ticksPerPixel.GetTicks() + g.leftMusicTime.GetTicks()));
    return std::nullopt;
}

void CTimeRuler::OnDoubleClick(UINT, int x, int, CTimelineView*)
{
    if (!m_pEngine)
        return;
    ComPtr<IPlayManager> play;
    if (FAILED(m_pEngine->QueryInterface(IID_IPlayManager, play.put_void())) || !play)
        return;
    // With no time at x, playback starts from 0.
    play->PlayFromPosition(TimeAt(x).value_or(0));
}

std::optional<int64_t> CTimeRuler::XOfTime(int64_t time) const
{
    const CTimelineDrawContext& g = m_geometry;
    if (g.timeDisplayMode == kClockTimeMode && g.microsecondsPerPixel != 0)
        return ClockOffset(g, time) + g.content.left;
    if (g.timeDisplayMode == kMusicalTimeMode && g.hasBeatMap) {
        if (const std::optional<CMusicTime> musicTime = TimeToMusicTime(m_pEngine, time))
            return MusicalOffset(g, *musicTime) + g.content.left;
    }
    return std::nullopt;
}

void CTimeRuler::SetLivePosition(int64_t time, const CTimelineDrawContext& geometry, CWnd* view)
{
    // An unchanged position costs nothing, not even a layout copy.
    if (time == m_nLivePosition)
        return;
    m_geometry = geometry;
    m_geometry.dc = nullptr;
    // Both the band the shading left and the one it moves to are repainted.
    const std::optional<int64_t> oldStart = m_nLivePosition ? XOfTime(m_nLivePosition) : std::nullopt;
    const std::optional<int64_t> oldEnd = m_nLivePosition ? XOfTime(m_nLivePosition + kLiveBlendSpan) : std::nullopt;
    const std::optional<int64_t> newStart = time ? XOfTime(time) : std::nullopt;
    const std::optional<int64_t> newEnd = time ? XOfTime(time + kLiveBlendSpan) : std::nullopt;
    m_nLivePosition = time;
    if (!view || !view->GetSafeHwnd() || m_rect.IsRectEmpty())
        return;
    // Both start inverted so the min and max below pick only the ends present; with none the band
    // stays empty.
    int64_t left = m_rect.right;
    int64_t right = m_rect.left;
    for (const auto& x : {oldStart, newStart})
        if (x)
            left = std::min(left, *x);
    for (const auto& x : {oldEnd, newEnd})
        if (x)
            right = std::max(right, *x + 1);
    // Without a position before or after, the whole ruler changes colour.
    if (!oldStart || !newStart) {
        left = m_rect.left;
        right = m_rect.right;
    }
    CRect band(static_cast<int>(std::max<int64_t>(left, m_rect.left)), m_rect.top,
               static_cast<int>(std::min<int64_t>(right, m_rect.right)), m_rect.bottom + 1);
    if (band.left < band.right)
        InvalidateRect(view->GetSafeHwnd(), band, TRUE);
}

void CTimeRuler::DrawBackground(CDC& dc)
{
    const int L = m_rect.left;
    const int R = m_rect.right;
    const int T = m_rect.top;
    const int B = m_rect.bottom;
    const int CL = m_geometry.content.left;
    const COLORREF played = TimelineColor(TimelineColorRole::RulerPlayed);
    const COLORREF unplayed = TimelineColor(TimelineColorRole::RulerUnplayed);
    const std::optional<int64_t> start = m_nLivePosition ? XOfTime(m_nLivePosition) : std::nullopt;
    const std::optional<int64_t> end = m_nLivePosition ? XOfTime(m_nLivePosition + kLiveBlendSpan) : std::nullopt;
    // No live position, or one that will not convert, leaves the whole ruler unplayed.
    if (!start || !end) {
        const CRect all(L, T, R, B);
        dc.FillSolidRect(all, unplayed);
        return;
    }
    const int64_t xs = *start;
    // At least one pixel wide, so the span below is never 0 and Blend never divides by it.
    const int64_t xe = std::max(*end, xs + 1);
    const auto fill = [&](int64_t from, int64_t to, COLORREF colour) {
        from = std::max<int64_t>(from, L);
        to = std::min<int64_t>(to, R);
        if (from < to) {
            const CRect part(static_cast<int>(from), T, static_cast<int>(to), B);
            dc.FillSolidRect(part, colour);
        }
    };
    fill(L, xs, played);
    // The blend is drawn only where it could show: starting before the right edge and ending after
    // the content's left edge.
    if (xs < R && CL < xe) {
        const int64_t span = xe - xs;
        // Span 40 gives steps of 10, blended at 0, 10, 20 and 30 of 40; span 10 gives steps of 2,
        // five of them; span 2 gives steps of 1.
        const int64_t step = std::max<int64_t>(1, span / 4);
        for (int64_t k = 0; xs + k * step < xe; ++k) {
            // Steps before the content's left edge are cut at it.
            const int64_t from = std::max<int64_t>(xs + k * step, CL);
            fill(from, std::min(xs + (k + 1) * step, xe), Blend(played, unplayed, std::min(k * step, span), span));
        }
    }
    fill(xe, R, unplayed);
}

void CTimeRuler::DrawMark(CDC& dc, int64_t x, int length, const CString* label, int labelTop)
{
    const int px = static_cast<int>(x);
    // Drawn from the bottom edge upward with the pen already selected; the label sits kLabelOffset
    // right of the line.
    MoveToEx(dc, px, m_rect.bottom, nullptr);
    LineTo(dc, px, m_rect.bottom - length);
    if (label)
        TextOutW(dc, px + kLabelOffset, labelTop, label->GetString(), label->GetLength());
}

void CTimeRuler::DrawClockMarks(CDC& dc, int labelWidth, int labelTop)
{
    const CTimelineDrawContext& g = m_geometry;
    const int64_t scale = g.microsecondsPerPixel;
    // The time one label needs: 60 pixels at 50,000 microseconds per pixel is 3,000,000, giving
    // 5-second marks and 1.25-second minor marks.
    const int64_t interval = ClockMarkInterval(labelWidth * scale);
    for (int64_t t = CeilToMultiple(g.leftTime, interval); t <= g.rightTime; t += interval) {
        const CString label = FormatClockLabel(t);
        DrawMark(dc, ClockOffset(g, t) + g.content.left, kMajorMark, &label, labelTop);
    }
    const int64_t minor = std::max<int64_t>(1, interval / 4);
    for (int64_t t = CeilToMultiple(g.leftTime, minor); t <= g.rightTime; t += minor)
        DrawMark(dc, ClockOffset(g, t) + g.content.left, kMinorMark, nullptr, labelTop);
}

void CTimeRuler::DrawMeasureMarks(CDC& dc, int labelWidth, int labelTop)
{
    const CTimelineDrawContext& g = m_geometry;
    const int64_t left = g.leftMusicTime.GetTicks();
    const int64_t right = g.rightMusicTime.GetTicks();
    // The same choice in ticks: the ticks one label spans.
    const MusicalMarkInterval interval = MusicalMarkIntervalFor(labelWidth * g.ticksPerPixel.GetTicks());
    for (int64_t m = CeilToMultiple(left, interval.ticks); m <= right; m += interval.ticks) {
        const CString label = FormatMeasureLabel(m, interval.measuresOnly);
        DrawMark(dc, MusicalOffset(g, CMusicTime(m)) + g.content.left, kMajorMark, &label, labelTop);
    }
    const int64_t minor = std::max<int64_t>(1, interval.ticks / 4);
    for (int64_t m = CeilToMultiple(left, minor); m <= right; m += minor)
        DrawMark(dc, MusicalOffset(g, CMusicTime(m)) + g.content.left, kMinorMark, nullptr, labelTop);
}

void CTimeRuler::DrawClockMarksOnMusicalAxis(CDC& dc, int labelWidth, int labelTop)
{
    const CTimelineDrawContext& g = m_geometry;
    const int64_t left = g.leftMusicTime.GetTicks();
    const std::optional<int64_t> t0 = MusicTimeToTime(m_pEngine, g.leftMusicTime);
    const std::optional<int64_t> tw =
        MusicTimeToTime(m_pEngine, CMusicTime(left + labelWidth * g.ticksPerPixel.GetTicks()));
    const std::optional<int64_t> tEnd = MusicTimeToTime(m_pEngine, g.rightMusicTime);
    if (!t0 || !tw || !tEnd)
        return;
    // The clock interval fits the time that labelWidth pixels cover from the window's left edge.
    const int64_t interval = std::max<int64_t>(1, ClockMarkInterval(*tw - *t0));
    // The interval suits the tempo at the window's left edge; where the mix is slower a second
    // takes fewer pixels and the labels would run into each other: a mark whose label would reach
    // the last one written is drawn as a minor one, short enough to pass under that label.
    int64_t labelsEnd = INT64_MIN;
    const auto marks = [&](int64_t step, int length, bool labelled) {
        // Starts on the multiple at or before the left time and skips marks whose musical time
        // falls left of the window.
        for (int64_t t = FloorToMultiple(*t0, step); t < *tEnd; t += step) {
            const std::optional<CMusicTime> musicTime = TimeToMusicTime(m_pEngine, t);
            if (!musicTime || musicTime->GetTicks() < left)
                continue;
            const int64_t x = MusicalOffset(g, *musicTime) + g.content.left;
            const CString label = FormatClockLabel(t);
            // INT64_MIN lets the first labelled mark always be written.
            const bool written = labelled && x + kLabelOffset >= labelsEnd;
            if (written) {
                SIZE size{};
                GetTextExtentPoint32W(dc, label.GetString(), label.GetLength(), &size);
                labelsEnd = x + kLabelOffset + size.cx + kLabelGap;
            }
            DrawMark(dc, x, labelled && !written ? kMinorMark : length, written ? &label : nullptr, labelTop);
        }
    };
    marks(interval, kMajorMark, true);
    // The second pass is unlabelled and keeps kMinorMark for every mark.
    marks(std::max<int64_t>(1, interval / 4), kMinorMark, false);
}

void CTimeRuler::Draw(CTimelineDrawContext& geometry)
{
    // A zero clock scale stops the paint on every axis, not only the clock one.
    if (geometry.microsecondsPerPixel == 0 || !geometry.dc)
        return;
    m_geometry = geometry;
    m_geometry.dc = nullptr;
    CDC& dc = *geometry.dc;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    DrawBackground(dc);
    CPen border;
    border.CreatePen(PS_SOLID, 1, TimelineColor(TimelineColorRole::RulerBorder));
    {
        CSelectedObject pen(dc, border);
        MoveToEx(dc, m_rect.right, m_rect.top, nullptr);
        LineTo(dc, m_rect.right, m_rect.bottom);
        // LineTo leaves out its end point, so ending at left - 1 draws the bottom line through
        // column left.
        LineTo(dc, m_rect.left - 1, m_rect.bottom);
    }
    LOGFONTW logFont{};
    // A negative height asks for an 8-point character height in device pixels: at 96 dpi MulDiv(8,
    // 96, 72) is 11, so -11.
    logFont.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lstrcpynW(logFont.lfFaceName, L"Arial", LF_FACESIZE);
    CFont font;
    font.CreateFontIndirect(&logFont);
    {
        CSelectedObject selectedFont(dc, font);
        CSelectedObject pen(dc, border);
        const COLORREF oldText = dc.SetTextColor(TimelineColor(TimelineColorRole::RulerBorder));
        const CString zero = FormatClockLabel(0);
        SIZE size{};
        GetTextExtentPoint32W(dc, zero.GetString(), zero.GetLength(), &size);
        // Marks are spaced from the width of the zero clock label plus 20 pixels, on every scale.
        const int labelWidth = size.cx + 20;
        // The label is centred with a 4-pixel allowance and never placed at a negative y.
        const int labelTop = std::max(0, static_cast<int>(m_rect.top + (m_rect.Height() - size.cy - 4) / 2));
        if (geometry.timeDisplayMode == kClockTimeMode)
            DrawClockMarks(dc, labelWidth, labelTop);
        else if (geometry.timeDisplayMode == kMusicalTimeMode && geometry.hasBeatMap &&
                 geometry.ticksPerPixel.GetTicks() > 0) {
            // On a musical axis the display type picks measure labels or clock labels placed
            // through the beat map.
            if (geometry.displayType == kMusicalTimeMode)
                DrawMeasureMarks(dc, labelWidth, labelTop);
            else
                DrawClockMarksOnMusicalAxis(dc, labelWidth, labelTop);
        }
        dc.SetTextColor(oldText);
    }
    CPen highlight;
    highlight.CreatePen(PS_SOLID, 1, TimelineColor(TimelineColorRole::RulerTopEdge));
    {
        CSelectedObject pen(dc, highlight);
        MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
        LineTo(dc, m_rect.right, m_rect.top);
    }
    dc.SetBkMode(oldMode);
}
