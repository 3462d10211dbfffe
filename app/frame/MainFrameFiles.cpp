// The main frame's rules for what must wait until a performance ends: a new, opened or closed
// playlist or the program's exit would replace or end the mix the audience hears, and the play
// bars stand in for each other while it runs.
#include "app/frame/MainFrame.h"

#include "interfaces/IMixManager.h"

void CMainFrame::OnUpdateNotWhilePerforming(CCmdUI* cmdUI)
{
    cmdUI->Enable(!IsPerforming());
}

void CMainFrame::OnUpdateExportMix(CCmdUI* cmdUI)
{
    int tracks = 0;
    const auto mix = QueryEngine<IMixManager>(IID_IMixManager);
    if (mix && SUCCEEDED(mix->GetTrackCount(&tracks)) && tracks == 0) {
        cmdUI->Enable(FALSE);
        return;
    }
    OnUpdateNotWhilePerforming(cmdUI);
}

// Shown or hidden by the class library's bar command; only its enabled state is the frame's.
void CMainFrame::OnUpdatePlayControlBar(CCmdUI* cmdUI)
{
    OnUpdateControlBarMenu(cmdUI);
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->Enable(!mix->IsPerformanceRunning());
}

void CMainFrame::OnUpdatePerformanceBars(CCmdUI* cmdUI)
{
    OnUpdateControlBarMenu(cmdUI);
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->Enable(mix->IsPerformanceRunning() == TRUE);
}
