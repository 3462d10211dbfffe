// What the Options tests share: the sheet run modally over an engine object while a dialog script
// drives it, its tabs and pages read from outside, and the dialog tests' "Settings" read back from
// the registry.
#pragma once

#include "tests/support/DialogScript.h"

struct IPlayManager;

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

inline constexpr wchar_t kOptionsCaption[] = L"Options";
inline constexpr wchar_t kFolderBrowserCaption[] = L"Browse for Folder";

// Runs COptionsDlgSheet over `engine` (no parent, first page) with the steps driving it; the
// sheet's result. The script ends done and not timed out, else the test fails.
INT_PTR RunOptionsSheet(IUnknown* engine, std::vector<DialogStep> steps);

std::vector<std::wstring> TabCaptions(HWND sheet);
// The page now shown, and the page at `index` made current as a click on its tab does.
HWND CurrentPage(HWND sheet);
HWND ShowPage(HWND sheet, int index);
// The index of the page now shown.
int CurrentIndex(HWND sheet);

// A step on the sheet, at least `delayMs` after the step before.
DialogStep OnSheet(std::function<void(HWND)> act, DWORD delayMs = 100);
// The folder browser's selection set to `folder` and its OK pressed.
std::vector<DialogStep> ChooseFolder(const std::wstring& folder);
// The steps of the parts one after the other.
std::vector<DialogStep> Steps(std::initializer_list<std::vector<DialogStep>> parts);

// A REG_DWORD of the dialog tests' "Settings", or nothing when missing.
std::optional<DWORD> TestSettingsDword(const wchar_t* name);
void WriteTestSettingsDword(const wchar_t* name, DWORD value);
void DeleteTestSetting(const wchar_t* name);

bool Visible(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
bool Checked(HWND dialog, int id);

// The live play manager's five now-playing settings.
struct NowPlaying {
    BOOL page = FALSE;
    std::wstring source;
    std::wstring destination;
    BOOL log = FALSE;
    std::wstring logFolder;
};
NowPlaying ReadNowPlaying(IPlayManager* live);
