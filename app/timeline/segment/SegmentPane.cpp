/*
 * Lays out, draws and hit tests one segment of a track block and owns its edge and position
 * handles. Draw lays the pane out from the segment's mix span, fills the body around columns that
 * lie before the file's start, and shades the selected time range. When the pane is in the clip
 * box it also draws the caption, the waveform and the outline, and it places the handles every
 * time. A handle's drag calls Capture on the press and BeginStep at each step, the view calls
 * EndDrag at the end, and IsDragged reports the mode in between. The caption's text is drawn in a
 * later pass through DrawCaptionText.
 */
#include "app/timeline/segment/SegmentPane.h"

#include "app/timeline/TimelineView.h"
#include "app/timeline/panes/TimelineSelection.h"
#include "app/timeline/panes/SolidPen.h"

#include <algorithm>

#include "app/resource.h"
#include "app/timeline/segment/SegmentColors.h"
#include "app/timeline/segment/SegmentHandles.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/ITrackPlot.h"

namespace {

// The handles reach this far either side of an edge.
constexpr int kHandleReach = 6;
// A pane lower than this has no room for length handles below the crop handles.
constexpr int kLengthHandlesMinHeight = 25;
constexpr DWORD kTempoLockedType = 2;
constexpr DWORD kReversedFlag = 1;
constexpr WORD kSegmentCursor = kCursorIBeam;
constexpr int kActionSelectAndMoveCursor = 2;

// `zone` less every part of `other` that leaves a rectangle; unchanged where nothing would remain.
void Subtract(CRect& zone, const CRect& other)
{
    CRect common;
    if (zone.IsRectEmpty() || !IntersectRect(&common, zone, other))
        return;
    CRect rest;
    if (SubtractRect(&rest, zone, other) && !rest.IsRectEmpty())
        zone = rest;
}

}  // namespace

CSegmentPane::CSegmentPane(CTrackBlock* block, ITrackRange* range, ITrackPlot* plot, const CString& title)
    : m_block(block), m_range(ComPtr<ITrackRange>::copy(range)), m_plot(ComPtr<ITrackPlot>::copy(plot)),
      m_displayName(title)
{
    // A reversed segment's name is wrapped in arrows for display.
    if (IsReversed())
        m_displayName = L"<<< " + title + L" <<<";
    m_cropStart = std::make_unique<CSegmentEdgeHandle>(this, kCropStartHandle);
    m_cropEnd = std::make_unique<CSegmentEdgeHandle>(this, kCropEndHandle);
    // Length handles exist only on tempo-locked segments and, in a beat-mixed block, only on its
    // primary track.
    if (IsTempoLocked() && (!m_block->IsBeatMixed() || m_block->IsPrimaryTrack())) {
        m_lengthStart = std::make_unique<CSegmentEdgeHandle>(this, kLengthStartHandle);
        m_lengthEnd = std::make_unique<CSegmentEdgeHandle>(this, kLengthEndHandle);
    }
    m_position = std::make_unique<CSegmentPositionHandle>(this);
}

CSegmentPane::~CSegmentPane() = default;

bool CSegmentPane::IsTempoLocked() const
{
    DWORD type = 0;
    // A null range or a failed GetType reads as not tempo-locked.
    return m_range && SUCCEEDED(m_range->GetType(&type)) && (type & kTempoLockedType) != 0;
}

bool CSegmentPane::IsReversed() const
{
    DWORD flags = 0;
    return m_range && SUCCEEDED(m_range->GetFlags(&flags)) && (flags & kReversedFlag) != 0;
}

bool CSegmentPane::ReadMixSpan(LONGLONG* start, LONGLONG* end) const
{
    if (!m_range)
        return false;
    // Tempo-locked segments keep their mix span in mix times 9 and 10. Others convert their track
    // start and end to mix time through the block.
    if (IsTempoLocked())
        return SUCCEEDED(m_range->GetTime(9, start)) && SUCCEEDED(m_range->GetTime(10, end));
    LONGLONG trackStart = 0;
    LONGLONG trackEnd = 0;
    return SUCCEEDED(m_range->GetStart(&trackStart)) && SUCCEEDED(m_range->GetEnd(&trackEnd)) &&
           SUCCEEDED(m_block->TrackToMixTime(m_range.get(), trackStart, start)) &&
           SUCCEEDED(m_block->TrackToMixTime(m_range.get(), trackEnd, end));
}

void CSegmentPane::LayOut(const CTimelineDrawContext& context)
{
    m_displayMode = context.timeDisplayMode;
    m_hasFocus = context.hasFocus;
    // Everything is cleared first, so an early return leaves an empty pane and a caption handle
    // that nothing can hit.
    m_rect = CRect();
    m_captionRect = CRect();
    m_bodyRect = CRect();
    m_startVisible = m_endVisible = false;
    m_position->SetRect(0, 0, 0, 0);
    LONGLONG start = 0;
    LONGLONG end = 0;
    int left = 0;
    int right = 0;
    if (context.microsecondsPerPixel == 0 || !ReadMixSpan(&start, &end) || FAILED(m_block->MixTimeToX(&left, start)) ||
        FAILED(m_block->MixTimeToX(&right, end)))
        return;
    // The musical start and end are refreshed only in musical mode.
    if (m_displayMode == kMusicalTimeMode) {
        m_block->TimeToMusicTime(start, m_musicStart);
        m_block->TimeToMusicTime(end, m_musicEnd);
    }
    const CRect& content = context.content;
    if (right <= content.left || left >= content.right)
        return;
    // An edge clipped by the content's border is not visible, so no handle is placed on it.
    m_startVisible = left > content.left;
    m_endVisible = right < content.right;
    const CRect& row = m_block->GetRect();
    // One pixel below the row's top, so that the caption ends where the block's inner part begins.
    m_rect = CRect(m_startVisible ? left : content.left, row.top + 1, m_endVisible ? right : content.right, row.bottom);
    // The caption is cut at the pane's bottom. In a row only 10 pixels tall, the caption takes the
    // whole pane and the body is empty.
    m_captionRect =
        CRect(m_rect.left, m_rect.top, m_rect.right, std::min(m_rect.top + kSegmentCaptionHeight, m_rect.bottom));
    m_bodyRect = CRect(m_rect.left, m_captionRect.bottom, m_rect.right, m_rect.bottom);
    m_position->SetRect(m_captionRect.left, m_captionRect.top, m_captionRect.right, m_captionRect.bottom);
}

bool CSegmentPane::HasLengthHandles()
{
    return m_lengthStart && m_lengthEnd;
}

void CSegmentPane::LayOutHandles()
{
    CRect start;
    CRect end;
    // Each zone reaches 6 pixels to both sides of its edge, 12 pixels wide in all.
    if (!m_rect.IsRectEmpty()) {
        if (m_startVisible)
            start = CRect(m_rect.left - kHandleReach, m_rect.top, m_rect.left + kHandleReach, m_rect.bottom);
        if (m_endVisible)
            end = CRect(m_rect.right - kHandleReach, m_rect.top, m_rect.right + kHandleReach, m_rect.bottom);
        // A neighbouring segment keeps its own edge where the two meet.
        CTrackSegmentBase* other = nullptr;
        for (WORD i = 0; m_block->GetSegment(i, &other); ++i) {
            if (other == this || other->GetRect().IsRectEmpty())
                continue;
            Subtract(start, other->GetRect());
            Subtract(end, other->GetRect());
        }
    }
    const auto place = [](CSegmentEdgeHandle* handle, const CRect& r) {
        if (handle)
            handle->SetRect(r.left, r.top, r.right, r.bottom);
    };
    // Below 25 pixels, for example 24, the crop handles take the whole zones and the length
    // handles are emptied, so no rectangle from an earlier layout stays hittable.
    if (!HasLengthHandles() || m_rect.Height() < kLengthHandlesMinHeight) {
        place(m_cropStart.get(), start);
        place(m_cropEnd.get(), end);
        place(m_lengthStart.get(), CRect());
        place(m_lengthEnd.get(), CRect());
        return;
    }
    const auto split = [&](CSegmentEdgeHandle* crop, CSegmentEdgeHandle* length, const CRect& zone) {
        if (zone.IsRectEmpty()) {
            place(crop, CRect());
            place(length, CRect());
            return;
        }
        // The crop handle takes the upper part and the length handle the bottom 12 pixels.
        // Example: zone top 100, bottom 140 gives crop 100 to 128 and length 128 to 140.
        place(crop, CRect(zone.left, zone.top, zone.right, zone.bottom - kSegmentCaptionHeight));
        place(length, CRect(zone.left, zone.bottom - kSegmentCaptionHeight, zone.right, zone.bottom));
    };
    split(m_cropStart.get(), m_lengthStart.get(), start);
    split(m_cropEnd.get(), m_lengthEnd.get(), end);
}

bool CSegmentPane::HitTestEdgeHandles(int x, int y, CTimelinePane** pane)
{
    if (m_rect.IsRectEmpty())
        return false;
    // The order decides overlaps on a narrow segment: the end handle wins over the start handle,
    // and the crop handle over the length handle.
    for (CSegmentEdgeHandle* handle : {m_cropEnd.get(), m_cropStart.get(), m_lengthEnd.get(), m_lengthStart.get()})
        if (handle && handle->HitTest(x, y, pane))
            return true;
    return false;
}

bool CSegmentPane::HitTest(int x, int y, CTimelinePane** pane)
{
    // Edge handles are tested before the pane's rectangle because they reach 6 pixels outside it.
    if (HitTestEdgeHandles(x, y, pane))
        return true;
    if (m_rect.IsRectEmpty() || !PtInRect(&m_rect, POINT{x, y}))
        return false;
    // Points in the caption go to the position handle, the rest of the pane to the segment itself.
    if (!m_position->HitTest(x, y, pane))
        *pane = this;
    return true;
}

void CSegmentPane::Draw(CTimelineDrawContext& context)
{
    // Laid out again at every paint, so the layout follows the current scroll and zoom.
    LayOut(context);
    FindSilentColumns();
    CDC& dc = *context.dc;
    if (!m_bodyRect.IsRectEmpty()) {
        const COLORREF body =
            SegmentColor(m_block->IsBeatMixed() ? SegmentColorRole::BeatBody : SegmentColorRole::StandardBody);
        // The body is left unfilled between the silent columns.
        if (m_silentLeft < m_silentRight) {
            dc.FillSolidRect(CRect(m_bodyRect.left, m_bodyRect.top, m_silentLeft, m_bodyRect.bottom), body);
            dc.FillSolidRect(CRect(m_silentRight, m_bodyRect.top, m_bodyRect.right, m_bodyRect.bottom), body);
        } else {
            dc.FillSolidRect(&m_bodyRect, body);
        }
    }
    DrawSelection(dc, context);
    CRect common;
    // Handles are placed even when nothing more is painted, so hit testing always matches this
    // layout.
    if (m_rect.IsRectEmpty() || !IntersectRect(&common, m_rect, context.clipBox) || context.microsecondsPerPixel == 0) {
        LayOutHandles();
        return;
    }
    m_block->TouchPlot(m_plot.get());
    m_position->Draw(context);
    LayOutHandles();
    // The waveform is drawn only across the part of the pane that lies inside the clip box.
    DrawWaveform(dc, std::max(context.clipBox.left, m_rect.left), std::min(context.clipBox.right, m_rect.right));
    DrawOutline(dc);
}

void CSegmentPane::FindSilentColumns()
{
    m_silentLeft = m_silentRight = 0;
    LONGLONG start = 0;
    LONGLONG end = 0;
    LONGLONG source1 = 0;
    // Only primary-track segments that are not tempo-locked are checked; otherwise no columns are
    // left unfilled.
    if (m_bodyRect.IsRectEmpty() || IsTempoLocked() || !m_block->IsPrimaryTrack() ||
        FAILED(m_range->GetStart(&start)) || FAILED(m_range->GetEnd(&end)) || FAILED(m_range->GetTime(1, &source1)))
        return;
    // The track times whose file positions lie before the file's start: a segment's start before
    // its source start (forwards), or its part after the file's start (reversed).
    LONGLONG from = start;
    LONGLONG to = end;
    // Reversed example: start 1,000,000, source1 300,000 leaves 1,300,000 to the end unfilled.
    // Forwards: start 1,000,000, source1 -250,000 leaves 1,000,000 to 1,250,000.
    if (IsReversed())
        from = std::max(start, source1 + start);
    else
        to = std::min(end, start - source1);
    LONGLONG mixFrom = 0;
    LONGLONG mixTo = 0;
    int left = 0;
    int right = 0;
    if (from >= to || FAILED(m_block->TrackToMixTime(m_range.get(), from, &mixFrom)) ||
        FAILED(m_block->TrackToMixTime(m_range.get(), to, &mixTo)) || FAILED(m_block->MixTimeToX(&left, mixFrom)) ||
        FAILED(m_block->MixTimeToX(&right, mixTo)))
        return;
    m_silentLeft = std::max<int>(left, m_bodyRect.left);
    m_silentRight = std::min<int>(right, m_bodyRect.right);
    // A span that clips to nothing resets to no silent columns.
    if (m_silentLeft >= m_silentRight)
        m_silentLeft = m_silentRight = 0;
}

void CSegmentPane::DrawSelection(CDC& dc, const CTimelineDrawContext& context)
{
    m_selectionLeft = m_selectionRight = 0;
    // The selection is shaded only while the view has the focus, has a time range and the
    // selection holds this block's track.
    if (m_bodyRect.IsRectEmpty() || !context.hasFocus || !context.view || !context.selection ||
        !context.view->HasTimeRange() || !context.selection->ContainsTrack(m_block->GetTrackId()))
        return;
    const CSelectionRangePane& range = context.view->GetSelectionRange();
    int left = 0;
    int right = 0;
    // A time outside the window still maps to an x beyond its edge; only one with no x at all fails.
    if (FAILED(m_block->MixTimeToX(&left, range.GetStart())) || FAILED(m_block->MixTimeToX(&right, range.GetEnd())))
        return;
    m_selectionLeft = std::max<int>(left, m_bodyRect.left);
    m_selectionRight = std::min<int>(right, m_bodyRect.right);
    // A range that misses the body resets to no selection.
    if (m_selectionLeft >= m_selectionRight) {
        m_selectionLeft = m_selectionRight = 0;
        return;
    }
    const CRect part(m_selectionLeft, m_bodyRect.top, m_selectionRight, m_bodyRect.bottom);
    dc.FillSolidRect(&part, SegmentColor(SegmentColorRole::Selection));
}

void CSegmentPane::DrawOutline(CDC& dc)
{
    CSolidPen pen(
        dc, SegmentColor(IsShownSelected() ? SegmentColorRole::ActiveOutline : SegmentColorRole::InactiveOutline));
    // Only the right, bottom and left sides are drawn, from the caption's bottom down; the caption
    // bounds the top.
    const int bottom = m_rect.bottom - 1;
    ::MoveToEx(dc, m_rect.right - 1, m_captionRect.bottom, nullptr);
    ::LineTo(dc, m_rect.right - 1, bottom);
    ::LineTo(dc, m_rect.left, bottom);
    ::LineTo(dc, m_rect.left, m_captionRect.bottom - 1);
}

WORD CSegmentPane::GetKind()
{
    return kSegmentCursor;
}

int CSegmentPane::OnMouseDown(UINT, int, int)
{
    return kActionSelectAndMoveCursor;
}

bool CSegmentPane::QueryOwner(ITrackEditItem** owner)
{
    return m_block->QueryOwner(owner);
}

int CSegmentPane::GetEditFlags()
{
    return kSelectSegment;
}

LONG CSegmentPane::GetObjectId()
{
    // -1 for no range or a failed GetId.
    LONG id = -1;
    if (!m_range || FAILED(m_range->GetId(&id)))
        return -1;
    return id;
}

void CSegmentPane::DrawCaptionText(CTimelineDrawContext& context)
{
    CRect common;
    // Drawn only when the caption is non-empty, in the clip box and the scale is nonzero, as in
    // Draw.
    if (!m_captionRect.IsRectEmpty() && IntersectRect(&common, m_captionRect, context.clipBox) &&
        context.microsecondsPerPixel != 0)
        m_position->DrawText(context);
}

bool CSegmentPane::IsDragged(bool* moved) const
{
    *moved = m_dragMode == SegmentDrag::Move;
    // `moved` is true only for a whole-segment move; any drag mode but None counts as dragged.
    return m_dragMode != SegmentDrag::None;
}

void CSegmentPane::EndDrag()
{
    m_dragMode = SegmentDrag::None;
}

bool CSegmentPane::Capture()
{
    SegmentCapture capture;
    ITrackRange* range = m_range.get();
    // Any failed read returns false and leaves the previous capture untouched.
    if (!range || FAILED(range->GetStart(&capture.start)) || FAILED(range->GetEnd(&capture.end)) ||
        FAILED(range->GetTime(1, &capture.source1)) || FAILED(range->GetTime(2, &capture.source2)) ||
        FAILED(m_block->TrackToMixTime(range, capture.start, &capture.mix9)) ||
        FAILED(m_block->TrackToMixTime(range, capture.end, &capture.mix10)))
        return false;
    // Tempo-locked segments take their stored mix times over the converted ones; a failed read
    // keeps the converted value.
    if (IsTempoLocked()) {
        range->GetTime(9, &capture.mix9);
        range->GetTime(10, &capture.mix10);
    }
    // Music times come from the final mix times, after the tempo-locked override.
    m_block->TimeToMusicTime(capture.mix9, capture.musicStart);
    m_block->TimeToMusicTime(capture.mix10, capture.musicEnd);
    m_capture = capture;
    // The block is told only after the new capture is stored.
    m_block->NotifyRangesCaptured();
    return true;
}

void CSegmentPane::BeginStep(SegmentDrag mode)
{
    m_block->BringSegmentToFront(this);
    m_dirty = true;
    m_dragMode = mode;
}

LONGLONG CSegmentPane::EdgeDragTime(int x) const
{
    const bool snap = m_block->IsSnapEnabled();
    // Musical mode maps x to a music time, snaps it, and converts it back to mix time. If that
    // conversion fails, the clock path below is used.
    if (m_displayMode == kMusicalTimeMode) {
        CMusicTime music = m_block->XToMusicTime(x);
        if (snap)
            m_block->GetSnapPositionUnit(music);
        LONGLONG time = 0;
        if (SUCCEEDED(m_block->MusicTimeToTime(music, &time)))
            return time;
    }
    const LONGLONG time = m_block->XToMixTime(x);
    // On the clock axis, snapping goes through the block's SnapTrackTime.
    return snap ? m_block->SnapTrackTime(time) : time;
}

bool CSegmentPane::GetSpeedText(CString& text) const
{
    LONGLONG source1 = 0;
    LONGLONG source2 = 0;
    LONGLONG mix9 = 0;
    LONGLONG mix10 = 0;
    // Equal mix times have no speed: the ratio would divide by zero.
    if (!m_range || FAILED(m_range->GetTime(1, &source1)) || FAILED(m_range->GetTime(2, &source2)) ||
        FAILED(m_range->GetTime(9, &mix9)) || FAILED(m_range->GetTime(10, &mix10)) || mix10 == mix9)
        return false;
    // The absolute source span over the mix span. Example: source 0 to 3,000,000 over mix 0 to
    // 2,000,000 gives 1.5, shown as 150 and as 1.5 times the track's tempo (0 when GetInfo fails).
    const double ratio = static_cast<double>(source2 > source1 ? source2 - source1 : source1 - source2) /
                         static_cast<double>(mix10 - mix9);
    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    if (FAILED(m_block->GetTrack()->GetInfo(&info)))
        info.tempo = 0;
    CString format;
    format.LoadString(IDS_SEGMENT_SPEED);
    text.Format(format, ratio * 100.0, ratio * static_cast<double>(info.tempo));
    return true;
}
