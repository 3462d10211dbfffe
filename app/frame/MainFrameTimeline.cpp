// The main frame's timeline commands: zoom, following the play position and the two strips go to
// the timeline view whichever view is active; the axis and the ruler's labels are the frame's
// own values, which the view reads at every use.
#include "app/frame/MainFrame.h"

#include "app/resource.h"
#include "app/timeline/TimelineView.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/WindowedApp.h"

namespace {

constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kDisplayType[] = L"Display Type";

}  // namespace

void CMainFrame::OnTimelineZoomIn()
{
    if (CTimelineView* view = GetTimelineView())
        view->ZoomIn();
}

void CMainFrame::OnTimelineZoomOut()
{
    if (CTimelineView* view = GetTimelineView())
        view->ZoomOut();
}

void CMainFrame::OnTimelineFollowPlay()
{
    if (CTimelineView* view = GetTimelineView())
        view->ToggleFollowPlayPosition();
}

void CMainFrame::OnUpdateTimelineFollowPlay(CCmdUI* cmdUI)
{
    CTimelineView* view = GetTimelineView();
    cmdUI->SetCheck(view && view->IsFollowingPlayPosition() ? 1 : 0);
}

void CMainFrame::OnTimelineShowEffects()
{
    if (CTimelineView* view = GetTimelineView())
        view->SetShowEffects(!view->IsShowingEffects());
}

void CMainFrame::OnUpdateTimelineShowEffects(CCmdUI* cmdUI)
{
    CTimelineView* view = GetTimelineView();
    cmdUI->SetCheck(view && view->IsShowingEffects() ? 1 : 0);
}

void CMainFrame::OnTimelineShowVuMeters()
{
    if (CTimelineView* view = GetTimelineView())
        view->SetShowVuMeters(!view->IsShowingVuMeters());
}

void CMainFrame::OnUpdateTimelineShowVuMeters(CCmdUI* cmdUI)
{
    CTimelineView* view = GetTimelineView();
    cmdUI->SetCheck(view && view->IsShowingVuMeters() ? 1 : 0);
}

void CMainFrame::OnTimelineMode(UINT id)
{
    m_nTimelineMode = id == ID_TIMELINE_MODE_CLOCK ? kClockTimeMode : kMusicalTimeMode;
    if (CTimelineView* view = GetTimelineView())
        view->Invalidate(FALSE);
}

void CMainFrame::OnUpdateTimelineMode(CCmdUI* cmdUI)
{
    const int mode = cmdUI->m_nID == ID_TIMELINE_MODE_CLOCK ? kClockTimeMode : kMusicalTimeMode;
    cmdUI->SetCheck(m_nTimelineMode == mode ? 1 : 0);
}

void CMainFrame::OnTimelineLabels(UINT id)
{
    m_nDisplayType = id == ID_TIMELINE_LABELS_MEASURES ? kMusicalTimeMode : kClockTimeMode;
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileInt(kSettings, kDisplayType, m_nDisplayType);
    if (CTimelineView* view = GetTimelineView())
        view->Invalidate(FALSE);
}

// The tick names the labels the ruler draws: the clock layout draws minutes whatever label choice
// is kept for the musical layout.
void CMainFrame::OnUpdateTimelineLabels(CCmdUI* cmdUI)
{
    const int type = cmdUI->m_nID == ID_TIMELINE_LABELS_MEASURES ? kMusicalTimeMode : kClockTimeMode;
    const int drawn = m_nTimelineMode == kClockTimeMode ? kClockTimeMode : m_nDisplayType;
    cmdUI->SetCheck(drawn == type ? 1 : 0);
}

void CMainFrame::ShowTimelineStripsAsStored()
{
    CTimelineView* view = GetTimelineView();
    if (!view)
        return;
    view->SetShowEffects(ReadTimelineFlag(kShowEffectsValue, false));
    view->SetShowVuMeters(ReadTimelineFlag(kShowVuMetersValue, false));
}
