// The catalog dialogs as their openers run them, with recording stand-ins of the engine services,
// driven through their own modal loops by a dialog script (clicks as the buttons send them).
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/CatItemPropertiesDlg.h"
#include "app/dialogs/catalog/CatalogOpeners.h"
#include "tests/support/DialogScript.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/dialogs/EngineFakes.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::wstring>;

void SetItemText(HWND dialog, int id, const wchar_t* text)
{
    SetDlgItemTextW(dialog, id, text);
}

LRESULT Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id);
}

TEST(CatalogDialogs, InitialStateAndEngineCallsOfOkAndCancel)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> categories;
        std::function<void(FakeEngine&)> open;
        std::vector<DialogStep> steps;
        Calls catalogCalls;
        Calls categoryCalls;
        Calls prompts;
        std::wstring neverShown;  // a dialog caption that must not appear
    };
    const auto cleanup = [](FakeEngine& engine) { RunCatalogCleanup(&engine, nullptr); };
    const auto add = [](FakeEngine& engine) { RunAddCategory(&engine, nullptr); };
    const auto remove = [](FakeEngine& engine) { RunDeleteCategory(&engine, nullptr); };
    const auto bothChecked = [](HWND d) {
        EXPECT_EQ(Checked(d, IDC_CLEANUP_REMOVE_MISSING), BST_CHECKED);
        EXPECT_EQ(Checked(d, IDC_CLEANUP_REMOVE_UNUSED), BST_CHECKED);
    };
    const auto typeName = [](const wchar_t* expectedShown, const wchar_t* typed, int button) {
        return DialogStep{L"Add Category to Catalog", [=](HWND d) {
                              EXPECT_EQ(ItemText(d, IDC_CATEGORY_NAME), expectedShown);
                              SetItemText(d, IDC_CATEGORY_NAME, typed);
                              Click(d, button);
                          }};
    };
    const auto chooseCategory = [](int count, int choose, int button) {
        return DialogStep{L"Delete Category", [=](HWND d) {
                              EXPECT_EQ(SendDlgItemMessageW(d, IDC_CATEGORY_LIST, CB_GETCOUNT, 0, 0), count);
                              EXPECT_EQ(SendDlgItemMessageW(d, IDC_CATEGORY_LIST, CB_GETCURSEL, 0, 0),
                                        count > 0 ? 0 : CB_ERR);
                              if (choose >= 0)
                                  SendDlgItemMessageW(d, IDC_CATEGORY_LIST, CB_SETCURSEL, choose, 0);
                              Click(d, button);
                          }};
    };
    const Case cases[] = {
        {"clean-up OK",
         {},
         cleanup,
         {{L"Catalog Cleanup",
           [&](HWND d) {
               bothChecked(d);
               Click(d, IDOK);
           }}},
         {L"StartCleanup 1 1"},
         {},
         {},
         L""},
        {"clean-up with one box",
         {},
         cleanup,
         {{L"Catalog Cleanup",
           [](HWND d) {
               Click(d, IDC_CLEANUP_REMOVE_UNUSED);
               Click(d, IDOK);
           }}},
         {L"StartCleanup 1 0"},
         {},
         {},
         L""},
        {"clean-up with both boxes cleared",
         {},
         cleanup,
         {{L"Catalog Cleanup",
           [](HWND d) {
               Click(d, IDC_CLEANUP_REMOVE_MISSING);
               Click(d, IDC_CLEANUP_REMOVE_UNUSED);
               Click(d, IDOK);
           }}},
         {L"StartCleanup 0 0"},
         {},
         {},
         L"Cleaning up the Catalog"},
        {"clean-up cancelled",
         {},
         cleanup,
         {{L"Catalog Cleanup", [](HWND d) { Click(d, IDCANCEL); }}},
         {},
         {},
         {},
         L"Cleaning up the Catalog"},
        {"add category", {}, add, {typeName(L"", L"Rock", IDOK)}, {}, {L"AddCategory Rock"}, {}, L""},
        {"add category cancelled", {}, add, {typeName(L"", L"Rock", IDCANCEL)}, {}, {}, {}, L""},
        {"refused names ask again",
         {},
         add,
         {typeName(L"", L"Rock, Pop", IDOK), typeName(L"Rock, Pop", L"", IDOK), typeName(L"", L"Rock", IDOK)},
         {},
         {L"AddCategory Rock"},
         {L"A category name cannot contain a comma (categories are stored as a comma-separated list).",
          L"Please enter a name for the category."},
         L""},
        {"delete category",
         {L"Ambient", L"Rock"},
         remove,
         {chooseCategory(2, 1, IDOK)},
         {},
         {L"DeleteCategory Rock"},
         {},
         L""},
        {"delete category: the first is chosen",
         {L"Ambient", L"Rock"},
         remove,
         {chooseCategory(2, -1, IDOK)},
         {},
         {L"DeleteCategory Ambient"},
         {},
         L""},
        {"delete category cancelled", {L"Ambient"}, remove, {chooseCategory(1, -1, IDCANCEL)}, {}, {}, {}, L""},
        {"delete category with none", {}, remove, {chooseCategory(0, -1, IDOK)}, {}, {}, {}, L""},
    };
    for (const auto& c : cases) {
        FakeEngine engine;
        FakeStatus status;
        status.completion = S_OK;  // the task is over by the first tick
        engine.catalog.cleanupStatus = &status;
        engine.categories.names = c.categories;
        TheDialogTestApp().prompts.clear();
        {
            DialogScript script(c.steps);
            c.open(engine);
            EXPECT_TRUE(script.Done() && !script.TimedOut()) << c.name << ": every step ran";
            if (!c.neverShown.empty()) {
                EXPECT_FALSE(script.SawCaption(c.neverShown)) << c.name;
            }
        }
        EXPECT_EQ(engine.catalog.calls, c.catalogCalls) << c.name;
        EXPECT_EQ(engine.categories.calls, c.categoryCalls) << c.name;
        EXPECT_EQ(TheDialogTestApp().prompts, c.prompts) << c.name;
        if (!c.catalogCalls.empty() && c.catalogCalls[0] == L"StartCleanup 1 1") {
            EXPECT_EQ(status.ticks, 1) << c.name << ": a finished task closes the progress at the first tick";
        }
        EXPECT_EQ(status.refs, 1) << c.name << ": the status is released";
    }
}

// A profile value read back by the system's own reg tool.
std::string RegQuery(const wchar_t* value)
{
    std::wstring command =
        L"reg query \"HKCU\\" + std::wstring(kDialogTestProfileKey) + L"\\Settings\" /v \"" + value + L"\" 2>nul";
    FILE* pipe = _wpopen(command.c_str(), L"r");
    if (!pipe)
        return {};
    std::string output;
    char line[512];
    while (fgets(line, sizeof(line), pipe))
        output += line;
    _pclose(pipe);
    const size_t type = output.find("REG_DWORD");
    if (type == std::string::npos)
        return {};
    std::string data = output.substr(type + 9);
    data.erase(0, data.find_first_not_of(" \t"));
    return data.substr(0, data.find_first_of("\r\n"));
}

class FakeIdList : public FakeObject<IItemIdList> {
public:
    std::vector<DWORD> ids;
    HRESULT STDMETHODCALLTYPE GetAt(int index, DWORD* id) override
    {
        if (index < 0 || static_cast<size_t>(index) >= ids.size())
            return E_FAIL;
        *id = ids[static_cast<size_t>(index)];
        return S_OK;
    }
};

TEST(CatalogDialogs, DeleteItemsRemembersTheAnswerWhenAskedTo)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kDialogTestProfileKey);
    FakeEngine engine;
    FakeIdList ids;
    ids.ids = {5, 9};
    {
        DialogScript cancel({{L"Catalog Delete Options", [](HWND d) { Click(d, IDCANCEL); }}});
        RunDeleteCatalogItems(&engine, &ids, nullptr);
        EXPECT_TRUE(cancel.Done());
    }
    EXPECT_TRUE(engine.catalog.calls.empty()) << "Cancel deletes nothing";
    {
        DialogScript once({{L"Catalog Delete Options", [](HWND d) {
                                EXPECT_EQ(Checked(d, IDC_DELETE_KEEP_FILE), BST_CHECKED);
                                EXPECT_EQ(Checked(d, IDC_DELETE_FILE_TOO), BST_UNCHECKED);
                                EXPECT_EQ(Checked(d, IDC_DELETE_DONT_ASK), BST_UNCHECKED);
                                Click(d, IDC_DELETE_FILE_TOO);
                                Click(d, IDOK);
                            }}});
        RunDeleteCatalogItems(&engine, &ids, nullptr);
        EXPECT_TRUE(once.Done());
    }
    EXPECT_EQ(engine.catalog.calls, (Calls{L"DeleteItems 5 9 files=1"}));
    EXPECT_EQ(RegQuery(L"Catalog Delete Repeat"), "") << "asked without \"Don't ask again\": nothing stored";
    engine.catalog.calls.clear();
    {
        DialogScript remember({{L"Catalog Delete Options", [](HWND d) {
                                    Click(d, IDC_DELETE_FILE_TOO);
                                    Click(d, IDC_DELETE_DONT_ASK);
                                    Click(d, IDOK);
                                }}});
        RunDeleteCatalogItems(&engine, &ids, nullptr);
        EXPECT_TRUE(remember.Done());
    }
    EXPECT_EQ(RegQuery(L"Catalog Delete Repeat"), "0x1");
    EXPECT_EQ(RegQuery(L"Catalog Delete Music File"), "0x1");
    {
        DialogScript none({});
        RunDeleteCatalogItems(&engine, &ids, nullptr);
        EXPECT_FALSE(none.SawCaption(L"Catalog Delete Options")) << "the next delete asks nothing";
    }
    EXPECT_EQ(engine.catalog.calls, (Calls{L"DeleteItems 5 9 files=1", L"DeleteItems 5 9 files=1"}));
    RegDeleteTreeW(HKEY_CURRENT_USER, kDialogTestProfileKey);
}

// The two delete choices are one group of auto radio buttons: a click on one clears the other, and
// the choice OK hands over is the one shown (both were checked at once when the texts between them
// started groups of their own).
// A real click in the middle of a dialog's button, taken before it returns.
void RealClick(HWND button)
{
    SetForegroundWindow(GetParent(button));
    RECT rect{};
    GetWindowRect(button, &rect);
    const int x = rect.left + 12;
    const int y = (rect.top + rect.bottom) / 2;
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    const DWORD start = GetTickCount();
    while (SendMessageW(button, BM_GETCHECK, 0, 0) != BST_CHECKED && GetTickCount() - start < 3000)
        fixtures::PumpMessagesFor(20);
    fixtures::PumpMessagesFor(100);
}

// The delete options dialog asked for catalog item 4 from a fresh profile and driven by `act`, with
// a record of the two choices' states.
struct DeleteChoices {
    // The check states of the two choices in `dialog`, recorded after `after`.
    void Record(HWND dialog, const char* after)
    {
        seen.push_back(std::string(after) + ": keep " + std::to_string(Checked(dialog, IDC_DELETE_KEEP_FILE)) +
                       " delete " + std::to_string(Checked(dialog, IDC_DELETE_FILE_TOO)));
    }
    // False when the script did not come to its end.
    bool Run(const std::function<void(HWND)>& act)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kDialogTestProfileKey);
        FakeIdList ids;
        ids.ids = {4};
        bool done = false;
        {
            DialogScript script({{L"Catalog Delete Options", act}});
            RunDeleteCatalogItems(&engine, &ids, nullptr);
            done = script.Done() && !script.TimedOut();
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, kDialogTestProfileKey);
        return done;
    }

    FakeEngine engine;
    std::vector<std::string> seen;
};

TEST(CatalogDialogs, TheTwoDeleteChoicesAreOneRadioGroup)
{
    DeleteChoices choices;
    DWORD keepStyle = 0, deleteStyle = 0;
    EXPECT_TRUE(choices.Run([&](HWND d) {
        keepStyle = static_cast<DWORD>(GetWindowLongW(GetDlgItem(d, IDC_DELETE_KEEP_FILE), GWL_STYLE));
        deleteStyle = static_cast<DWORD>(GetWindowLongW(GetDlgItem(d, IDC_DELETE_FILE_TOO), GWL_STYLE));
        RealClick(GetDlgItem(d, IDC_DELETE_FILE_TOO));
        choices.Record(d, "delete clicked");
        RealClick(GetDlgItem(d, IDC_DELETE_KEEP_FILE));
        choices.Record(d, "keep clicked");
        Click(d, IDOK);
    }));
    EXPECT_EQ(choices.seen,
              (std::vector<std::string>{"delete clicked: keep 0 delete 1", "keep clicked: keep 1 delete 0"}));
    EXPECT_EQ(keepStyle & (WS_GROUP | BS_TYPEMASK), static_cast<DWORD>(WS_GROUP | BS_AUTORADIOBUTTON));
    EXPECT_EQ(deleteStyle & (WS_GROUP | BS_TYPEMASK), static_cast<DWORD>(BS_AUTORADIOBUTTON));
    EXPECT_EQ(choices.engine.catalog.calls, (Calls{L"DeleteItems 4 files=0"})) << "the choice shown is the one taken";
}

// A real key pressed and released into the control of `dialog` that has the focus; the messages
// are pumped as the dialog's own loop does (its keys go through the dialog first) until `taken`
// holds (or 3 s passed).
void RealKey(HWND dialog, WORD key, const std::function<bool()>& taken)
{
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
    const DWORD start = GetTickCount();
    for (DWORD quiet = 0; quiet < 100 && GetTickCount() - start < 3000;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        Sleep(10);
        quiet = taken() ? quiet + 10 : 0;
    }
}

// The arrow keys move the choice between the two delete options as in any radio group, and Enter
// hands over the one shown.
TEST(CatalogDialogs, TheArrowKeysMoveBetweenTheTwoDeleteChoices)
{
    DeleteChoices choices;
    EXPECT_TRUE(choices.Run([&](HWND d) {
        const auto state = [&](const char* after) { choices.Record(d, after); };
        const auto checked = [&](int id) { return [d, id] { return Checked(d, id) == BST_CHECKED; }; };
        SetForegroundWindow(d);
        SetFocus(GetDlgItem(d, IDC_DELETE_KEEP_FILE));
        fixtures::PumpMessagesFor(50);
        state("at first");
        RealKey(d, VK_DOWN, checked(IDC_DELETE_FILE_TOO));
        state("down");
        RealKey(d, VK_UP, checked(IDC_DELETE_KEEP_FILE));
        state("up");
        RealKey(d, VK_DOWN, checked(IDC_DELETE_FILE_TOO));
        state("down again");
        RealKey(d, VK_RETURN, [d] { return !IsWindowVisible(d); });
        if (IsWindowVisible(d))
            Click(d, IDCANCEL);  // Enter was not taken: the test fails rather than waits
    }));
    EXPECT_EQ(choices.seen, (std::vector<std::string>{"at first: keep 1 delete 0", "down: keep 0 delete 1",
                                                      "up: keep 1 delete 0", "down again: keep 0 delete 1"}));
    EXPECT_EQ(choices.engine.catalog.calls, (Calls{L"DeleteItems 4 files=1"})) << "Enter took the choice shown";
}

// The properties dialog's owner: records every command that reaches it.
class CRecordingOwner : public CWnd {
public:
    Calls commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(std::to_wstring(LOWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
};

uint64_t g_tapNow = 0;
uint64_t TestClock()
{
    return g_tapNow;
}

constexpr uint64_t kSecond = 10000000;

TEST(CatalogDialogs, ItemPropertiesShowTapAndWriteBack)
{
    CRecordingOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    FakeItem item;
    item.attributes = {{1, L"Song"},    {4, L"Artist"}, {2, L"Album"},
                       {32, L"Genre"},  {16, L"1999"},  {8, L"C:\\music\\song.mp3"},
                       {1024, L"3:25"}, {512, L"128.0"}};
    FakePreviewer previewer;
    CCatItemPropertiesDlg dialog(&item, &previewer, &owner);
    dialog.m_clock = &TestClock;
    g_tapNow = 130000000000000000ULL;
    const auto tapAfter = [](uint64_t interval, const wchar_t* shown) {
        return [=](HWND d) {
            g_tapNow += interval;
            Click(d, IDC_PROP_TAP);
            EXPECT_EQ(ItemText(d, IDC_PROP_BPM), shown) << "after " << interval;
        };
    };
    const auto bpmAfter = [](const wchar_t* typed, int button, const wchar_t* shown) {
        return [=](HWND d) {
            SetDlgItemTextW(d, IDC_PROP_BPM, typed);
            if (button)
                Click(d, button);
            else {
                SetFocus(GetDlgItem(d, IDC_PROP_BPM));
                SetFocus(GetDlgItem(d, IDC_PROP_TITLE));
            }
            EXPECT_EQ(ItemText(d, IDC_PROP_BPM), shown) << typed << " " << button;
        };
    };
    std::vector<DialogStep> steps = {
        {L"Catalog Item Properties",
         [](HWND d) {
             EXPECT_EQ(ItemText(d, IDC_PROP_FILE), L"C:\\music\\song.mp3");
             EXPECT_EQ(ItemText(d, IDC_PROP_TITLE), L"Song");
             EXPECT_EQ(ItemText(d, IDC_PROP_ARTIST), L"Artist");
             EXPECT_EQ(ItemText(d, IDC_PROP_ALBUM), L"Album");
             EXPECT_EQ(ItemText(d, IDC_PROP_GENRE), L"Genre");
             EXPECT_EQ(ItemText(d, IDC_PROP_YEAR), L"1999");
             EXPECT_EQ(ItemText(d, IDC_PROP_TIME), L"3:25");
             EXPECT_EQ(ItemText(d, IDC_PROP_BPM), L"") << "an item without tempo shows an empty field";
         }},
    };
    for (const auto& step : {tapAfter(0, L""), tapAfter(kSecond / 2, L"120.0"), tapAfter(kSecond / 2, L"120.0"),
                             tapAfter(kSecond / 10, L"120.0"), tapAfter(3 * kSecond, L"120.0")})
        steps.push_back({L"Catalog Item Properties", step});
    // A text that is no plain number keeps its text (the focus back in the field) with the tempo's
    // message; a number is clamped and shown.
    for (const auto& step :
         {bpmAfter(L"150.0", IDC_PROP_DOUBLE, L"250.0"), bpmAfter(L"60.0", IDC_PROP_HALVE, L"40.0"),
          bpmAfter(L"", IDC_PROP_DOUBLE, L""), bpmAfter(L"", IDC_PROP_HALVE, L""), bpmAfter(L"abc", 0, L"abc"),
          bpmAfter(L"125.5x", 0, L"125.5x"), bpmAfter(L"1e2", IDC_PROP_DOUBLE, L"1e2"), bpmAfter(L"-5", 0, L"40.0"),
          bpmAfter(L"99999", 0, L"250.0"), bpmAfter(L"300", 0, L"250.0"), bpmAfter(L"", 0, L"")})
        steps.push_back({L"Catalog Item Properties", step});
    steps.push_back({L"Catalog Item Properties", [](HWND d) {
                         Click(d, IDC_PROP_AUTO_DETECT);
                         EXPECT_EQ(ItemText(d, IDC_PROP_BPM), L"128.0");
                         SetDlgItemTextW(d, IDC_PROP_BPM, L"");
                         Click(d, IDC_PROP_PREVIEW);
                         Click(d, IDC_PROP_STOP);
                         Click(d, IDC_PROP_FAST_FORWARD);
                         SetDlgItemTextW(d, IDC_PROP_TITLE, L"New Title");
                         // Enter: OK without the tempo field losing the focus.
                         SendMessageW(d, WM_COMMAND, IDOK, 0);
                     }});
    // Each step finds the same dialog again.
    DialogScript script(std::move(steps));
    script.AllowSameDialog();
    TheDialogTestApp().prompts.clear();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    const std::wstring tempoMessage = L"Please enter a tempo between 40 and 250 BPM.";
    EXPECT_EQ(TheDialogTestApp().prompts, (std::vector<std::wstring>(3, tempoMessage)));
    EXPECT_EQ(previewer.calls, (Calls{L"SetItem 77", L"Play", L"Stop", L"SeekAhead"}));
    EXPECT_TRUE(owner.commands.empty()) << "the preview buttons stay in the dialog";
    const std::map<WORD, std::wstring> written = {{1, L"New Title"}, {4, L"Artist"}, {2, L"Album"},
                                                  {32, L"Genre"},    {16, L"1999"},  {256, L""}};
    EXPECT_EQ(item.written, written) << "an empty tempo is written empty, which the engine leaves alone";
    owner.DestroyWindow();
}

// OK refuses a tempo or a year that is no number with the field's message, the dialog kept open
// with the focus in the field and its text selected, and writes nothing; a tempo beyond the range
// is shown clamped before OK stores it; an untouched year is written back as the item had it.
TEST(CatalogDialogs, ItemPropertiesOkRefusesWhatIsNoNumber)
{
    CRecordingOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    struct Case {
        const char* name;
        const wchar_t* year;
        const wchar_t* bpm;
        const wchar_t* message;   // null: OK closes
        const wchar_t* shownBpm;  // after OK
        int focused;              // the field that has the focus after a refused OK
    };
    const wchar_t* tempo = L"Please enter a tempo between 40 and 250 BPM.";
    const wchar_t* year = L"Please enter a year between 1 and 9999, or leave the field empty.";
    const Case cases[] = {
        {"letters", L"1999", L"abc", tempo, L"abc", IDC_PROP_BPM},
        {"trailing letters", L"1999", L"125.5x", tempo, L"125.5x", IDC_PROP_BPM},
        {"exponent", L"1999", L"1e2", tempo, L"1e2", IDC_PROP_BPM},
        {"year of letters", L"x-9e9", L"", year, L"", IDC_PROP_YEAR},
        {"negative year", L"-5", L"", year, L"", IDC_PROP_YEAR},
        {"year beyond", L"99999", L"", year, L"", IDC_PROP_YEAR},
        {"tempo beyond", L"2001", L"99999", nullptr, L"250.0", IDC_PROP_BPM},
        {"tempo below", L"", L"-5", nullptr, L"40.0", IDC_PROP_BPM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeItem item;
        item.attributes = {{1, L"Song"}, {16, L"1999 (remaster)"}, {256, L"96.0"}, {512, L"96.0"}};
        CCatItemPropertiesDlg dialog(&item, nullptr, &owner);
        TheDialogTestApp().prompts.clear();
        std::wstring shownBpm;
        HWND focused = nullptr;
        HWND expectedFocus = nullptr;
        DWORD selStart = 1, selEnd = 0;
        int focusedLength = -1;
        std::vector<DialogStep> steps = {
            {L"Catalog Item Properties",
             [&](HWND d) {
                 SetDlgItemTextW(d, IDC_PROP_YEAR, c.year);
                 SetDlgItemTextW(d, IDC_PROP_BPM, c.bpm);
                 SendMessageW(d, WM_COMMAND, IDOK, 0);
             }},
            {L"Catalog Item Properties",
             [&](HWND d) {
                 shownBpm = ItemText(d, IDC_PROP_BPM);
                 focused = GetFocus();
                 expectedFocus = GetDlgItem(d, c.focused);
                 SendMessageW(focused, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                              reinterpret_cast<LPARAM>(&selEnd));
                 focusedLength = GetWindowTextLengthW(focused);
                 SendMessageW(d, WM_COMMAND, c.message ? IDCANCEL : IDOK, 0);
             }},
        };
        DialogScript script(std::move(steps));
        script.AllowSameDialog();
        EXPECT_EQ(dialog.DoModal(), c.message ? IDCANCEL : IDOK);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
        EXPECT_EQ(shownBpm, c.shownBpm);
        EXPECT_EQ(focused, expectedFocus);
        EXPECT_EQ(selStart, 0u);
        EXPECT_EQ(static_cast<int>(selEnd), focusedLength) << "the field's text selected";
        if (c.message) {
            EXPECT_EQ(TheDialogTestApp().prompts, std::vector<std::wstring>{c.message});
            EXPECT_TRUE(item.written.empty()) << "nothing written over the item";
        } else {
            EXPECT_TRUE(TheDialogTestApp().prompts.empty());
            EXPECT_EQ(item.written[256], c.shownBpm);
            EXPECT_EQ(item.written[16], c.year) << "a year number, or empty";
        }
    }
    // A year the item came with, untouched, goes back as it was.
    FakeItem item;
    item.attributes = {{16, L"1999 (remaster)"}, {256, L"96.0"}};
    CCatItemPropertiesDlg dialog(&item, nullptr, &owner);
    DialogScript script({{L"Catalog Item Properties", [](HWND d) { SendMessageW(d, WM_COMMAND, IDOK, 0); }}});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(item.written[16], L"1999 (remaster)");
    EXPECT_EQ(item.written[256], L"96.0");
    owner.DestroyWindow();
}

// Real clicks on "Tap" 0.5 s apart, on the dialog shown on the desktop and timed by the system
// clock: a thread presses the button at fixed times from the first press, so that the delay of
// each click's delivery does not add up. The dialog's thread is held up for 0.7 s in the middle,
// as a busy machine holds it, so that one click is handled 0.35 s late: the tempo is still that of
// the clicks as made, which the thread records.
TEST(CatalogDialogs, RealTapsHalfASecondApartShow120)
{
    CRecordingOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    FakeItem item;
    item.attributes = {{8, L"C:\\music\\song.mp3"}};
    FakePreviewer previewer;
    CCatItemPropertiesDlg dialog(&item, &previewer, &owner);
    constexpr int kTaps = 9;
    // From the first step: the thread is held from 1.25 s to 1.95 s, over the click at 1.6 s.
    constexpr DWORD kHeldFromMs = 1250;
    constexpr DWORD kHeldMs = 700;
    std::thread tapper;
    std::vector<DWORD> made(kTaps);
    std::wstring shown;
    DialogScript script({
        {L"Catalog Item Properties",
         [&](HWND d) {
             RECT button{};
             GetWindowRect(GetDlgItem(d, IDC_PROP_TAP), &button);
             const int x = (button.left + button.right) / 2;
             const int y = (button.top + button.bottom) / 2;
             SetForegroundWindow(d);
             tapper = std::thread([x, y, &made] {
                 const DWORD start = GetTickCount() + 100;
                 for (int tap = 0; tap < kTaps; ++tap) {
                     const DWORD at = start + static_cast<DWORD>(tap) * 500;
                     while (static_cast<LONG>(at - GetTickCount()) > 0)
                         Sleep(1);
                     fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
                     // The button clicks on the release.
                     made[static_cast<size_t>(tap)] = GetTickCount();
                     fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
                 }
             });
         }},
        {L"Catalog Item Properties", [&](HWND) { Sleep(kHeldMs); }, kHeldFromMs},
        {L"Catalog Item Properties",
         [&](HWND d) {
             tapper.join();
             shown = ItemText(d, IDC_PROP_BPM);
             Click(d, IDCANCEL);
         },
         100 + kTaps * 500 + 400 - kHeldFromMs},
    });
    script.AllowSameDialog();
    dialog.DoModal();
    if (tapper.joinable())
        tapper.join();
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    // The tempo of the last eight clicks as the thread made them: 120 when none was late. A click
    // made far off its time would fall out of the average.
    for (int tap = 2; tap < kTaps; ++tap) {
        const DWORD gap = made[static_cast<size_t>(tap)] - made[static_cast<size_t>(tap) - 1];
        if (gap <= 250 || gap >= 1650)
            GTEST_SKIP() << "the clicking thread was held up: clicks " << gap << " ms apart";
    }
    const double interval = (made[kTaps - 1] - made[1]) / 7.0;
    EXPECT_NEAR(_wtof(shown.c_str()), 60000.0 / interval, 1.0)
        << "shown: " << std::string(shown.begin(), shown.end()) << ", clicks made " << interval << " ms apart";
    owner.DestroyWindow();
}

}  // namespace
