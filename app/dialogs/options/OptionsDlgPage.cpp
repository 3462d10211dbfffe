#include "app/dialogs/options/OptionsDlgPage.h"

#include "classlib/ui/WindowedApp.h"

namespace {

constexpr wchar_t kSettings[] = L"Settings";

}  // namespace

CString COptionsDlgPage::ItemText(int id) const
{
    CString text;
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return text;
}

int ReadSettingsInt(const wchar_t* entry, int fallback)
{
    CWindowedApp* app = AfxGetWindowedApp();
    return app ? static_cast<int>(app->GetProfileInt(kSettings, entry, fallback)) : fallback;
}

void WriteSettingsInt(const wchar_t* entry, int value)
{
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileInt(kSettings, entry, value);
}

CString ReadSettingsString(const wchar_t* entry)
{
    CWindowedApp* app = AfxGetWindowedApp();
    return app ? app->GetProfileString(kSettings, entry) : CString();
}
