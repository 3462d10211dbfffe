#include "app/startup/CarrowfoldApp.h"

#include "app/document/BrennockDoc.h"
#include "app/frame/MainFrame.h"
#include "app/playlistview/PlayListView.h"
#include "app/startup/SingleDocTemplateEx.h"
#include "app/look/ColorScheme.h"
#include "app/startup/SplashWindow.h"
#include "app/ResourceText.h"
#include "app/resource.h"
#include "classlib/ole/OleInit.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/CommandLineInfo.h"
#include "classlib/ui/Menu.h"
#include "classlib/ui/RecentFileList.h"
#include "toolkit/bars/look/GlobalData.h"

#include <objbase.h>

BEGIN_MESSAGE_MAP(CCarrowfoldApp, CWindowedApp)
ON_COMMAND(ID_FILE_NEW, &CCarrowfoldApp::OnFileNew)
ON_COMMAND(ID_APP_EXIT, &CCarrowfoldApp::OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CCarrowfoldApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kSettings[] = L"Settings";
constexpr wchar_t kStartCount[] = L"Application Start Count";
constexpr int kMaxTitleChars = 260;
constexpr WORD kMaxEnumPasses = 10000;
// How long the single-instance search waits for a window's answer: a window that does not answer
// in that time is no running instance of the program (which answers from its message loop at
// once), and must not hold the start up.
constexpr UINT kInstanceAnswerMs = 500;
// Owned by the running instance for as long as it lives (the engine's own mutex comes only with the
// engine, late in the start-up).
constexpr wchar_t kInstanceMutexName[] = L"Carrowfold 5 Program Instance";
// How often a start looks again for an instance that is still starting, and how long at most: a
// start with its engine takes tens of seconds on a loaded machine; one that never answers is hung.
constexpr DWORD kStartingInstanceRetryMs = 100;
constexpr DWORD kStartingInstanceWaitMs = 120000;
// How long the running instance may take to take a file handed to it (it only notes it).
constexpr UINT kHandOverFileMs = 5000;

CCarrowfoldApp& TheApp()
{
    return *static_cast<CCarrowfoldApp*>(AfxGetWindowedApp());
}

}  // namespace

CCarrowfoldApp::CCarrowfoldApp() : m_nInstanceMsg(RegisterWindowMessageW(L"Carrowfold 5 MultiInst communication")) {}

UINT CarrowfoldMessageBoxType(UINT type)
{
    const UINT buttons = type & 0xF;
    const bool plainButtons =
        buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO;
    if ((type & 0xF0) == 0 && plainButtons)
        type |= MB_ICONEXCLAMATION;
    return type;
}

CString ProgramFolderOf(const wchar_t* executablePath)
{
    const CString path = executablePath;
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? CString(L"\\") : path.Left(slash) + L"\\";
}

CString CCarrowfoldApp::GetProgramFolder()
{
    wchar_t path[MAX_PATH + 1] = L"";
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    path[length < MAX_PATH ? length : MAX_PATH] = L'\0';
    return ProgramFolderOf(path);
}

int CCarrowfoldApp::DoMessageBox(const wchar_t* prompt, UINT type, UINT helpId)
{
    CString caption;
    caption.LoadString(IDS_APP_TITLE_WORD);
    return ShowMessageBox(prompt, CarrowfoldMessageBoxType(type), helpId, caption);
}

BOOL CALLBACK CCarrowfoldApp::FindOtherInstance(HWND hwnd, LPARAM)
{
    CCarrowfoldApp& app = TheApp();
    if (hwnd == app.m_hFirstEnumWnd)
        return FALSE;  // a whole pass since the first window
    if (!app.m_hFirstEnumWnd)
        app.m_hFirstEnumWnd = hwnd;
    wchar_t title[kMaxTitleChars + 1] = L"";
    if (GetWindowTextW(hwnd, title, kMaxTitleChars + 1) <= 0)
        return TRUE;
    CString lowerTitle = title;
    lowerTitle.MakeLower();
    CString word;
    word.LoadString(IDS_APP_TITLE_WORD);
    word.MakeLower();
    if (word.IsEmpty() || lowerTitle.Find(word) < 0)
        return TRUE;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(hwnd, app.m_nInstanceMsg, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kInstanceAnswerMs,
                             &answer) ||
        static_cast<UINT>(answer) != app.m_nInstanceMsg)
        return TRUE;
    app.m_bOtherInstanceFound = TRUE;
    app.m_hOtherInstanceWnd = hwnd;
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    return FALSE;
}

BOOL CCarrowfoldApp::SearchOtherInstance()
{
    // A pass that was never stopped ends without having seen its first window again (the list
    // changed meanwhile): enumerate again, at most 10001 passes in all. Once the window remembered
    // first is gone, no pass would come round to it again: the pass just made went through the
    // whole list, and going round thousands more times would hold the start up for seconds.
    while (EnumWindows(&CCarrowfoldApp::FindOtherInstance, 0)) {
        if (!IsWindow(m_hFirstEnumWnd) || ++m_nEnumPasses > kMaxEnumPasses)
            break;
    }
    return m_bOtherInstanceFound;
}

BOOL CCarrowfoldApp::HandOverToOtherInstance(const CString& fileName)
{
    m_instanceMutex.reset(CreateMutexW(nullptr, TRUE, kInstanceMutexName));
    const bool anotherStarted = m_instanceMutex && GetLastError() == ERROR_ALREADY_EXISTS;
    for (;;) {
        const HandOver handOver = TryHandOver(fileName, anotherStarted);
        if (handOver != HandOver::NotReached)
            return handOver == HandOver::Handed;
        // Ending without a word would leave the user waiting for a file that never opens.
        CString question;
        question.Format(LoadText(fileName.IsEmpty() ? IDS_INSTANCE_SILENT : IDS_INSTANCE_SILENT_FILE),
                        fileName.GetString());
        switch (AfxMessageBox(question, MB_CANCELTRYCONTINUE | MB_ICONEXCLAMATION)) {
        case IDTRYAGAIN:
            m_bOtherInstanceFound = FALSE;
            m_hOtherInstanceWnd = nullptr;
            continue;
        case IDCONTINUE:
            return FALSE;
        default:
            return TRUE;
        }
    }
}

CCarrowfoldApp::HandOver CCarrowfoldApp::TryHandOver(const CString& fileName, bool anotherStarted)
{
    m_hFirstEnumWnd = nullptr;
    m_nEnumPasses = 0;
    BOOL found = SearchOtherInstance();
    // An instance between its main window's creation and its message loop does not answer yet. A
    // start that went on would wait without end for the engine that instance holds: this one
    // waits instead for the answer, or for that instance's end (then it is the only one).
    const DWORD start = GetTickCount();
    while (!found && anotherStarted && GetTickCount() - start < kStartingInstanceWaitMs) {
        const DWORD wait = WaitForSingleObject(m_instanceMutex.get(), kStartingInstanceRetryMs);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            return HandOver::Alone;
        m_hFirstEnumWnd = nullptr;
        m_nEnumPasses = 0;
        found = SearchOtherInstance();
    }
    if (!found)
        return anotherStarted ? HandOver::NotReached : HandOver::Alone;
    if (fileName.IsEmpty())
        return HandOver::Handed;
    // The running instance opens the file as File > Open does, once its own work allows: this
    // start waits only for it to take the file.
    COPYDATASTRUCT data{};
    data.dwData = m_nInstanceMsg;
    data.cbData = static_cast<DWORD>((fileName.GetLength() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(fileName.GetString());
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(m_hOtherInstanceWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                             kHandOverFileMs, &answer) ||
        !answer)
        return HandOver::NotReached;
    return HandOver::Handed;
}

BOOL CCarrowfoldApp::InitInstance()
{
    CString name;
    name.LoadString(IDS_APPLICATION_NAME);
    SetAppName(name);
    SetRegistryKey(IDS_REGISTRY_KEY);
    LoadStdProfileSettings(0);
    m_ownedRecentFileList = std::make_unique<CRecentFileList>(0, L"Recent File List", L"File%d", 4, 30);
    m_pRecentFileList = m_ownedRecentFileList.get();
    m_pRecentFileList->ReadList();

    const DWORD comctl = uvAfxData.GetComCtlVersion();
    if (comctl != 0 && HIWORD(comctl) < 5) {
        AfxMessageBox(IDS_COMCTL_TOO_OLD, MB_ICONERROR);
        return FALSE;
    }

    // A playlist named by a relative path is named from the folder the program was started in.
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    MakeFileNameAbsolute(commandLine);
    if (HandOverToOtherInstance(commandLine.m_nShellCommand == CCommandLineInfo::FileOpen ? commandLine.m_strFileName
                                                                                          : CString()))
        return FALSE;

    SetCurrentDirectoryW(GetProgramFolder());
    CoInitialize(nullptr);

    m_bStarted = TRUE;
    const int startCount = static_cast<int>(GetProfileInt(kSettings, kStartCount, 0)) + 1;
    WriteProfileInt(kSettings, kStartCount, startCount);

    if (commandLine.m_nShellCommand != CCommandLineInfo::FileOpen)
        g_bShowSplash = commandLine.m_bShowSplash;

    g_colorScheme.Load(GetProgramFolder());

    if (!AfxOleInit())
        return FALSE;
    m_nCmdShow = SW_HIDE;

    AddDocTemplate(new CSingleDocTemplateEx(IDS_DOC_STRING, IDR_MAINFRAME, RUNTIME_CLASS(CBrennockDoc),
                                            RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CPlayListView)));
    if (!ProcessShellCommand(commandLine))
        return FALSE;
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame)
        return FALSE;
    frame->CompleteStartUp(startCount <= 2);
    return TRUE;
}

void MakeFileNameAbsolute(CCommandLineInfo& info)
{
    if (info.m_nShellCommand != CCommandLineInfo::FileOpen || info.m_strFileName.IsEmpty())
        return;
    const DWORD size = GetFullPathNameW(info.m_strFileName, 0, nullptr, nullptr);
    if (size == 0)
        return;
    CString full;
    const DWORD length = GetFullPathNameW(info.m_strFileName, size, full.GetBuffer(static_cast<int>(size)), nullptr);
    full.ReleaseBuffer(length < size ? static_cast<int>(length) : 0);
    if (!full.IsEmpty())
        info.m_strFileName = full;
}

BOOL CCarrowfoldApp::PreTranslateMessage(MSG* msg)
{
    if (CSplashWindow::PreTranslateAppMessage(msg))
        return TRUE;
    return CWindowedApp::PreTranslateMessage(msg);
}

int CCarrowfoldApp::ExitInstance()
{
    // Only a start that got as far as counting ends cleanly here: a start that handed over to
    // the running instance (or stopped earlier) neither resets the count nor initialised COM.
    if (m_bStarted) {
        WriteProfileInt(kSettings, kStartCount, 0);
        CoUninitialize();
    }
    return CWindowedApp::ExitInstance();
}

void CCarrowfoldApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI)
{
    if (!m_pRecentFileList) {
        cmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(cmdUI);
    if (m_pRecentFileList->GetSize() < 1 || (*m_pRecentFileList)[0].IsEmpty() || !cmdUI->m_pMenu)
        return;
    if (!m_pMainWnd || !m_pMainWnd->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        return;
    // A file opened during a performance would replace the mix that is playing.
    const UINT state = static_cast<CMainFrame*>(m_pMainWnd)->IsPerforming() ? MF_GRAYED : MF_ENABLED;
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id)
        EnableMenuItem(cmdUI->m_pMenu->GetSafeHmenu(), id, MF_BYCOMMAND | state);
}
