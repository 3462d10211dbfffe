// The segment's level waveform: one vertical line per pixel column, its height the plot's level
// over the file positions the column shows, smoothed with its neighbours so that a single loud
// column does not stand alone as a spike.
#include <algorithm>
#include <vector>

#include "app/timeline/panes/SolidPen.h"
#include "app/timeline/segment/SegmentColors.h"
#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/ITrackPlot.h"

namespace {

struct ColumnPeak {
    int level = 0;  // 0..255
    bool crossesEnd = false;
};

}  // namespace

LONGLONG CSegmentPane::ColumnMixTime(int x) const
{
    LONGLONG time = m_block->XToMixTime(x);
    if (m_displayMode == kMusicalTimeMode) {
        CMusicTime music = m_block->XToMusicTime(x);
        m_block->MusicTimeToTime(music, &time);
    }
    // A tempo-locked segment's mix times move while it is dragged, but the engine maps its track
    // times anew only when the edit is committed: the column is shown from the captured layout.
    LONGLONG mix9 = 0;
    LONGLONG mix10 = 0;
    if (m_dragMode == SegmentDrag::None || m_dragMode == SegmentDrag::CropEnd || FAILED(m_range->GetTime(9, &mix9)) ||
        FAILED(m_range->GetTime(10, &mix10)))
        return time;
    if (m_dragMode == SegmentDrag::Move || m_dragMode == SegmentDrag::CropStart)
        return time + (m_capture.mix9 - mix9);
    if (mix10 == mix9)
        return time;
    const double scale = static_cast<double>(m_capture.mix10 - m_capture.mix9) / static_cast<double>(mix10 - mix9);
    return m_capture.mix9 + static_cast<LONGLONG>(static_cast<double>(time - mix9) * scale);
}

void CSegmentPane::DrawWaveform(CDC& dc, int from, int to)
{
    LONGLONG trackStart = 0;
    LONGLONG source1 = 0;
    if (!m_plot || from >= to || m_bodyRect.Height() < 2 || FAILED(m_range->GetStart(&trackStart)) ||
        FAILED(m_range->GetTime(1, &source1)))
        return;
    const bool reversed = IsReversed();
    const bool primary = m_block->IsPrimaryTrack();
    // The file position a column edge shows; a reversed segment runs backwards through the file.
    const auto filePosition = [&](int x, LONGLONG* position) {
        LONGLONG trackTime = 0;
        if (FAILED(m_block->MixToTrackTime(m_range.get(), ColumnMixTime(x), &trackTime)))
            return false;
        *position = reversed ? source1 + trackStart - trackTime : trackTime + (source1 - trackStart);
        return true;
    };
    // Columns from - 1 to `to` inclusive: each drawn column needs its neighbours' levels.
    std::vector<ColumnPeak> peaks(static_cast<size_t>(to - from + 2));
    LONGLONG left = 0;
    bool hasLeft = filePosition(from - 1, &left);
    for (int x = from - 1; x <= to; ++x) {
        LONGLONG right = 0;
        const bool hasRight = filePosition(x + 1, &right);
        ColumnPeak& peak = peaks[static_cast<size_t>(x - from + 1)];
        if (hasLeft && hasRight) {
            // The plot answers 0 for a descending span: a reversed column is asked in ascending order.
            BYTE level = 0;
            BOOL crosses = FALSE;
            if (SUCCEEDED(m_plot->GetPeak(std::min(left, right), std::max(left, right), primary ? FALSE : TRUE, &level,
                                          &crosses))) {
                peak.level = level;
                peak.crossesEnd = crosses != FALSE;
            }
        }
        left = right;
        hasLeft = hasRight;
    }

    // The columns stand on the row above the outline's bottom line, which is drawn last and would
    // hide a quiet column's single pixel.
    const int height = m_bodyRect.Height() - 1;
    const int bottom = m_rect.bottom - 2;
    struct Line {
        int x;
        int core;  // top of the core line (exclusive) and of the peak line above it
        int peak;
    };
    std::vector<Line> lines;
    lines.reserve(static_cast<size_t>(to - from));
    for (int x = from; x < to; ++x) {
        const ColumnPeak& before = peaks[static_cast<size_t>(x - from)];
        const ColumnPeak& here = peaks[static_cast<size_t>(x - from + 1)];
        const ColumnPeak& after = peaks[static_cast<size_t>(x - from + 2)];
        if (x >= m_silentLeft && x < m_silentRight)
            continue;
        if (here.crossesEnd) {
            lines.push_back({x, bottom, bottom - height});
            continue;
        }
        int w = height * here.level / 255;
        const int across = (w + height * after.level / 255) / 2;
        const int back = (height * before.level / 255 + w) / 2;
        const int z = std::min({w, across, back});
        w = std::max({w, across, back});
        lines.push_back({x, bottom - z, bottom - (z == w ? w + 1 : w)});
    }
    // The core lines: the selection pen under the time range, the track's own elsewhere.
    for (const bool selected : {false, true}) {
        CSolidPen pen(dc, SegmentColor(selected  ? SegmentColorRole::Selection
                                       : primary ? SegmentColorRole::PrimaryCore
                                                 : SegmentColorRole::OtherCore));
        for (const Line& line : lines) {
            const bool inside = line.x >= m_selectionLeft && line.x < m_selectionRight;
            if (line.core == bottom || inside != selected)
                continue;
            ::MoveToEx(dc, line.x, bottom, nullptr);
            ::LineTo(dc, line.x, line.core);
        }
    }
    CSolidPen pen(dc, SegmentColor(primary ? SegmentColorRole::PrimaryPeak : SegmentColorRole::OtherPeak));
    for (const Line& line : lines) {
        ::MoveToEx(dc, line.x, line.core, nullptr);
        ::LineTo(dc, line.x, line.peak);
    }
}
