/*
 * Draws one envelope of a track block as a polyline through its markers' points, and keeps those
 * markers ordered by mix time with each one's drag limits set between its neighbours. AddMarker
 * runs while the block builds its panes. Draw rebuilds the line on every paint from the markers'
 * current points.
 */
#include "app/timeline/marker/EnvelopeLinePane.h"

#include <algorithm>

#include "app/timeline/TimelineColors.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/marker/VolumeMarkerPane.h"
#include "app/timeline/track/TrackBlock.h"

namespace {

// Neighbouring markers of one envelope keep this far apart.
constexpr LONGLONG kNeighbourGap = 100;

COLORREF LineColor(DWORD mask)
{
    // The masks are tested volume first, then treble. Any mask matching neither of them gets the
    // bass colour.
    if (mask & kEnvelopeVolume)
        return TimelineColor(TimelineColorRole::VolumeEnvelope);
    if (mask & kEnvelopeTreble)
        return TimelineColor(TimelineColorRole::TrebleEnvelope);
    return TimelineColor(TimelineColorRole::BassEnvelope);
}

}  // namespace

CEnvelopeLinePane::CEnvelopeLinePane(CTrackBlock* block, DWORD mask)
    : m_block(block), m_mask(mask), m_line(LineColor(mask), m_clip)
{}

void CEnvelopeLinePane::AddMarker(CVolumeMarkerPane* marker)
{
    m_markers.push_back(marker);
    // Equal times keep insertion order. An insert changes its neighbours' bounds, so every
    // marker's limits are set again. In a block from 0 to 2000, markers at 500 and 900 get limits
    // 0–800 and 600–2000.
    std::stable_sort(m_markers.begin(), m_markers.end(),
                     [](const auto* a, const auto* b) { return a->GetMixTime() < b->GetMixTime(); });
    const size_t count = m_markers.size();
    for (size_t i = 0; i < count; ++i) {
        const LONGLONG lowest = i == 0 ? m_block->GetStartTime() : m_markers[i - 1]->GetMixTime() + kNeighbourGap;
        const LONGLONG highest =
            i + 1 == count ? m_block->GetEndTime() : m_markers[i + 1]->GetMixTime() - kNeighbourGap;
        m_markers[i]->SetLimits(lowest, highest);
    }
}

CRect CEnvelopeLinePane::GetDrawnBox() const
{
    return CRect(m_clip.left, m_clip.top, m_clip.right + 1, m_clip.bottom + 1);
}

// The markers were laid out for this paint before the lines are drawn.
void CEnvelopeLinePane::Draw(CTimelineDrawContext& context)
{
    m_line.RemoveAll();
    m_line.SetColor(LineColor(m_mask));
    // m_clip must stay declared before m_line, because m_line's constructor receives it.
    // GetDrawnBox reports the extent set by the latest paint.
    m_clip = m_block->GetSegmentExtent();
    for (const CVolumeMarkerPane* marker : m_markers)
        m_line.Add(marker->GetPoint());
    // With no markers or an empty extent nothing is drawn, though the line was still emptied and
    // recoloured.
    if (m_line.GetCount() > 0 && !m_clip.IsRectEmpty())
        m_line.Draw(*context.dc, true);
}
