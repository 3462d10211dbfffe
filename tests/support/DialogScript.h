// Drives the modal dialogs this thread shows (ours, the system's file dialog and folder browser)
// from inside their own modal loops: a thread timer looks every 15 ms for the enabled, visible
// dialog whose caption the next step names and hands it to the step. Every dialog caption seen
// is recorded. A step that waits more than 10 s gives up: every dialog of the thread is
// cancelled, so a failing test ends instead of hanging.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct DialogStep {
    std::wstring caption;
    std::function<void(HWND)> act;
    DWORD delayMs = 0;  // the least time since the step before
};

class DialogScript {
public:
    explicit DialogScript(std::vector<DialogStep> steps);
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    bool Done() const { return m_next == m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }
    // Every caption of a visible dialog seen while the script ran, once each in order.
    const std::vector<std::wstring>& Seen() const { return m_seen; }
    bool SawCaption(const std::wstring& caption) const;
    // Steps may act on the dialog the step before acted on (one dialog driven step by step).
    void AllowSameDialog() { m_allowSameDialog = true; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Tick();

    std::vector<DialogStep> m_steps;
    size_t m_next = 0;
    DWORD m_stepStart = 0;
    bool m_timedOut = false;
    std::vector<std::wstring> m_seen;
    UINT_PTR m_timer = 0;
    bool m_allowSameDialog = false;
    HWND m_lastActedOn = nullptr;  // a dialog that is ending may still be found once
};

// The visible dialogs of this thread, top-most first.
std::vector<HWND> ThreadDialogs();
std::wstring Caption(HWND window);
std::wstring ItemText(HWND dialog, int id);
// A click on a dialog's button, check box or radio button as the button itself sends it.
void Click(HWND dialog, int id);
// The file name typed into an open dialog and its OK pressed.
bool ChooseFile(HWND fileDialog, const std::wstring& path);
// Selects `folder` in an open folder browser, again until its tree shows it selected (up to 5 s),
// the thread's messages handled meanwhile: the browser may still be settling on its first folder
// when it shows, and drops a selection made then. True when the tree shows it.
bool SelectFolder(HWND folderBrowser, const std::wstring& folder);
