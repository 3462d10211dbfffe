/*
 * Draws a two-channel output meter. SetLevels stores levels raised to the floor. A paint, or
 * Repaint straight into the window, runs DrawInto, which draws the background, the labels with
 * hold figures, two bars copied from lit and dim gradient bitmaps, the scale and the frames.
 * DrawInto records in m_shown what it drew, and NeedsRepaint compares that record with what the
 * current levels would show. SetRect only marks the bitmaps stale; the next DrawInto rebuilds them
 * for the new height.
 */
#include "app/timeline/header/VuMeterPane.h"

#include "app/ResourceText.h"
#include "app/resource.h"
#include "app/timeline/header/HeaderLook.h"
#include "classlib/ui/Wnd.h"

#include <algorithm>
#include <cmath>

namespace {

// One point of the colour table: a level with its lit and dim colours. Rows between two points
// blend those points' colours.
struct LevelColour {
    float dB;
    COLORREF lit;
    COLORREF dim;
};
// The outer points at -200 and +200 lie beyond the scale, so rowOf clamps them to the bitmap's
// bottom and top. Example with height 39: the segment from -200 to -39 maps to rows 0..0 and is
// empty, and -3..+3 fills rows 33..39 from orange to red.
constexpr LevelColour kColours[] = {
    {-200, RGB(109, 255, 0), RGB(71, 166, 0)}, {-39, RGB(109, 255, 0), RGB(71, 166, 0)},
    {-27, RGB(133, 255, 0), RGB(87, 166, 0)},  {-18, RGB(165, 255, 0), RGB(105, 166, 0)},
    {-9, RGB(214, 255, 0), RGB(137, 166, 0)},  {-6, RGB(251, 255, 0), RGB(161, 166, 0)},
    {-3, RGB(255, 186, 0), RGB(166, 121, 0)},  {3, RGB(211, 1, 1), RGB(137, 1, 1)},
    {200, RGB(211, 1, 1), RGB(137, 1, 1)},
};
// Bars start at left+5 and at right-13, so each bar stands 5 pixels inside its edge.
constexpr int kBarWidth = 8;
// Bitmaps are 5 rows shorter than the pane, which is still taller than any bar, so DrawBar copies
// from an offset row.
constexpr int kBitmapInset = 5;
constexpr int kLabelTop = 21;
// Tried in this order, finest first; DrawScale takes the first that leaves room.
constexpr int kScaleSteps[] = {-3, -6, -10, -20};
// When no step leaves room between two labels.
constexpr int kFallbackStep = -20;

COLORREF Blend(COLORREF lower, COLORREF upper, double f)
{
    // f = 0 gives the lower colour and f = 1 the upper; each channel is rounded to the nearest
    // value.
    auto channel = [f](int a, int b) { return static_cast<BYTE>(std::lround((1 - f) * a + f * b)); };
    return RGB(channel(GetRValue(lower), GetRValue(upper)), channel(GetGValue(lower), GetGValue(upper)),
               channel(GetBValue(lower), GetBValue(upper)));
}

// The height of a level over `height` pixels: the scale runs from -36 to +3 dB.
int LevelHeight(double dB, int height)
{
    // Levels above +3 are held at full height by min. Below the floor the result would be
    // negative, but SetLevels raises stored levels and DrawScale stops above the floor. Example:
    // height 78, -6 dB gives 30 / 39 * 78 = 60.
    return static_cast<int>(std::min(1.0, (dB - kVuFloor) / kVuRange) * height);
}

}  // namespace

void CVuMeterPane::SetRect(int left, int top, int right, int bottom)
{
    CTimelinePane::SetRect(left, top, right, bottom);
    m_rebuild = true;
}

void CVuMeterPane::SetLevels(float left, float right, float leftHold, float rightHold)
{
    const float levels[4] = {left, right, leftHold, rightHold};
    for (int i = 0; i < 4; ++i)
        m_levels[i] = std::max(levels[i], kVuFloor);
}

bool CVuMeterPane::Rest()
{
    // The check runs before the reset, so the caller learns whether a repaint is needed to clear
    // the bars.
    const bool lit =
        std::any_of(std::begin(m_levels), std::end(m_levels), [](float level) { return level > kVuFloor; });
    std::fill(std::begin(m_levels), std::end(m_levels), kVuFloor);
    return lit;
}

CVuMeterPane::Shown CVuMeterPane::ShownFor(int barHeight) const
{
    Shown shown{};
    // A bar of zero or negative height gives all heights 0.
    for (int i = 0; i < 4; ++i)
        shown.heights[i] = barHeight > 0 ? LevelHeight(m_levels[i], barHeight) : 0;
    for (int channel = 0; channel < 2; ++channel)
        shown.tenths[channel] = std::lround(m_levels[2 + channel] * 10.0);
    return shown;
}

bool CVuMeterPane::NeedsRepaint() const
{
    // True before the first paint. Heights are compared at the bar height of the last paint, not
    // at a new one.
    return !m_shown || ShownFor(m_barHeight) != *m_shown;
}

void CVuMeterPane::Draw(CTimelineDrawContext& context)
{
    CRect common;
    // Nothing is drawn unless the pane meets the paint's clip box.
    if (context.dc && IntersectRect(&common, &m_rect, &context.clipBox))
        DrawInto(*context.dc);
}

void CVuMeterPane::Repaint(CWnd* view)
{
    if (!view || m_rect.IsRectEmpty())
        return;
    CClientDC window(view);
    CDC memory;
    CBitmap picture;
    if (!window.GetSafeHdc() || !memory.CreateCompatibleDC(&window) ||
        !picture.CreateCompatibleBitmap(window, m_rect.Width(), m_rect.Height()))
        return;
    CSelectedObject selected(memory, picture);
    ::SetViewportOrgEx(memory, -m_rect.left, -m_rect.top, nullptr);
    DrawInto(memory);
    window.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &memory, m_rect.left, m_rect.top, SRCCOPY);
}

// Each bitmap's rows, from the bottom up, blend the colours of the table's neighbouring points.
void CVuMeterPane::RebuildBitmaps(CDC& dc)
{
    // The flag is cleared first, so a failed build is not tried again at every draw, only after
    // the next SetRect.
    m_rebuild = false;
    m_lit.DeleteObject();
    m_dim.DeleteObject();
    const int height = std::max(0, m_rect.Height() - kBitmapInset);
    m_bitmapHeight = height;
    if (height == 0)
        return;
    // The bitmaps are made compatible with the screen, because a new memory DC holds only a
    // monochrome bitmap.
    HDC screen = ::GetDC(nullptr);
    const bool made = m_lit.CreateCompatibleBitmap(screen, kBarWidth, height) &&
                      m_dim.CreateCompatibleBitmap(screen, kBarWidth, height);
    ::ReleaseDC(nullptr, screen);
    CDC memory;
    if (!made || !memory.CreateCompatibleDC(&dc)) {
        // With a height of 0, DrawInto leaves out the bars, the scale and the frames.
        m_bitmapHeight = 0;
        return;
    }
    auto rowOf = [height](float dB) {
        // Example: height 78, -27 dB maps to lround(78 * 9 / 39) = 18.
        return std::clamp(static_cast<int>(std::lround(height * (dB - kVuFloor) / kVuRange)), 0, height);
    };
    for (CBitmap* bitmap : {&m_lit, &m_dim}) {
        CSelectedObject selected(memory, *bitmap);
        for (size_t p = 0; p + 1 < std::size(kColours); ++p) {
            const LevelColour& lower = kColours[p];
            const LevelColour& upper = kColours[p + 1];
            const int y0 = rowOf(lower.dB);
            const int y1 = rowOf(upper.dB);
            // y counts from the bitmap's bottom, and the row rectangle flips it, so row y = 0 is
            // the last pixel row.
            for (int y = y0; y < y1; ++y) {
                const double f = static_cast<double>(y - y0) / (y1 - y0);
                const COLORREF colour =
                    bitmap == &m_lit ? Blend(lower.lit, upper.lit, f) : Blend(lower.dim, upper.dim, f);
                const CRect row(0, height - 1 - y, kBarWidth, height - y);
                memory.FillSolidRect(&row, colour);
            }
        }
    }
}

void CVuMeterPane::DrawInto(CDC& dc)
{
    if (m_rect.IsRectEmpty())
        return;
    if (m_rebuild)
        RebuildBitmaps(dc);
    dc.FillSolidRect(&m_rect, HeaderColor(HeaderColorRole::Background));

    CSelectedObject selectedFont(dc, HeaderFont(dc));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(HeaderColor(HeaderColorRole::MeterText));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, L"L", 1, &extent);
    const int lineHeight = extent.cy;
    int y = m_rect.top + kLabelTop;
    for (int channel = 0; channel < 2; ++channel) {
        const CString label = LoadText(channel == 0 ? IDS_METER_LEFT : IDS_METER_RIGHT);
        ::TextOutW(dc, m_rect.left + 6, y, label.GetString(), label.GetLength());
        CString hold;
        hold.Format(LoadText(IDS_METER_LEVEL), static_cast<double>(m_levels[2 + channel]));
        CRect right(m_rect.left, y, m_rect.right - 3, y + lineHeight);
        dc.DrawText(hold, &right, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        y += lineHeight;
    }
    const int barTop = y + 4;
    const int barBottom = m_rect.bottom - 4;
    // Bars run from 4 pixels below the two text lines to 4 pixels above the pane's bottom.
    m_barHeight = std::max(0, barBottom - barTop);
    // Recorded whether or not the bars are drawn, so NeedsRepaint compares against this paint.
    m_shown = ShownFor(m_barHeight);
    if (barBottom > barTop && m_bitmapHeight > 0) {
        CDC bitmaps;
        if (bitmaps.CreateCompatibleDC(&dc)) {
            DrawBar(dc, bitmaps, m_rect.left + 5, barTop, barBottom, m_levels[0], m_levels[2]);
            DrawBar(dc, bitmaps, m_rect.right - 13, barTop, barBottom, m_levels[1], m_levels[3]);
        }
        DrawScale(dc, barTop, barBottom);
        CPen frame;
        frame.CreatePen(PS_SOLID, 1, HeaderColor(HeaderColorRole::MeterFrame));
        CSelectedObject pen(dc, frame);
        CSelectedObject brush(dc, ::GetStockObject(NULL_BRUSH));
        const int oldRop = ::SetROP2(dc, R2_COPYPEN);
        // The null brush frames each bar one pixel outside it without painting over the bar.
        for (int left : {m_rect.left + 5, m_rect.right - 13})
            ::Rectangle(dc, left - 1, barTop - 1, left + kBarWidth + 1, barBottom + 1);
        ::SetROP2(dc, oldRop);
    }
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
}

// Above the level the dim bitmap, from the level down the lit one, and a two-pixel line of the
// lit one at the hold level; the bitmaps' bottoms stand at the bar's bottom.
void CVuMeterPane::DrawBar(CDC& dc, CDC& bitmaps, int barLeft, int barTop, int barBottom, float level, float hold)
{
    const int height = barBottom - barTop;
    const int litTop = barBottom - LevelHeight(level, height);
    // Aligns the bitmap's bottom with the bar's bottom. Example: bitmap 95 rows, bar 78 rows, so
    // the source starts at row 17.
    const int source = m_bitmapHeight - height;  // the bitmap row at the bar's top
    auto copy = [&](CBitmap& bitmap, int from, int to) {
        from = std::max(from, barTop);
        to = std::min(to, barBottom);
        if (to <= from)
            return;
        CSelectedObject selected(bitmaps, bitmap);
        dc.BitBlt(barLeft, from, kBarWidth, to - from, &bitmaps, 0, source + (from - barTop), SRCCOPY);
    };
    copy(m_dim, barTop, litTop);
    copy(m_lit, litTop, barBottom);
    const int holdY = barBottom - LevelHeight(hold, height);
    // The hold line covers holdY-1 and holdY, cut to the bar. At the floor it becomes the single
    // row above barBottom.
    copy(m_lit, holdY - 1, holdY + 1);
}

// Labels of the whole dB (no sign) at 0 dB and every step below it, centred between the bars;
// the step is the first whose labels stand further apart than a text line and 10 pixels.
void CVuMeterPane::DrawScale(CDC& dc, int barTop, int barBottom)
{
    const int height = barBottom - barTop;
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, L"0", 1, &extent);
    int step = kFallbackStep;
    for (int candidate : kScaleSteps) {
        // Example: height 78, text 13 high. Labels 0 and -10 stand 72 - 52 = 20 apart, which is
        // not more than 23. Labels 0 and -20 stand 72 - 32 = 40 apart, so the step is -20.
        if (LevelHeight(0, height) - LevelHeight(candidate, height) > extent.cy + 10) {
            step = candidate;
            break;
        }
    }
    // The loop stops above the floor, so -36 itself never gets a label.
    for (int dB = 0; dB > kVuFloor; dB += step) {
        const int centre = barBottom - LevelHeight(dB, height);
        CString label;
        label.Format(L"%d", std::abs(dB));
        // The box spans between the bars and is centred vertically on the level's row.
        CRect box(m_rect.left + 13, centre - extent.cy / 2, m_rect.right - 13, centre - extent.cy / 2 + extent.cy);
        dc.DrawText(label, &box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
}
