// A flat combo box with an edit field and three items in a popup window of its own.
#pragma once

#include "classlib/ui/Wnd.h"
#include "toolkit/controls/combo/FlatComboBox.h"

struct ComboHost {
    explicit ComboHost(bool visible, POINT at = POINT{300, 300})
    {
        parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW)), L"combo host",
                        WS_POPUP | (visible ? WS_VISIBLE : 0), at.x, at.y, 300, 200, nullptr, nullptr);
        combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, RECT{20, 20, 220, 150},
                     &parent, 200);
        for (const wchar_t* text : {L"abc", L"abd", L"xyz"})
            combo.AddString(text);
        other.CreateEx(0, L"BUTTON", L"other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 120, 80, 24, parent.m_hWnd,
                       nullptr);
    }
    ~ComboHost() { parent.DestroyWindow(); }

    CWnd parent;
    CUVFlatComboBox combo;
    CWnd other;  // somewhere else for the focus to go
};
