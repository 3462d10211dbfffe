#include "app/timeline/marker/RangePane.h"

#include <algorithm>
#include <limits>

#include "app/resource.h"
#include "app/timeline/marker/MarkerColors.h"
#include "app/timeline/marker/SprocketPane.h"
#include "app/timeline/track/TrackBlock.h"

namespace {

constexpr int kBandHeight = 7;
constexpr int kActionDrag = 3;

}  // namespace

CRangePane::CRangePane(CTrackBlock* block, int kind) : CSegmentLengthPane(block, kind) {}

CRect CRangePane::GetBand() const
{
    CRect band = m_rect;
    if (m_kind == kGridMiddle)
        return CRect();
    if (m_kind == kGridIntro)
        band.top = std::max(band.top, band.bottom - kBandHeight);
    else
        band.bottom = std::min(band.bottom, band.top + kBandHeight);
    return band;
}

CRect CRangePane::GetDrawnBox() const
{
    if (m_rect.IsRectEmpty() || m_kind == kGridMiddle)
        return CRect();
    if (m_kind == kGridIntro)
        return CRect(m_rect.left, m_rect.bottom - kBandHeight, m_rect.right, m_rect.bottom);
    return CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + kBandHeight);
}

// Only the band grabs the range: the rest of the row belongs to the segments beneath, whose
// handles would otherwise be out of reach wherever a range lies over them.
bool CRangePane::HitTest(int x, int y, CTimelinePane** pane)
{
    const CRect band = GetBand();
    if (band.IsRectEmpty() || !PtInRect(&band, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CRangePane::Draw(CTimelineDrawContext& context)
{
    LayOut();
    if (m_rect.IsRectEmpty() || m_kind == kGridMiddle)
        return;
    CDC& dc = *context.dc;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1,
                  MarkerColor(m_kind == kGridObject ? MarkerColorRole::FourthRange : MarkerColorRole::Sprocket));
    CSelectedObject selected(dc, pen);
    for (int i = 0; i < kBandHeight; ++i) {
        const int y = m_kind == kGridIntro ? m_rect.bottom - 1 - i : m_rect.top + i;
        ::MoveToEx(dc, m_rect.left + i, y, nullptr);
        ::LineTo(dc, m_rect.right - i, y);
    }
}

bool CRangePane::GetActionName(CString& text)
{
    text.Empty();
    if (m_kind == kGridIntro || m_kind == kGridOutro)
        text.LoadString(m_kind == kGridIntro ? IDS_INTRO_RANGE : IDS_OUTRO_RANGE);
    CString length;
    if (GetLengthText(length))
        text += length;
    return !text.IsEmpty();
}

WORD CRangePane::GetKind()
{
    return kCursorSizeWestEast;
}

int CRangePane::OnMouseDown(UINT, int x, int)
{
    m_grabTime = m_block->XToMixTime(x);
    m_grabMusicTime = m_block->XToMusicTime(x);
    for (CSprocketPane* sprocket : m_sprockets)
        sprocket->Capture();
    return kActionDrag;
}

bool CRangePane::QueryOwner(ITrackEditItem** owner)
{
    return m_block->QueryOwner(owner);
}

int CRangePane::DragTo(int x, int)
{
    if (m_sprockets.empty())
        return 0;
    if (m_block->GetDisplayMode() == kMusicalTimeMode)
        DragMusical(x);
    else
        DragLinear(x);
    LayOut();
    return 0;
}

// The shift that keeps every point within its drag limits, each point's position and limits given
// in one measure by `measure` (point, mix time, out; false when it cannot be had: that bound does
// not hold the range).
// The range moves as one: where one point reaches its limit the whole range stops.
template <class Measure>
LONGLONG CRangePane::HoldShift(LONGLONG shift, Measure measure) const
{
    LONGLONG lowest = std::numeric_limits<LONGLONG>::min();
    LONGLONG highest = std::numeric_limits<LONGLONG>::max();
    for (CSprocketPane* sprocket : m_sprockets) {
        LONGLONG own = 0;
        LONGLONG limit = 0;
        if (!measure(*sprocket, sprocket->GetCapturedMixTime(), &own))
            continue;
        if (measure(*sprocket, sprocket->GetLowestTime(), &limit))
            lowest = std::max(lowest, limit - own);
        if (measure(*sprocket, sprocket->GetHighestTime(), &limit))
            highest = std::min(highest, limit - own);
    }
    // Points already beyond their limits leave no room: the range stays.
    if (lowest > highest)
        return 0;
    return std::clamp(shift, lowest, highest);
}

// Every sprocket moves by the track time between the grab and the mouse.
void CRangePane::DragLinear(int x)
{
    CSprocketPane* first = m_sprockets.front();
    LONGLONG grab = 0;
    LONGLONG now = 0;
    if (FAILED(first->ToTrackTime(m_grabTime, &grab)) || FAILED(first->ToTrackTime(m_block->XToMixTime(x), &now)))
        return;
    const LONGLONG shift =
        HoldShift(now - grab, [](const CSprocketPane& sprocket, LONGLONG mixTime, LONGLONG* trackTime) {
            return SUCCEEDED(sprocket.ToTrackTime(mixTime, trackTime));
        });
    const bool snap = m_block->IsSnapEnabled();
    for (CSprocketPane* sprocket : m_sprockets) {
        LONGLONG captured = 0;
        LONGLONG moved = 0;
        if (FAILED(sprocket->ToTrackTime(sprocket->GetCapturedMixTime(), &captured)) ||
            FAILED(sprocket->ToMixTime(captured + shift, &moved)))
            continue;
        // A snap past a limit would shorten the range: the point keeps the unsnapped time there.
        const LONGLONG snapped = snap ? m_block->SnapTrackTime(moved) : moved;
        sprocket->MoveTo(snapped >= sprocket->GetLowestTime() && snapped <= sprocket->GetHighestTime() ? snapped
                                                                                                       : moved);
    }
}

// The earliest sprocket moves by the musical distance of the mouse on the mix's axis; the others
// keep their distance from it in the track's own musical time.
void CRangePane::DragMusical(int x)
{
    const auto earliest = std::min_element(m_sprockets.begin(), m_sprockets.end(), [](auto* a, auto* b) {
        return a->GetCapturedMixTime() < b->GetCapturedMixTime();
    });
    CSprocketPane* lead = *earliest;
    const CMusicTime mouse = m_block->XToMusicTime(x);
    CMusicTime target(lead->GetCapturedMusicTime().GetTicks() + mouse.GetTicks() - m_grabMusicTime.GetTicks());
    LONGLONG time = 0;
    if (FAILED(m_block->MusicTimeToTime(target, &time)))
        return;
    if (m_block->IsSnapEnabled())
        time = m_block->SnapTrackTime(time);
    CMusicTime leadBefore;
    CMusicTime leadAfter;
    if (FAILED(m_block->MixTimeToTrackMusicTime(nullptr, lead->GetCapturedMixTime(), leadBefore)) ||
        FAILED(m_block->MixTimeToTrackMusicTime(nullptr, time, leadAfter)))
        return;
    const LONGLONG wanted = leadAfter.GetTicks() - leadBefore.GetTicks();
    const LONGLONG distance = HoldShift(wanted, [this](const CSprocketPane&, LONGLONG mixTime, LONGLONG* ticks) {
        CMusicTime music;
        if (FAILED(m_block->MixTimeToTrackMusicTime(nullptr, mixTime, music)))
            return false;
        *ticks = music.GetTicks();
        return true;
    });
    for (CSprocketPane* sprocket : m_sprockets) {
        CMusicTime own;
        LONGLONG moved = 0;
        if (sprocket == lead && distance == wanted) {
            lead->MoveTo(time);
            continue;
        }
        if (FAILED(m_block->MixTimeToTrackMusicTime(nullptr, sprocket->GetCapturedMixTime(), own)))
            continue;
        CMusicTime shifted(own.GetTicks() + distance);
        if (SUCCEEDED(m_block->TrackMusicTimeToMixTime(nullptr, shifted, &moved)))
            sprocket->MoveTo(moved);
    }
}

void CRangePane::CancelDrag()
{
    for (CSprocketPane* sprocket : m_sprockets)
        sprocket->CancelDrag();
    LayOut();
}

void CRangePane::OnObjectsCaptured()
{
    for (CSprocketPane* sprocket : m_sprockets)
        sprocket->Capture();
}

// An outro range's points that lay on the moved segment move with it, by the same track time and
// without snapping.
void CRangePane::OnObjectsMoved(LONGLONG delta, LONGLONG start, LONGLONG end)
{
    if (m_kind != kGridOutro)
        return;
    for (CSprocketPane* sprocket : m_sprockets) {
        const LONGLONG before = sprocket->GetCapturedMixTime();
        LONGLONG trackTime = 0;
        LONGLONG moved = 0;
        if (before < start || before > end || FAILED(sprocket->ToTrackTime(before, &trackTime)) ||
            FAILED(sprocket->ToMixTime(trackTime + delta, &moved)))
            continue;
        sprocket->MoveTo(moved);
    }
    LayOut();
}
