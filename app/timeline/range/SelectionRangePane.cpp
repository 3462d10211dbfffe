/*
 * Keeps a swept stretch of mix time whose two ends live in the handles: SetRange writes both
 * handle times and Reorder reads them back, so start is always the smaller and end the larger, and
 * both push the span to the play manager's loop range. Draw keeps each paint's layout, without its
 * device context, in m_geometry, which XToTime and Locate use for mouse input until the next
 * paint. A handle outside the window gets an empty rectangle, which keeps it from being hit.
 */
#include "app/timeline/range/SelectionRangePane.h"

#include "app/resource.h"
#include "app/timeline/TimelineView.h"
#include "app/timeline/panes/SolidPen.h"
#include "app/timeline/panes/TrackList.h"
#include "app/timeline/ruler/BeatMapConversions.h"
#include "app/timeline/ruler/ViewGeometry.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/Menu.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IPlayManager.h"

#include <algorithm>

namespace {

// A handle's rectangle runs this far either side of its line, so it is hit in a band twelve pixels
// wide centred on the line.
constexpr int kHandleHalfWidth = 6;

// The view's availability flag for Reverse (the others are the track menu's).
constexpr UINT kRangeMenuCanReverse = 16;

}  // namespace

bool CSelectionHandle::HitTest(int x, int y, CTimelinePane** pane)
{
    // PlaceHandle empties the rectangle of a handle it does not draw, so an inactive or off-window
    // handle fails here.
    if (!::PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CSelectionHandle::Draw(CTimelineDrawContext& context)
{
    if (m_rect.IsRectEmpty() || !context.dc)
        return;
    CDC& dc = *context.dc;
    CSolidPen pen(dc, RGB(255, 255, 255));
    const int oldRop = SetROP2(dc, R2_COPYPEN);
    const int x = (m_rect.left + m_rect.right) / 2;
    MoveToEx(dc, x, m_rect.top, nullptr);
    LineTo(dc, x, m_rect.bottom);
    SetROP2(dc, oldRop);
}

bool CSelectionHandle::GetActionName(CString& text)
{
    return text.LoadString(IDS_SELECTION_ADJUSTMENT) != FALSE;
}

int CSelectionHandle::OnMouseDown(UINT, int, int)
{
    return 4;
}

int CSelectionHandle::DragTo(int x, int y)
{
    // The other handle stays fixed, so snapping measures the length from it; Reorder then lets a
    // handle drag past the other, the two ends swapping roles without the handles swapping.
    m_nTime = m_range.XToTime(x, y, m_range.OtherEnd(*this));
    m_range.Reorder();
    return 0;
}

CSelectionRangePane::CSelectionRangePane()
    : m_first(std::make_unique<CSelectionHandle>(*this)), m_second(std::make_unique<CSelectionHandle>(*this))
{}

CSelectionRangePane::~CSelectionRangePane() = default;

bool CSelectionRangePane::HitTest(int x, int y, CTimelinePane** pane)
{
    // The first handle wins where both overlap, as after Begin, when both stand at the same x.
    return m_first->HitTest(x, y, pane) || m_second->HitTest(x, y, pane);
}

bool CSelectionRangePane::HitTestHover(int x, int y, CTimelinePane** pane)
{
    // The body rectangle comes from Draw and is empty while inactive or outside the window, so no
    // hover is reported then.
    if (!::PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CSelectionRangePane::Begin(int64_t time)
{
    m_nAnchor = time;
    SetRange(time, time);
}

void CSelectionRangePane::Extend(int64_t time)
{
    // Anchor at 5 s, sweep at 2 s: start 2 s, end 5 s; sweeping back past 5 s flips them again,
    // since the anchor never moves.
    SetRange(m_nAnchor, time);
}

void CSelectionRangePane::SetRange(int64_t a, int64_t b)
{
    m_nStart = std::min(a, b);
    m_nEnd = std::max(a, b);
    m_first->SetTime(m_nStart);
    m_second->SetTime(m_nEnd);
    PushLoopRange();
}

void CSelectionRangePane::Reorder()
{
    m_nStart = std::min(m_first->GetTime(), m_second->GetTime());
    m_nEnd = std::max(m_first->GetTime(), m_second->GetTime());
    PushLoopRange();
}

int64_t CSelectionRangePane::OtherEnd(const CSelectionHandle& handle) const
{
    return &handle == m_first.get() ? m_second->GetTime() : m_first->GetTime();
}

void CSelectionRangePane::PushLoopRange() const
{
    ComPtr<IPlayManager> play;
    if (m_pEngine && SUCCEEDED(m_pEngine->QueryInterface(IID_IPlayManager, play.put_void())) && play)
        play->UpdateLoopRange(m_nStart, m_nEnd);
}

int64_t CSelectionRangePane::XToTime(int x, int y, int64_t otherEnd) const
{
    const CTimelineDrawContext& g = m_geometry;
    if (g.timeDisplayMode == kClockTimeMode) {
        // E.g. 100 pixels right of the content at 10,000 microseconds per pixel: leftTime plus
        // 1,000,000, kept inside [leftTime, rightTime].
        const int64_t offset = static_cast<int64_t>(x - g.content.left) * static_cast<int64_t>(g.microsecondsPerPixel);
        // A pointer beyond either edge of the content (a sweep goes on outside the view) takes the edge's time.
        const int64_t time = std::clamp<int64_t>(g.leftTime + offset, g.leftTime, g.rightTime);
        CTrackBlock* block = nullptr;
        // The snap belongs to the track block under the pointer, which is handed the other end
        // too.
        if (m_pTracks && m_pTracks->HitTest(x, y, &block) && block->IsSnapEnabled())
            return block->SnapTrackLength(time, otherEnd);
        return time;
    }
    ComPtr<IMasterBeatMap> beats;
    // The musical path works through the master beat map; without one every result is 0.
    if (!m_pEngine || FAILED(m_pEngine->QueryInterface(IID_IMasterBeatMap, beats.put_void())) || !beats)
        return 0;
    CMusicTime music;
    CMusicTime::MultiplyBy(x - g.content.left, g.ticksPerPixel, music);
    music.SetTicks(std::clamp(music.GetTicks() + g.leftMusicTime.GetTicks(), g.leftMusicTime.GetTicks(),
                              g.rightMusicTime.GetTicks()));
    CMusicTime other;
    if (FAILED(beats->TimeToMusicTime(otherEnd, &other)))
        return 0;
    CMusicTime length(music.GetTicks() - other.GetTicks());
    // Only an exact S_OK counts as snapping on; a failure here gives 0, as the conversions do.
    if (beats->IsSnapEnabled() == S_OK && FAILED(beats->GetSnapDurationUnit(&length)))
        return 0;
    CMusicTime result(other.GetTicks() + length.GetTicks());
    LONGLONG time = 0;
    return SUCCEEDED(beats->MusicTimeToTime(&result, &time)) ? time : 0;
}

CSelectionRangePane::Place CSelectionRangePane::Locate(int64_t time) const
{
    const CTimelineDrawContext& g = m_geometry;
    Place place;
    if (g.timeDisplayMode == kClockTimeMode && g.microsecondsPerPixel != 0) {
        // Clock axis only with a nonzero scale; the window's ends count as inside, e.g. time ==
        // rightTime gives side 0 and atRight true.
        place.side = time < g.leftTime ? -1 : time > g.rightTime ? 1 : 0;
        place.atRight = time == g.rightTime;
        place.x = static_cast<int>(g.content.left + ClockOffset(g, time));
        return place;
    }
    const std::optional<CMusicTime> music =
        g.timeDisplayMode == kMusicalTimeMode && g.hasBeatMap ? TimeToMusicTime(m_pEngine, time) : std::nullopt;
    if (!music)
        return place;
    place.side = CMusicTime::IsGreater(g.leftMusicTime, *music)    ? -1
                 : CMusicTime::IsGreater(*music, g.rightMusicTime) ? 1
                                                                   : 0;
    place.atRight = CMusicTime::IsEqual(*music, g.rightMusicTime);
    place.x = static_cast<int>(g.content.left + MusicalOffset(g, *music));
    return place;
}

void CSelectionRangePane::PlaceHandle(CSelectionHandle& handle, CTimelineDrawContext& context)
{
    // An inactive range uses the default Place, whose side is kUnplaced, so its handles get empty
    // rectangles.
    const Place place = IsActive() ? Locate(handle.GetTime()) : Place{};
    if (place.side == 0 && !place.atRight) {
        handle.SetRect(place.x - kHandleHalfWidth, context.content.top, place.x + kHandleHalfWidth,
                       context.content.bottom);
        handle.Draw(context);
    } else {
        handle.SetRect(0, 0, 0, 0);
    }
}

void CSelectionRangePane::Draw(CTimelineDrawContext& context)
{
    m_geometry = context;
    // The context's device context is valid only during this paint, so the kept copy holds none.
    m_geometry.dc = nullptr;
    PlaceHandle(*m_first, context);
    PlaceHandle(*m_second, context);
    m_rect = CRect();
    if (!IsActive())
        return;
    const Place start = Locate(m_nStart);
    const Place end = Locate(m_nEnd);
    // Nothing when either end has no place or the range lies wholly outside the window (start
    // after it, or end before it).
    if (start.side == kUnplaced || end.side == kUnplaced || start.side > 0 || end.side < 0)
        return;
    const CRect& content = context.content;
    // An end outside the window stops at the content's edge: start before the window and end
    // inside gives content.left to end.x.
    m_rect = CRect(start.side == 0 ? start.x : content.left, content.top, end.side == 0 ? end.x : content.right,
                   content.bottom);
}

bool CSelectionRangePane::OnContextMenu(int screenX, int screenY, int, int, CTimelineView* view, UINT flags)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SELECTION_RANGE_MENU))
        return true;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return true;
    // Items are greyed rather than removed, so the menu keeps its layout; Cut shares the copy
    // flag.
    const auto enable = [popup](UINT id, bool on) {
        popup->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(ID_EDIT_CUT, (flags & kMenuCanCopy) != 0);
    enable(ID_EDIT_COPY, (flags & kMenuCanCopy) != 0);
    enable(ID_EDIT_PASTE, (flags & kMenuCanPaste) != 0);
    enable(ID_TIMELINE_REVERSE, (flags & kRangeMenuCanReverse) != 0);
    ::TrackPopupMenu(*popup, TPM_RIGHTBUTTON, screenX, screenY, 0, view ? view->GetSafeHwnd() : nullptr, nullptr);
    return true;
}
