/*
 * Positions, draws, hit-tests and drags one marker's line along a track block, writing the
 * marker's position at each drag step. SetMixTime keeps the pane's mix time and its musical time
 * together. ReadPosition refreshes them from the marker, and Capture stores them when a drag
 * starts. Each DragTo goes through TimeOfX and then MoveTo, which clamps to the pane's limits,
 * writes the marker and lays the pane out again. EndDrag turns a dragged pane that has no marker
 * into a new marker on the track.
 */
#include "app/timeline/marker/SprocketPane.h"

#include <algorithm>

#include "app/resource.h"
#include "app/timeline/panes/SolidPen.h"
#include "app/timeline/TimelineView.h"
#include "app/timeline/marker/MarkerColors.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/marker/SegmentLengthPane.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/ui/Menu.h"

namespace {

// A marker may be dragged up to two minutes beyond either end of its track.
constexpr LONGLONG kDragReach = 120000000;
constexpr int kHalfWidth = 6;
constexpr DWORD kZoomedInBelow = 40000;  // microseconds per pixel
constexpr int kDashLength = 3;
constexpr int kDashStep = 4;
constexpr int kActionDrag = 3;
// Below a second from the dragged time a musical snap is taken.
constexpr LONGLONG kMusicalSnapReach = 1000000;

// Absolute difference of two times, used to test a musical snap against kMusicalSnapReach.
LONGLONG Distance(LONGLONG a, LONGLONG b)
{
    return a > b ? a - b : b - a;
}

}  // namespace

CSprocketPane::CSprocketPane(CTrackBlock* block, ITrackMarker* marker, IUnknown* timeObject, CSegmentLengthPane* group,
                             DWORD style)
    : m_block(block), m_marker(ComPtr<ITrackMarker>::copy(marker)), m_timeObject(ComPtr<IUnknown>::copy(timeObject)),
      m_group(group), m_style(style)
{
    ReadPosition();
    // Limits are set once here from the block's times when the pane is made; SetLimits replaces
    // them.
    m_lowest = m_block->GetStartTime() - kDragReach;
    m_highest = m_block->GetEndTime() + kDragReach;
    // An intro point stays before the first outro point, an outro point after the last intro point.
    const DWORD type = GetMarkerType();
    // Only a range group's kind is used. A pane without a marker takes its side from that kind, so
    // a beat frame in an intro range is held like an intro point.
    const int groupKind = m_group && m_group->IsRange() ? m_group->GetGridKind() : -1;
    ITrackEditItem* track = m_block->GetTrack();
    LONGLONG span = 0;
    LONGLONG mix = 0;
    // An intro point is capped one unit before the first value of the type-2 marker span, in mix
    // time; a failed query or conversion keeps the two-minute cap.
    if ((type == kMarkerTypeIntro || (!m_marker && groupKind == kGridIntro)) && track &&
        SUCCEEDED(track->GetType2MarkerSpan(&span, nullptr)) && SUCCEEDED(ToMixTime(span, &mix)))
        m_highest = mix - 1;
    // An outro point's floor is one unit past the second value of the type-1 marker span, in mix
    // time; on failure the two-minute floor stays.
    if ((type == kMarkerTypeOutro || (!m_marker && groupKind == kGridOutro)) && track &&
        SUCCEEDED(track->GetType1MarkerSpan(nullptr, &span)) && SUCCEEDED(ToMixTime(span, &mix)))
        m_lowest = mix + 1;
}

DWORD CSprocketPane::GetMarkerType() const
{
    DWORD type = 0;
    return m_marker && SUCCEEDED(m_marker->GetType(&type)) ? type : 0;
}

void CSprocketPane::SetMixTime(LONGLONG mixTime)
{
    m_mixTime = mixTime;
    // A failed musical conversion resets the musical time to a default CMusicTime instead of
    // keeping an old one.
    if (FAILED(m_block->TimeToMusicTime(mixTime, m_musicTime)))
        m_musicTime = CMusicTime();
}

void CSprocketPane::ReadPosition()
{
    LONGLONG trackTime = 0;
    LONGLONG mixTime = 0;
    // Without a marker, or when the read or the conversion fails, the pane keeps its current time.
    if (m_marker && SUCCEEDED(m_marker->GetPosition(&trackTime)) && SUCCEEDED(ToMixTime(trackTime, &mixTime)))
        SetMixTime(mixTime);
}

HRESULT CSprocketPane::ToTrackTime(LONGLONG mixTime, LONGLONG* trackTime) const
{
    return m_block->MixToTrackTime(m_timeObject.get(), mixTime, trackTime);
}

HRESULT CSprocketPane::ToMixTime(LONGLONG trackTime, LONGLONG* mixTime) const
{
    return m_block->TrackToMixTime(m_timeObject.get(), trackTime, mixTime);
}

void CSprocketPane::SetLimits(LONGLONG lowest, LONGLONG highest)
{
    m_lowest = lowest;
    m_highest = highest;
}

LONGLONG CSprocketPane::LimitTime(LONGLONG mixTime) const
{
    // If the limits cross, max wins and the result is m_lowest.
    return std::max(m_lowest, std::min(m_highest, mixTime));
}

void CSprocketPane::Capture()
{
    // The marker is read again first, so the captured time is the marker's current position, not
    // the last one drawn.
    ReadPosition();
    m_capturedMixTime = m_mixTime;
    m_capturedMusicTime = m_musicTime;
}

void CSprocketPane::MoveTo(LONGLONG mixTime)
{
    SetMixTime(LimitTime(mixTime));
    LONGLONG trackTime = 0;
    // The marker gets the limited time, converted back through the pane's layer, and is flagged as
    // adjusted by the user; without a marker only the pane moves.
    if (m_marker && SUCCEEDED(ToTrackTime(m_mixTime, &trackTime))) {
        m_marker->SetPosition(trackTime);
        m_marker->SetValue(kMarkerValueUserAdjusted, 1);
    }
    LayOut();
}

bool CSprocketPane::GetX(int* x) const
{
    // Only S_OK counts, so another success code such as S_FALSE is treated as out of view.
    return m_block->MixTimeToX(x, m_mixTime) == S_OK;
}

bool CSprocketPane::KeepsOverSegmentEdge(int x, int) const
{
    // Only the line's own column, the centre of the rectangle, is kept; any other x gives way, and
    // y is not looked at.
    return !m_rect.IsRectEmpty() && x == m_rect.left + m_rect.Width() / 2;
}

void CSprocketPane::LayOut()
{
    int x = 0;
    // A dotted-when-zoomed-in line is hidden at 40,000 microseconds per pixel or more; its empty
    // rectangle means it is neither drawn nor hit.
    const bool hidden = m_style == kSprocketDottedWhenZoomedIn && m_block->GetScale() >= kZoomedInBelow;
    if (hidden || !GetX(&x)) {
        m_rect = CRect();
        return;
    }
    const CRect& row = m_block->GetRect();
    m_rect = CRect(x - kHalfWidth, row.top, x + kHalfWidth, row.bottom);
}

bool CSprocketPane::HitTest(int x, int y, CTimelinePane** pane)
{
    // A never-hit dotted line is still drawn but never takes the mouse.
    if (m_style == kSprocketDottedNeverHit || m_rect.IsRectEmpty() || !PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CSprocketPane::Draw(CTimelineDrawContext& context)
{
    LayOut();
    if (m_rect.IsRectEmpty())
        return;
    DrawLine(*context.dc, m_rect.left + kHalfWidth);
}

// A solid line in the sprocket colour, or 3-pixel dashes every 4 pixels in the beat-frame colour.
void CSprocketPane::DrawLine(CDC& dc, int x)
{
    const bool solid = m_style == kSprocketSolid;
    CSolidPen pen(dc, MarkerColor(solid ? MarkerColorRole::Sprocket : MarkerColorRole::BeatFrame));
    if (solid) {
        ::MoveToEx(dc, x, m_rect.top, nullptr);
        ::LineTo(dc, x, m_rect.bottom);
        return;
    }
    // Each dash is clipped to the row's bottom, so the last dash may be shorter than 3 pixels.
    for (int y = m_rect.top; y < m_rect.bottom; y += kDashStep) {
        ::MoveToEx(dc, x, y, nullptr);
        ::LineTo(dc, x, std::min(y + kDashLength, static_cast<int>(m_rect.bottom)));
    }
}

bool CSprocketPane::GetActionName(CString& text)
{
    const DWORD type = GetMarkerType();
    // Any type other than intro or outro, including none, takes IDS_BEAT_FRAME; the group's length
    // text is appended when it gives one.
    text.LoadString(type == kMarkerTypeIntro   ? IDS_INTRO_SPROCKET
                    : type == kMarkerTypeOutro ? IDS_OUTRO_SPROCKET
                                               : IDS_BEAT_FRAME);
    CString length;
    if (m_group && m_group->GetLengthText(length))
        text += length;
    return true;
}

WORD CSprocketPane::GetKind()
{
    return kCursorSizeWestEast;
}

int CSprocketPane::OnMouseDown(UINT, int, int)
{
    Capture();
    return kActionDrag;
}

bool CSprocketPane::QueryOwner(ITrackEditItem** owner)
{
    return m_block->QueryOwner(owner);
}

bool CSprocketPane::HitTestHover(int x, int y, CTimelinePane** pane)
{
    // Unlike HitTest, hover needs a marker, so a pane being placed shows no hover.
    if (!m_marker || m_rect.IsRectEmpty() || !PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CSprocketPane::ShowMenu(UINT menuId, int screenX, int screenY, CTimelineView* view)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    // Nothing is shown when the menu fails to load or has no first popup; without a view the menu
    // has no owner window.
    if (CMenu* popup = menu.GetSubMenu(0))
        ::TrackPopupMenu(*popup, TPM_RIGHTBUTTON, screenX, screenY, 0, view ? view->GetSafeHwnd() : nullptr, nullptr);
}

bool CSprocketPane::OnContextMenu(int screenX, int screenY, int, int, CTimelineView* view, UINT)
{
    ShowMenu(IDR_TIMELINE_SPROCKET_MENU, screenX, screenY, view);
    return true;
}

int CSprocketPane::GetEditFlags()
{
    return kSelectSprocket;
}

LONG CSprocketPane::GetObjectId()
{
    LONG id = -1;
    // -1 without a marker or when the id cannot be read.
    return m_marker && SUCCEEDED(m_marker->GetId(&id)) ? id : -1;
}

bool CSprocketPane::SnapsWhileDragging()
{
    return m_block->IsSnapEnabled() && m_marker && GetMarkerType() != kMarkerTypeObject;
}

CSprocketPane* CSprocketPane::OtherSprocketOfRange() const
{
    if (!m_group || !m_group->IsRange())
        return nullptr;
    // The first sprocket in the group other than this one is taken as the range's partner.
    for (CSprocketPane* sprocket : m_group->GetSprockets())
        if (sprocket != this)
            return sprocket;
    return nullptr;
}

LONGLONG CSprocketPane::TimeOfX(int x)
{
    const bool snap = SnapsWhileDragging();
    CSprocketPane* other = snap ? OtherSprocketOfRange() : nullptr;
    // In a non-musical display, a snapped drag with a range partner snaps the length from the
    // partner's time; without a partner it snaps the time itself.
    if (m_block->GetDisplayMode() != kMusicalTimeMode) {
        const LONGLONG time = m_block->XToMixTime(x);
        if (!snap)
            return time;
        return other ? m_block->SnapTrackLength(time, other->GetMixTime()) : m_block->SnapTrackTime(time);
    }
    CMusicTime music = m_block->XToMusicTime(x);
    LONGLONG time = 0;
    // A musical time that cannot be converted keeps the pane where it is.
    if (FAILED(m_block->MusicTimeToTime(music, &time)))
        return m_mixTime;
    if (!snap)
        return time;
    if (other) {
        // The musical distance from the range's other point, in whole snap-duration units.
        CMusicTime distance(music.GetTicks() - other->GetMusicTime().GetTicks());
        // The snap call adjusts `distance` in place. The snapped point, the partner's musical time
        // plus that distance, is used only within a second of the unsnapped time; otherwise, or on
        // any failure, SnapTrackTime decides.
        if (SUCCEEDED(m_block->GetSnapDurationUnit(distance))) {
            CMusicTime snapped(other->GetMusicTime().GetTicks() + distance.GetTicks());
            LONGLONG snappedTime = 0;
            if (SUCCEEDED(m_block->MusicTimeToTime(snapped, &snappedTime)) &&
                Distance(snappedTime, time) < kMusicalSnapReach)
                return snappedTime;
        }
    }
    return m_block->SnapTrackTime(time);
}

int CSprocketPane::DragTo(int x, int)
{
    // Each step writes the marker through MoveTo; the result is always 0.
    MoveTo(TimeOfX(x));
    return 0;
}

// A beat frame dragged within a range becomes a new mix point of the range's type where it was
// let go.
void CSprocketPane::EndDrag()
{
    // Only a pane without a marker, in a range, adds a marker, because an existing marker was
    // already written at every step.
    if (m_marker || !m_group || !m_group->IsRange())
        return;
    // Indexed by grid kind 0 to 3, kGridIntro through kGridObject; a kind outside that range adds
    // nothing.
    static constexpr DWORD kTypeOfRange[] = {kMarkerTypeIntro, kMarkerTypeOutro, kMarkerTypeMiddle, kMarkerTypeObject};
    const int kind = m_group->GetGridKind();
    if (ITrackEditItem* track = m_block->GetTrack(); track && kind >= 0 && kind <= kGridObject)
        track->AddMarker(m_mixTime, kTypeOfRange[kind]);
}
