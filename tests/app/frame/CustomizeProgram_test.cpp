// "Customize..." in the real program over the engine double: the bar menu of a toolbar and its
// chevron open the Customize sheet with its Toolbars and Commands pages, and Esc closes it; a
// toolbar made there with a command dragged onto it comes back after a restart and its button
// reaches the engine; the Performing bar's label stays off its first button across restarts and a
// Reset; a command and a popup dropped on the main bar keep the bar's widths and the popup opens
// with its items, and with Stop added the bars stay reachable in a frame 600 px wide. Read from
// outside: windows, their texts, toolbar rectangles and the engine double's log.
#include "tests/app/ProgramRun.h"
#include "tests/app/frame/FrameBars.h"
#include "tests/support/DragInput.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT kSheetTabs = 12320;
constexpr int kNewToolbar = 5517;
constexpr int kCategories = 5505;
constexpr int kCommands = 5506;
constexpr UINT kPlayFromBeginning = 224;
constexpr UINT kCustomizeBar = 53782;
constexpr int kToolbarList = 5504;
constexpr int kResetToolbar = 5526;
constexpr int kPerformingToolbar = 59501;
constexpr int kPerformingLabel = 10059;
constexpr UINT kFirstPerformingButton = 179;
constexpr UINT kStop = 211;
// The id a toolbar gives the first popup dropped on it, and the width of the main bars' buttons.
constexpr UINT kFirstDroppedPopup = 100;
constexpr int kFrameBarButtonWidth = 27;
// Narrower than the main toolbar's buttons.
constexpr int kNarrowFrame = 260;

// The frame of the program once it started and its splash has gone; null when it did not come up.
HWND StartedFrame(ProgramRun& program)
{
    return program.Started() ? program.WaitForMainWindow(kProgramMs) : nullptr;
}

// Closes the frame as its close box does; the program ends cleanly.
void CloseCleanly(ProgramRun& program, HWND frame)
{
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(kProgramMs), 0);
}

// How many colours the screen shows inside `rect` (a pixel in from each edge): a blank button
// shows its face alone.
int PictureColours(const RECT& rect)
{
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> seen;
    for (int y = rect.top + 2; y < rect.bottom - 2; ++y)
        for (int x = rect.left + 2; x < rect.right - 2; ++x) {
            const COLORREF colour = GetPixel(screen, x, y);
            if (std::find(seen.begin(), seen.end(), colour) == seen.end())
                seen.push_back(colour);
        }
    ReleaseDC(nullptr, screen);
    return static_cast<int>(seen.size());
}

// The page dialog of the sheet that shows now.
HWND VisiblePage(HWND sheet)
{
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = L"";
        GetClassNameW(child, cls, 16);
        if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

std::wstring Text(HWND window)
{
    // WM_GETTEXT, not the window's caption: the text of another process's control.
    wchar_t text[128] = L"";
    SendMessageTimeoutW(window, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

// The index of the list box item whose text, without its "&" marks and the shortcut after a tab,
// is `name` (the list lives in the program); -1 when none is.
int FindListItem(HWND list, const std::wstring& name)
{
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        // The system carries list box texts and rectangles across processes itself.
        if (SendMessageW(list, LB_GETTEXTLEN, i, 0) >= 255 ||
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text)) == LB_ERR)
            continue;
        std::wstring item = text;
        item = item.substr(0, item.find(L'\t'));
        item.erase(std::remove(item.begin(), item.end(), L'&'), item.end());
        if (item == name)
            return i;
    }
    return -1;
}

POINT ListItemCenter(HWND list, int index)
{
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    POINT center{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &center);
    return center;
}

void LeftClickAt(POINT at)
{
    fixtures::SendMouse(0, at.x, at.y);
    Sleep(50);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, at.x, at.y);
}

struct ToolbarSearch {
    DWORD pid;
    std::wstring name;
    HWND found = nullptr;
};

BOOL CALLBACK CheckToolbar(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ToolbarSearch*>(param);
    wchar_t cls[32] = L"";
    GetClassNameW(window, cls, 32);
    if (wcscmp(cls, TOOLBARCLASSNAMEW) == 0 && Text(window) == search->name)
        search->found = window;
    return search->found == nullptr;
}

BOOL CALLBACK SearchTopWindow(HWND top, LPARAM param)
{
    auto* search = reinterpret_cast<ToolbarSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(top, &owner);
    if (owner == search->pid)
        EnumChildWindows(top, &CheckToolbar, param);
    return search->found == nullptr;
}

// The left button pressed at `from`, moved to `to` in steps and released there, as a person drags.
void DragMouse(POINT from, POINT to)
{
    fixtures::SendMouse(0, from.x, from.y);
    Sleep(50);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
    Sleep(300);
    for (int step = 1; step <= 8; ++step) {
        fixtures::SendMouse(0, from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
        Sleep(40);
    }
    Sleep(200);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, to.x, to.y);
}

// The toolbar of the process with this text, wherever it lies (docked or floating), or null.
HWND FindToolbarOfProcess(DWORD pid, const std::wstring& name)
{
    ToolbarSearch search{pid, name};
    EnumWindows(&SearchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForShownToolbar(DWORD pid, const std::wstring& name)
{
    HWND toolbar = nullptr;
    WaitUntil([&] {
        toolbar = FindToolbarOfProcess(pid, name);
        return toolbar && IsWindowVisible(toolbar);
    });
    return toolbar && IsWindowVisible(toolbar) ? toolbar : nullptr;
}

int CountButtons(HWND toolbar, UINT command)
{
    const auto count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    int found = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (SendWithRemoteBuffer(toolbar, TB_GETBUTTON, i, &button, sizeof(button)) &&
            button.idCommand == static_cast<int>(command))
            ++found;
    }
    return found;
}

// The main toolbar, docked at the top of the frame, with the frame brought to the front; or null.
HWND MainBarInFront(HWND frame)
{
    const HWND bar = GetDlgItem(GetDlgItem(frame, kDockTop), kMainBar);
    if (bar)
        BringToFront(frame);
    return bar;
}

// Opens "Customize..." from the bar menu of the main toolbar's gripper; the sheet, or null.
HWND OpenCustomize(const ProgramRun& program, HWND frame)
{
    const HWND bar = MainBarInFront(frame);
    if (!bar)
        return nullptr;
    RECT rect;
    GetWindowRect(bar, &rect);
    // The gripper end of the bar: its menu lists the bars and, for a customisable one, Customize.
    const POINT at{rect.left + 4, (rect.top + rect.bottom) / 2};
    fixtures::SendMouse(0, at.x, at.y);
    Sleep(100);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, at.x, at.y);
    HWND menu = nullptr;
    for (DWORD waited = 0; waited < 5000 && !menu; waited += 20) {
        menu = FindWindowW(L"#32768", nullptr);
        if (menu && !IsWindowVisible(menu))
            menu = nullptr;
        Sleep(20);
    }
    if (!menu)
        return nullptr;
    // Up from nothing selected reaches the last item, "Customize...".
    PressKey(VK_UP);
    Sleep(100);
    PressKey(VK_RETURN);
    return WaitForDialogTitled(program.ProcessId(), L"Customize", 10000);
}

struct ChevronPopupSearch {
    DWORD pid;
    HWND frame;
    HWND found = nullptr;
};

BOOL CALLBACK CheckChevronPopup(HWND top, LPARAM param)
{
    auto* search = reinterpret_cast<ChevronPopupSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(top, &owner);
    // The popup holds its hidden buttons' toolbar (1) and the toolbar with "Customize..." (2).
    const HWND customize = GetDlgItem(top, 2);
    if (owner == search->pid && top != search->frame && IsWindowVisible(top) && customize &&
        SendMessageW(customize, TB_COMMANDTOINDEX, kCustomizeBar, 0) >= 0)
        search->found = top;
    return search->found == nullptr;
}

// Opens "Customize..." from the chevron of the main toolbar: the frame is made so narrow that the
// bar hides buttons, the chevron is clicked and the popup's "Customize..." chosen. The sheet, or null.
HWND OpenCustomizeFromChevron(const ProgramRun& program, HWND frame)
{
    const HWND bar = MainBarInFront(frame);
    if (!bar)
        return nullptr;
    RECT placed;
    GetWindowRect(frame, &placed);
    SetWindowPos(frame, nullptr, 0, 0, kNarrowFrame, placed.bottom - placed.top, SWP_NOMOVE | SWP_NOZORDER);
    const HWND chevron = GetDlgItem(bar, kCustomizeBar);
    if (!WaitUntil([&] {
            RECT shown, button;
            GetWindowRect(frame, &shown);
            GetWindowRect(chevron, &button);
            return IsWindowVisible(chevron) && button.right <= shown.right;
        }))
        return nullptr;
    ClickControl(chevron);
    ChevronPopupSearch search{program.ProcessId(), frame};
    if (!WaitUntil([&] {
            EnumWindows(&CheckChevronPopup, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        }))
        return nullptr;
    // The chevron shows because buttons are hidden: the popup lists them above "Customize...".
    EXPECT_GT(SendMessageW(GetDlgItem(search.found, 1), TB_BUTTONCOUNT, 0, 0), 0) << "the popup holds hidden buttons";
    RECT entry{};
    if (!ToolbarButtonRect(GetDlgItem(search.found, 2), kCustomizeBar, &entry))
        return nullptr;
    LeftClickAt(POINT{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2});
    return WaitForDialogTitled(program.ProcessId(), L"Customize", 10000);
}

// How far the Performing bar's label picture reaches over its first button (negative: the gap
// left between them), both read from outside: the label's window and TB_GETITEMRECT's button.
// INT_MIN when either is missing.
int LabelOverlap(HWND frame)
{
    const HWND bar = GetDlgItem(GetDlgItem(frame, kDockTop), kPerformingToolbar);
    const HWND label = bar ? GetDlgItem(bar, kPerformingLabel) : nullptr;
    RECT button{};
    RECT picture{};
    if (!label || !ToolbarButtonRect(bar, kFirstPerformingButton, &button) || !GetWindowRect(label, &picture))
        return INT_MIN;
    return picture.right - button.left;
}

// Drags `command` of `category` from the Commands page (shown by the sheet) onto `target`, a screen
// point, with the mouse.
bool DragCommand(HWND sheet, const std::wstring& category, const std::wstring& command, POINT target)
{
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    HWND page = nullptr;
    if (!WaitUntil([&] { return (page = VisiblePage(sheet)) && GetDlgItem(page, kCommands); }))
        return false;
    const HWND categories = GetDlgItem(page, kCategories);
    const HWND commands = GetDlgItem(page, kCommands);
    const int group = FindListItem(categories, category);
    if (group < 0)
        return false;
    LeftClickAt(ListItemCenter(categories, group));
    int item = -1;
    if (!WaitUntil([&] { return (item = FindListItem(commands, command)) >= 0; }))
        return false;
    DragMouse(ListItemCenter(commands, item), target);
    return true;
}

// The width of every button of a toolbar that is not a separator, by command.
std::vector<std::pair<UINT, int>> ButtonWidths(HWND toolbar)
{
    std::vector<std::pair<UINT, int>> widths;
    const auto count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT rect{};
        if (SendWithRemoteBuffer(toolbar, TB_GETBUTTON, i, &button, sizeof(button)) && !(button.fsStyle & BTNS_SEP) &&
            SendWithRemoteBuffer(toolbar, TB_GETITEMRECT, i, &rect, sizeof(rect)))
            widths.emplace_back(static_cast<UINT>(button.idCommand), rect.right - rect.left);
    }
    return widths;
}

// Runs the program, opens "Customize..." with `open` (null when it fails), checks both pages and
// closes the sheet and the program.
void ExpectCustomizeOpensBothPages(HWND (*open)(const ProgramRun&, HWND),
                                   ProgramWindows windows = ProgramWindows::Unmanaged)
{
    DeleteProgramProfile();
    ProgramRun program(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed, windows);
    const HWND frame = StartedFrame(program);
    ASSERT_TRUE(frame);
    const HWND sheet = open(program, frame);
    ASSERT_TRUE(sheet) << "the Customize sheet opened";
    EXPECT_EQ(SendMessageW(GetDlgItem(sheet, kSheetTabs), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(Text(GetDlgItem(sheet, IDCANCEL)), L"Close");
    // A first opening leaves the docked bars free for the commands dragged out of it.
    RECT placed{};
    RECT bars{};
    GetWindowRect(sheet, &placed);
    GetWindowRect(GetDlgItem(frame, kDockTop), &bars);
    EXPECT_GE(placed.top, bars.bottom) << "the sheet covers the docked bars";
    std::vector<std::wstring> labels;
    for (int page = 0; page < 2; ++page) {
        SendMessageW(sheet, PSM_SETCURSEL, page, 0);
        Sleep(100);
        const HWND shown = VisiblePage(sheet);
        ASSERT_TRUE(shown);
        labels.push_back(Text(GetDlgItem(shown, page == 0 ? 5507 : 5508)));
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Toolb&ars:", L"Cate&gories:"}));

    // Esc, pressed where the sheet left the keyboard focus, closes it as its Close button does.
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(sheet); })) << "Esc ends it";
    CloseCleanly(program, frame);
}

// The bar menu is walked by keys (Up, Enter) and Esc closes the sheet: with Wine's windows left
// alone and managed.
class CustomizeByKeys : public testing::TestWithParam<ProgramWindows> {};

TEST_P(CustomizeByKeys, TheBarMenusCustomizeOpensTheToolbarsAndCommandsPages)
{
    ExpectCustomizeOpensBothPages(&OpenCustomize, GetParam());
}

INSTANTIATE_TEST_SUITE_P(WineWindows, CustomizeByKeys,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

// With the frame too narrow for the main toolbar, its chevron's popup offers "Customize..." too.
TEST(CustomizeProgram, TheChevronsCustomizeOpensTheToolbarsAndCommandsPages)
{
    ExpectCustomizeOpensBothPages(&OpenCustomizeFromChevron);
}

// Done as a person does it: Customize from the bar menu, New on the Toolbars page, "Play from
// Beginning" dragged from the Commands page onto the new toolbar with the mouse, Close, quit. The
// next run shows the toolbar with its button, and a click on it plays the mix.
TEST(CustomizeProgram, AToolbarMadeInCustomizeComesBackAndItsButtonPlays)
{
    DeleteProgramProfile();
    const std::wstring log = FreshTempPath(L"customize-program.log");
    const std::wstring answers = FreshTempPath(L"customize-program-answers.txt");
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", log.c_str());
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_ANSWERS", answers.c_str());
    if (FILE* file = _wfopen(answers.c_str(), L"w")) {
        fputs("edit.CanPlay=0\n", file);
        fclose(file);
    }
    {
        ProgramRun program(DoubleFolderProgram());
        const HWND frame = StartedFrame(program);
        ASSERT_TRUE(frame);
        const HWND sheet = OpenCustomize(program, frame);
        ASSERT_TRUE(sheet) << "the Customize sheet opened";
        HWND page = VisiblePage(sheet);
        ASSERT_TRUE(page);
        ClickControl(GetDlgItem(page, kNewToolbar));
        const HWND naming = WaitForDialogTitled(program.ProcessId(), L"New Toolbar", 10000);
        ASSERT_TRUE(naming) << "New asks for the toolbar's name";
        EXPECT_EQ(Text(GetDlgItem(naming, 5502)), L"Custom 1");
        ClickControl(GetDlgItem(naming, IDOK));
        const HWND toolbar = WaitForShownToolbar(program.ProcessId(), L"Custom 1");
        ASSERT_TRUE(toolbar) << "the new toolbar shows";
        // It floats where the sheet lies: the sheet is dragged aside by its caption.
        RECT placed;
        GetWindowRect(sheet, &placed);
        DragMouse(POINT{placed.left + 80, placed.top + 8}, POINT{placed.left + 580, placed.top + 8});
        ASSERT_TRUE(WaitUntil([&] {
            RECT moved;
            GetWindowRect(sheet, &moved);
            return moved.left >= placed.left + 400;
        })) << "the sheet moved aside";
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        ASSERT_TRUE(WaitUntil([&] { return (page = VisiblePage(sheet)) && GetDlgItem(page, kCommands); }));
        const HWND categories = GetDlgItem(page, kCategories);
        const HWND commands = GetDlgItem(page, kCommands);
        const int play = FindListItem(categories, L"Play");
        ASSERT_GE(play, 0) << "a Play category";
        LeftClickAt(ListItemCenter(categories, play));
        int command = -1;
        ASSERT_TRUE(WaitUntil([&] { return (command = FindListItem(commands, L"Play from Beginning")) >= 0; }));
        const POINT from = ListItemCenter(commands, command);
        RECT bar;
        GetWindowRect(toolbar, &bar);
        const POINT to{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
        // The press starts the drag at once; the moves and the release go to the drag's own loop.
        DragMouse(from, to);
        EXPECT_TRUE(WaitUntil([&] { return CountButtons(toolbar, kPlayFromBeginning) == 1; }))
            << "the dropped command is a button of the new toolbar";

        ClickControl(GetDlgItem(sheet, IDCANCEL));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(sheet); })) << "Close ends the sheet";
        CloseCleanly(program, frame);
    }
    const std::wstring barState = L"Software\\Carrowfold Technology\\Carrowfold Express 5\\Control Bar State";
    DWORD size = 0;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, barState.c_str(), L"CustomBars-Info", RRF_RT_REG_BINARY, nullptr, nullptr,
                           &size),
              ERROR_SUCCESS);
    {
        ProgramRun program(DoubleFolderProgram());
        const HWND frame = StartedFrame(program);
        ASSERT_TRUE(frame);
        const HWND toolbar = WaitForShownToolbar(program.ProcessId(), L"Custom 1");
        ASSERT_TRUE(toolbar) << "the toolbar is back";
        RECT button{};
        ASSERT_TRUE(WaitUntil([&] { return ToolbarButtonRect(toolbar, kPlayFromBeginning, &button); }))
            << "with its button";
        BringToFront(GetAncestor(toolbar, GA_ROOT));
        LeftClickAt(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<std::string> lines = ReadLines(log);
            return std::find(lines.begin(), lines.end(), "edit.PlayFromStart") != lines.end();
        })) << "the button plays the mix from its beginning";
        CloseCleanly(program, frame);
    }
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_LOG", nullptr);
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_ANSWERS", nullptr);
    DeleteFileW(log.c_str());
    DeleteFileW(answers.c_str());
    DeleteProgramProfile();
}

// The label picture of the Performing bar lies left of its first button from the second start on
// and after the bar's Reset (a state keeps a separator's image, not the width the label gave it:
// the label is placed again); the Toolbars page lists the frame's bars only, not the catalog's
// preview toolbar.
TEST(CustomizeProgram, ThePerformingLabelLeavesTheFirstButtonFreeAfterARestartAndAReset)
{
    DeleteProgramProfile();
    {
        ProgramRun program(DoubleFolderProgram());
        const HWND frame = StartedFrame(program);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(WaitUntil([&] { return LabelOverlap(frame) <= 0; })) << "first start: " << LabelOverlap(frame);
        const HWND sheet = OpenCustomize(program, frame);
        ASSERT_TRUE(sheet) << "the Customize sheet opened";
        const HWND page = VisiblePage(sheet);
        ASSERT_TRUE(page);
        const HWND list = GetDlgItem(page, kToolbarList);
        EXPECT_EQ(FindListItem(list, L"Toolbar"), -1) << "no bar of a view is listed";
        const int performing = FindListItem(list, L"Performing");
        ASSERT_GE(performing, 0);
        LeftClickAt(ListItemCenter(list, performing));
        ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == performing; }));
        ClickControl(GetDlgItem(page, kResetToolbar));
        HWND question = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND dialog : VisibleDialogs(program.ProcessId())) {
                if (dialog != sheet && !(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD))
                    question = dialog;
            }
            return question != nullptr;
        })) << "Reset asks first";
        ClickControl(GetDlgItem(question, IDYES));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
        EXPECT_TRUE(WaitUntil([&] { return LabelOverlap(frame) <= 0; })) << "after Reset: " << LabelOverlap(frame);
        ClickControl(GetDlgItem(sheet, IDCANCEL));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(sheet); })) << "Close ends the sheet";
        CloseCleanly(program, frame);
    }
    {
        ProgramRun program(DoubleFolderProgram());
        const HWND frame = StartedFrame(program);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(WaitUntil([&] { return LabelOverlap(frame) <= 0; })) << "second start: " << LabelOverlap(frame);
        CloseCleanly(program, frame);
    }
    DeleteProgramProfile();
}

// Edit and Tools opened from the menu bar first, as a person looks through the menus before
// customising: the Commands page still lists their commands, so that Cut or Options can go on a
// toolbar.
TEST(CustomizeProgram, MenusOpenedBeforeCustomizeStillListTheirCommands)
{
    DeleteProgramProfile();
    ProgramRun program(DoubleFolderProgram());
    const HWND frame = StartedFrame(program);
    ASSERT_TRUE(frame);
    for (const WORD menu : {'E', 'T'}) {
        BringToFront(frame);
        PressKey(VK_MENU);
        PressKey(menu);
        ASSERT_TRUE(WaitForPopupMenu(program.ProcessId(), 10000)) << "the menu did not open";
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([] {
            const HWND popup = FindWindowW(L"#32768", nullptr);
            return !popup || !IsWindowVisible(popup);
        }));
    }
    const HWND sheet = OpenCustomize(program, frame);
    ASSERT_TRUE(sheet) << "the Customize sheet opened";
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = VisiblePage(sheet)) && GetDlgItem(page, kCommands); }));
    const HWND categories = GetDlgItem(page, kCategories);
    const HWND commands = GetDlgItem(page, kCommands);
    const struct {
        const wchar_t* category;
        const wchar_t* command;
    } kRows[] = {{L"Edit", L"Cut"}, {L"Edit", L"Undo"}, {L"Tools", L"Options..."}};
    for (const auto& row : kRows) {
        const int group = FindListItem(categories, row.category);
        ASSERT_GE(group, 0) << "no category " << std::string(row.category, row.category + wcslen(row.category));
        LeftClickAt(ListItemCenter(categories, group));
        EXPECT_TRUE(WaitUntil([&] { return FindListItem(commands, row.command) >= 0; }))
            << "not listed: " << std::string(row.command, row.command + wcslen(row.command));
    }
    ClickControl(GetDlgItem(sheet, IDCANCEL));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(sheet); })) << "Close ends the sheet";
    CloseCleanly(program, frame);
    DeleteProgramProfile();
}

// Stop and the View menu's "Catalog Columns" dropped on the main toolbar: the bar draws no texts
// beside its images, so Stop is a button as wide as the others and none widens; the popup (no
// image, so it shows its caption) opens with a column item per column and Esc closes it. With
// Wine's windows left alone and managed.
class CustomizeDrops : public testing::TestWithParam<ProgramWindows> {};

TEST_P(CustomizeDrops, ACommandAndAColumnPopupDroppedOnTheMainBar)
{
    DeleteProgramProfile();
    ProgramRun program(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed, GetParam());
    const HWND frame = StartedFrame(program);
    ASSERT_TRUE(frame);
    const HWND bar = MainBarInFront(frame);
    ASSERT_TRUE(bar);
    const std::vector<std::pair<UINT, int>> before = ButtonWidths(bar);
    ASSERT_FALSE(before.empty());
    const HWND sheet = OpenCustomize(program, frame);
    ASSERT_TRUE(sheet) << "the Customize sheet opened";
    // Aside, so that it covers no bar.
    SetWindowPos(sheet, nullptr, 300, 450, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto onBar = [&] {
        RECT rect;
        GetWindowRect(bar, &rect);
        // Over the bar's second button.
        return POINT{rect.left + 45, (rect.top + rect.bottom) / 2};
    };
    ASSERT_TRUE(DragCommand(sheet, L"Play", L"Stop", onBar()));
    ASSERT_TRUE(WaitUntil([&] { return CountButtons(bar, kStop) == 1; })) << "Stop is a button of the main bar";
    ASSERT_TRUE(DragCommand(sheet, L"View", L"Catalog Columns", onBar()));
    ASSERT_TRUE(WaitUntil([&] { return CountButtons(bar, kFirstDroppedPopup) == 1; })) << "the popup is a button";
    ClickControl(GetDlgItem(sheet, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sheet); })) << "Close ends the sheet";

    Sleep(500);
    for (const auto& [command, width] : ButtonWidths(bar)) {
        if (command != kFirstDroppedPopup) {
            EXPECT_EQ(width, kFrameBarButtonWidth) << "button " << command;
        }
    }
    RECT popup{};
    ASSERT_TRUE(ToolbarButtonRect(bar, kFirstDroppedPopup, &popup));
    BringToFront(frame);
    LeftClickAt(POINT{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2});
    ASSERT_TRUE(WaitForPopupMenu(program.ProcessId(), 10000)) << "the popup opens";
    HWND menu = nullptr;
    WaitUntil([&] { return (menu = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menu); });
    RECT shown{};
    GetWindowRect(menu, &shown);
    // The catalog's eight columns, one item each: far taller than the placeholder separator.
    EXPECT_GT(shown.bottom - shown.top, 8 * 12) << "the popup holds the column items";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(menu) || !IsWindowVisible(menu); })) << "Esc closes the popup";
    CloseCleanly(program, frame);

    // From the next start on, Stop draws its picture where it was dropped.
    ProgramRun again(DoubleFolderProgram(), L"", WelcomeDialog::Suppressed, GetParam());
    const HWND restarted = StartedFrame(again);
    ASSERT_TRUE(restarted);
    const HWND barAgain = MainBarInFront(restarted);
    ASSERT_TRUE(barAgain);
    RECT stop{};
    ASSERT_TRUE(WaitUntil([&] { return ToolbarButtonRect(barAgain, kStop, &stop); })) << "Stop came back";
    Sleep(500);
    EXPECT_GT(PictureColours(stop), 2) << "Stop's button is blank after the restart";
    CloseCleanly(again, restarted);
    DeleteProgramProfile();
}

// Stop dropped on the main toolbar makes the bars' row wider: in a frame 600 px wide every
// command of every bar is still on the screen inside the frame or behind a chevron that is, with no
// input after the resize.
TEST(CustomizeProgram, WithAButtonAddedToTheMainBarEveryCommandIsReachableAt600Px)
{
    DeleteProgramProfile();
    ProgramRun program(DoubleFolderProgram());
    const HWND frame = StartedFrame(program);
    ASSERT_TRUE(frame);
    const HWND bar = MainBarInFront(frame);
    ASSERT_TRUE(bar);
    const HWND sheet = OpenCustomize(program, frame);
    ASSERT_TRUE(sheet) << "the Customize sheet opened";
    SetWindowPos(sheet, nullptr, 300, 450, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect{};
    GetWindowRect(bar, &rect);
    ASSERT_TRUE(DragCommand(sheet, L"Play", L"Stop", POINT{rect.left + 45, (rect.top + rect.bottom) / 2}));
    ASSERT_TRUE(WaitUntil([&] { return CountButtons(bar, kStop) == 1; })) << "Stop is a button of the main bar";
    ClickControl(GetDlgItem(sheet, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sheet); })) << "Close ends the sheet";
    fixtures::SendMouse(0, GetSystemMetrics(SM_CXSCREEN) - 4, GetSystemMetrics(SM_CYSCREEN) - 4);
    SetWindowPos(frame, nullptr, 0, 0, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    // Long enough for any layout the program would do by itself.
    Sleep(1500);
    EXPECT_EQ(UnreachableBarButtons(frame), "");
    SaveScreenshot(L"customized-main-bar-600");
    CloseCleanly(program, frame);
    DeleteProgramProfile();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, CustomizeDrops,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

}  // namespace
