// The main frame's video commands: the video pane shown or hidden (185), full screen on and off
// (181, and 236 = Esc to leave it), and the Video Montage Builder (182). All need the video
// montage library behind the engine; without it they are grey.
#include "app/frame/MainFrame.h"

#include "app/video/VideoPreView.h"
#include "app/resource.h"
#include "app/video/VideoMontageDlg.h"
#include "app/video/VideoPlayerAccess.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/WindowedApp.h"

namespace {

constexpr wchar_t kSettings[] = L"Settings";

}  // namespace

BOOL CMainFrame::HasVideoPlayer()
{
    return QueryVideoPlayer(GetEngine()) ? TRUE : FALSE;
}

void CMainFrame::OnVideoPane()
{
    if (!HasVideoPlayer())
        return;
    m_bVideoPaneVisible = !m_bVideoPaneVisible;
    if (m_bVideoPaneVisible)
        m_wndLowerSplitter.ShowColumn();
    else
        m_wndLowerSplitter.HideColumn(1);
    KeepVideoPaneWidth();
    if (CVideoPreView* view = GetVideoPreView())
        view->LayoutVideo();
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileInt(kSettings, kVideoPaneVisible, m_bVideoPaneVisible);
    RecalcLayout();
}

void CMainFrame::OnUpdateVideoPane(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasVideoPlayer());
    cmdUI->SetCheck(m_bVideoPaneVisible ? 1 : 0);
}

void CMainFrame::OnVideoFullScreen()
{
    if (CVideoPreView* view = GetVideoPreView(); view && HasVideoPlayer())
        view->ToggleFullScreen();
}

void CMainFrame::OnUpdateVideoFullScreen(CCmdUI* cmdUI)
{
    CVideoPreView* view = GetVideoPreView();
    cmdUI->Enable(HasVideoPlayer());
    cmdUI->SetCheck(view && view->IsFullScreen() ? 1 : 0);
}

void CMainFrame::ExitFullScreenVideo()
{
    if (CVideoPreView* view = GetVideoPreView())
        view->ExitFullScreen();
}

HWND CMainFrame::GetMontageDialog() const
{
    return m_hwndMontageDlg && ::IsWindow(m_hwndMontageDlg) ? m_hwndMontageDlg : nullptr;
}

void CMainFrame::OnVideoMontage()
{
    if (!HasVideoPlayer())
        return;
    if (HWND open = GetMontageDialog())
        ::DestroyWindow(open);
    m_hwndMontageDlg = nullptr;
    auto* dialog = new CVideoMontageDlg(GetEngine());
    // The object goes with its window; a dialog whose template is in the program's own resources
    // is made whenever a window can be.
    if (!dialog->Create(this))
        return;
    m_hwndMontageDlg = dialog->m_hWnd;
    dialog->ShowWindow(SW_SHOW);
}

void CMainFrame::OnUpdateVideoMontage(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasVideoPlayer());
}

void CMainFrame::CloseVideoWindows()
{
    if (HWND open = GetMontageDialog())
        ::DestroyWindow(open);
    m_hwndMontageDlg = nullptr;
    ExitFullScreenVideo();
}
