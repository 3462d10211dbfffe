#include "toolkit/bars/frames/FrameHelper.h"

#include "classlib/core/WinApp.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/MDIChildWnd.h"
#include "classlib/ui/MDIFrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/UserToolsList.h"
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"
#include "toolkit/controls/customize/keyboard/ShortcutMenuText.h"
#include "toolkit/controls/customize/sheet/CustomizeSheet.h"

CUVMenuBar* UVFindMenuBar(const CFrameWnd* frame)
{
    CControlBar* bar = frame ? frame->GetControlBar(IDW_UV_MENUBAR) : nullptr;
    return bar && bar->IsKindOf(RUNTIME_CLASS(CUVMenuBar)) ? static_cast<CUVMenuBar*>(bar) : nullptr;
}

// The helper commits the shortcuts and the user tools itself, at its frame's end, while their
// switches are on: nothing is written again at process exit.
CUVFrameHelper::CUVFrameHelper(CFrameWnd* frame) : m_pFrame(frame)
{
    CUVShortcutManager::GetInstance()->SetSaveAtExit(FALSE);
    CUVUserToolsList::GetInstance()->SetSaveAtExit(false);
}

CUVFrameHelper::~CUVFrameHelper()
{
    CUVShortcutManager* shortcuts = CUVShortcutManager::GetInstance();
    if (shortcuts->GetFrame() == m_pFrame) {
        if (shortcuts->IsShortcutsOn())
            shortcuts->CommitChanges(FALSE);
        shortcuts->ReleaseFrame(m_pFrame);
    }
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    if (tools->IsEnabled())
        tools->CommitChanges(false);
    // Bars and buttons removed while the user customised may still be queued: a frame that goes
    // takes them with it, before its own menu bar and cool menu (the members, after this body).
    CUVCustomizeSession::GetInstance()->DeleteQueuedObjects();
}

CUVMenuBar* CUVFrameHelper::MenuBar()
{
    if (m_menuBar.GetSafeHwnd())
        return &m_menuBar;
    CUVMenuBar* found = UVFindMenuBar(m_pFrame);
    return found ? found : &m_menuBar;
}

BOOL CUVFrameHelper::InstallCoolMenus(UINT toolbarId)
{
    uvAfxData.m_bCoolMenus = TRUE;
    if (!m_coolMenu.Install(m_pFrame))
        return FALSE;
    return m_coolMenu.LoadToolbars(&toolbarId, 1);
}

HMENU CUVFrameHelper::GetFrameMenu()
{
    // A child window's menu slot holds its control id, not a menu.
    if (!(m_pFrame->GetStyle() & WS_CHILD)) {
        if (HMENU own = ::GetMenu(m_pFrame->m_hWnd))
            return own;
    }
    const CUVMenuBar* bar = MenuBar();
    if (!bar->GetSafeHwnd() && m_pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        bar = UVFindMenuBar(static_cast<CMDIChildWnd*>(m_pFrame)->GetMDIFrame());
    return bar && bar->GetSafeHwnd() ? bar->GetMenu() : nullptr;
}

BOOL CUVFrameHelper::HideCommand(UINT id)
{
    if (uvAfxData.m_bCoolMenus)
        m_coolMenu.HideCommand(id);
    return MenuBar()->HideCommand(id);
}

BOOL CUVFrameHelper::HideCommands(const UINT* ids, int count)
{
    if (uvAfxData.m_bCoolMenus)
        m_coolMenu.HideCommands(ids, count);
    return MenuBar()->HideCommands(ids, count);
}

BOOL CUVFrameHelper::UseClassWithIcon(CREATESTRUCTW& cs, UINT iconId)
{
    HICON icon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(iconId));
    cs.lpszClass = AfxRegisterWndClass(0, nullptr, nullptr, icon);
    return cs.lpszClass != nullptr;
}

void CUVFrameHelper::RefreshLook()
{
    uvAfxData.LoadColors();
    uvAfxData.LoadSysMetrics();
}

void CUVFrameHelper::SetUpShortcuts()
{
    CUVShortcutManager* shortcuts = CUVShortcutManager::GetInstance();
    // The shortcuts are the main frame's: child frames and later frames leave them alone.
    if (shortcuts->IsShortcutsOn() && !shortcuts->GetFrame() && !(m_pFrame->GetStyle() & WS_CHILD))
        shortcuts->SetUpForFrame(m_pFrame);
}

void CUVFrameHelper::OnInitMenuPopup(HMENU popup, BOOL sysMenu)
{
    if (!sysMenu && CUVShortcutManager::GetInstance()->IsShortcutsOn())
        UVShowShortcutsInMenu(popup);
}

BOOL CUVFrameHelper::TranslateMessage(MSG* msg)
{
    const CUVShortcutManager* shortcuts = CUVShortcutManager::GetInstance();
    if (shortcuts->IsShortcutsOn() && shortcuts->GetFrame() == m_pFrame && m_pFrame->m_hAccelTable &&
        shortcuts->TranslateKeyDown(msg) && TranslateAcceleratorW(m_pFrame->m_hWnd, m_pFrame->m_hAccelTable, msg))
        return TRUE;
    CUVMenuBar* bar = MenuBar();
    return bar->GetSafeHwnd() && bar->TranslateFrameMessage(msg);
}

void CUVFrameHelper::RunCustomizeSheet()
{
    // One sheet at a time. The sheet enables its frame again (its hooks keep the input away), so
    // the frame's own refusal of commands under a modal window does not hold while it runs: a
    // second Customize queued while the first sheet opened would open a second sheet in it.
    if (CUVCustomizeSheet* running = CUVCustomizeSheet::GetRunning()) {
        if (running->m_hWnd)
            ::SetActiveWindow(running->m_hWnd);
        return;
    }
    // An MDI child customises the bars of the frame that holds them.
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrame->GetTopLevelParent());
    CUVCustomizeSheet sheet(frame ? frame : m_pFrame, kUVCustomizePages);
    sheet.DoModal();
}
