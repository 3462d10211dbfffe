// The main frame's playback and performance commands: the editing play manager plays the edited
// mix for the user, the live one runs a performance, the mix manager steers the performed mix.
// The engine's yes/no questions answer S_OK for yes; without the engine or the service a command
// does nothing and its update leaves the item as the class library left it.
#include "app/frame/MainFrame.h"

#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"

namespace {

bool IsYes(HRESULT answer)
{
    return answer == S_OK;
}

}  // namespace

void CMainFrame::OnPlayFromCursor()
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        edit->PlayFromCursor();
}

void CMainFrame::OnUpdatePlayFromCursor(CCmdUI* cmdUI)
{
    const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager);
    if (!edit)
        return;
    if (IsYes(edit->IsPlayingNormally())) {
        cmdUI->Enable(TRUE);
        cmdUI->SetCheck(1);
        return;
    }
    cmdUI->Enable(IsYes(edit->CanPlay()));
    cmdUI->SetCheck(0);
}

void CMainFrame::OnPlayFromStart()
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        edit->PlayFromStart();
}

void CMainFrame::OnUpdatePlayFromStart(CCmdUI* cmdUI)
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        cmdUI->Enable(IsYes(edit->CanPlay()));
}

void CMainFrame::OnPause()
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        edit->TogglePause();
}

void CMainFrame::OnUpdatePauseOrStop(CCmdUI* cmdUI)
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        cmdUI->Enable(IsYes(edit->CanPause()));
}

void CMainFrame::OnStop()
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        edit->Stop();
}

// The Play Control bar's Pause button pauses the edited mix and ends a performance as well.
void CMainFrame::OnPauseOrEndPerformance()
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        edit->TogglePause();
    if (const auto live = QueryEngine<IPlayManager>(IID_IPlayManagerLive))
        live->StopPerformance();
}

void CMainFrame::OnUpdatePauseOrEndPerformance(CCmdUI* cmdUI)
{
    UpdateSystemClose();
    const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager);
    if (edit && IsYes(edit->CanPause())) {
        cmdUI->Enable(TRUE);
        return;
    }
    if (const auto live = QueryEngine<IPlayManager>(IID_IPlayManagerLive))
        cmdUI->Enable(IsYes(live->CanStopPerformance()));
}

void CMainFrame::OnSkipNext()
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        edit->SkipToNextTrack();
}

void CMainFrame::OnUpdateSkipNext(CCmdUI* cmdUI)
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        cmdUI->Enable(IsYes(edit->CanSkipToNext()));
}

void CMainFrame::OnSkipPrevious()
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        edit->SkipToPreviousTrack();
}

void CMainFrame::OnUpdateSkipPrevious(CCmdUI* cmdUI)
{
    if (const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager))
        cmdUI->Enable(IsYes(edit->CanSkipToPrevious()));
}

// The space bar toggles the pause of what plays and otherwise plays from the cursor; it leaves a
// performance alone, whose transport belongs to the performance's own buttons.
void CMainFrame::OnSpacebar()
{
    const auto edit = QueryEngine<IPlayManager>(IID_IPlayManager);
    if (!edit || IsYes(edit->IsPerforming()))
        return;
    if (IsYes(edit->IsPlaying()))
        edit->TogglePause();
    else
        edit->PlayFromCursor();
}

void CMainFrame::OnStartPerformance()
{
    if (const auto live = QueryEngine<IPlayManager>(IID_IPlayManagerLive))
        live->StartPerformance();
}

void CMainFrame::OnUpdateStartPerformance(CCmdUI* cmdUI)
{
    UpdateSystemClose();
    const auto live = QueryEngine<IPlayManager>(IID_IPlayManagerLive);
    if (!live)
        return;
    if (IsYes(live->IsPerforming())) {
        cmdUI->Enable(TRUE);
        cmdUI->SetCheck(1);
        return;
    }
    cmdUI->Enable(IsYes(live->CanStartPerformance()));
    cmdUI->SetCheck(0);
}

void CMainFrame::OnStopPerformance()
{
    if (const auto live = QueryEngine<IPlayManager>(IID_IPlayManagerLive))
        live->StopPerformance();
}

void CMainFrame::OnUpdateStopPerformance(CCmdUI* cmdUI)
{
    if (const auto live = QueryEngine<IPlayManager>(IID_IPlayManagerLive))
        cmdUI->Enable(IsYes(live->CanStopPerformance()));
}

void CMainFrame::OnMixIntoNextSong()
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        mix->MixIntoNextTrackNow();
}

void CMainFrame::OnUpdateMixIntoNextSong(CCmdUI* cmdUI)
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->Enable(IsYes(mix->CanMixIntoNextTrack()));
}

void CMainFrame::OnFadeOutSong()
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        mix->FadeOutCurrentTrack();
}

void CMainFrame::OnUpdateFadeOutSong(CCmdUI* cmdUI)
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->Enable(IsYes(mix->CanFadeOutCurrentTrack()));
}

void CMainFrame::OnPauseAfterSong()
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        mix->PauseAfterCurrentTrack();
}

void CMainFrame::OnUpdatePauseAfterSong(CCmdUI* cmdUI)
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->Enable(IsYes(mix->CanPauseAfterCurrentTrack()));
}

void CMainFrame::OnLoopMix()
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        mix->SetLoopEnabled(!IsYes(mix->IsLoopEnabled()));
}

void CMainFrame::OnUpdateLoopMix(CCmdUI* cmdUI)
{
    if (const auto mix = QueryEngine<IMixManager>(IID_IMixManager))
        cmdUI->SetCheck(IsYes(mix->IsLoopEnabled()) ? 1 : 0);
}

// Closing the frame would shut the engine down under the audience. Hidden bars are not updated, so
// the item is kept in step by the update of a button on each of the bars that take turns: Perform
// on the Performing bar, Pause on Play Control (which stays while a performance runs on one device,
// where no pending stream brings the Performing bar), and by the play bars' swap at a
// performance's start and end: otherwise a performance that ended with its bar hidden would leave
// the frame without its Close.
void CMainFrame::UpdateSystemClose()
{
    if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE))
        ::EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (IsPerforming() ? MF_GRAYED : MF_ENABLED));
}

LRESULT CMainFrame::OnSysCommand(WPARAM command, LPARAM)
{
    if ((command & 0xFFF0) == SC_CLOSE) {
        HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
        if (system && (::GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED))
            return 0;
    }
    return Default();
}
