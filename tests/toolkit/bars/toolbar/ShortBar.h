// A toolbar frame whose docked bar is too short for its last buttons, so that its expand button
// shows, for the expand button's behaviour and look tests.
#pragma once

#include "tests/classlib/ui/BarInput.h"
#include "tests/toolkit/bars/toolbar/ToolBarFixture.h"
#include "toolkit/bars/toolbar/ExpButton.h"

#include <windows.h>

inline RECT ScreenRectOf(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return rect;
}

// A docked bar too short for its last `hidden` buttons.
struct ShortBar : ToolBarFrame {
    explicit ShortBar(int hidden, bool customizable = false)
    {
        if (customizable)
            bar->SetCustomizable(TRUE);
        Dock();
        PumpInput(20);
        const int keep = bar->GetButtonCount() - hidden - 1;
        RECT window, client;
        bar->GetWindowRect(&window);
        bar->GetClientRect(&client);
        const int insets = (window.right - window.left) - client.right;
        SetWidth(bar->GetItemRect(keep).right + insets + CUVToolBar::kChevronWidth + 1);
        PumpInput(50);
    }
    ~ShortBar() { MouseTo(POINT{5, 1000}); }
    CUVExpButton* Button() const { return bar->GetExpandButton(); }
};
