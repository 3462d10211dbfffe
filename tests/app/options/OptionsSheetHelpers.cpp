/*
 * Implements the Options tests' shared helpers. RunOptionsSheet shows COptionsDlgSheet modally
 * while a DialogScript built from the steps acts on the dialogs whose captions the steps name,
 * then restores the current directory. The tab and page helpers read the sheet only through PSM_
 * and TCM_ messages, so a step's callback can use them on the sheet's HWND. OnSheet, ChooseFolder
 * and Steps build the list a run takes. The registry helpers read, write and delete values under
 * the dialog test profile's Settings subkey of HKEY_CURRENT_USER, and ReadNowPlaying copies the
 * play manager's now-playing settings into plain strings.
 */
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
    // Saved before the sheet opens and put back after DoModal returns, whatever folder the steps'
    // file dialogs chose.
    GetCurrentDirectoryW(MAX_PATH, current);
    DialogScript script(std::move(steps));
    script.AllowSameDialog();
    COptionsDlgSheet sheet(engine, nullptr, 0);
    // The script lives for the whole modal loop, so its steps run while this call blocks; it
    // returns only once a step has closed the sheet.
    const INT_PTR result = sheet.DoModal();
    SetCurrentDirectoryW(current);
    // Checked after the sheet has closed: a step left unrun or a wait that timed out fails the
    // test, but the sheet's result is still returned.
    EXPECT_TRUE(script.Done() && !script.TimedOut()) << "the script did not run to its end";
    return result;
}

std::vector<std::wstring> TabCaptions(HWND sheet)
{
    // The sheet's own tab control has one tab per page, e.g. six when the engine offers the Video
    // page.
    const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    std::vector<std::wstring> captions;
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // cchTextMax tells the control this size, so a caption longer than 127 characters comes
        // back cut.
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
    // Switching by index creates the page's dialog at its first showing, so the handle returned
    // can be used at once.
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return CurrentPage(sheet);
}

int CurrentIndex(HWND sheet)
{
    const HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    // Read from the tab control, which gives -1 when no tab is selected.
    return static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
}

DialogStep OnSheet(std::function<void(HWND)> act, DWORD delayMs)
{
    return {kOptionsCaption, std::move(act), delayMs};
}

std::vector<DialogStep> ChooseFolder(const std::wstring& folder)
{
    return {{kFolderBrowserCaption,
             [folder](HWND d) {
                 // OK is posted whether or not the selection succeeded, so the browser still
                 // closes and the script can go on.
                 EXPECT_TRUE(SelectFolder(d, folder))
                     << "the browser did not select " << testing::PrintToString(folder);
                 // Posted rather than sent, so the step returns before the browser leaves its own
                 // modal loop.
                 PostMessageW(d, WM_COMMAND, IDOK, 0);
             },
             300}};
}

std::vector<DialogStep> Steps(std::initializer_list<std::vector<DialogStep>> parts)
{
    std::vector<DialogStep> steps;
    // Parts are appended in the order given; an empty list gives no steps.
    for (const std::vector<DialogStep>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

namespace {

std::wstring SettingsKey()
{
    // Every registry helper here uses this one path under HKEY_CURRENT_USER.
    return std::wstring(kDialogTestProfileKey) + L"\\Settings";
}

}  // namespace

std::optional<DWORD> TestSettingsDword(const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // RRF_RT_REG_DWORD makes a value of another type fail just as a missing one does, so both come
    // back as nullopt.
    if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void WriteTestSettingsDword(const wchar_t* name, DWORD value)
{
    // The status is not looked at, so a failed write shows only as a later read's mismatch.
    RegSetKeyValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name, REG_DWORD, &value, sizeof(value));
}

void DeleteTestSetting(const wchar_t* name)
{
    // The result is discarded, so tests call this to reach the "nothing stored" state whether or
    // not the value exists.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name);
}

bool Visible(HWND dialog, int id)
{
    // An unknown id gives a null handle, which reads as hidden; a control also reads as hidden
    // while its dialog is hidden.
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

bool Enabled(HWND dialog, int id)
{
    // An unknown id also reads as disabled.
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

bool Checked(HWND dialog, int id)
{
    // BST_INDETERMINATE counts as not checked.
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

NowPlaying ReadNowPlaying(IPlayManager* live)
{
    NowPlaying settings;
    BstrResult source;
    BstrResult destination;
    BstrResult logFolder;
    // Each BstrResult receives its string through put(), and text() is assigned into the
    // NowPlaying fields; the call's HRESULT is not looked at.
    live->GetNowPlayingSettings(&settings.page, source.put(), destination.put(), &settings.log, logFolder.put());
    settings.source = source.text();
    settings.destination = destination.text();
    settings.logFolder = logFolder.text();
    return settings;
}
