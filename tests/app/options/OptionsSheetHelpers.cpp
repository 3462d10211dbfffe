#include "tests/app/options/OptionsSheetHelpers.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/options/OptionsDlgSheet.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/dialogs/DialogTestApp.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

INT_PTR RunOptionsSheet(IUnknown* engine, std::vector<DialogStep> steps)
{
    // The system's file dialogs make the folder of the chosen file the current directory, where the
    // folder browser starts next: a later test's browser would start in a folder since deleted.
    wchar_t current[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, current);
    DialogScript script(std::move(steps));
    script.AllowSameDialog();
    COptionsDlgSheet sheet(engine, nullptr, 0);
    const INT_PTR result = sheet.DoModal();
    SetCurrentDirectoryW(current);
    EXPECT_TRUE(script.Done() && !script.TimedOut()) << "the script did not run to its end";
    return result;
}

std::vector<std::wstring> TabCaptions(HWND sheet)
{
    const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    std::vector<std::wstring> captions;
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = L"";
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        captions.emplace_back(text);
    }
    return captions;
}

HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

HWND ShowPage(HWND sheet, int index)
{
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return CurrentPage(sheet);
}

int CurrentIndex(HWND sheet)
{
    const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    return static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
}

DialogStep OnSheet(std::function<void(HWND)> act, DWORD delayMs)
{
    return {kOptionsCaption, std::move(act), delayMs};
}

namespace {

// Wine's browser selects a folder only when the last-access times of the folders on its path stay
// as its parse saw them: reading each folder once first settles them (a fresh folder is otherwise
// never selected).
void SettleAccessTimes(const std::wstring& folder)
{
    for (size_t end = folder.find(L'\\');; end = folder.find(L'\\', end + 1)) {
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFileW((folder.substr(0, end) + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
        if (end == std::wstring::npos)
            break;
    }
}

// The text of the browser tree's selected item.
std::wstring SelectedTreeText(HWND browser)
{
    const HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    wchar_t text[MAX_PATH] = L"";
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = MAX_PATH;
    if (!item || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return L"";
    return text;
}

}  // namespace

std::vector<DialogStep> ChooseFolder(const std::wstring& folder)
{
    // The browser may still be settling on its first folder when it shows: the selection is set
    // until its tree shows the folder (up to 5 s), the browser's messages handled meanwhile.
    return {{kFolderBrowserCaption,
             [folder](HWND d) {
                 const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
                 for (int attempt = 0; attempt < 50 && SelectedTreeText(d) != leaf; ++attempt) {
                     SettleAccessTimes(folder);
                     SendMessageW(d, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
                     const DWORD until = GetTickCount() + 100;
                     MSG message;
                     while (static_cast<LONG>(until - GetTickCount()) > 0) {
                         while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                             TranslateMessage(&message);
                             DispatchMessageW(&message);
                         }
                         Sleep(10);
                     }
                 }
                 EXPECT_EQ(SelectedTreeText(d), leaf)
                     << "the browser did not select " << testing::PrintToString(folder);
                 PostMessageW(d, WM_COMMAND, IDOK, 0);
             },
             300}};
}

std::vector<DialogStep> Steps(std::initializer_list<std::vector<DialogStep>> parts)
{
    std::vector<DialogStep> steps;
    for (const std::vector<DialogStep>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

namespace {

std::wstring SettingsKey()
{
    return std::wstring(kDialogTestProfileKey) + L"\\Settings";
}

}  // namespace

std::optional<DWORD> TestSettingsDword(const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void WriteTestSettingsDword(const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name, REG_DWORD, &value, sizeof(value));
}

void DeleteTestSetting(const wchar_t* name)
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name);
}

bool Visible(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

NowPlaying ReadNowPlaying(IPlayManager* live)
{
    NowPlaying settings;
    BstrResult source;
    BstrResult destination;
    BstrResult logFolder;
    live->GetNowPlayingSettings(&settings.page, source.put(), destination.put(), &settings.log, logFolder.put());
    settings.source = source.text();
    settings.destination = destination.text();
    settings.logFolder = logFolder.text();
    return settings;
}
