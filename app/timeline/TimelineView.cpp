#include "app/timeline/TimelineView.h"

#include "app/BrennockDoc.h"
#include "app/UiUpdateHint.h"
#include "app/look/ColorScheme.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/track/TrackBlock.h"
#include "app/timeline/view/TimelineModes.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"

#include <windowsx.h>

namespace {

constexpr wchar_t kSettings[] = L"Settings";

void WriteTimelineFlag(const wchar_t* name, bool value)
{
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileInt(kSettings, name, value ? 1 : 0);
}

}  // namespace

bool ReadTimelineFlag(const wchar_t* name, bool fallback)
{
    CWindowedApp* app = AfxGetWindowedApp();
    if (!app)
        return fallback;
    // A value of another type reads as the default; so does any number but 0 and 1.
    const UINT value = app->GetProfileInt(kSettings, name, fallback ? 1 : 0);
    return value == 0 || value == 1 ? value == 1 : fallback;
}

IMPLEMENT_DYNCREATE(CTimelineView, CTimelineViewBase)

BEGIN_MESSAGE_MAP(CTimelineView, CTimelineViewBase)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(WM_MOUSEWHEEL, &CTimelineView::OnMouseWheel)
ON_MESSAGE(WM_LBUTTONDBLCLK, &CTimelineView::OnLButtonDblClk)
// Timeline editing: the mouse.
ON_MESSAGE(WM_LBUTTONDOWN, &CTimelineView::OnLButtonDown)
ON_MESSAGE(WM_MOUSEMOVE, &CTimelineView::OnMouseMove)
ON_MESSAGE(WM_LBUTTONUP, &CTimelineView::OnLButtonUp)
ON_MESSAGE(WM_KILLFOCUS, &CTimelineView::OnKillFocus)
END_MESSAGE_MAP()

CTimelineView::CTimelineView()
{
    m_inPlaceEdit.SetCommitRoutine([this](CTimelinePane& pane, const CString& text) { CommitInPlaceEdit(pane, text); });
    m_playCursor.SetColors(TimelineColor(TimelineColorRole::PlayCursor), TimelineColor(TimelineColorRole::PlayCursor));
    m_editCursor.SetColors(TimelineColor(TimelineColorRole::EditCursor),
                           TimelineColor(TimelineColorRole::EditCursorHidden));
    m_bFollowPlayPosition = ReadTimelineFlag(kFollowPlayValue, true);
    m_bAutoScroll = m_bFollowPlayPosition;
}

CTimelineView::~CTimelineView() = default;

int CTimelineView::OnCreate(LPCREATESTRUCT cs)
{
    if (CTimelineViewBase::OnCreate(cs) == -1)
        return -1;
    SetTimer(kTimelineTimer, kTimelineTimerMs);
    return 0;
}

void CTimelineView::OnDestroy()
{
    ::KillTimer(m_hWnd, kTimelineTimer);
    // An open edit is kept before its pane goes with the blocks.
    CloseInPlaceEdit();
    // Every block ends its engine edit, as a rebuild's removal does.
    CTrackBlock* block = nullptr;
    while (m_tracks.GetAt(0, &block))
        RemoveBlock(block);
    CTimelineViewBase::OnDestroy();
}

int CTimelineView::GetTimelineMode() const
{
    const auto* modes = dynamic_cast<const ITimelineModes*>(GetParentFrame());
    return modes ? modes->GetTimelineMode() : 0;
}

int CTimelineView::GetDisplayType() const
{
    const auto* modes = dynamic_cast<const ITimelineModes*>(GetParentFrame());
    return modes ? modes->GetDisplayType() : 0;
}

void CTimelineView::SetShowEffects(bool show)
{
    m_bShowEffects = show;
    WriteTimelineFlag(kShowEffectsValue, show);
    RecalcLayout();
}

void CTimelineView::SetShowVuMeters(bool show)
{
    m_bShowVuMeters = show;
    WriteTimelineFlag(kShowVuMetersValue, show);
    RecalcLayout();
}

void CTimelineView::ToggleFollowPlayPosition()
{
    m_bFollowPlayPosition = !m_bFollowPlayPosition;
    WriteTimelineFlag(kFollowPlayValue, m_bFollowPlayPosition);
    m_bAutoScroll = m_bFollowPlayPosition;
    if (m_bFollowPlayPosition)
        m_nResumeCount = kFollowResumeTicks;
}

void CTimelineView::StopFollowing()
{
    if (!m_bFollowPlayPosition)
        return;
    m_bAutoScroll = false;
    m_nResumeCount = 0;
}

bool CTimelineView::IsPerforming() const
{
    const auto mix = Query<IMixManager>(IID_IMixManager);
    return mix && mix->IsPerformanceRunning();
}

void CTimelineView::OnTimer(UINT_PTR id)
{
    if (id != kTimelineTimer)
        return;
    m_editCursor.Tick(this);
    if (m_bFollowPlayPosition && m_nResumeCount < kFollowResumeTicks && ++m_nResumeCount == kFollowResumeTicks)
        m_bAutoScroll = true;
}

// The wheel zooms, never scrolls; small deltas add up to whole steps.
LRESULT CTimelineView::OnMouseWheel(WPARAM wParam, LPARAM)
{
    const int steps = m_zoom.AddWheelDelta(GET_WHEEL_DELTA_WPARAM(wParam));
    for (int i = 0; i < steps; ++i)
        ZoomIn();
    for (int i = 0; i > steps; --i)
        ZoomOut();
    return 0;
}

LRESULT CTimelineView::OnLButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    CloseInPlaceEdit();
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    HitTestPane(x, y)->OnDoubleClick(static_cast<UINT>(wParam), x, y, this);
    return 0;
}

void CTimelineView::OnUpdate(CView*, LPARAM hint, CObject* hintObject)
{
    if (hint == HINT_ENGINE_READY && !m_pEngine) {
        auto* doc = dynamic_cast<CBrennockDoc*>(GetDocument());
        if (!doc || !doc->GetEngine())
            return;
        m_pEngine = ComPtr<IBrennock>::copy(doc->GetEngine());
        m_ruler.SetEngine(m_pEngine.get());
        m_playCursor.SetEngine(m_pEngine.get());
        m_editCursor.SetEngine(m_pEngine.get());
        m_livePosition.SetEngine(m_pEngine.get());
        m_effects.GetContainer().SetEngine(m_pEngine.get());
        m_selectionRange.SetEngine(m_pEngine.get());
        m_selectionRange.SetTrackList(&m_tracks);
        return;
    }
    if (hint == HINT_PLAY_CURSOR_MOVED) {
        LONGLONG position = 0;
        const auto play = Query<IPlayManager>(IID_IPlayManager);
        if (play && SUCCEEDED(play->GetCursorPosition(&position))) {
            StopFollowing();
            if (const std::optional<int64_t> x = TimeToContentX(position))
                EnsureVisible(*x - m_nOrigin, true);
        }
        return;
    }
    if (hint == HINT_ALT_DISPLAY) {
        RebuildTracks(true);
        Invalidate(FALSE);
        return;
    }
    if (hint == HINT_UI_UPDATE) {
        if (const auto* update = dynamic_cast<const CUiUpdateHint*>(hintObject))
            OnEngineUpdate(update->code, update->value);
    }
}

void CTimelineView::OnEngineUpdate(uint32_t code, uint32_t value)
{
    switch (code) {
    case 8:
    case 40:
        RebuildTracks(false);
        ScrollToTime(false, 0);
        RecalcLayout();
        break;
    case 10:
        OnPlayPositionTick();
        break;
    case 11: {
        StopFollowing();
        LONGLONG position = 0;
        const auto play = Query<IPlayManager>(IID_IPlayManager);
        if (play && SUCCEEDED(play->GetCursorPosition(&position))) {
            m_editCursor.SetTime(position, MakeDrawContext(nullptr, CRect()), this);
            if (const std::optional<int64_t> x = TimeToContentX(position))
                EnsureVisible(*x - m_nOrigin, true);
        }
        break;
    }
    case 12:
        if (m_tracks.IsTrackVisible(static_cast<LONG>(value)))
            Invalidate(FALSE);
        break;
    case 13: {
        const auto mix = Query<IMixManager>(IID_IMixManager);
        if (mix && mix->GetShowPerformedTracks() != S_OK) {
            ScrollToTime(false, 0);
            RecalcLayout();
            Invalidate(FALSE);
        }
        break;
    }
    case 14:
        if (m_bFollowPlayPosition) {
            m_bAutoScroll = false;
            m_nResumeCount = kFollowResumeAfterPause;
        }
        break;
    case 16:
        if (m_tracks.ShowsCatalogItem(static_cast<LONG>(value)))
            Invalidate(FALSE);
        break;
    case 17:
        RecalcLayout();
        break;
    default:
        break;
    }
}

void CTimelineView::OnPlayPositionTick()
{
    std::optional<int64_t> target;
    const CTimelineDrawContext geometry = MakeDrawContext(nullptr, CRect());
    if (const auto live = Query<IPlayManager>(IID_IPlayManagerLive)) {
        LONGLONG held = 0;
        if (FAILED(live->GetHeldPosition(&held)))
            held = 0;
        m_livePosition.SetTime(held, geometry, this);
        m_ruler.SetLivePosition(held, geometry, this);
        if (live->IsPerforming() == S_OK)
            target = held;
        if (m_bShowVuMeters && IsPerforming())
            FeedVuMeter(m_vuMeters[1], *live.get());
    }
    if (const auto play = Query<IPlayManager>(IID_IPlayManager)) {
        LONGLONG position = 0;
        if (SUCCEEDED(play->GetPlayPosition(&position)))
            m_playCursor.SetTime(position, geometry, this);
        // The visible rows show the remaining time of a playing track in their headers.
        for (int row = 0; row < m_tracks.GetVisibleCount(); ++row) {
            CTrackBlock* block = nullptr;
            if (m_tracks.GetVisibleAt(row, &block))
                block->RefreshRemaining(this);
        }
        if (play->IsPlaying() == S_OK) {
            target = m_playCursor.GetTime();
            m_bWasPlaying = true;
        } else if (m_bWasPlaying) {
            m_bAutoScroll = false;
            StopFollowing();
            m_bWasPlaying = false;
        }
        if (m_bShowVuMeters)
            FeedVuMeter(m_vuMeters[0], *play.get());
    }
    if (m_bAutoScroll && target) {
        const int64_t scrolled = GetScrollX();
        if (const std::optional<int64_t> x = TimeToContentX(*target))
            EnsureVisible(*x - m_nOrigin, true);
        // The line moved with the content: its rectangle follows before the next paint.
        if (GetScrollX() != scrolled)
            m_playCursor.SetTime(m_playCursor.GetTime(), MakeDrawContext(nullptr, CRect()), this);
    }
}

// The meter shows the stream's output levels at once; a stream without a final mix leaves it as it
// was.
void CTimelineView::FeedVuMeter(CVuMeterPane& meter, IPlayManager& play)
{
    float levels[4] = {};
    if (FAILED(play.GetOutputLevels(&levels[0], &levels[1], &levels[2], &levels[3])))
        return;
    meter.SetLevels(levels[0], levels[1], levels[2], levels[3]);
    meter.Repaint(this);
}

CTimelinePane* CTimelineView::HitTestPane(int x, int y)
{
    CTimelinePane* pane = nullptr;
    if (m_ruler.HitTest(x, y, &pane))
        return pane;
    if (m_selectionRange.HitTest(x, y, &pane) && pane)
        return pane;
    if (m_tempoGraph.HitTest(x, y, &pane) && pane)
        return pane;
    CTrackBlock* block = nullptr;
    if (m_tracks.HitTest(x, y, &block) && block->HitTest(x, y, &pane) && pane)
        return pane;
    return &m_background;
}
