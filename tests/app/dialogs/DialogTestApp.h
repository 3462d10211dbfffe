// The dialog tests' application: its profile lives under a key of its own, and its message boxes
// are recorded and answered OK instead of shown.
#pragma once

#include "classlib/ui/WindowedApp.h"

#include <string>
#include <vector>

class CDialogTestApp : public CWindowedApp {
public:
    CDialogTestApp();
    int DoMessageBox(const wchar_t* prompt, UINT type, UINT helpId) override;
    std::vector<std::wstring> prompts;
};

CDialogTestApp& TheDialogTestApp();

// HKCU\Software\<the tests' key>\<application name>, where the profile values go.
inline constexpr wchar_t kDialogTestProfileKey[] = L"Software\\Carrowfold Dialog Tests\\Carrowfold Dialogs";
