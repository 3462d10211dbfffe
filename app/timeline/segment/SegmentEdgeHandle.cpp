// The edge handles: crop or extend a segment at its start or end, or (tempo-locked segments) set
// the mix length it is stretched over. Each step writes to the engine's segment at once.
#include <algorithm>
#include <cmath>

#include "app/resource.h"
#include "app/timeline/segment/SegmentHandles.h"
#include "app/timeline/segment/SegmentPane.h"
#include "app/timeline/track/TrackBlock.h"

namespace {

constexpr int kActionDrag = 3;
// Cursor kinds 6 to 9 for handle kinds 1 to 4.
constexpr WORD kFirstEdgeCursor = 5;

// Source microseconds per mix microsecond of the captured stretch (at least one mix microsecond).
double SourceRatio(const SegmentCapture& capture)
{
    // Example: source 0 to 2,000,000 over mix 1,000,000 to 2,000,000 gives 2.0. The floor of one
    // mix microsecond keeps an empty mix span from dividing by zero.
    return static_cast<double>(capture.source2 - capture.source1) /
           static_cast<double>(std::max<LONGLONG>(capture.mix10 - capture.mix9, 1));
}

SegmentDrag DragOfKind(int kind)
{
    // Any kind other than the three listed, not only kLengthEndHandle, maps to LengthEnd.
    switch (kind) {
    case kCropStartHandle:
        return SegmentDrag::CropStart;
    case kCropEndHandle:
        return SegmentDrag::CropEnd;
    case kLengthStartHandle:
        return SegmentDrag::LengthStart;
    default:
        return SegmentDrag::LengthEnd;
    }
}

}  // namespace

bool CSegmentEdgeHandle::GetActionName(CString& text)
{
    // Crop handles report whether the string loaded. Length handles always report true and append
    // the speed only when GetSpeedText can give one.
    if (m_kind == kCropStartHandle || m_kind == kCropEndHandle)
        return text.LoadString(IDS_SEGMENT_CROP) != FALSE;
    text.LoadString(IDS_SEGMENT_LENGTH);
    CString speed;
    if (m_segment->GetSpeedText(speed))
        text += speed;
    return true;
}

WORD CSegmentEdgeHandle::GetKind()
{
    return static_cast<WORD>(kFirstEdgeCursor + m_kind);
}

int CSegmentEdgeHandle::OnMouseDown(UINT, int, int)
{
    // Each later step works from this snapshot, so a drag is measured from where the segment stood
    // at the press, not from the previous step.
    m_segment->Capture();
    const SegmentCapture& capture = m_segment->GetCapture();
    // Only the length cases read m_grabTime later; crop steps set the edge to the absolute pointer
    // time.
    switch (m_kind) {
    case kLengthStartHandle:
        m_grabTime = capture.mix9;
        break;
    case kLengthEndHandle:
        m_grabTime = capture.mix10;
        break;
    default:
        m_grabTime = capture.mix9;
        m_segment->GetBlock().TrackToMixTime(m_segment->GetRange(), capture.start, &m_grabTime);
        break;
    }
    return kActionDrag;
}

int CSegmentEdgeHandle::DragTo(int x, int)
{
    // Snapped on either axis as EdgeDragTime decides, before any write.
    const LONGLONG time = m_segment->EdgeDragTime(x);
    // Brings the segment to the front, marks it dirty and records the drag mode before anything is
    // written.
    m_segment->BeginStep(DragOfKind(m_kind));
    ITrackRange* range = m_segment->GetRange();
    const SegmentCapture& capture = m_segment->GetCapture();
    bool wrote = false;
    switch (m_kind) {
    case kCropStartHandle:
        wrote = CropStart(time);
        break;
    case kCropEndHandle:
        wrote = CropEnd(time);
        break;
    case kLengthStartHandle:
        // Moves by the pointer's travel since the press, kept at least one microsecond before the
        // end. Example: mix9 1,000,000, mix10 3,000,000, grab 1,000,000, pointer 3,500,000 gives
        // 3,500,000, clamped to 2,999,999.
        wrote = SUCCEEDED(range->SetTime(9, std::min(capture.mix9 + (time - m_grabTime), capture.mix10 - 1)));
        break;
    default:
        // The mirror of the start case: the end stays at least one microsecond after the captured
        // start.
        wrote = SUCCEEDED(range->SetTime(10, std::max(capture.mix10 + (time - m_grabTime), capture.mix9 + 1)));
        break;
    }
    // 1 when the engine took the write, 0 otherwise.
    return wrote ? 1 : 0;
}

bool CSegmentEdgeHandle::CropStart(LONGLONG time)
{
    ITrackRange* range = m_segment->GetRange();
    const SegmentCapture& capture = m_segment->GetCapture();
    // A tempo-locked crop moves mix time 9 and derives source time 1 along the captured ratio.
    // Source time 2 is set back to its captured value, so the opposite end stays put.
    if (m_segment->IsTempoLocked()) {
        LONGLONG mixEnd = 0;
        if (FAILED(range->GetTime(10, &mixEnd)))
            return false;
        // Reads the current mix end, not the captured one, so the start stays before the end as it
        // now stands.
        const LONGLONG start = std::min(time, mixEnd - 1);
        const double source =
            static_cast<double>(capture.source1) + SourceRatio(capture) * static_cast<double>(start - capture.mix9);
        return SUCCEEDED(range->SetTime(9, start)) && SUCCEEDED(range->SetTime(1, std::llround(source))) &&
               SUCCEEDED(range->SetTime(2, capture.source2));
    }
    LONGLONG start = 0;
    LONGLONG end = 0;
    // Otherwise the crop works in track time, converted from the pointer's mix time.
    if (FAILED(m_segment->GetBlock().MixToTrackTime(range, time, &start)) || FAILED(range->GetEnd(&end)))
        return false;
    start = std::min(start, end - 1);
    // A reversed segment plays its file backwards from its start: a later start is an earlier
    // file position.
    const LONGLONG source =
        m_segment->IsReversed() ? capture.source1 + (capture.start - start) : capture.source1 + (start - capture.start);
    return SUCCEEDED(range->SetStart(start)) && SUCCEEDED(range->SetTime(1, source));
}

bool CSegmentEdgeHandle::CropEnd(LONGLONG time)
{
    ITrackRange* range = m_segment->GetRange();
    const SegmentCapture& capture = m_segment->GetCapture();
    if (m_segment->IsTempoLocked()) {
        LONGLONG mixStart = 0;
        if (FAILED(range->GetTime(9, &mixStart)))
            return false;
        // Keeps the end at least one microsecond after the current mix start.
        const LONGLONG end = std::max(time, mixStart + 1);
        const double source =
            static_cast<double>(capture.source2) + SourceRatio(capture) * static_cast<double>(end - capture.mix10);
        return SUCCEEDED(range->SetTime(10, end)) && SUCCEEDED(range->SetTime(2, std::llround(source)));
    }
    LONGLONG end = 0;
    LONGLONG start = 0;
    if (FAILED(m_segment->GetBlock().MixToTrackTime(range, time, &end)) || FAILED(range->GetStart(&start)))
        return false;
    // The new track end stays at least one microsecond after the current start.
    return SUCCEEDED(range->SetEnd(std::max(end, start + 1)));
}
