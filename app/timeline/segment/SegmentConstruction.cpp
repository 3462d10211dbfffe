/*
 * Builds one segment pane for each range in each layer of the block's track. It walks layer
 * indices and, within each layer, range indices, stopping at the first failed or empty result.
 */
#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/ITrackLayer.h"

namespace {

constexpr DWORD kSegmentTypeMask = 3;

}  // namespace

void AddSegmentPanes(CTrackBlock& block)
{
    ITrackEditItem* track = block.GetTrack();
    // A null track adds no panes.
    for (int i = 0; track; ++i) {
        ComPtr<ITrackLayer> layer;
        // The first layer that fails ends the walk, so later layers are never read.
        if (FAILED(track->GetLayer(i, layer.put())) || !layer)
            break;
        for (int j = 0;; ++j) {
            ComPtr<ITrackRange> range;
            if (FAILED(layer->GetRange(j, kSegmentTypeMask, range.put())) || !range)
                break;
            block.AddSegment(std::make_unique<CSegmentPane>(&block, range.get(), block.GetPlot(), block.GetTitle()));
        }
    }
}
