// A toolkit frame set up as the program's main frame is (menu 600 shown by its menu bar, its own
// window menu removed, toolbar 300 with tooltips, cool menus), loaded with its accelerator table
// while the shortcut manager's switch is on or off, and a per-run profile for what it stores. The
// frame logs the commands it runs.
#pragma once

#include "classlib/ui/CmdUI.h"
#include "tests/classlib/ui/BarInput.h"
#include "tests/toolkit/bars/TestProfile.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"

#include <vector>

namespace keyboard_test {

inline constexpr UINT kFrameMenu = 600;
inline constexpr UINT kToolBar = 300;
inline constexpr UINT kNew = 101;
inline constexpr UINT kOpen = 102;
inline constexpr UINT kPlayFromBeginning = 103;
inline constexpr UINT kStop = 104;

class CKeyboardTestFrame : public CUVFrameWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (id >= kNew && id <= kStop) {
            if (code == CN_UPDATE_COMMAND_UI && extra) {
                static_cast<CCmdUI*>(extra)->Enable(TRUE);
                return TRUE;
            }
            if (code == CN_COMMAND && !info) {
                commands.push_back(id);
                return TRUE;
            }
            if (code == CN_COMMAND)
                return TRUE;
        }
        return CUVFrameWnd::OnCmdMsg(id, code, extra, info);
    }

    std::vector<UINT> commands;
    CUVToolBar toolBar;
};

class KeyboardFrameTest : public TestProfile {
protected:
    void TearDown() override
    {
        if (frame)
            CloseFrame();
        CUVShortcutManager* manager = CUVShortcutManager::GetInstance();
        manager->SetShortcutsOn(FALSE);
        manager->m_excludedCommands.clear();
        manager->m_aliases.clear();
        uvAfxData.m_bShortcutsInToolTips = FALSE;
        uvAfxData.m_bCoolMenus = FALSE;
        TestProfile::TearDown();
    }

    // The frame as the program makes its main frame, shown and active.
    void OpenFrame(BOOL shortcutsOn)
    {
        CUVShortcutManager::GetInstance()->SetShortcutsOn(shortcutsOn);
        frame = new CKeyboardTestFrame;
        ASSERT_TRUE(frame->LoadFrame(kFrameMenu, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
        CUVMenuBar& bar = frame->GetMenuBar();
        ASSERT_TRUE(bar.CreateEx(frame));
        ASSERT_TRUE(bar.LoadMenuBar(kFrameMenu));
        if (HMENU own = ::GetMenu(frame->m_hWnd)) {
            ::SetMenu(frame->m_hWnd, nullptr);
            ::DestroyMenu(own);
        }
        ASSERT_TRUE(frame->toolBar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
        ASSERT_TRUE(frame->toolBar.LoadToolBar(kToolBar));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->toolBar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar);
        frame->DockControlBar(&frame->toolBar);
        frame->InstallCoolMenus(kToolBar);
        ::SetWindowPos(frame->m_hWnd, nullptr, 100, 100, 600, 400, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOW);
        SetForegroundWindow(frame->m_hWnd);
        frame->SetFocus();
        frame->RecalcLayout();
        PumpInput(50);
    }

    // The frame and its helper go, as at the program's end.
    void CloseFrame()
    {
        EndMenu();
        frame->DestroyWindow();
        frame = nullptr;
        PumpInput(20);
    }

    std::wstring SettingsKey() const
    {
        return (CString(L"Software\\") + m_company + L"\\" + kAppName + L"\\Settings").str();
    }

    CKeyboardTestFrame* frame = nullptr;
};

}  // namespace keyboard_test
