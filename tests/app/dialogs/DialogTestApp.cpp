#include "tests/app/dialogs/DialogTestApp.h"

CDialogTestApp::CDialogTestApp() : CWindowedApp(L"Carrowfold Dialogs")
{
    SetRegistryKey(L"Carrowfold Dialog Tests");
}

int CDialogTestApp::DoMessageBox(const wchar_t* prompt, UINT, UINT)
{
    prompts.emplace_back(prompt);
    return IDOK;
}

CDialogTestApp& TheDialogTestApp()
{
    static CDialogTestApp app;
    return app;
}

namespace {
// Made at load, so that AfxGetApp() is this application from the start.
[[maybe_unused]] CDialogTestApp& g_app = TheDialogTestApp();
}  // namespace
