/*
 * Runs a list of dialog steps from a thread timer whose callback reaches the live script through
 * one global pointer. Each tick first records the captions of the thread's visible dialogs, then
 * acts on at most one dialog for the current step. The free helpers find the dialogs, read text,
 * and drive the file dialog and the folder browser.
 */
#include "tests/support/DialogScript.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>

namespace {

// Only one script can receive ticks at a time: constructing a second one takes over the callbacks,
// and destroying either clears the pointer.
DialogScript* g_script = nullptr;
constexpr DWORD kStepTimeoutMs = 10000;

}  // namespace

DialogScript::DialogScript(std::vector<DialogStep> steps) : m_steps(std::move(steps)), m_stepStart(GetTickCount())
{
    g_script = this;
    // A timer with no window belongs to the thread, so its callback is dispatched by whichever
    // message loop runs, a dialog's modal loop included.
    m_timer = SetTimer(nullptr, 0, 15, &DialogScript::OnTimer);
}

DialogScript::~DialogScript()
{
    KillTimer(nullptr, m_timer);
    g_script = nullptr;
}

bool DialogScript::SawCaption(const std::wstring& caption) const
{
    return std::find(m_seen.begin(), m_seen.end(), caption) != m_seen.end();
}

void CALLBACK DialogScript::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_script)
        g_script->Tick();
}

void DialogScript::Tick()
{
    const std::vector<HWND> dialogs = ThreadDialogs();
    for (HWND dialog : dialogs) {
        const std::wstring caption = Caption(dialog);
        if (!SawCaption(caption))
            m_seen.push_back(caption);
    }
    if (Done())
        return;
    const DialogStep& step = m_steps[m_next];
    // The unsigned subtraction stays right when GetTickCount wraps around.
    if (GetTickCount() - m_stepStart < step.delayMs)
        return;
    for (HWND dialog : dialogs) {
        if ((dialog == m_lastActedOn && !m_allowSameDialog) || !IsWindowEnabled(dialog) ||
            Caption(dialog) != step.caption)
            continue;
        const auto act = step.act;
        // The script advances before act runs because act may start a modal loop in which the
        // timer calls Tick again, and that call must look for the next step.
        ++m_next;
        m_stepStart = GetTickCount();
        m_lastActedOn = dialog;
        act(dialog);
        return;
    }
    // The timeout counts from the start of the step, so the step's delay is added to the limit.
    if (GetTickCount() - m_stepStart > kStepTimeoutMs + step.delayMs) {
        m_timedOut = true;
        // Marking the script done stops every later step once the dialogs are cancelled.
        m_next = m_steps.size();
        for (HWND dialog : dialogs)
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

std::vector<HWND> ThreadDialogs()
{
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            // Longer class names are cut to 15 characters, and such names never match the
            // 6-character dialog class.
            wchar_t className[16] = L"";
            GetClassNameW(window, className, 16);
            if (IsWindowVisible(window) && wcscmp(className, L"#32770") == 0)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            // Returning TRUE keeps the enumeration going through all the thread's windows.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring Caption(HWND window)
{
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

std::wstring ItemText(HWND dialog, int id)
{
    return Caption(GetDlgItem(dialog, id));
}

void Click(HWND dialog, int id)
{
    SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
}

bool ChooseFile(HWND fileDialog, const std::wstring& path)
{
    // The explorer-style dialogs name their file box cmb13 (a combo box) or edt1.
    HWND box = GetDlgItem(fileDialog, 0x47C);
    if (!box)
        box = GetDlgItem(fileDialog, 0x480);
    if (!box)
        return false;
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // OK is posted, so the dialog handles it in its own loop after the step returns.
    PostMessageW(fileDialog, WM_COMMAND, IDOK, 0);
    return true;
}

namespace {

// Wine's browser selects a folder only when the last-access times of the folders on its path stay
// as its parse saw them: reading each folder once first settles them (a fresh folder is otherwise
// never selected).
void SettleAccessTimes(const std::wstring& folder)
{
    // Each backslash ends one prefix; for C:\a\b the folders listed are C:\*, C:\a\* and C:\a\b\*,
    // and at npos substr takes the whole path.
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
    // Returns empty when there is no tree, no selected item, or the item's text cannot be read.
    if (!item || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return L"";
    return text;
}

}  // namespace

bool SelectFolder(HWND folderBrowser, const std::wstring& folder)
{
    // When the path has no backslash, npos + 1 wraps to 0 and the whole string is the leaf.
    const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (SelectedTreeText(folderBrowser) == leaf)
            return true;
        SettleAccessTimes(folder);
        SendMessageW(folderBrowser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        const DWORD until = GetTickCount() + 100;
        MSG message;
        // The signed difference stays correct across a tick-count wrap; each attempt pumps
        // messages for about 100 ms, and 50 attempts make the 5 s limit.
        while (static_cast<LONG>(until - GetTickCount()) > 0) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(10);
        }
    }
    return SelectedTreeText(folderBrowser) == leaf;
}
