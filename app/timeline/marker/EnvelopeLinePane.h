// CEnvelopeLinePane: the line of one of a track's envelopes (volume, treble or bass) through its
// markers' boxes, kept in time order; each marker may be dragged only as far as 100 microseconds
// short of its neighbours, the first and last within the track.
#pragma once

#include <windows.h>

#include <vector>

#include "app/timeline/panes/Polyline.h"
#include "app/timeline/panes/TimelinePane.h"

class CTrackBlock;
class CVolumeMarkerPane;

class CEnvelopeLinePane : public CTimelinePane {
public:
    // `mask` is the envelope's marker type mask (kEnvelopeVolume, kEnvelopeTreble, kEnvelopeBass).
    CEnvelopeLinePane(CTrackBlock* block, DWORD mask);

    void Draw(CTimelineDrawContext& context) override;
    // The line runs across the segments' extent, not the pane's rectangle.
    CRect GetDrawnBox() const override;

    // Adds a marker (owned by the block), sorts the list by time and sets every marker's limits.
    void AddMarker(CVolumeMarkerPane* marker);
    const std::vector<CVolumeMarkerPane*>& GetMarkers() const { return m_markers; }
    DWORD GetMask() const { return m_mask; }
    const CPolyline& GetLine() const { return m_line; }

private:
    CTrackBlock* m_block;
    DWORD m_mask;
    std::vector<CVolumeMarkerPane*> m_markers;
    CRect m_clip;
    CPolyline m_line;
};
