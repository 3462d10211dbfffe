#include "app/timeline/tempo/TempoGraph.h"

#include "app/timeline/TimelineColors.h"
#include "app/timeline/panes/TrackList.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "app/timeline/track/TrackBlock.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// The graph's fill starts right of the header column's border.
constexpr int kFillLeft = 102;
constexpr int kTopLineLeft = 101;
// A start or end point keeps this far from the points it may not pass.
constexpr LONGLONG kPointGap = 100;
// The least room between two tempo labels, pixels.
constexpr int kLabelGap = 2;

enum PointSlot { kStartSlot, kEndSlot, kRampInSlot, kRampOutSlot, kSlotCount };

std::optional<PointSlot> SlotOf(DWORD type)
{
    switch (type) {
    case kTempoStartMarker:
        return kStartSlot;
    case kTempoEndMarker:
        return kEndSlot;
    case kTempoRampInMarker:
        return kRampInSlot;
    case kTempoRampOutMarker:
        return kRampOutSlot;
    default:
        return std::nullopt;
    }
}

}  // namespace

CTempoGraph::CTempoGraph() : m_line(TimelineColor(TimelineColorRole::TempoLine), m_lineClip) {}

// The points leave their blocks' lists before the blocks can go.
CTempoGraph::~CTempoGraph() = default;

void CTempoGraph::Clear()
{
    m_points.clear();
}

void CTempoGraph::RemoveBlock(const CTrackBlock* block)
{
    std::erase_if(m_points, [block](const auto& point) { return point->GetBlock() == block; });
}

void CTempoGraph::Rebuild(CTrackList& tracks)
{
    m_points.clear();
    LONGLONG previousRampOut = 0;
    for (int i = 0;; ++i) {
        CTrackBlock* block = nullptr;
        if (!tracks.GetAt(i, &block))
            break;
        AppendTrackPoints(*block, previousRampOut);
    }
}

void CTempoGraph::AppendTrackPoints(CTrackBlock& block, LONGLONG& previousRampOut)
{
    ComPtr<ITrackEditItem> track;
    if (!block.QueryOwner(track.put()) || !track)
        return;
    if (!m_beatMap)
        track.query(IID_IMasterBeatMap, m_beatMap);
    if (track->IsPrimaryTrack() != S_OK)
        return;
    // Only the first marker of each type with a tempo stands for the track; any other is dropped
    // at once.
    std::array<std::unique_ptr<CTempoPoint>, kSlotCount> kept;
    for (int index = 0;; ++index) {
        ComPtr<ITrackMarker> marker;
        if (FAILED(track->GetMarker(index, kTempoMarkerTypes, marker.put())) || !marker)
            break;
        auto point = std::make_unique<CTempoPoint>(marker.get(), &block, this);
        const std::optional<PointSlot> slot = SlotOf(point->GetMarkerType());
        if (point->GetTempo() == 0 || !slot || kept[*slot])
            continue;
        if (*slot == kRampInSlot || *slot == kRampOutSlot)
            point->SetLimits(point->GetMixTime(), point->GetMixTime());
        kept[*slot] = std::move(point);
    }
    const auto timeOf = [&kept](PointSlot slot, LONGLONG fallback) {
        return kept[slot] ? kept[slot]->GetMixTime() : fallback;
    };
    if (CTempoPoint* start = kept[kStartSlot].get()) {
        if (previousRampOut != 0)
            start->SetLimits(previousRampOut + kPointGap, timeOf(kEndSlot, block.GetEndTime()) - kPointGap);
        else
            start->SetLimits(start->GetMixTime(), start->GetMixTime());
    }
    if (CTempoPoint* end = kept[kEndSlot].get()) {
        if (kept[kRampInSlot])
            end->SetLimits(kept[kStartSlot] ? kept[kStartSlot]->GetMixTime() + kPointGap : block.GetStartTime(),
                           kept[kRampInSlot]->GetMixTime() - kPointGap);
        else
            end->SetLimits(block.GetEndTime(), block.GetEndTime());
    }
    for (auto& point : kept)
        if (point)
            m_points.push_back(std::move(point));
    previousRampOut = timeOf(kRampOutSlot, 0);
}

bool CTempoGraph::HitTest(int x, int y, CTimelinePane** pane)
{
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    for (auto it = m_points.rbegin(); it != m_points.rend(); ++it)
        if ((*it)->HitTest(x, y, pane))
            return true;
    *pane = this;
    return true;
}

bool CTempoGraph::HitTestHover(int x, int y, CTimelinePane** pane)
{
    for (const auto& point : m_points)
        if (point->HitTestHover(x, y, pane))
            return true;
    return false;
}

std::optional<CMusicTime> CTempoGraph::MusicTimeOf(LONGLONG time) const
{
    CMusicTime musicTime;
    if (!m_beatMap || FAILED(m_beatMap->TimeToMusicTime(time, &musicTime)))
        return std::nullopt;
    return musicTime;
}

std::optional<int> CTempoGraph::TimeToX(LONGLONG time) const
{
    LONGLONG pixels = 0;
    if (m_geometry.timeDisplayMode == kClockTimeMode) {
        if (m_geometry.microsecondsPerPixel == 0)
            return std::nullopt;
        pixels = (time - m_geometry.leftTime) / static_cast<LONGLONG>(m_geometry.microsecondsPerPixel);
    } else {
        const std::optional<CMusicTime> musicTime = MusicTimeOf(time);
        if (!musicTime)
            return std::nullopt;
        pixels = CMusicTime::DivideRounded(m_geometry.ticksPerPixel,
                                           CMusicTime(musicTime->GetTicks() - m_geometry.leftMusicTime.GetTicks()));
    }
    return static_cast<int>(pixels + m_geometry.content.left);
}

int CTempoGraph::TempoToY(float tempo) const
{
    return ::TempoToY(tempo, m_axis, m_rect.top, m_rect.bottom);
}

std::optional<float> CTempoGraph::YToTempo(int x, int y) const
{
    return ::YToTempo(POINT{x, y}, m_rect, m_axis);
}

CFont& CTempoGraph::GetPointFont(CDC& dc)
{
    if (!m_pointFont.GetSafeHandle()) {
        LOGFONTW logFont{};
        logFont.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
        lstrcpynW(logFont.lfFaceName, L"Arial", LF_FACESIZE);
        m_pointFont.CreateFontIndirect(&logFont);
    }
    return m_pointFont;
}

std::optional<TempoPlace> CTempoGraph::PlaceOf(const CTempoPoint& point) const
{
    const LONGLONG time = point.GetMixTime();
    if (m_geometry.timeDisplayMode == kClockTimeMode) {
        if (time > m_geometry.rightTime)
            return TempoPlace::After;
        return time < m_geometry.leftTime ? TempoPlace::Before : TempoPlace::Within;
    }
    const std::optional<CMusicTime> musicTime = MusicTimeOf(time);
    if (!musicTime)
        return std::nullopt;
    if (CMusicTime::IsGreater(*musicTime, m_geometry.rightMusicTime))
        return TempoPlace::After;
    return CMusicTime::IsGreater(m_geometry.leftMusicTime, *musicTime) ? TempoPlace::Before : TempoPlace::Within;
}

void CTempoGraph::Draw(CTimelineDrawContext& context)
{
    m_geometry = context;
    m_geometry.dc = nullptr;
    // The clock axis's window from the content's own edges, so a partial paint places the points
    // where a full one does.
    m_geometry.leftTime =
        static_cast<LONGLONG>(context.scrolledContent.left) * static_cast<LONGLONG>(context.microsecondsPerPixel);
    m_geometry.rightTime =
        m_geometry.leftTime + static_cast<LONGLONG>(context.content.Width()) * context.microsecondsPerPixel;
    if (m_rect.IsRectEmpty() || !context.dc)
        return;
    CDC& dc = *context.dc;
    m_lineClip = CRect(kFillLeft, m_rect.top, m_rect.right, m_rect.bottom);
    dc.FillSolidRect(&m_lineClip, TimelineColor(TimelineColorRole::TempoGraphBackground));
    {
        CPen edge;
        edge.CreatePen(PS_SOLID, 1, TimelineColor(TimelineColorRole::TempoGraphTopEdge));
        CSelectedObject pen(dc, edge);
        const int oldRop = ::SetROP2(dc, R2_COPYPEN);
        ::MoveToEx(dc, kTopLineLeft, m_rect.top, nullptr);
        ::LineTo(dc, context.content.right, m_rect.top);
        ::SetROP2(dc, oldRop);
    }
    std::vector<TempoAxisPoint> places;
    places.reserve(m_points.size());
    for (const auto& point : m_points)
        if (const std::optional<TempoPlace> place = PlaceOf(*point))
            places.push_back({*place, point->GetTempo()});
    m_axis = ComputeTempoAxis(places);
    m_line.SetColor(TimelineColor(TimelineColorRole::TempoLine));
    m_line.RemoveAll();
    for (const auto& point : m_points) {
        point->LayOut();
        if (point->HasCentre())
            m_line.Add(point->GetCentre());
    }
    m_line.Draw(dc, false);
    // A point at the content's left edge reaches into the header column: the points keep to the
    // graph's fill.
    const CRect fill(kFillLeft, m_rect.top, context.content.right, m_rect.bottom);
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, fill.left, fill.top, fill.right, fill.bottom);
    for (const auto& point : m_points)
        point->Draw(context);
    DrawLabels(dc, fill);
    ::RestoreDC(dc, saved);
}

// A label that `fill` would cut (the mix's first point at the content's left edge, a point at the
// highest tempo at the graph's top, where its box is cut too) moves inside it, below the graph's
// top line, so that it reads whole; none when it is larger than the fill.
std::optional<CRect> CTempoGraph::KeepInside(CRect label, const CRect& fill)
{
    const CRect room(fill.left, fill.top + 1, fill.right, fill.bottom);
    if (label.Width() > room.Width() || label.Height() > room.Height())
        return std::nullopt;
    ::OffsetRect(&label, std::max(0, static_cast<int>(room.left - label.left)),
                 std::max(0, static_cast<int>(room.top - label.top)));
    ::OffsetRect(&label, std::min(0, static_cast<int>(room.right - label.right)),
                 std::min(0, static_cast<int>(room.bottom - label.bottom)));
    return label;
}

// The labels go over every box, so that no box covers part of one. Only whole labels are written,
// kept inside the fill, and from left to right not one that would overlap a label already written. The box still shows
// such a point, and its tooltip and editor its tempo. The labels share one font and colour, set once for all of them:
// selecting a font for each of some hundreds of points costs more than writing their labels.
void CTempoGraph::DrawLabels(CDC& dc, const CRect& fill)
{
    CSelectedObject font(dc, GetPointFont(dc));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(TimelineColor(TimelineColorRole::TempoPointText));
    std::vector<std::pair<CRect, CTempoPoint*>> labels;
    for (const auto& point : m_points) {
        CRect common;
        if (!::IntersectRect(&common, &point->GetRect(), &m_rect))
            continue;
        if (const std::optional<CRect> label = KeepInside(point->MeasureLabel(dc), fill))
            labels.emplace_back(*label, point.get());
    }
    std::stable_sort(labels.begin(), labels.end(),
                     [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
    // The labels written that may still reach the next one: those ending right of its left edge
    // (with the room kept between two labels).
    std::vector<CRect> written;
    const COLORREF fillColor = TimelineColor(TimelineColorRole::TempoPointFill);
    for (const auto& [label, point] : labels) {
        CRect reach = label;
        ::InflateRect(&reach, kLabelGap, 0);
        std::erase_if(written, [&](const CRect& other) { return other.right <= reach.left; });
        CRect common;
        if (std::any_of(written.begin(), written.end(),
                        [&](const CRect& other) { return ::IntersectRect(&common, &other, &reach); }))
            continue;
        // Another box's frame crossing this box's label is hidden under it, so the label reads clean;
        // a label moved inside the fill lies across its own box's frame: it gets the box's colour
        // all under it.
        CRect inside = point->GetRect();
        ::InflateRect(&inside, -1, -1);
        const CRect measured = point->MeasureLabel(dc);
        if (!::EqualRect(&measured, &label))
            dc.FillSolidRect(&label, fillColor);
        else if (::IntersectRect(&common, &inside, &label))
            dc.FillSolidRect(&common, fillColor);
        point->DrawLabel(dc, label);
        written.push_back(label);
    }
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
}
