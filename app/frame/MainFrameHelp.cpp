// The main frame's help commands: the help file beside the program, mail to the makers, and the
// webcast's address opened in the system's player.
#include "app/frame/MainFrame.h"

#include "app/document/BstrResult.h"
#include "app/startup/CarrowfoldApp.h"
#include "app/resource.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IPlayer.h"

#include <shellapi.h>

namespace {

// ShellExecute's answers up to this one are failures.
constexpr INT_PTR kShellExecuteFailureLimit = 32;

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
    if (!name.LoadString(IDS_HELP_FILE))
        return;
    // A help file that is not there (or that nothing can show) is said: a command that does
    // nothing visible looks broken.
    const CString path = CCarrowfoldApp::GetProgramFolder() + name;
    const bool present = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    if (present && reinterpret_cast<INT_PTR>(::ShellExecuteW(m_hWnd, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL)) >
                       kShellExecuteFailureLimit)
        return;
    CString format;
    format.LoadString(IDS_HELP_FILE_MISSING);
    CString text;
    text.Format(format, path.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::OnMailComments()
{
    OpenStringWithShell(m_hWnd, IDS_COMMENTS_MAIL);
}

void CMainFrame::OnMailSupport()
{
    OpenStringWithShell(m_hWnd, IDS_SUPPORT_MAIL);
}
