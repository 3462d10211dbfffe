// A frame like the program's main frame for the user-toolbar tests: a menu bar with menu 700, a
// toolbar of resource 300 (commands 101-104, with images) docked at the top, the commands that
// reach the frame recorded. Its menu items stay enabled without handlers, so a test can choose one.
#pragma once

#include "tests/classlib/ui/BarInput.h"
#include "toolkit/bars/docking/DockBar.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/CustomToolBar.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <memory>
#include <vector>

inline constexpr UINT kTestMenu = 700;
inline constexpr UINT kProgramToolBarId = 0xE881;  // inside the user toolbars' range: never made anew

class CUserBarsFrame : public CUVFrameWnd {
public:
    CUserBarsFrame() { m_bAutoMenuEnable = FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == 0)
            commands.push_back(LOWORD(wParam));
        return CUVFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
};

struct UserBarsFrame {
    explicit UserBarsFrame(RECT rect = RECT{60, 80, 660, 480})
    {
        frame = new CUserBarsFrame;
        frame->Create(nullptr, L"user bars", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rect, nullptr, nullptr, 0,
                      nullptr);
        CUVMenuBar& menuBar = frame->GetMenuBar();
        menuBar.CreateEx(frame);
        menuBar.LoadMenuBar(kTestMenu);
        frame->EnableDockingEx(CBRS_ALIGN_ANY, UVDB_KEEP_BAR_BORDERS);
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
        toolBar = std::make_unique<CUVToolBar>();
        toolBar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS,
                          RECT{0, 0, 0, 0}, kProgramToolBarId);
        toolBar->LoadToolBar(300);
        toolBar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(toolBar.get(), AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
    }
    ~UserBarsFrame()
    {
        toolBar.reset();
        if (IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        PumpInput(10);
    }
    UserBarsFrame(const UserBarsFrame&) = delete;
    UserBarsFrame& operator=(const UserBarsFrame&) = delete;

    // A user toolbar made through the session's delegate, as the Toolbars page's New makes one.
    CUVCustomToolBar* NewToolbar(UINT id, const wchar_t* name)
    {
        const UVCreateToolbarDelegate& create = CUVCustomizeSession::GetInstance()->m_createUserToolbar;
        UVUserToolbarRequest request{id, frame, name, nullptr};
        create.function(create.object, &request);
        return static_cast<CUVCustomToolBar*>(request.toolbar);
    }
    void Float(CWnd* toolbar)
    {
        const UVFloatToolbarDelegate& floating = CUVCustomizeSession::GetInstance()->m_floatUserToolbar;
        floating.function(floating.object, frame, toolbar);
    }
    std::vector<CUVCustomToolBar*> UserToolbars() const
    {
        std::vector<CUVCustomToolBar*> bars;
        for (CControlBar* bar : frame->GetControlBars()) {
            if (bar->IsKindOf(RUNTIME_CLASS(CUVCustomToolBar)))
                bars.push_back(static_cast<CUVCustomToolBar*>(bar));
        }
        return bars;
    }

    CUserBarsFrame* frame = nullptr;
    std::unique_ptr<CUVToolBar> toolBar;
};

// The floating frame a bar lies in, or null when it is docked.
inline CFrameWnd* FloatingFrameOf(const CControlBar* bar)
{
    return bar->m_pDockBar && bar->m_pDockBar->m_bFloating ? bar->m_pDockBar->GetParentFrame() : nullptr;
}
