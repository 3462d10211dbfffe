#include "tests/support/XClip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "tests/support/TextFiles.h"
#include "tests/support/UnixTools.h"

namespace fixtures {

namespace {

// Dispatches every message waiting for this thread.
void DispatchWaitingMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Runs bash with the script on a thread of its own and pumps this thread's messages until it ends.
int RunScriptPumping(const std::string& script)
{
    int result = -1;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        result = RunUnixTool("bash", {"-c", script});
        SetEvent(done);
    });
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        DispatchWaitingMessages();
    worker.join();
    CloseHandle(done);
    return result;
}

std::string ShellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::wstring TempFileName()
{
    wchar_t folder[MAX_PATH] = {};
    wchar_t name[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"xcl", 0, name);
    return name;
}

}  // namespace

bool HaveXClip()
{
    return HaveUnixTools() && GetFileAttributesW(L"Z:\\usr\\bin\\xclip") != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::vector<BYTE>> XClipRead(const std::string& target)
{
    const std::wstring file = TempFileName();
    // Wine's clipboard thread takes the X selection a moment after the program set the clipboard:
    // wait up to 5 s for the target to be offered.
    const std::string script =
        "for i in $(seq 50); do xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qxF " +
        ShellQuote(target) + " && break; sleep 0.1; done; xclip -selection clipboard -t " + ShellQuote(target) +
        " -o > " + ShellQuote(UnixPath(file));
    std::optional<std::vector<BYTE>> bytes;
    if (RunScriptPumping(script) == 0) {
        const std::string read = ReadFileText(file);
        bytes = std::vector<BYTE>(read.begin(), read.end());
    }
    DeleteFileW(file.c_str());
    return bytes;
}

bool XClipWrite(const std::string& target, const std::vector<BYTE>& bytes)
{
    const std::wstring file = TempFileName();
    const std::wstring errors = TempFileName();
    WriteFileText(file, std::string(bytes.begin(), bytes.end()));
    const std::string script = "xclip -selection clipboard -t " + ShellQuote(target) + " -i " +
                               ShellQuote(UnixPath(file)) + " 2> " + ShellQuote(UnixPath(errors));
    const DWORD before = GetClipboardSequenceNumber();
    // In about one loaded suite run of ten, xclip itself answered a failure within 100 ms of its
    // start, before any window of the test had done anything, and the cause was not found: its
    // answer and what it printed are shown, the retry is noted in the test's result ("xclip_retries",
    // which tools/test lists after the run), and it is started once more. What xclip answers says
    // nothing about the code under test, which is checked on what the clipboard then holds.
    int exitCode = -1;
    for (int attempt = 1; attempt <= 2 && exitCode != 0; ++attempt) {
        exitCode = RunScriptPumping(script);
        if (exitCode != 0) {
            std::fprintf(stderr, "XClipWrite: xclip answered %d (attempt %d of 2): %s\n", exitCode, attempt,
                         ReadFileText(errors).c_str());
            // Counted in the test's result, so the run's summary lists every retry.
            if (::testing::UnitTest::GetInstance()->current_test_info())
                ::testing::Test::RecordProperty("xclip_retries", attempt);
        }
    }
    const bool written = exitCode == 0;
    DeleteFileW(file.c_str());
    DeleteFileW(errors.c_str());
    // Wine takes the new owner's offer over a moment later, from its own clipboard thread: wait
    // until the clipboard has changed and Wine has closed it again (it empties the clipboard, which
    // counts as a change, before it puts the offer's formats on it). Pump meanwhile: when a window
    // of this thread owns the clipboard, Wine's taking it over first sends that window
    // WM_DESTROYCLIPBOARD and waits up to 5 s for the answer.
    const auto taken = [before] { return GetClipboardSequenceNumber() != before && !GetOpenClipboardWindow(); };
    const DWORD start = GetTickCount();
    while (written && !taken() && GetTickCount() - start < 5000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        DispatchWaitingMessages();
    }
    if (written && !taken())
        std::fprintf(stderr, "XClipWrite: Wine did not take xclip's offer over within 5 s\n");
    return written && taken();
}

}  // namespace fixtures
