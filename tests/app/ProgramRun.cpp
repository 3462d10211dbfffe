/*
 * Drives the program from tests as a separate process and reads its state through its windows, the
 * registry and files. ProgramRun starts the executable, after optionally making Wine leave its
 * windows unmanaged and switching the welcome dialog off in its settings, and kills it on
 * destruction if it still runs. The free functions find the process's windows by owner, style and
 * class, poll for dialogs, titles, status-bar text and file writes against a tick deadline, and
 * send input through SendInput or the mouse helper. Control messages that answer through a pointer
 * get a buffer allocated inside the program's own process.
 */
#include "ProgramRun.h"

#include "tests/support/DragInput.h"
#include "tests/support/Programs.h"
#include "tests/support/UnixTools.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Root of the program's own settings; the Settings and Recent File List subkeys read and written
// below sit under it.
constexpr wchar_t kProfileKey[] = L"Software\\Carrowfold Technology\\Carrowfold Express 5";
constexpr wchar_t kAppDefaultsKey[] = L"Software\\Wine\\AppDefaults";

// EnumWindows walks only top-level windows; the search state reaches the callback through LPARAM,
// and returning TRUE lets the walk go on to the end.
std::vector<HWND> VisibleWindowsOf(DWORD pid)
{
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } search{pid, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->pid && IsWindowVisible(hwnd))
                s->found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool HasClass(HWND hwnd, const wchar_t* name)
{
    // GetClassNameW cuts a longer name to 63 characters, so only names shorter than that can
    // match.
    wchar_t cls[64] = L"";
    GetClassNameW(hwnd, cls, 64);
    return lstrcmpW(cls, name) == 0;
}

}  // namespace

std::wstring BuildFolder(const wchar_t* sub)
{
    wchar_t tree[1024] = L"";
    // With the variable unset the buffer stays empty; Wine maps the Unix root to Z:, so a build
    // tree /build and sub screenshots give Z:\build\screenshots.
    GetEnvironmentVariableW(L"CARROWFOLD_BUILD_DIR", tree, 1024);
    std::wstring path = std::wstring(L"Z:") + tree + L"/" + sub;
    for (auto& ch : path) {
        if (ch == L'/')
            ch = L'\\';
    }
    return path;
}

const char* ProgramWindowsName(ProgramWindows windows)
{
    return windows == ProgramWindows::Managed ? "Managed" : "Unmanaged";
}

std::wstring DoubleFolderProgram()
{
    return BuildFolder(L"app-double") + L"\\Carrowfold.exe";
}

// A file already there is deleted, so a test can tell that the program wrote it; the path itself
// is only returned, not created.
std::wstring FreshTempPath(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + name;
    DeleteFileW(path.c_str());
    return path;
}

// Wine's X11 driver hands a captioned top-level window to the window manager and waits up to 2 s
// for one each time it maps or unmaps such a window; the test display runs none. Unmanaged, Wine
// places the program's windows and draws their frames itself. The driver reads the program's
// setting once, as the program starts. The key is volatile, so even a test that dies leaves it
// to the end of the Wine session at the latest, and a program started by a person keeps Wine's
// default. A key of the program that is already there (a run still going, a person's own
// settings) is left as it is.
UnmanagedProgramWindows::UnmanagedProgramWindows(const std::wstring& exe)
{
    HKEY defaults = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kAppDefaultsKey, 0, nullptr, 0, KEY_CREATE_SUB_KEY, nullptr, &defaults,
                        nullptr) != ERROR_SUCCESS)
        return;
    // The file name after the last backslash; with no backslash, npos + 1 wraps to 0 and the whole
    // string is used.
    const std::wstring program = exe.substr(exe.find_last_of(L'\\') + 1);
    std::wstring path;
    // Two levels in order, the path growing from the program's name to program\X11 Driver; a
    // failure at the first level stops before the second.
    for (const std::wstring& name : {program, std::wstring(L"X11 Driver")}) {
        path += (path.empty() ? L"" : L"\\") + name;
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExW(defaults, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                            &disposition) != ERROR_SUCCESS)
            break;
        // Only keys this object created are recorded for deletion, so a key that was already there
        // survives the destructor.
        if (disposition == REG_CREATED_NEW_KEY)
            m_made.push_back(path);
        // Managed = N goes only into a newly created driver key; the size counts the N and its
        // terminator.
        if (name != program && disposition == REG_CREATED_NEW_KEY)
            RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
        RegCloseKey(key);
    }
    RegCloseKey(defaults);
}

UnmanagedProgramWindows::~UnmanagedProgramWindows()
{
    HKEY defaults = nullptr;
    if (m_made.empty() ||
        RegOpenKeyExW(HKEY_CURRENT_USER, kAppDefaultsKey, 0, KEY_ENUMERATE_SUB_KEYS, &defaults) != ERROR_SUCCESS)
        return;
    // Deleted deepest first, since RegDeleteKeyW cannot remove a key that still has subkeys.
    for (auto key = m_made.rbegin(); key != m_made.rend(); ++key)
        RegDeleteKeyW(defaults, key->c_str());
    RegCloseKey(defaults);
}

ProgramRun::ProgramRun(const std::wstring& exe, const std::wstring& arguments, WelcomeDialog welcome,
                       ProgramWindows windows, const std::wstring& folder)
{
    // The window setting has to be in place before the process starts, as the driver reads it only
    // then.
    if (windows == ProgramWindows::Unmanaged)
        m_unmanaged.emplace(exe);
    if (welcome == WelcomeDialog::Suppressed)
        WriteSettingsDword(L"Show Welcome Dialog", 0);
    // The executable is quoted so that a path with spaces stays one argument; the arguments follow
    // after a single space.
    std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    // Without a folder the program starts in the executable's own folder.
    const std::wstring current = folder.empty() ? exe.substr(0, exe.find_last_of(L'\\')) : folder;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // On failure m_process is zeroed, so hProcess is null and WaitForExit and Kill do nothing; the
    // thread handle is never used and is closed at once.
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, current.c_str(), &startup,
                        &m_process))
        m_process = {};
    else
        CloseHandle(m_process.hThread);
}

ProgramRun::~ProgramRun()
{
    // A program still running when the test ends is terminated, so the next test does not meet it.
    if (WaitForExit(0) == -1)
        Kill();
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
}

HWND ProgramRun::WaitForMainWindow(DWORD ms)
{
    // Deadlines test the signed difference end - now, which stays right when GetTickCount wraps
    // after about 49.7 days.
    const DWORD end = GetTickCount() + ms;
    do {
        if (const HWND main = FindMainWindow(m_process.dwProcessId)) {
            // Once the frame exists, this waits for the splash to close, but no longer than the
            // deadline; the frame is returned either way.
            while (FindSplash(m_process.dwProcessId) && static_cast<LONG>(end - GetTickCount()) > 0)
                Sleep(20);
            return main;
        }
        // A process that has exited can show no window, so the wait ends early.
        if (WaitForExit(0) != -1)
            return nullptr;
        Sleep(50);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    return nullptr;
}

HWND FindMainWindow(DWORD pid)
{
    // The frame is the process's one visible captioned window without an owner that is no dialog: the
    // system's file dialog leaves unowned helper windows (tool tips) of its own behind.
    for (HWND hwnd : VisibleWindowsOf(pid)) {
        wchar_t className[16] = {};
        GetClassNameW(hwnd, className, 16);
        // Both bits of WS_CAPTION (border and title bar) are needed, hence the equality; #32770 is
        // the system dialog class.
        if (!GetWindow(hwnd, GW_OWNER) && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
            wcscmp(className, L"#32770") != 0)
            return hwnd;
    }
    return nullptr;
}

HWND FindSplash(DWORD pid)
{
    for (HWND hwnd : VisibleWindowsOf(pid)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        // A splash is owned, a popup without a full caption, not a tool window, and neither a
        // dialog nor a popup menu (#32768).
        if (GetWindow(hwnd, GW_OWNER) && (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION &&
            !(exStyle & WS_EX_TOOLWINDOW) && !HasClass(hwnd, L"#32770") && !HasClass(hwnd, L"#32768"))
            return hwnd;
    }
    return nullptr;
}

std::vector<HWND> VisibleDialogs(DWORD pid)
{
    std::vector<HWND> dialogs = VisibleWindowsOf(pid);
    std::erase_if(dialogs, [](HWND hwnd) { return !HasClass(hwnd, L"#32770"); });
    return dialogs;
}

long ProgramRun::WaitForExit(DWORD ms)
{
    // -1 means not started, still running at the end of the wait, or a failed wait.
    if (!m_process.hProcess || WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<long>(code);
}

void ProgramRun::Kill()
{
    if (m_process.hProcess) {
        // Exit code 99 marks a killed run; waiting up to 10 s lets the process end before its
        // handle is closed.
        TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 10000);
    }
}

std::wstring WindowTitle(HWND hwnd)
{
    // As long as the window's text is: a message box's may be longer than any fixed buffer.
    std::wstring text(static_cast<size_t>(std::max(GetWindowTextLengthW(hwnd), 0)) + 512, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

HWND WaitForBox(DWORD pid, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    do {
        const std::vector<HWND> dialogs = VisibleDialogs(pid);
        // The first visible dialog of the process, whatever its title; with ms 0 there is a single
        // check.
        if (!dialogs.empty())
            return dialogs.front();
        Sleep(50);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    return nullptr;
}

HWND WaitForDialogTitled(DWORD pid, const std::wstring& title, DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        for (HWND dialog : VisibleDialogs(pid))
            if (WindowTitle(dialog) == title)
                return dialog;
        Sleep(20);
    } while (GetTickCount() - start < ms);
    return nullptr;
}

HWND FindChildById(HWND parent, int id)
{
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            // EnumChildWindows visits children of children too; returning FALSE stops it at the
            // first control with the id.
            if (GetDlgCtrlID(hwnd) != s->id)
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring BoxMessage(HWND box)
{
    std::wstring message;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t cls[16] = L"";
            GetClassNameW(child, cls, 16);
            // The message is the first Static child that is not an icon; buttons and the box's
            // icon are skipped.
            if (lstrcmpiW(cls, L"Static") != 0 || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                return TRUE;
            *reinterpret_cast<std::wstring*>(param) = WindowTitle(child);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&message));
    return message;
}

std::wstring WaitForTitleContaining(HWND hwnd, const std::wstring& part, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    std::wstring title;
    do {
        title = WindowTitle(hwnd);
        if (title.find(part) != std::wstring::npos)
            break;
        Sleep(25);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    return title;
}

bool WaitForProgramAnalysis(HWND frame, DWORD ms)
{
    constexpr wchar_t kAnalysing[] = L"Calculating BPM";
    constexpr wchar_t kAnalysisDone[] = L"BPM Calculation and Plot Creation is complete";
    bool analysing = false;
    DWORD doneSince = 0;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        const std::wstring text = StatusText(frame);
        const DWORD now = GetTickCount();
        // A status starting with the progress text restarts the calm, so only an unbroken stretch
        // of the done text counts.
        if (text.find(kAnalysing) == 0) {
            analysing = true;
            doneSince = 0;
        } else if (text == kAnalysisDone) {
            if (!doneSince)
                doneSince = now;
            // Without the progress seen (an analysis quicker than the polling), a longer calm.
            if (now - doneSince > (analysing ? 1500u : 10000u))
                return true;
        }
        // Each read of the status bar is several round trips to the Wine server, which the
        // analysis's own file reads share: a faster poll slows what it waits for.
        Sleep(50);
    }
    return false;
}

bool SendWithRemoteBuffer(HWND hwnd, UINT message, WPARAM wParam, void* data, SIZE_T size, LRESULT* result)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Read and write access to the program's memory is needed, as a control there cannot write
    // through a pointer into the test process.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return false;
    bool done = false;
    if (void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
        DWORD_PTR answer = 0;
        // Each step runs only when the one before succeeded; the result is passed back whether or
        // not the chain succeeded.
        done = WriteProcessMemory(process, remote, data, size, nullptr) &&
               SendMessageTimeoutW(hwnd, message, wParam, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000,
                                   &answer) &&
               ReadProcessMemory(process, remote, data, size, nullptr);
        if (result)
            *result = static_cast<LRESULT>(answer);
        // The remote buffer is freed whenever it was allocated, successful send or not.
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return done;
}

std::wstring StatusText(HWND frame, int pane)
{
    const HWND bar = FindWindowExW(frame, nullptr, L"msctls_statusbar32", nullptr);
    if (!bar)
        return L"";
    // The control writes the text into a buffer of its own process, read back from there.
    constexpr SIZE_T kChars = 512;
    wchar_t text[kChars] = L"";
    DWORD_PTR length = 0;
    // LOWORD holds the length in characters; text of 512 or more would not fit the buffer, and
    // gives an empty string as a missing bar does.
    if (!SendMessageTimeoutW(bar, SB_GETTEXTLENGTHW, pane, 0, SMTO_ABORTIFHUNG, 5000, &length) ||
        LOWORD(length) >= kChars || !SendWithRemoteBuffer(bar, SB_GETTEXTW, pane, text, sizeof(text)))
        return L"";
    // Ensures a terminator even if the control wrote none.
    text[kChars - 1] = L'\0';
    return text;
}

POINT CentreOffset(HWND dialog, HWND frame)
{
    RECT shown{};
    RECT owner{};
    GetWindowRect(dialog, &shown);
    GetWindowRect(frame, &owner);
    // Difference of the two centres, positive when the dialog's centre lies right of or below the
    // frame's: a dialog from 100 to 300 on a frame from 0 to 600 gives x -100.
    return {(shown.left + shown.right) / 2 - (owner.left + owner.right) / 2,
            (shown.top + shown.bottom) / 2 - (owner.top + owner.bottom) / 2};
}

bool ToolbarButtonRect(HWND toolbar, UINT id, RECT* rect)
{
    LRESULT found = 0;
    // TB_GETRECT answers nonzero only for a known button and fills toolbar client coordinates,
    // mapped here to the screen.
    if (!SendWithRemoteBuffer(toolbar, TB_GETRECT, id, rect, sizeof(*rect), &found) || !found)
        return false;
    MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return true;
}

void BringToFront(HWND hwnd)
{
    // With Wine's windows managed and no window manager on the display, X gives the keyboard to the
    // top-level window under the pointer, whichever window is the foreground one: a key pressed with
    // the pointer elsewhere never reaches the program. So the pointer goes over the window first
    // (near its bottom left corner, the frame's status bar, where it starts no hover of its own),
    // as a person's desktop gives a window the keyboard when it is clicked or pointed at.
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT rect{};
    const HWND under = WindowFromPoint(cursor);
    // The pointer moves only when it is not already over this window or one of its children.
    if (GetWindowRect(hwnd, &rect) && (!under || GetAncestor(under, GA_ROOT) != hwnd))
        MovePointerOver({rect.left + 12, rect.bottom - 12});
    SetForegroundWindow(hwnd);
    // Waits up to 10 s for the window to become the foreground one, and returns even if it never
    // does.
    for (DWORD waited = 0; waited < 10000 && GetForegroundWindow() != hwnd; waited += 20)
        Sleep(20);
}

void MovePointerOver(POINT point)
{
    fixtures::SendMouse(0, point.x, point.y);
    // X delivers what the move made it send a moment later; then the program's answer to a sent
    // message comes only from its message loop, which reads what X delivered first.
    Sleep(50);
    if (const HWND under = WindowFromPoint(point)) {
        DWORD_PTR answer = 0;
        // A blocking WM_NULL returns only once the program's message loop has reached it, so the
        // move has been handled by then.
        SendMessageTimeoutW(under, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
    }
}

bool PressForDrag(POINT point)
{
    MovePointerOver(point);
    // The thread owning the window under the point is the one whose mouse capture shows that the
    // press began a drag.
    const DWORD thread = GetWindowThreadProcessId(WindowFromPoint(point), nullptr);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
    // True as soon as that thread captures the mouse, false after 10 s; the button stays down for
    // the caller to move and release.
    for (DWORD waited = 0; waited < 10000; waited += 10) {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (GetGUIThreadInfo(thread, &info) && info.hwndCapture)
            return true;
        Sleep(10);
    }
    return false;
}

void ClickControl(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    // The screen centre of the control; the move comes before the press so the click lands there.
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
}

void PressKey(WORD key)
{
    INPUT keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = key;
        // Down and up go in one SendInput call, so no other input can come between them.
        keys[i].ki.dwFlags = i == 1 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(2, keys, sizeof(INPUT));
}

void TypeText(const std::wstring& text)
{
    for (const wchar_t c : text) {
        INPUT keys[2] = {};
        for (int i = 0; i < 2; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            // KEYEVENTF_UNICODE carries the character itself in wScan with no virtual key, so the
            // text does not depend on the keyboard layout.
            keys[i].ki.wScan = c;
            keys[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, keys, sizeof(INPUT));
    }
}

bool WaitForCheck(HWND button, LRESULT state)
{
    for (DWORD waited = 0; waited < 5000; waited += 20) {
        // Polls every 20 ms for up to 5 s until the button reports the state, such as BST_CHECKED.
        if (SendMessageW(button, BM_GETCHECK, 0, 0) == state)
            return true;
        Sleep(20);
    }
    return false;
}

namespace {

void SendWithModifier(WORD modifier, WORD key)
{
    INPUT keys[4] = {};
    // Modifier down, key down, key up, modifier up: only the last two entries carry the key-up
    // flag.
    const WORD codes[4] = {modifier, key, key, modifier};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, keys, sizeof(INPUT));
}

void PressWithModifier(HWND hwnd, WORD modifier, WORD key)
{
    BringToFront(hwnd);
    SendWithModifier(modifier, key);
}

}  // namespace

void PressShiftKeyWhereTheFocusIs(WORD key)
{
    // Goes to whichever window has the keyboard; no window is brought to the front first.
    SendWithModifier(VK_SHIFT, key);
}

void PressCtrlKey(HWND hwnd, WORD key)
{
    PressWithModifier(hwnd, VK_CONTROL, key);
}

void PressAltKey(HWND hwnd, WORD key)
{
    PressWithModifier(hwnd, VK_MENU, key);
}

void PressShiftKey(HWND hwnd, WORD key)
{
    PressWithModifier(hwnd, VK_SHIFT, key);
}

std::string SettingsDwordByReg(const wchar_t* value)
{
    std::string output;
    // Reads through reg.exe, a separate process, rather than the registry API; an unsuccessful run
    // gives an empty string.
    if (RunProgram(L"reg.exe query \"HKCU\\Software\\Carrowfold Technology\\Carrowfold Express 5\\Settings\" /v \"" +
                       std::wstring(value) + L"\"",
                   &output) != 0)
        return "";
    const size_t type = output.find("REG_DWORD");
    if (type == std::string::npos)
        return "";
    // The value is the hex text after the type name, such as 0x1, ending at the next space or line
    // break.
    const size_t start = output.find("0x", type);
    const size_t end = output.find_first_of("\r\n ", start);
    return start == std::string::npos ? "" : output.substr(start, end - start);
}

bool ChooseInFileDialog(HWND dialog, const std::wstring& path)
{
    // The explorer-style dialogs name their file box cmb13 (a combo box) or edt1.
    HWND box = GetDlgItem(dialog, 0x47C);
    if (!box)
        box = GetDlgItem(dialog, 0x480);
    if (!box)
        return false;
    // The name is set and OK is posted, not sent, so this returns before the dialog acts on it.
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return true;
}

void DeleteProgramProfile()
{
    // Removes the whole settings tree, recent files included.
    RegDeleteTreeW(HKEY_CURRENT_USER, kProfileKey);
}

bool ReadSettingsDword(const wchar_t* value, DWORD* out)
{
    DWORD size = sizeof(*out);
    const std::wstring key = std::wstring(kProfileKey) + L"\\Settings";
    // RRF_RT_REG_DWORD makes a value of any other type fail, so false covers both missing and
    // mistyped values.
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, out, &size) == ERROR_SUCCESS;
}

void WriteSettingsDword(const wchar_t* value, DWORD data)
{
    const std::wstring key = std::wstring(kProfileKey) + L"\\Settings";
    HKEY settings = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(settings, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(settings);
}

namespace {

void WriteProfileText(const wchar_t* section, const wchar_t* value, const wchar_t* data)
{
    const std::wstring key = std::wstring(kProfileKey) + L"\\" + section;
    HKEY settings = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The size includes the terminating null, as REG_SZ expects.
    RegSetValueExW(settings, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                   static_cast<DWORD>((wcslen(data) + 1) * sizeof(wchar_t)));
    RegCloseKey(settings);
}

constexpr wchar_t kRecentFileList[] = L"Recent File List";

}  // namespace

void WriteSettingsString(const wchar_t* value, const wchar_t* data)
{
    WriteProfileText(L"Settings", value, data);
}

std::vector<std::wstring> RecentFiles()
{
    const std::wstring key = std::wstring(kProfileKey) + L"\\" + kRecentFileList;
    std::vector<std::wstring> files;
    // Only File1 to File4 are read; missing or empty entries are skipped, so the order holds but
    // the list may be shorter than four.
    for (int number = 1; number <= 4; ++number) {
        wchar_t path[MAX_PATH + 1] = L"";
        DWORD size = sizeof(path);
        const std::wstring value = L"File" + std::to_wstring(number);
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, path, &size) ==
                ERROR_SUCCESS &&
            path[0])
            files.emplace_back(path);
    }
    return files;
}

void WriteRecentFile(int number, const wchar_t* path)
{
    WriteProfileText(kRecentFileList, (L"File" + std::to_wstring(number)).c_str(), path);
}

FILETIME LastWrite(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A failed query leaves the zeroed time, so a missing file reads as the same FILETIME every
    // time.
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool WaitForWrite(const std::wstring& path, const FILETIME& before, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        // Any change of the last write time counts, earlier or later.
        if (!SameTime(LastWrite(path), before))
            return true;
        Sleep(20);
    }
    return false;
}

std::vector<std::string> ReadLines(const std::wstring& path)
{
    std::vector<std::string> lines;
    FILE* file = _wfopen(path.c_str(), L"r");
    if (!file)
        return lines;
    char buffer[4096];
    // fgets reads at most 4095 bytes at a time, so a longer line arrives as several entries.
    while (fgets(buffer, sizeof(buffer), file)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    fclose(file);
    return lines;
}

void WaitForNoSplash(DWORD pid, DWORD ms)
{
    const DWORD start = GetTickCount();
    DWORD quietSince = start;
    // Returns once 500 ms pass with no splash, or ms after the start; each sighting restarts the
    // 500 ms.
    while (GetTickCount() - quietSince < 500 && GetTickCount() - start < ms) {
        if (FindSplash(pid))
            quietSince = GetTickCount();
        Sleep(20);
    }
}

bool WaitForPopupMenu(DWORD pid, DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        for (HWND hwnd : VisibleWindowsOf(pid))
            if (HasClass(hwnd, L"#32768"))
                return true;
        Sleep(50);
    } while (GetTickCount() - start < ms);
    return false;
}

void SaveScreenshot(const std::wstring& name)
{
    const std::wstring folder = BuildFolder(L"screenshots");
    CreateDirectoryW(folder.c_str(), nullptr);
    // Captures the whole X root window into the build's screenshots folder, which is made first if
    // absent.
    fixtures::RunUnixTool("import", {"-window", "root", fixtures::UnixPath(folder + L"\\" + name + L".png")});
}

HWND WaitForSaveDialog(DWORD pid, HWND asked, DWORD ms)
{
    HWND dialog = nullptr;
    // Keeps checking the first visible dialog; it counts only when it is not the one the caller
    // already has and its title begins with Save.
    const bool shown = WaitUntil(
        [&] {
            dialog = WaitForBox(pid, 0);
            return dialog && dialog != asked && WindowTitle(dialog).find(L"Save") == 0;
        },
        ms);
    return shown ? dialog : nullptr;
}
