// A shown parent for the list box tests: a popup at a fixed place on the screen that records the
// notifications its list sends (WM_COMMAND codes from the list's control id), and real input
// aimed at a list's items.
#pragma once

#include "classlib/ui/ListBox.h"
#include "tests/classlib/ui/BarInput.h"

#include <windows.h>

#include <vector>

namespace listbox_test {

inline constexpr UINT kListId = 400;
inline constexpr RECT kParentPlace{200, 150, 560, 500};
inline constexpr RECT kListPlace{20, 20, 260, 300};  // in the parent's client area

class CRecordingParent : public CWnd {
public:
    std::vector<WORD> codes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kListId && HIWORD(wParam) >= 0x28)
            codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

inline void MakeParent(CRecordingParent& parent)
{
    parent.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW)), L"List parent",
                    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, kParentPlace.left, kParentPlace.top,
                    kParentPlace.right - kParentPlace.left, kParentPlace.bottom - kParentPlace.top, nullptr, nullptr);
    ::SetForegroundWindow(parent.m_hWnd);
    PumpInput(100);
}

// The screen point `dx` pixels right of item `index`'s left edge, at its middle.
inline POINT ItemPoint(const CListBox& list, int index, int dx)
{
    RECT item{};
    list.GetItemRect(index, &item);
    POINT point{item.left + dx, (item.top + item.bottom) / 2};
    ::ClientToScreen(list.m_hWnd, &point);
    return point;
}

inline void PressKey(WORD key)
{
    KeyInput(key, false);
    KeyInput(key, true);
    PumpInput(120);
}

inline void PressWithAlt(WORD key)
{
    KeyInput(VK_MENU, false);
    KeyInput(key, false);
    KeyInput(key, true);
    KeyInput(VK_MENU, true);
    PumpInput(150);
}

}  // namespace listbox_test
