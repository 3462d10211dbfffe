// A shown top-level window holding a panel, the parent of the controls under test; both record
// the commands they hear, so a test tells the panel's notifications from the top level's menu
// commands.
#pragma once

#include "classlib/ui/Wnd.h"
#include "tests/classlib/ui/BarInput.h"

#include <vector>

class CCommandRecorder : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(wParam);
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<WPARAM> commands;
};

struct BrowseHost {
    BrowseHost()
    {
        top.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW)), L"browse host",
                     WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 200, 200, 400, 200, nullptr, nullptr);
        panel.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE)), L"",
                       WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, top.m_hWnd, nullptr);
        SetForegroundWindow(top.m_hWnd);
        PumpInput(30);
    }
    ~BrowseHost() { top.DestroyWindow(); }

    // A window's rectangle in the panel's coordinates.
    RECT InPanel(HWND window) const
    {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        ::MapWindowPoints(nullptr, panel.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    CCommandRecorder top;
    CCommandRecorder panel;
};
