/*
 * One track's row on the timeline. It owns the panes drawn over the row in several lists, plus a
 * header, and keeps non-owning pointers to the tempo points that register themselves with it. The
 * constructor reads the track's audible range, catalog flags, beat map and plot, then builds the
 * panes. Draw records the view geometry the panes are laid out against and draws the lists in a
 * fixed order, bottom to top. HitTest walks them in its own priority, topmost first within each
 * list. Selection, lookup by object id and drag notices all go through these lists.
 */
#include "app/timeline/track/TrackBlock.h"

#include "app/timeline/panes/SolidPen.h"

#include <algorithm>

#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/TimelineView.h"
#include "app/timeline/header/TrackHeader.h"
#include "app/timeline/marker/LabelMarkerPane.h"
#include "app/timeline/marker/MarkerPanes.h"
#include "app/timeline/marker/SprocketPane.h"
#include "app/timeline/segment/SegmentPane.h"
#include "classlib/ui/Menu.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IMixManager.h"

namespace {

// The header fills the row left of the view's 100-pixel header column.
constexpr int kHeaderRight = 100;
// The inner rectangle leaves the segments' 13-pixel caption band at the top.
constexpr int kCaptionBand = 13;
// The pause line stops four pixels short of the row's top and bottom.
constexpr int kPauseLineInset = 4;
// The action code for a press on the row itself, returned by OnMouseDown.
constexpr int kActionSelectAndMoveCursor = 2;

// An empty box never meets anything, because the intersection is then empty.
bool Meets(const CRect& clip, const CRect& box)
{
    CRect common;
    return ::IntersectRect(&common, &clip, &box) != FALSE;
}

// Children are tried from last to first, so the pane drawn on top answers first and the first hit
// ends the search.
template <class List>
bool HitTestBackwards(const List& list, int x, int y, CTimelinePane** pane)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->HitTest(x, y, pane))
            return true;
    return false;
}

// Hover goes in list order instead, and the first child that answers wins.
template <class List>
bool HitTestHoverInOrder(const List& list, int x, int y, CTimelinePane** pane)
{
    for (const auto& child : list)
        if (child->HitTestHover(x, y, pane))
            return true;
    return false;
}

// Every child, or (`onlyReached`) only those whose drawn box meets the clip box.
template <class List>
void DrawAll(const List& list, CTimelineDrawContext& context, bool onlyReached)
{
    for (const auto& child : list)
        if (!onlyReached || Meets(context.clipBox, child->GetDrawnBox()))
            child->Draw(context);
}

// Children without a drawn box add nothing to the row's box.
template <class List>
void AddDrawnBoxes(const List& list, CRect& box)
{
    for (const auto& child : list) {
        const CRect drawn = child->GetDrawnBox();
        if (!drawn.IsRectEmpty())
            ::UnionRect(&box, &box, &drawn);
    }
}

// &*child yields the pane both for owning lists and for the raw pointers in m_tempoPoints.
template <class List>
bool FindIn(const List& list, LONG objectId, CTimelinePane** pane)
{
    for (const auto& child : list) {
        if (child->GetObjectId() == objectId) {
            *pane = &*child;
            return true;
        }
    }
    return false;
}

}  // namespace

CTrackBlock::CTrackBlock(ITrackEditItem* track, const CString& title, BOOL altDisplay)
    : m_track(ComPtr<ITrackEditItem>::copy(track)), m_title(title), m_altDisplay(altDisplay)
{
    // Without a track the block stays empty, with no panes, header or snapper. HitTest then
    // answers with the block itself.
    if (!m_track)
        return;
    m_track->GetAudibleStart(&m_audibleStart);
    m_track->GetAudibleEnd(&m_audibleEnd);
    // A failed read leaves the flags at 0. PrepareContextMenu reads them to gray Reverse.
    if (const auto mix = QueryTrack<IMixManager>(IID_IMixManager)) {
        if (FAILED(mix->GetTrackCatalogFlags(static_cast<DWORD>(GetTrackId()), &m_catalogFlags)))
            m_catalogFlags = 0;
    }
    // A snapper exists only when the track gives a beat map.
    m_beatMap = QueryTrack<IMasterBeatMap>(IID_IMasterBeatMap);
    if (m_beatMap)
        m_snapper = std::make_unique<CTrackSnapper>(m_beatMap.get(), GetTrackId());
    if (const auto catalog = QueryTrack<ICatalog>(EngineIid::Catalog)) {
        LONG itemId = 0;
        // A plot is asked for only when the item id can be read. A failed lookup resets m_plot to
        // null, so the destructor has nothing to give back.
        if (SUCCEEDED(m_track->GetCatalogItemId(&itemId)) &&
            FAILED(catalog->GetTrackPlot(static_cast<DWORD>(itemId), &m_plot)))
            m_plot = nullptr;
        // Segment panes are built only for a track that gives a catalog.
        AddSegmentPanes(*this);
    }
    // The mix points with their ranges and grids, the labels and the envelopes.
    AddMarkerPanes(*this);
    // The header: play buttons, volume slider and times.
    SetHeader(std::make_unique<CTrackHeader>(this));
}

// Order matters: the catalog is queried through m_track, so the plot goes back to it before the
// track is released.
CTrackBlock::~CTrackBlock()
{
    m_snapper.reset();
    m_segments.clear();
    for (TrackBlockList list :
         {TrackBlockList::Ranges, TrackBlockList::Markers, TrackBlockList::EnvelopeMarkers,
          TrackBlockList::SegmentLengths, TrackBlockList::EnvelopeLines, TrackBlockList::ObjectSprockets})
        ListOf(list).clear();
    if (m_plot) {
        if (const auto catalog = QueryTrack<ICatalog>(EngineIid::Catalog))
            catalog->ReleaseTrackPlot(m_plot);
        m_plot->Release();
    }
    m_track.reset();
    m_header.reset();
    m_beatMap.reset();
}

bool CTrackBlock::HitTest(int x, int y, CTimelinePane** pane)
{
    // A block with an empty row answers no hit at all.
    if (m_rect.IsRectEmpty() || !PtInRect(&m_rect, POINT{x, y}))
        return false;
    // Priority is envelope markers, then ranges, then markers and sprockets, then segments, then
    // the header. Anything left over is the row itself.
    if (HitTestBackwards(m_envelopeMarkers, x, y, pane) || HitTestBackwards(m_ranges, x, y, pane))
        return true;
    // The marker is held in a local so that a segment's edge handle can still take the hit from
    // it. A marker that is no sprocket always keeps it.
    CTimelinePane* marker = nullptr;
    if (HitTestBackwards(m_markers, x, y, &marker) || HitTestBackwards(m_objectSprockets, x, y, &marker)) {
        // A mix point where analysis puts one, on a segment's end, would cover the crop handle
        // there: inside a segment's edge zone the handle wins, the marker keeps its line beyond
        // the segment's own pixels and the rest of its zone.
        const auto* sprocket = dynamic_cast<const CSprocketPane*>(marker);
        if (!sprocket || !HitTestSegmentEdges(x, y, sprocket->KeepsOverSegmentEdge(x, y), pane))
            *pane = marker;
        return true;
    }
    if (HitTestBackwards(m_segments, x, y, pane))
        return true;
    if (m_header && m_header->HitTest(x, y, pane))
        return true;
    *pane = this;
    return true;
}

// Only the topmost segment whose edge handles contain the point counts. For a marker's line, a
// point outside that segment's own rectangle returns false and leaves the hit with the marker,
// without trying other segments.
bool CTrackBlock::HitTestSegmentEdges(int x, int y, bool markerLine, CTimelinePane** pane)
{
    for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it) {
        CTimelinePane* handle = nullptr;
        if (!(*it)->HitTestEdgeHandles(x, y, &handle))
            continue;
        if (markerLine && !PtInRect(&(*it)->GetRect(), POINT{x, y}))
            return false;
        *pane = handle;
        return true;
    }
    return false;
}

// Every value the panes are laid out against. Draw compares it with m_laidOutFor to know whether
// the last layout still holds.
CTrackBlock::LayoutGeometry CTrackBlock::GeometryOf(const CTimelineDrawContext& context) const
{
    return LayoutGeometry{m_rect.left,
                          m_rect.top,
                          m_rect.right,
                          m_rect.bottom,
                          context.content.left,
                          context.content.top,
                          context.content.right,
                          context.content.bottom,
                          context.scrolledContent.left,
                          context.scrolledContent.right,
                          context.microsecondsPerPixel,
                          context.ticksPerPixel.GetTicks(),
                          context.leftMusicTime.GetTicks(),
                          context.rightMusicTime.GetTicks(),
                          context.timeDisplayMode};
}

// A paint lays out and draws what meets its clip box. The panes' layout (their hit areas) is kept
// from the paint that last reached them, which holds while the row and the axis do: any change of
// the track makes a new block, and an edit or a drag repaints the whole row. A paint of the whole
// row, or after the row or the axis changed, lays every pane out again against the whole row,
// whatever part of it reaches the window.
void CTrackBlock::Draw(CTimelineDrawContext& context)
{
    // A row of no height draws nothing and keeps its previous layout.
    if (m_rect.Height() <= 0)
        return;
    const LayoutGeometry geometry = GeometryOf(context);
    const bool laidOut = m_laidOutFor == geometry;
    // When the layout is current and the clip box misses everything drawn last time, there is
    // nothing to paint.
    if (laidOut && !Meets(context.clipBox, m_drawnBox))
        return;
    CRect covered;
    ::IntersectRect(&covered, &context.clipBox, &m_rect);
    // A part of the row (the play line's strip) draws the panes it reaches alone.
    const bool onlyReached = laidOut && !::EqualRect(&covered, &m_rect);
    m_laidOutFor = geometry;
    // A zero scale keeps the last nonzero one, the value DrawPauseLine checks before converting
    // times.
    if (context.microsecondsPerPixel != 0)
        m_scale = context.microsecondsPerPixel;
    // With the scrolled content starting 200 pixels in at 5000 microseconds a pixel, the row's
    // left time is 1000000.
    m_leftTime = static_cast<LONGLONG>(context.scrolledContent.left) * context.microsecondsPerPixel;
    m_ticksPerPixel = context.ticksPerPixel;
    m_leftMusicTime = context.leftMusicTime;
    m_rightMusicTime = context.rightMusicTime;
    m_displayMode = context.timeDisplayMode;
    m_contentLeft = context.content.left;
    m_innerRect = m_rect;
    m_innerRect.top += kCaptionBand;

    // Precondition: context.dc must be set, since it is dereferenced without a check.
    CDC& dc = *context.dc;
    dc.FillSolidRect(&m_rect, TimelineColor(TimelineColorRole::TrackBackground));
    {
        CSolidPen separator(dc, TimelineColor(TimelineColorRole::RowSeparator));
        const int oldRop = ::SetROP2(dc, R2_COPYPEN);
        ::MoveToEx(dc, m_rect.right, m_rect.bottom, nullptr);
        ::LineTo(dc, m_rect.left - 1, m_rect.bottom);
        ::SetROP2(dc, oldRop);
    }
    // The pause line goes down before the panes so that they draw over it.
    if (IsPauseTrack())
        DrawPauseLine(dc);
    // Segments are laid out and measured only in a full layout. A partial paint keeps the previous
    // layout.
    if (!onlyReached)
        MeasureSegmentExtent(context);

    // Lists are drawn bottom to top, so later lists cover earlier ones.
    DrawAll(m_segmentLengths, context, onlyReached);
    DrawAll(m_segments, context, onlyReached);
    DrawAll(m_ranges, context, onlyReached);
    DrawAll(m_markers, context, onlyReached);
    DrawAll(m_objectSprockets, context, onlyReached);
    DrawAll(m_envelopeMarkers, context, onlyReached);
    DrawAll(m_envelopeLines, context, onlyReached);
    // Last but the labels' names and the header: the captions' texts, which the markers' lines
    // would cut. A label's name goes above them: its box is what the user put there to be read.
    for (const auto& segment : m_segments)
        segment->DrawCaptionText(context);
    for (const auto& marker : m_markers)
        if (auto* label = dynamic_cast<CLabelMarkerPane*>(marker.get()))
            label->DrawNameBox(context);
    if (m_header && (!onlyReached || Meets(context.clipBox, m_header->GetDrawnBox())))
        m_header->Draw(context);
    // The drawn box is remeasured only after a full layout. A partial paint keeps the box from the
    // last full one, which is what the early return above compares against.
    if (!onlyReached)
        MeasureDrawnBox();
}

void CTrackBlock::MeasureDrawnBox()
{
    // The separator runs along the row's bottom from its right edge on.
    m_drawnBox = CRect(m_rect.left, m_rect.top, m_rect.right + 1, m_rect.bottom + 1);
    AddDrawnBoxes(m_segmentLengths, m_drawnBox);
    AddDrawnBoxes(m_segments, m_drawnBox);
    AddDrawnBoxes(m_ranges, m_drawnBox);
    AddDrawnBoxes(m_markers, m_drawnBox);
    AddDrawnBoxes(m_objectSprockets, m_drawnBox);
    AddDrawnBoxes(m_envelopeMarkers, m_drawnBox);
    AddDrawnBoxes(m_envelopeLines, m_drawnBox);
    if (m_header) {
        const CRect header = m_header->GetDrawnBox();
        ::UnionRect(&m_drawnBox, &m_drawnBox, &header);
    }
}

// A pause shows as a two-pixel line at its start, at the same x in a full and a partial paint.
void CTrackBlock::DrawPauseLine(CDC& dc)
{
    int x = 0;
    // Nothing is drawn before any paint has set a scale, or when the start time cannot be
    // converted.
    if (m_scale == 0 || FAILED(MixTimeToX(&x, GetStartTime())))
        return;
    CSolidPen pen(dc, TimelineColor(TimelineColorRole::PauseLine));
    const int oldRop = ::SetROP2(dc, R2_COPYPEN);
    for (int column : {x, x + 1}) {
        ::MoveToEx(dc, column, m_rect.top + kPauseLineInset, nullptr);
        ::LineTo(dc, column, m_rect.bottom - kPauseLineInset);
    }
    ::SetROP2(dc, oldRop);
}

void CTrackBlock::MeasureSegmentExtent(const CTimelineDrawContext& context)
{
    // The bounds start inverted, so a row whose segments all have empty rectangles ends with right
    // < left and an empty extent. Segments at 150..300 and 400..520 give 150..520 at the row's
    // height.
    int left = m_innerRect.right;
    int right = m_rect.left;
    for (const auto& segment : m_segments) {
        segment->LayOut(context);
        const CRect& r = segment->GetRect();
        if (r.IsRectEmpty())
            continue;
        left = std::min(left, static_cast<int>(r.left));
        right = std::max(right, static_cast<int>(r.right));
    }
    if (right < left) {
        m_segmentExtent = CRect();
        return;
    }
    m_segmentExtent = m_rect;
    m_segmentExtent.left = left;
    m_segmentExtent.right = right;
}

int CTrackBlock::OnMouseDown(UINT, int, int)
{
    return kActionSelectAndMoveCursor;
}

bool CTrackBlock::QueryOwner(ITrackEditItem** owner)
{
    // The call returns false for a null out pointer or a failed copy.
    return owner && SUCCEEDED(m_track.copy_to(owner));
}

void CTrackBlock::SetRect(int left, int top, int right, int bottom)
{
    CTimelinePane::SetRect(left, top, right, bottom);
    // The header takes the row from its left edge to x = 100. An empty row leaves the header's
    // previous rectangle in place.
    if (!m_rect.IsRectEmpty() && m_header)
        m_header->SetRect(left, top, kHeaderRight, bottom);
}

bool CTrackBlock::HitTestHover(int x, int y, CTimelinePane** pane)
{
    // Envelope markers and markers are asked even outside the row, since their boxes can reach
    // beyond it.
    if (HitTestHoverInOrder(m_envelopeMarkers, x, y, pane) || HitTestHoverInOrder(m_markers, x, y, pane))
        return true;
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

bool CTrackBlock::OnContextMenu(int screenX, int screenY, int, int, CTimelineView* view, UINT flags)
{
    CMenu menu;
    // The call returns true even when the menu cannot be loaded, so the click counts as handled.
    if (!menu.LoadMenu(IDR_TIMELINE_TRACK_MENU))
        return true;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return true;
    PrepareContextMenu(*popup, flags);
    ::TrackPopupMenu(*popup, TPM_RIGHTBUTTON, screenX, screenY, 0, view ? view->GetSafeHwnd() : nullptr, nullptr);
    return true;
}

void CTrackBlock::PrepareContextMenu(CMenu& popup, UINT flags)
{
    auto enable = [&popup](UINT id, bool on) {
        popup.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    auto check = [&popup](UINT id, bool on) {
        popup.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    // Cut is always enabled. Clear follows Copy, and Paste follows its own caller flag.
    enable(ID_EDIT_CUT, true);
    enable(ID_EDIT_COPY, (flags & kMenuCanCopy) != 0);
    enable(ID_EDIT_PASTE, (flags & kMenuCanPaste) != 0);
    enable(ID_EDIT_CLEAR, (flags & kMenuCanCopy) != 0);
    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    // When GetInfo fails, every check below is cleared, and the primary and overlay items are
    // grayed.
    const bool hasInfo = m_track && SUCCEEDED(m_track->GetInfo(&info));
    const bool primary = IsPrimaryTrack();
    enable(ID_PLAYLIST_STANDARD_MIXING, primary);
    enable(ID_PLAYLIST_BEAT_MIXING, primary);
    check(ID_PLAYLIST_STANDARD_MIXING, hasInfo && (info.mixingKind & 1) != 0);
    check(ID_PLAYLIST_BEAT_MIXING, hasInfo && (info.mixingKind & 2) != 0);
    enable(ID_PLAYLIST_PRIMARY_TRACK, hasInfo);
    enable(ID_PLAYLIST_OVERLAY_TRACK, hasInfo);
    check(ID_PLAYLIST_PRIMARY_TRACK, hasInfo && (info.trackType & 0x10000) != 0);
    check(ID_PLAYLIST_OVERLAY_TRACK, hasInfo && (info.trackType & 0x20000) != 0);
    for (UINT id : {ID_TIMELINE_ADD_VOLUME_MARKER, ID_TIMELINE_ADD_TREBLE_MARKER, ID_TIMELINE_ADD_BASS_MARKER,
                    ID_TIMELINE_ADD_LABEL_MARKER, ID_TIMELINE_SPLIT_SEGMENT})
        enable(id, true);
    // A video item cannot be played backwards.
    enable(ID_TIMELINE_REVERSE, (m_catalogFlags & 2) == 0);
    check(ID_SNAP_TO_BEAT, IsSnapEnabled());
    enable(ID_ITEM_PROPERTIES, (flags & kMenuCanEditProperties) != 0);
}

int CTrackBlock::GetEditFlags()
{
    return kSelectTrack;
}

// Append order is draw order, and the reverse of hit-test order.
void CTrackBlock::AddSegment(std::unique_ptr<CTrackSegmentBase> segment)
{
    m_segments.push_back(std::move(segment));
}

void CTrackBlock::AddChild(TrackBlockList list, std::unique_ptr<CTimelinePane> pane)
{
    ListOf(list).push_back(std::move(pane));
}

void CTrackBlock::SetHeader(std::unique_ptr<CTrackHeaderBase> header)
{
    m_header = std::move(header);
    // A header set before the row has a rectangle gets placed later, by SetRect.
    if (m_header && !m_rect.IsRectEmpty())
        m_header->SetRect(m_rect.left, m_rect.top, kHeaderRight, m_rect.bottom);
}

void CTrackBlock::RefreshRemaining(CWnd* view)
{
    if (m_header)
        m_header->RefreshRemaining(view);
}

CTrackBlock::PaneList& CTrackBlock::ListOf(TrackBlockList list)
{
    switch (list) {
    case TrackBlockList::Ranges:
        return m_ranges;
    case TrackBlockList::Markers:
        return m_markers;
    case TrackBlockList::EnvelopeMarkers:
        return m_envelopeMarkers;
    case TrackBlockList::SegmentLengths:
        return m_segmentLengths;
    case TrackBlockList::EnvelopeLines:
        return m_envelopeLines;
    case TrackBlockList::ObjectSprockets:
        break;
    }
    // ObjectSprockets and any value outside the enumeration both fall to m_objectSprockets.
    return m_objectSprockets;
}

bool CTrackBlock::GetSegment(WORD index, CTrackSegmentBase** segment) const
{
    // An index out of range returns false and leaves *segment unchanged.
    if (index >= m_segments.size())
        return false;
    *segment = m_segments[index].get();
    return true;
}

void CTrackBlock::MarkObject(LONG objectId)
{
    MarkObject(objectId, true);
}

void CTrackBlock::UnmarkObject(LONG objectId)
{
    MarkObject(objectId, false);
}

void CTrackBlock::MarkObject(LONG objectId, bool on)
{
    CTimelinePane* pane = nullptr;
    // Only segments and tempo points can be marked. Any other id changes neither a pane nor the
    // count.
    if (!FindIn(m_segments, objectId, &pane) && !FindIn(m_tempoPoints, objectId, &pane))
        return;
    pane->SetSelected(on);
    // The count moves by exactly one per call that finds a pane.
    m_markedCount += on ? 1 : -1;
}

bool CTrackBlock::FindObject(LONG objectId, CTimelinePane** pane) const
{
    // Lists are searched in this order, and the first pane with the id wins.
    return FindIn(m_segments, objectId, pane) || FindIn(m_envelopeMarkers, objectId, pane) ||
           FindIn(m_ranges, objectId, pane) || FindIn(m_markers, objectId, pane) ||
           FindIn(m_segmentLengths, objectId, pane) || FindIn(m_objectSprockets, objectId, pane) ||
           FindIn(m_envelopeLines, objectId, pane) || FindIn(m_tempoPoints, objectId, pane);
}

// Only the range panes are measure grids that act on a segment drag; other panes of the list
// (a test's stand-ins) are passed over.
void CTrackBlock::NotifyRangesCaptured()
{
    for (const auto& range : m_ranges)
        if (auto* grid = dynamic_cast<CMeasureGridBase*>(range.get()))
            grid->OnObjectsCaptured();
}

void CTrackBlock::NotifyRangesMoved(LONGLONG delta, LONGLONG start, LONGLONG end)
{
    for (const auto& range : m_ranges)
        if (auto* grid = dynamic_cast<CMeasureGridBase*>(range.get()))
            grid->OnObjectsMoved(delta, start, end);
}

void CTrackBlock::AddTempoPoint(CTimelinePane* point)
{
    // The block does not own these pointers. Each CTempoPoint adds itself on construction and
    // removes itself on destruction.
    m_tempoPoints.push_back(point);
}

void CTrackBlock::RemoveTempoPoint(CTimelinePane* point)
{
    // std::erase removes every copy of the pointer.
    std::erase(m_tempoPoints, point);
}

// The segment is drawn last; in the engine it is put on top by a tag below every other range's.
void CTrackBlock::BringSegmentToFront(CTrackSegmentBase* segment)
{
    const auto found = std::find_if(m_segments.begin(), m_segments.end(),
                                    [segment](const auto& held) { return held.get() == segment; });
    if (found == m_segments.end())
        return;
    // The segment is swapped with the last one, so the former last segment takes its old place,
    // and the order of the others is otherwise kept.
    std::iter_swap(found, m_segments.end() - 1);
    const LONG id = segment->GetObjectId();
    // The smallest starts at this ceiling, so any other range's readable tag at or below it
    // replaces it.
    DWORD smallest = 0x40000000;
    bool others = false;
    ComPtr<ITrackRange> own;
    // Layers and their ranges are walked until a call fails or yields none. A range whose id
    // cannot be read is passed over.
    for (int i = 0;; ++i) {
        ComPtr<ITrackLayer> layer;
        if (FAILED(m_track->GetLayer(i, layer.put())) || !layer)
            break;
        for (int j = 0;; ++j) {
            ComPtr<ITrackRange> range;
            if (FAILED(layer->GetRange(j, 3, range.put())) || !range)
                break;
            LONG rangeId = 0;
            DWORD tag = 0;
            if (FAILED(range->GetId(&rangeId)))
                continue;
            // The segment's own range is only remembered. Tags are collected from the others
            // alone, and only when they can be read.
            if (rangeId == id) {
                own = range;
            } else if (SUCCEEDED(range->GetTag(&tag))) {
                others = true;
                smallest = std::min(smallest, tag);
            }
        }
    }
    // The segment's tag is set one below the smallest other, so tags of 5 and 9 give it 4. With no
    // other tagged range, nothing is written.
    if (others && own)
        own->SetTag(smallest - 1);
}
