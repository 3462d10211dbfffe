#include "tests/support/DialogScript.h"

#include <algorithm>

namespace {

DialogScript* g_script = nullptr;
constexpr DWORD kStepTimeoutMs = 10000;

}  // namespace

DialogScript::DialogScript(std::vector<DialogStep> steps) : m_steps(std::move(steps)), m_stepStart(GetTickCount())
{
    g_script = this;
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
    if (GetTickCount() - m_stepStart < step.delayMs)
        return;
    for (HWND dialog : dialogs) {
        if ((dialog == m_lastActedOn && !m_allowSameDialog) || !IsWindowEnabled(dialog) ||
            Caption(dialog) != step.caption)
            continue;
        const auto act = step.act;
        ++m_next;
        m_stepStart = GetTickCount();
        m_lastActedOn = dialog;
        act(dialog);
        return;
    }
    if (GetTickCount() - m_stepStart > kStepTimeoutMs + step.delayMs) {
        m_timedOut = true;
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
            wchar_t className[16] = L"";
            GetClassNameW(window, className, 16);
            if (IsWindowVisible(window) && wcscmp(className, L"#32770") == 0)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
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
    PostMessageW(fileDialog, WM_COMMAND, IDOK, 0);
    return true;
}
