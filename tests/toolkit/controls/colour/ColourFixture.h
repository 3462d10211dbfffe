// A never-shown window that records what the colour controls send it: the selector's and popup's
// messages (0x89C4-0x89C9) and the pages' colour message (0x800).
#pragma once

#include "classlib/ui/Wnd.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/colour/ColorPick.h"

#include <vector>

class CRecordingWnd : public CWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message&) const = default;
    };

    CRecordingWnd() { CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr); }
    ~CRecordingWnd() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message >= WM_UV_COLOR_POPUP_FIRST && message <= WM_UV_COLOR_POPUP_LAST) || message == UVM_COLOR_PICKED)
            messages.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Message> messages;
};
