// The main frame's help commands: the help file beside the program, mail to the makers, and the
// webcast's address opened in the system's player.
#include "app/frame/MainFrame.h"

#include "app/document/BstrResult.h"
#include "app/startup/CarrowfoldApp.h"
#include "app/resource.h"
#include "interfaces/IPlayer.h"

#include <shellapi.h>

namespace {

void OpenWithShell(HWND owner, const wchar_t* target)
{
    ::ShellExecuteW(owner, nullptr, target, nullptr, nullptr, SW_SHOWNORMAL);
}

void OpenStringWithShell(HWND owner, UINT stringId)
{
    CString target;
    if (target.LoadString(stringId))
        OpenWithShell(owner, target);
}

}  // namespace

void CMainFrame::OnMonitorWebcast()
{
    const auto player = QueryEngine<IPlayer>(IID_IPlayer);
    BstrResult url;
    if (player && SUCCEEDED(player->GetWebcastUrl(url.put())) && url.length() > 0)
        OpenWithShell(m_hWnd, url.text());
}

void CMainFrame::OnUpdateMonitorWebcast(CCmdUI* cmdUI)
{
    const auto player = QueryEngine<IPlayer>(IID_IPlayer);
    if (!player)
        return;
    BstrResult url;
    cmdUI->Enable(SUCCEEDED(player->GetWebcastUrl(url.put())) && url.length() > 0);
}

void CMainFrame::OnHelpFile()
{
    CString name;
    if (name.LoadString(IDS_HELP_FILE))
        OpenWithShell(m_hWnd, CCarrowfoldApp::GetProgramFolder() + name);
}

void CMainFrame::OnMailComments()
{
    OpenStringWithShell(m_hWnd, IDS_COMMENTS_MAIL);
}

void CMainFrame::OnMailSupport()
{
    OpenStringWithShell(m_hWnd, IDS_SUPPORT_MAIL);
}
