// Real input into the test effect's page inside the effect properties dialog: its gain field
// found among the dialog's descendants, typed into by keys.
#pragma once

#include <windows.h>

#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/effects-host/dmo/TestEffect.h"

namespace effectpages {

// The page's gain field, or NULL while the page is not shown.
inline HWND GainField(HWND dialog)
{
    HWND found = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) {
            if (GetDlgCtrlID(child) != kTestEffectPageGainId)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A click into the gain field, its text deleted by keys and `text` typed.
inline void TypeGain(HWND dialog, const std::wstring& text)
{
    BringToFront(dialog);
    ClickControl(GainField(dialog));
    PressKey(VK_END);
    for (int i = 0; i < 8; ++i)
        PressKey(VK_BACK);
    TypeText(text);
}

}  // namespace effectpages
