/*
 * Builds a track block's marker panes from the track's markers and hands each pane to the block
 * through AddChild, into one of its lists. Sprockets are held as unique_ptrs, sorted, and linked
 * by raw pointer into ranges and measure grids before being moved to the block; the moves keep the
 * pointees, so those links stay valid. The intro and outro ranges are built before the middle
 * chain, which joins them. Envelope lines join the block before their markers, so AddMarker can
 * set each marker's limits.
 */
#include "app/timeline/marker/MarkerPanes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/timeline/marker/EnvelopeLinePane.h"
#include "app/timeline/marker/LabelMarkerPane.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/marker/RangePane.h"
#include "app/timeline/marker/SprocketPane.h"
#include "app/timeline/marker/VolumeMarkerPane.h"
#include "app/timeline/track/TrackBlock.h"

namespace {

using SprocketList = std::vector<std::unique_ptr<CSprocketPane>>;

// Beat frames stand every eighth measure between two neighbouring mix points.
constexpr int kMeasuresPerBeatFrame = 8;

// The track's markers of a type, each made into a pane by `make`.
template <class Make>
void ForEachMarker(ITrackEditItem* track, DWORD type, Make make)
{
    // Markers are read by index until GetMarker fails or returns none.
    for (int i = 0;; ++i) {
        ComPtr<ITrackMarker> marker;
        if (FAILED(track->GetMarker(i, type, marker.put())) || !marker)
            break;
        make(marker.get());
    }
}

void SortByTime(SprocketList& sprockets)
{
    // A stable sort keeps markers that share a time in read order.
    std::stable_sort(sprockets.begin(), sprockets.end(),
                     [](const auto& a, const auto& b) { return a->GetMixTime() < b->GetMixTime(); });
}

// Beat frames between `a` and `b`, every eighth of the measures that lie between them: in `range`
// when there is one (dragged, they place a new mix point of its type), else dotted lines of
// `grid` that are never hit.
void AddBeatFrames(CTrackBlock& block, const CSprocketPane& a, const CSprocketPane& b, CRangePane* range,
                   CSegmentLengthPane& grid, SprocketList& collected)
{
    LONGLONG from = 0;
    LONGLONG to = 0;
    WORD measures = 0;
    // Both mix times are converted through `a`. Nothing is added unless `b` lies after `a` and at
    // least two measures lie between them.
    if (FAILED(a.ToTrackTime(a.GetMixTime(), &from)) || FAILED(a.ToTrackTime(b.GetMixTime(), &to)) || to <= from ||
        FAILED(block.GetTrack()->GetMeasureCount(from, to, &measures)) || measures < 2)
        return;
    // With 20 measures from track time 0 to 10000, frames fall at measures 8 and 16, that is at
    // 4000 and 8000. Measure 20 is `b` itself. With 8 measures or fewer, no frame is made.
    for (int m = kMeasuresPerBeatFrame; m < measures; m += kMeasuresPerBeatFrame) {
        LONGLONG mixTime = 0;
        // A failed conversion skips only that frame.
        if (FAILED(a.ToMixTime(from + m * (to - from) / measures, &mixTime)))
            continue;
        // The frame's group is the range when there is one, else the grid, but the grid lists the
        // frame either way.
        CSegmentLengthPane* group = range ? static_cast<CSegmentLengthPane*>(range) : &grid;
        auto frame = std::make_unique<CSprocketPane>(&block, nullptr, nullptr, group,
                                                     range ? kSprocketDottedWhenZoomedIn : kSprocketDottedNeverHit);
        frame->SetMixTime(mixTime);
        if (range)
            range->AddSprocket(frame.get());
        grid.AddSprocket(frame.get());
        // `collected` owns the frame until the caller appends it to the block.
        collected.push_back(std::move(frame));
    }
}

// A measure grid of `kind` for each pair of neighbours in `chain`, with its beat frames.
void AddGrids(CTrackBlock& block, const std::vector<CSprocketPane*>& chain, int kind, CRangePane* range,
              SprocketList& frames)
{
    // A chain of n points gives n - 1 grids. Each grid goes to the block at once, while its frames
    // stay in `frames`.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        auto grid = std::make_unique<CSegmentLengthPane>(&block, kind);
        grid->AddSprocket(chain[i]);
        grid->AddSprocket(chain[i + 1]);
        AddBeatFrames(block, *chain[i], *chain[i + 1], range, *grid, frames);
        block.AddChild(TrackBlockList::SegmentLengths, std::move(grid));
    }
}

std::vector<CSprocketPane*> Pointers(const SprocketList& sprockets)
{
    std::vector<CSprocketPane*> out;
    for (const auto& sprocket : sprockets)
        out.push_back(sprocket.get());
    return out;
}

void Append(CTrackBlock& block, TrackBlockList list, SprocketList& sprockets)
{
    for (auto& sprocket : sprockets)
        block.AddChild(list, std::move(sprocket));
    // Each moved-from element is null, so the list is emptied to leave no null owners behind.
    sprockets.clear();
}

// The intro or outro range with its points, the grids between neighbouring points and their beat
// frames; the points (sorted) and frames go to the markers list. Gives the points in time order.
std::vector<CSprocketPane*> AddRange(CTrackBlock& block, DWORD type, int kind)
{
    auto range = std::make_unique<CRangePane>(&block, kind);
    SprocketList sprockets;
    ForEachMarker(block.GetTrack(), type, [&](ITrackMarker* marker) {
        sprockets.push_back(std::make_unique<CSprocketPane>(&block, marker, nullptr, range.get()));
        range->AddSprocket(sprockets.back().get());
    });
    // With no markers of this type, no range is added and the range is destroyed here.
    if (sprockets.empty())
        return {};
    // `held` keeps the range reachable after the block takes ownership of it.
    CRangePane* held = range.get();
    block.AddChild(TrackBlockList::Ranges, std::move(range));
    SortByTime(sprockets);
    const std::vector<CSprocketPane*> points = Pointers(sprockets);
    SprocketList frames;
    // A single point gives a range with no grid.
    if (points.size() >= 2)
        AddGrids(block, points, kind, held, frames);
    Append(block, TrackBlockList::Markers, sprockets);
    Append(block, TrackBlockList::Markers, frames);
    return points;
}

void AddMixPoints(CTrackBlock& block)
{
    const std::vector<CSprocketPane*> intro = AddRange(block, kMarkerTypeIntro, kGridIntro);
    const std::vector<CSprocketPane*> outro = AddRange(block, kMarkerTypeOutro, kGridOutro);
    SprocketList middle;
    ForEachMarker(block.GetTrack(), kMarkerTypeMiddle,
                  [&](ITrackMarker* marker) { middle.push_back(std::make_unique<CSprocketPane>(&block, marker)); });
    SprocketList frames;
    // The middle chain runs from the last intro point through the sorted middle points to the
    // first outro point. It is built only when each range has at least two points; otherwise the
    // middle points are still added, but without grids.
    if (intro.size() >= 2 && outro.size() >= 2) {
        SortByTime(middle);
        std::vector<CSprocketPane*> chain{intro.back()};
        for (const auto& sprocket : middle)
            chain.push_back(sprocket.get());
        chain.push_back(outro.front());
        // Middle grids have no range, so their beat frames get the kSprocketDottedNeverHit style.
        AddGrids(block, chain, kGridMiddle, nullptr, frames);
    }
    Append(block, TrackBlockList::Markers, middle);
    Append(block, TrackBlockList::Markers, frames);
}

// In the alternate display the object mix points pair into ranges of their own.
void AddObjectPoints(CTrackBlock& block)
{
    SprocketList sprockets;
    ForEachMarker(block.GetTrack(), kMarkerTypeObject,
                  [&](ITrackMarker* marker) { sprockets.push_back(std::make_unique<CSprocketPane>(&block, marker)); });
    SortByTime(sprockets);
    SprocketList frames;
    for (size_t i = 0; i + 1 < sprockets.size(); ++i) {
        // Each neighbouring pair gets its own range. Points 1, 2 and 3 give ranges (1,2) and
        // (2,3); both ranges list point 2, but it keeps the first one as its group.
        auto range = std::make_unique<CRangePane>(&block, kGridObject);
        for (CSprocketPane* sprocket : {sprockets[i].get(), sprockets[i + 1].get()}) {
            range->AddSprocket(sprocket);
            if (!sprocket->GetGroup())
                sprocket->SetGroup(range.get());
        }
        CRangePane* held = range.get();
        block.AddChild(TrackBlockList::Ranges, std::move(range));
        AddGrids(block, {sprockets[i].get(), sprockets[i + 1].get()}, kGridObject, held, frames);
    }
    // Object points and their frames go to the ObjectSprockets list, not to Markers.
    Append(block, TrackBlockList::ObjectSprockets, sprockets);
    Append(block, TrackBlockList::ObjectSprockets, frames);
}

void AddLabels(CTrackBlock& block)
{
    ForEachMarker(block.GetTrack(), kMarkerTypeLabel, [&](ITrackMarker* marker) {
        block.AddChild(TrackBlockList::Markers, std::make_unique<CLabelMarkerPane>(&block, marker));
    });
}

void AddEnvelopes(CTrackBlock& block)
{
    // The masks and the lines share index i, so a marker read with kMasks[i] joins lines[i].
    static constexpr DWORD kMasks[] = {kEnvelopeVolume, kEnvelopeTreble, kEnvelopeBass};
    CEnvelopeLinePane* lines[std::size(kMasks)] = {};
    for (size_t i = 0; i < std::size(kMasks); ++i) {
        auto line = std::make_unique<CEnvelopeLinePane>(&block, kMasks[i]);
        lines[i] = line.get();
        block.AddChild(TrackBlockList::EnvelopeLines, std::move(line));
    }
    // Layers are read until GetLayer fails or returns none. One line per envelope collects that
    // envelope's markers from every layer.
    for (int layerIndex = 0;; ++layerIndex) {
        ComPtr<ITrackLayer> layer;
        if (FAILED(block.GetTrack()->GetLayer(layerIndex, layer.put())) || !layer)
            break;
        for (size_t i = 0; i < std::size(kMasks); ++i) {
            for (int j = 0;; ++j) {
                ComPtr<ITrackMarker> marker;
                if (FAILED(layer->GetMarker(j, kMasks[i], marker.put())) || !marker)
                    break;
                auto pane = std::make_unique<CVolumeMarkerPane>(&block, marker.get(), layer.get());
                // The line keeps a raw pointer to the pane, and the block takes ownership of the
                // pane right after.
                lines[i]->AddMarker(pane.get());
                block.AddChild(TrackBlockList::EnvelopeMarkers, std::move(pane));
            }
        }
    }
}

}  // namespace

void AddMarkerPanes(CTrackBlock& block)
{
    // A block without a track gets no marker panes.
    if (!block.GetTrack())
        return;
    // Mix points are built only in the normal display and object points only in the alternate one.
    // Labels and envelopes are built in both.
    if (!block.IsAltDisplay())
        AddMixPoints(block);
    AddLabels(block);
    if (block.IsAltDisplay())
        AddObjectPoints(block);
    AddEnvelopes(block);
}

// Tells every envelope marker pane to read its marker again.
void CTrackBlock::RefreshEnvelopeMarkers()
{
    // Panes that are not CVolumeMarkerPane fail the dynamic_cast and are skipped.
    for (const auto& pane : m_envelopeMarkers)
        if (auto* marker = dynamic_cast<CVolumeMarkerPane*>(pane.get()))
            marker->Refresh();
}
