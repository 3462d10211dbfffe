// Envelope links (volume markers that follow the intro and outro) and the clean-up of a track's
// markers after the user edited it.
#include <algorithm>
#include <vector>

#include "engine/core/track/Marker.h"
#include "engine/core/mix/MixBuilder.h"
#include "engine/core/mix/MixBuilderTrack.h"
#include "engine/core/track/Segment.h"
#include "engine/core/track/TrackInfo.h"

using namespace MixBuilderTrack;

namespace {

// Positions inside the intro or outro are linked as a fraction of that span, in units of 1/10000.
// For example, a marker 250 into an intro 1000 long links as Scale(250, 10000, 1000) = 2500. If
// the intro then grows to 2000, Restore puts it at introStart + Scale(2000, 2500, 10000) =
// introStart + 500.
constexpr LONGLONG kLinkScale = 10000;
// The smallest gap SpaceMarkers keeps between neighbouring markers of one family, and the margin
// by which NormalizeTrackMarkers reaches segments past the markers.
constexpr LONGLONG kMarkerSpacing = 2;

// (value x numerator) / denominator truncated toward zero, held in the 64-bit range: times near
// the ends of the axis must not wrap around.
LONGLONG Scale(LONGLONG value, LONGLONG numerator, LONGLONG denominator)
{
    // An empty intro or outro (zero length) gives 0 instead of a division by zero, so every
    // position in it links at offset 0.
    if (denominator == 0)
        return 0;
    const __int128 result = static_cast<__int128>(value) * numerator / denominator;
    if (result > kTimeMax)
        return kTimeMax;
    if (result < -kTimeMax - 1)
        return -kTimeMax - 1;
    return static_cast<LONGLONG>(result);
}

// Link reverses what Restore does. Before the intro and after the outro, the offset is the
// distance from the nearer span end. Inside a span it is a kLinkScale fraction of that span. In
// the body it is the absolute position. The tests are not exclusive: when the spans overlap, the
// last test that matches wins. Kind stays 0 only when no test matches, and Restore rejects kind 0.
void Link(LONGLONG position, const MIXBUILDER_TRACKPOINTS& p, LONG* kind, LONGLONG* offset)
{
    *kind = 0;
    *offset = 0;
    // The offset is negative here: a position 300 before introStart gives -300.
    if (position < p.introStart) {
        *kind = kLinkBeforeIntro;
        *offset = position - p.introStart;
    }
    if (position >= p.introStart && position <= p.introEnd) {
        *kind = kLinkInIntro;
        *offset = Scale(position - p.introStart, kLinkScale, p.introEnd - p.introStart);
    }
    // The absolute time is kept, so a body marker stays at its time when the spans move; Restore
    // then holds it inside the new body.
    if (position > p.introEnd && position < p.outroStart) {
        *kind = kLinkBody;
        *offset = position;
    }
    if (position >= p.outroStart && position <= p.outroEnd) {
        *kind = kLinkInOutro;
        *offset = Scale(position - p.outroStart, kLinkScale, p.outroEnd - p.outroStart);
    }
    if (position > p.outroEnd) {
        *kind = kLinkAfterOutro;
        *offset = position - p.outroEnd;
    }
}

// Restore places a linked marker against the current points, which may differ from those it was
// linked against. It returns FALSE for kind 0 or any unknown kind and leaves *position unwritten.
BOOL Restore(LONG kind, LONGLONG offset, const MIXBUILDER_TRACKPOINTS& p, LONGLONG* position)
{
    switch (kind) {
    case kLinkBeforeIntro:
        *position = std::max(SaturatingAdd(p.introStart, offset), p.trackStart);
        return TRUE;
    case kLinkInIntro:
        *position = p.introStart + Scale(p.introEnd - p.introStart, offset, kLinkScale);
        return TRUE;
    case kLinkBody:
        *position = offset;
        // The outroStart test comes second, so when the body is empty (outroStart <= introEnd + 1)
        // the result is outroStart - 1.
        if (*position <= p.introEnd)
            *position = p.introEnd + 1;
        if (*position >= p.outroStart)
            *position = p.outroStart - 1;
        return TRUE;
    case kLinkInOutro:
        *position = p.outroStart + Scale(p.outroEnd - p.outroStart, offset, kLinkScale);
        return TRUE;
    case kLinkAfterOutro:
        *position = std::min(SaturatingAdd(p.outroEnd, offset), p.trackEnd);
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns the container's marker objects that match mask, in container order. The vector is a
// snapshot: moving markers does not reorder it.
std::vector<CMarker*> MarkersOf(CTrackObjContainer& objects, DWORD mask)
{
    std::vector<CMarker*> markers;
    for (int i = 0; i < objects.GetCount(); ++i)
        if (objects.GetAt(i)->Matches(kTrackObjMarker, mask))
            markers.push_back(static_cast<CMarker*>(objects.GetAt(i)));
    return markers;
}

// How far a span of mix points follows a crop of `cropped` microseconds into it: by whole measures
// (the crop rounded up), so that it keeps its measures, its beat and its distance from the cut end,
// and by less than `room`, so that it never reaches the other span; exactly the crop, within the
// same room, for a track without a tempo.
LONGLONG CropFollowShift(LONGLONG cropped, LONGLONG room, LONGLONG measure)
{
    // With room <= 1 there is no gap between the spans to move into, so the shift is 0.
    if (room <= 1)
        return 0;
    if (measure <= 0)
        return std::min(cropped, room - 1);
    // Example: a crop of 5000 with measure 2000 rounds up to 3 measures. With room 9000, (9000 -
    // 1) / 2000 = 4 measures fit, so the shift is 6000. With room 5000 only 2 fit, so the shift is
    // 4000, less than the crop.
    return std::min(cropped / measure + (cropped % measure != 0), (room - 1) / measure) * measure;
}

void MoveMarkers(CTrackObjContainer& objects, DWORD type, LONGLONG delta)
{
    if (delta == 0)
        return;
    for (CMarker* marker : MarkersOf(objects, type))
        marker->SetPosition(marker->GetPositionValue() + delta);
}

// Clamps the marker into [low, high]. The high test runs last, so high wins when low > high.
void Hold(CMarker* marker, LONGLONG low, LONGLONG high)
{
    LONGLONG position = marker->GetPositionValue();
    if (position < low)
        position = low;
    if (position > high)
        position = high;
    marker->SetPosition(position);
}

}  // namespace

// Stores each volume marker's link in value slot 5 and time slot 5. Call it while the points are
// still the ones the markers were placed against; PlaceLinkedVolumeMarkers later reads these slots
// back.
void CMixBuilder::RelinkVolumeMarkers(CTrackInfo& track)
{
    const MIXBUILDER_TRACKPOINTS points = GetPoints(track);
    for (CMarker* marker : MarkersOf(track.MainObjects(), kMarkerVolumeMask)) {
        LONG kind = 0;
        LONGLONG offset = 0;
        Link(marker->GetPositionValue(), points, &kind, &offset);
        marker->SetValue(5, kind);
        marker->SetTime(5, offset);
    }
}

void CMixBuilder::PlaceLinkedVolumeMarkers(CTrackInfo& track)
{
    const MIXBUILDER_TRACKPOINTS points = GetPoints(track);
    const BOOL fadeInDefault = AreFadeInMarkersDefault(track);
    const BOOL fadeOutDefault = AreFadeOutMarkersDefault(track);
    for (CMarker* marker : MarkersOf(track.MainObjects(), kMarkerVolumeMask)) {
        const DWORD type = marker->GetType();
        // While the fade-in (or fade-out) markers are at their defaults, markers of that family
        // are left where they are.
        if ((fadeInDefault && (type & kFadeInFamily)) || (fadeOutDefault && (type & kFadeOutFamily)))
            continue;
        LONG kind = 0;
        LONGLONG offset = 0;
        marker->GetValue(5, &kind);
        marker->GetTime(5, &offset);
        LONGLONG position = 0;
        // When Restore returns FALSE, for example for a marker never relinked (kind 0), the marker
        // keeps its position.
        if (Restore(kind, offset, points, &position))
            marker->SetPosition(position);
    }
}

void CMixBuilder::ExtendFirstSegmentTo(CTrackInfo& track, LONGLONG time)
{
    CSegment* first = nullptr;
    CTrackObjContainer& objects = track.MainObjects();
    for (int i = 0; i < objects.GetCount(); ++i) {
        CTrackObj* o = objects.GetAt(i);
        // The test is strict, so among plain segments with equal starts the first in container
        // order is chosen.
        if (o->Matches(kTrackObjSegment, kSegmentPlain) && (!first || o->GetStart() < first->GetStart()))
            first = static_cast<CSegment*>(o);
    }
    if (!first)
        return;
    const LONGLONG delta = time - first->GetStart();
    // The source moves by the same delta so the material under later times stays in place.
    // Example: start 1000, source 5000, time 800 gives delta -200 and source 4800; a reversed
    // segment gets 5200.
    first->SetSource(first->IsReversed() ? first->GetSource() - delta : first->GetSource() + delta);
    first->SetStart(time);
}

void CMixBuilder::ExtendLastSegmentTo(CTrackInfo& track, LONGLONG time)
{
    CSegment* last = nullptr;
    CTrackObjContainer& objects = track.MainObjects();
    for (int i = 0; i < objects.GetCount(); ++i) {
        CTrackObj* o = objects.GetAt(i);
        if (o->Matches(kTrackObjSegment, kSegmentPlain) && (!last || o->GetEnd() > last->GetEnd()))
            last = static_cast<CSegment*>(o);
    }
    // Only the end moves: the start, and with it the source, stays fixed.
    if (last)
        last->SetEnd(time);
}

void CMixBuilder::SpaceMarkers(CTrackLayer& layer, DWORD mask)
{
    std::vector<CMarker*> markers = MarkersOf(layer.Objects(), mask);
    // The sort is stable, so markers at equal positions keep their container order.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const CMarker* a, const CMarker* b) { return a->GetPositionValue() < b->GetPositionValue(); });
    for (size_t i = 1; i < markers.size(); ++i) {
        const LONGLONG before = markers[i - 1]->GetPositionValue();
        // Each comparison uses the predecessor's possibly moved position, so a pile-up cascades:
        // three markers at 100 become 100, 102 and 104.
        if (markers[i]->GetPositionValue() - before < kMarkerSpacing)
            markers[i]->SetPosition(before + kMarkerSpacing);
    }
}

void CMixBuilder::NormalizeTrackMarkers(CTrackInfo* committed, CTrackInfo& edit)
{
    CTrackObjContainer& objects = edit.MainObjects();
    MIXBUILDER_TRACKPOINTS points = GetPoints(edit);
    LONGLONG start = points.trackStart;
    LONGLONG end = points.trackEnd;
    // Extension and crop-following apply only to a primary track edited from a committed one.
    if (committed && edit.IsPrimary()) {
        const MIXBUILDER_TRACKPOINTS before = GetPoints(*committed);
        LONGLONG low = 0;
        LONGLONG high = 0;
        bool extend = false;
        if (before.trackStart == start && before.trackEnd == end) {
            // The segments did not change: markers moved past the ends extend the material.
            extend = objects.GetMarkerBound(TRUE, kAllMask, &low) && objects.GetMarkerBound(FALSE, kAllMask, &high);
            low -= kMarkerSpacing;
            high += kMarkerSpacing;
        } else if (before.trackEnd - before.trackStart == end - start) {
            extend = true;
            low = points.introStart - kMarkerSpacing;
            high = points.introEnd + kMarkerSpacing;
        }
        if (extend && low < start) {
            ExtendFirstSegmentTo(edit, low);
            // start and end take the extended values, so the holds below clamp against the
            // extended track.
            start = low;
        }
        if (extend && high > end) {
            ExtendLastSegmentTo(edit, high);
            end = high;
        }
        // A crop into the outro (or the intro) takes the span with it. Held at the cut alone, its
        // markers would fold onto one point: the next track would lose its beat link and start
        // before this one ends, the master tempo running backwards, and the fade-out would have
        // no room, the track ending at full level.
        const LONGLONG measure = MeasureDuration(edit);
        // The outro was cropped only if the new end lies before both the committed end and the
        // outro end. The room is the body length. The points are reread so the start test sees the
        // moved markers.
        if (end < before.trackEnd && end < points.outroEnd) {
            MoveMarkers(objects, kMarkerEnd,
                        -CropFollowShift(before.trackEnd - end, points.outroStart - points.introEnd, measure));
            points = GetPoints(edit);
        }
        if (start > before.trackStart && start > points.introStart)
            MoveMarkers(objects, kMarkerStart,
                        CropFollowShift(start - before.trackStart, points.outroStart - points.introEnd, measure));
        // Reread so the holds below use the points after both shifts.
        points = GetPoints(edit);
    }
    // Only S_OK counts as beat mixed; any other HRESULT, success codes included, does not.
    const bool beat = edit.IsBeatMixed() == S_OK;
    int intros = 0;
    int outros = 0;
    // Without a start or end marker, added markers go to the track's start or end.
    LONGLONG firstIntro = start;
    LONGLONG firstOutro = end;
    // Start markers may reach back to the track start and end markers forward to the track end,
    // but each stays short of the other span. The first marker of each kind, after holding, gives
    // the place for markers added below.
    for (CMarker* marker : MarkersOf(objects, 0x7)) {
        if (marker->GetType() & kMarkerStart) {
            Hold(marker, start, points.outroStart - 1);
            if (intros++ == 0)
                firstIntro = marker->GetPositionValue();
        } else if (marker->GetType() & kMarkerEnd) {
            Hold(marker, points.introEnd + 1, end);
            if (outros++ == 0)
                firstOutro = marker->GetPositionValue();
        } else
            Hold(marker, points.introEnd + 1, points.outroStart - 1);
    }
    for (CMarker* marker : MarkersOf(objects, kMarkerMixPointMask)) {
        // Mix points the user never moved are left as the builder placed them.
        if (!marker->IsUserAdjusted())
            continue;
        const DWORD type = marker->GetType();
        if (beat && (type & (kTempoMarkerStart | kTempoMarkerBodyEnd)))
            Hold(marker, points.introEnd + 1, points.outroStart - 1);
        else if (type & kTempoMarkerOutroStart)
            marker->SetPosition(points.outroStart);
        else if (type & kTempoMarkerOutroEnd)
            marker->SetPosition(points.outroEnd);
        else
            Hold(marker, start, end);
    }
    if (edit.IsPrimary()) {
        // Beat mixing wants two start and two end markers, other mixing one; only beat or standard
        // mixing adds any. Example: a beat-mixed track with one start marker at 3000 gets a second
        // at 3000.
        const int wanted = beat ? 2 : 1;
        const bool standard = (edit.GetMixingKind() & kMixingStandard) != 0;
        if (beat || standard) {
            for (int i = intros; i < wanted; ++i)
                objects.AddStartMarker(firstIntro);
            for (int i = outros; i < wanted; ++i)
                objects.AddEndMarker(firstOutro);
        }
    }
    for (int l = 0; l < edit.Layers().GetCount(); ++l) {
        CTrackLayer* layer = nullptr;
        edit.Layers().GetLayer(l, &layer);
        // Each layer's volume, treble and bass markers are spaced within their own family.
        SpaceMarkers(*layer, kMarkerVolumeMask);
        SpaceMarkers(*layer, kMarkerTrebleMask);
        SpaceMarkers(*layer, kMarkerBassMask);
    }
    if (edit.IsPrimary()) {
        // Walks backwards so RemoveAt does not shift the indices still to be visited. Markers
        // matching the mask whose start lies outside [start, end] are dropped.
        for (int i = objects.GetCount() - 1; i >= 0; --i) {
            const CTrackObj* o = objects.GetAt(i);
            if (o->Matches(kTrackObjMarker, 0x15FFFFF0) && (o->GetStart() < start || o->GetStart() > end))
                objects.RemoveAt(i);
        }
    }
}
