// Starting the real program from a test and watching it from outside: its process, its main
// window, its profile values and the log of the engine test double.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// How long a test waits for the started program to start, to answer or to end: on a loaded two-core
// machine a start with its engine takes tens of seconds.
inline constexpr DWORD kProgramMs = 60000;
// The main frame's top dock bar and, on it, the main toolbar: a test finds them by these ids.
inline constexpr int kDockTop = 0xE81B;
inline constexpr int kMainBar = 59503;

// A Windows path of the build tree's folder `sub` (the tests get the tree as a Linux path).
std::wstring BuildFolder(const wchar_t* sub);
// The program in the folder of its own beside the engine test double.
std::wstring DoubleFolderProgram();
// A path in the temporary folder, with no file there.
std::wstring FreshTempPath(const wchar_t* name);

// Whether a program started by a test may show the welcome dialog of a first start. Tests start
// from a fresh profile, so unless a test asks for the dialog the runner writes "Show Welcome
// Dialog" = 0 first: no dialog stands in front of the frame and takes the test's keys.
enum class WelcomeDialog { Suppressed, AsProfileSays };

// While it lives, Wine's X11 driver leaves the windows of the program `exe` names to no window
// manager, so that showing and hiding them does not wait for one on the test display.
class UnmanagedProgramWindows {
public:
    explicit UnmanagedProgramWindows(const std::wstring& exe);
    UnmanagedProgramWindows(const UnmanagedProgramWindows&) = delete;
    UnmanagedProgramWindows& operator=(const UnmanagedProgramWindows&) = delete;
    ~UnmanagedProgramWindows();

private:
    std::vector<std::wstring> m_made;  // the keys under Wine's AppDefaults made here, parent first
};

// Whether the started program's windows are left to no window manager (the tests' default, see
// `UnmanagedProgramWindows`) or to one, as a person's run of the program leaves them.
enum class ProgramWindows { Unmanaged, Managed };
// "Managed" or "Unmanaged": the name of a test's run of each kind.
const char* ProgramWindowsName(ProgramWindows windows);
// For a test parameterised by the kind of run alone.
struct ProgramWindowsParamName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return ProgramWindowsName(info.param);
    }
};

class ProgramRun {
public:
    // Starts `exe` with `folder` as current directory (the folder of the exe when empty, as a
    // shortcut starts it); the environment is the test's.
    explicit ProgramRun(const std::wstring& exe, const std::wstring& arguments = L"",
                        WelcomeDialog welcome = WelcomeDialog::Suppressed,
                        ProgramWindows windows = ProgramWindows::Unmanaged, const std::wstring& folder = L"");
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    // Ends a program the test left running (TerminateProcess on the process it started).
    ~ProgramRun();

    bool Started() const { return m_process.hProcess != nullptr; }
    // The visible top-level window of the process, waited for up to `ms`, and then the end of the
    // splash window (within the same time), which would swallow the first key a test sends.
    HWND WaitForMainWindow(DWORD ms = 30000);
    // Waits for the process to end; its exit code, or -1 when it is still running.
    long WaitForExit(DWORD ms);
    void Kill();
    DWORD ProcessId() const { return m_process.dwProcessId; }

private:
    std::optional<UnmanagedProgramWindows> m_unmanaged;
    PROCESS_INFORMATION m_process{};
};

// The visible top-level window of the process that no other window owns (its main frame), or null.
HWND FindMainWindow(DWORD pid);
// The splash window of the process: a visible, captionless popup owned by another of its windows
// (not a dialog, menu or tool window); null when none shows.
HWND FindSplash(DWORD pid);

// The visible dialog windows (class "#32770": dialogs and message boxes) of the process.
std::vector<HWND> VisibleDialogs(DWORD pid);

std::wstring WindowTitle(HWND hwnd);
// The child window of `parent` (at any depth) with this control id, or null.
HWND FindChildById(HWND parent, int id);
// A visible dialog window (a message box) of the process, waited for up to `ms`.
HWND WaitForBox(DWORD pid, DWORD ms);
// The visible dialog of the process with exactly this title, waited for up to `ms`.
HWND WaitForDialogTitled(DWORD pid, const std::wstring& title, DWORD ms);
// The save dialog of the process (a visible dialog whose title begins with "Save") other than the
// question `asked` that led to it, waited for up to `ms`; null when none came.
HWND WaitForSaveDialog(DWORD pid, HWND asked, DWORD ms);
// The message of a message box: the text of its static control that is not the icon.
std::wstring BoxMessage(HWND box);
// Waits until the window title contains `part`; the last title seen.
std::wstring WaitForTitleContaining(HWND hwnd, const std::wstring& part, DWORD ms);
// The text of a pane of the frame's status bar (the first by default), as the status control
// holds it; empty without a status bar.
std::wstring StatusText(HWND frame, int pane = 0);

// How far a dialog's centre lies from the frame's centre, across and down, in pixels. Dialogs open
// centred on the frame: a test allows 40 px each way.
inline constexpr int kCentredWithin = 40;
POINT CentreOffset(HWND dialog, HWND frame);

// Waits until the analysis the program started has ended: its progress was shown in the status bar,
// then its completion stayed there for a while (the mix takes each result over on the update that
// follows it). False when it did not end within `ms`.
bool WaitForProgramAnalysis(HWND frame, DWORD ms);

// Sends `message` to a window of another process with lParam pointing at a buffer of `size` bytes
// made in that process from `data`, and copies the buffer back into `data`; false when the
// process could not be reached or the window did not answer within 5 s.
bool SendWithRemoteBuffer(HWND hwnd, UINT message, WPARAM wParam, void* data, SIZE_T size, LRESULT* result = nullptr);
// The screen rectangle of a toolbar's button by its command id; false when the bar has none.
bool ToolbarButtonRect(HWND toolbar, UINT id, RECT* rect);

// Brings the window to the front and presses Ctrl (Alt, Shift) with `key` as real keyboard input.
void PressCtrlKey(HWND hwnd, WORD key);
void PressAltKey(HWND hwnd, WORD key);
void PressShiftKey(HWND hwnd, WORD key);
// Shift and the key to whatever window has the keyboard focus, with no window brought to the front
// first (one that shows without being activated stays in front).
void PressShiftKeyWhereTheFocusIs(WORD key);
// Real input: the window made the foreground window (waited for up to 10 s) with the pointer over
// it, so that it has the keyboard with Wine's windows managed too; a left click in the
// middle of a control; a key pressed and released, into the window that has the keyboard focus; a
// wait (up to 5 s) for a button's check state.
void BringToFront(HWND hwnd);
// Real pointer input that waits as the program takes it. Every pointer move over a program window
// makes Wine send the program the keyboard state X holds, which has none of SendInput's keys, and
// the program reads it only when its queue runs empty: a modifier pressed before that read is lost.
// MovePointerOver moves the pointer to `point` and waits (up to 5 s) until the thread of the window
// there has answered a message, which it does only after reading what came before. A release sent
// before a busy program has taken the press goes to the window under the pointer, wherever the drag
// began: PressForDrag moves there, presses the left button and waits (up to 10 s) until the program
// holds the capture; false when it did not.
void MovePointerOver(POINT point);
bool PressForDrag(POINT point);
void ClickControl(HWND control);
void PressKey(WORD key);
// Types the text as real keys (Unicode input), one character after the other.
void TypeText(const std::wstring& text);
bool WaitForCheck(HWND button, LRESULT state);
// Types `path` into the file name box of an open or save dialog and presses its OK button; false
// when the dialog has no file name box.
bool ChooseInFileDialog(HWND dialog, const std::wstring& path);

// The program's profile key and values (HKCU\Software\Carrowfold Technology\Carrowfold Express 5).
void DeleteProgramProfile();
bool ReadSettingsDword(const wchar_t* value, DWORD* out);
void WriteSettingsDword(const wchar_t* value, DWORD data);
void WriteSettingsString(const wchar_t* value, const wchar_t* data);
// The program's recent-file list as its profile holds it ("Recent File List", "File1" to "File4"),
// the empty entries left out; and one entry written (number 1 to 4).
std::vector<std::wstring> RecentFiles();
void WriteRecentFile(int number, const wchar_t* path);
// A value of the program's "Settings" as Wine's reg.exe reads it (an independent reader): the
// data text of a REG_DWORD ("0x1388"), or empty when the value is missing or of another type.
std::string SettingsDwordByReg(const wchar_t* value);

// The last write time of a file (zero when it does not exist), and a wait until it differs from
// `before` (a file written, or made, since); false on time-out.
FILETIME LastWrite(const std::wstring& path);
bool SameTime(const FILETIME& a, const FILETIME& b);
bool WaitForWrite(const std::wstring& path, const FILETIME& before, DWORD ms);

std::vector<std::string> ReadLines(const std::wstring& path);

// The whole screen saved as <build>/screenshots/<name>.png, for a person to look at after a failure.
void SaveScreenshot(const std::wstring& name);

// The splash of the real engine's start may come up after the frame: waits (up to `ms`) until none
// has shown for half a second.
void WaitForNoSplash(DWORD pid, DWORD ms);
// A popup menu window of the process on the screen, waited for up to `ms`.
bool WaitForPopupMenu(DWORD pid, DWORD ms);

// Polls `done` every 20 ms until it holds or `ms` have passed; its last answer.
template <class Done>
bool WaitUntil(const Done& done, DWORD ms = 10000)
{
    for (DWORD waited = 0; waited < ms; waited += 20) {
        if (done())
            return true;
        Sleep(20);
    }
    return done();
}
