// User toolbars in a frame like the program's: three new ones float one step apart, the frame's
// bar-state save writes "CustomBars-Info" (read back by reg.exe) or deletes it when none is left,
// a new frame (and a second run of this binary) gets them back with their buttons, names and
// places, a damaged value makes none, rename and delete work through the entry the Toolbars page
// gets, and a popup of the menu put on a user toolbar opens that popup, also after a restart.
#include "tests/toolkit/bars/TestProfile.h"
#include "tests/toolkit/controls/customize/UserToolbarFrame.h"
#include "toolkit/bars/look/CommandImages.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/state/ProfileStore.h"
#include "toolkit/controls/customize/CommandCategory.h"
#include "toolkit/controls/customize/ToolbarEntry.h"
#include "toolkit/controls/customize/UserToolbars.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The profile section under which SaveBarState writes the bar state and LoadBarState reads it
// back.
constexpr wchar_t kProfile[] = L"User Bars";

CUVCustomizeSession& Session()
{
    return *CUVCustomizeSession::GetInstance();
}

// Extends the TestProfile fixture, which supplies m_company, m_app, WriteRaw and RegQuery, with
// readers for the stored user-toolbar value.
class UVUserToolbars : public TestProfile {
protected:
    // Builds the path relative to HKEY_CURRENT_USER as Software\<company>\<application>\<section>,
    // where the profile functions keep the section.
    std::wstring ProfileKey(const wchar_t* section) const
    {
        return (CString(L"Software\\") + m_company + L"\\" + kAppName + L"\\" + section).str();
    }
    // Empty when the value does not exist; the delete case depends on this to see that the value
    // was removed.
    std::vector<BYTE> StoredValue() const { return QueryRegistryBinary(ProfileKey(kProfile), kUVCustomBarsValue); }
};

// Runs first in the binary: the session's float position starts at (200, 200).
TEST_F(UVUserToolbars, ThreeNewToolbarsFloatOneStepApart)
{
    // The session instance lives for the whole process and keeps the next float position. These
    // checks therefore fail if an earlier test in the same process has already floated a user
    // toolbar.
    ASSERT_EQ(Session().m_ptNextFloat.x, 200);
    ASSERT_EQ(Session().m_ptNextFloat.y, 200);
    UserBarsFrame t;
    // Each float moves the next position by 15 in both x and y: 200, then 215, then 230.
    const POINT expected[] = {{200, 200}, {215, 215}, {230, 230}};
    for (UINT i = 0; i < 3; ++i) {
        CUVCustomToolBar* bar = t.NewToolbar(59392 + i, L"Custom");
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->GetStyle() & WS_VISIBLE) << "made hidden";
        // Floats the bar through the session's delegate at the session's next float position, then
        // moves that position on. A bar made hidden is shown by this float.
        t.Float(bar);
        CFrameWnd* floating = FloatingFrameOf(bar);
        ASSERT_NE(floating, nullptr) << i;
        RECT place;
        floating->GetWindowRect(&place);
        EXPECT_EQ(place.left, expected[i].x) << i;
        EXPECT_EQ(place.top, expected[i].y) << i;
        EXPECT_TRUE(bar->IsWindowVisible()) << i;
    }
}

TEST_F(UVUserToolbars, AUserToolbarHasItsStylesDockingAndImageList)
{
    UserBarsFrame t;
    CUVCustomToolBar* bar = t.NewToolbar(59400, L"Mixing");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDlgCtrlID(), 59400);
    EXPECT_EQ(bar->GetStyle() & (TBSTYLE_FLAT | TBSTYLE_LIST), static_cast<DWORD>(TBSTYLE_FLAT | TBSTYLE_LIST));
    EXPECT_EQ(bar->GetBarStyle() & CBRS_ALL, 0x00402834u) << "gripper, top, bottom border, fly-by, tips, dynamic";
    EXPECT_EQ(bar->m_dwDockStyle, static_cast<DWORD>(CBRS_ALIGN_ANY));
    EXPECT_TRUE(bar->IsCustomizable());
    CString name;
    bar->GetWindowText(name);
    EXPECT_TRUE(name == L"Mixing");
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETIMAGELIST));
    ASSERT_NE(images, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, 16);
    // A new user toolbar has an image list of 16 by 15 images that starts out empty; images are
    // added only as buttons bring their own.
    EXPECT_EQ(cy, 15);
    EXPECT_EQ(ImageList_GetImageCount(images), 0);
}

TEST_F(UVUserToolbars, SaveWritesTheToolbarsAndDeletesTheValueWhenNoneIsLeft)
{
    UserBarsFrame t;
    t.NewToolbar(59392, L"Mixing");
    t.NewToolbar(59400, L"F\u00e4de");
    // SaveBarState also writes the user toolbars' own value, read back here as raw bytes.
    t.frame->SaveBarState(kProfile);
    // Each id is stored little-endian, so 0x00, 0xE8 is 0xE800 = 59392 and 0x08, 0xE8 is 59400, as
    // the comments beside them say. The byte just before each name equals its character count, 6
    // for Mixing and 4 for Fäde. The ä is stored as the single UTF-16 unit 0xE4, 0.
    const std::vector<BYTE> expected = {
        1,    0,    0, 0, 2,    0,    0,    0,  // version 1, two toolbars
        0x00, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 6, 'M', 0, 'i',  0, 'x', 0, 'i', 0, 'n', 0, 'g', 0,  // 59392
        0x08, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 4, 'F', 0, 0xE4, 0, 'd', 0, 'e', 0,                  // 59400
    };
    EXPECT_EQ(StoredValue(), expected);
    EXPECT_FALSE(Session().IsCustomizeMode()) << "the save's customise mode ends with it";

    // Deletes every user toolbar, so the next save finds none and must remove the value instead of
    // writing a count of zero.
    for (CUVCustomToolBar* bar : t.UserToolbars())
        bar->Delete();
    t.frame->SaveBarState(kProfile);
    EXPECT_TRUE(StoredValue().empty()) << "no user toolbar: no value";
    // Checks through reg.exe's listing that the value name itself is gone, not only its data.
    EXPECT_EQ(RegQuery(kProfile).find("CustomBars-Info"), std::string::npos);
}

TEST_F(UVUserToolbars, DamagedValuesCreateNoToolbar)
{
    // Each a whole value as a damaged or foreign profile might hold it.
    const auto value = [](std::initializer_list<int> bytes) {
        std::vector<BYTE> out;
        for (int b : bytes)
            out.push_back(static_cast<BYTE>(b));
        return out;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"version 2", value({2, 0, 0, 0, 1, 0, 0, 0, 0x00, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'A', 0})},
        {"short", value({1, 0, 0, 0, 1, 0, 0})},
        {"count past the end", value({1, 0, 0, 0, 3, 0, 0, 0, 0x00, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'A', 0})},
        {"huge count", value({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 0})},
        {"negative count", value({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"string past the end", value({1, 0, 0, 0, 1, 0, 0, 0, 0x00, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 40, 'A', 0})},
        {"second string past the end", value({1,    0, 0,   0, 2,    0,    0, 0, 0x00, 0xE8, 0,    0, 0xFF, 0xFE,
                                              0xFF, 1, 'A', 0, 0x01, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 9, 'B',  0})},
        {"id below the range", value({1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xE7, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'A', 0})},
        {"id above the range", value({1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'A', 0})},
        {"id twice", value({1,    0, 0,   0, 2,    0,    0, 0, 0x00, 0xE8, 0,    0, 0xFF, 0xFE,
                            0xFF, 1, 'A', 0, 0x00, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'B',  0})},
        {"bytes after the last toolbar",
         value({1, 0, 0, 0, 1, 0, 0, 0, 0x00, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'A', 0, 7})},
    };
    // One frame serves every case; each case overwrites the same value before it loads.
    UserBarsFrame t;
    for (const Case& c : cases) {
        WriteRaw(kProfile, kUVCustomBarsValue, REG_BINARY, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        const UVBarStateDelegate& load = Session().m_loadBarState;
        // The session's load delegate must report failure for each damaged value.
        EXPECT_FALSE(load.function(load.object, t.frame, kProfile)) << c.name;
        // Loading through the frame must not make a toolbar either, not even the ones listed
        // before the damaged part.
        t.frame->LoadBarState(kProfile);
        EXPECT_TRUE(t.UserToolbars().empty()) << c.name;
    }
    // A sound value whose second id is the program toolbar's: only the first is made.
    const std::vector<BYTE> sound = value({1,    0, 0,   0, 2,    0,    0, 0, 0x0A, 0xE8, 0,    0, 0xFF, 0xFE,
                                           0xFF, 1, 'A', 0, 0x81, 0xE8, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'B',  0});
    WriteRaw(kProfile, kUVCustomBarsValue, REG_BINARY, sound.data(), static_cast<DWORD>(sound.size()));
    t.frame->LoadBarState(kProfile);
    ASSERT_EQ(t.UserToolbars().size(), 1u);
    EXPECT_EQ(t.UserToolbars()[0]->GetDlgCtrlID(), 59402);
    // A second load of the same value finds 59402 already present and does not make it again.
    t.frame->LoadBarState(kProfile);
    EXPECT_EQ(t.UserToolbars().size(), 1u) << "a toolbar that exists is not made twice";
}

// The toolbar entry as the Toolbars page gets it when it lists the toolbars.
CUVToolbarEntry EntryOf(HWND window)
{
    // Called once for each toolbar the enumerator reports. The entry whose window matches is kept;
    // when none matches, the default entry is returned.
    struct Finder {
        HWND window;
        CUVToolbarEntry entry;
        static void Add(void* self, const CUVToolbarEntry& entry)
        {
            auto* finder = static_cast<Finder*>(self);
            if (entry.window == finder->window)
                finder->entry = entry;
        }
    } finder{window, {}};
    UVToolbarEnumerator enumerator{&Finder::Add, &finder};
    // Each handler on the enumerateToolbars list receives the enumerator's address and reports its
    // toolbars through Finder::Add.
    Session().GetList(CUVCustomizeSession::enumerateToolbars).CallAllWithArg(reinterpret_cast<LPARAM>(&enumerator));
    return finder.entry;
}

TEST_F(UVUserToolbars, RenameAndDeleteThroughTheToolbarEntry)
{
    UserBarsFrame t;
    CUVCustomToolBar* bar = t.NewToolbar(59410, L"Mine");
    t.Float(bar);
    const CUVToolbarEntry entry = EntryOf(bar->m_hWnd);
    // User toolbars are flagged with 1 and can be hidden; the program's toolbar below is flagged
    // with 0 and has no rename.
    EXPECT_EQ(entry.userToolbar, 1);
    EXPECT_EQ(entry.hideable, 1);
    ASSERT_TRUE(entry.rename.IsSet());
    ASSERT_TRUE(entry.remove.IsSet());
    EXPECT_TRUE(entry.reset.IsSet());
    const CUVToolbarEntry program = EntryOf(t.toolBar->m_hWnd);
    EXPECT_EQ(program.userToolbar, 0);
    EXPECT_FALSE(program.rename.IsSet()) << "the program's toolbars are neither renamed nor deleted";

    // Renaming to the current name returns false and changes nothing.
    EXPECT_FALSE(entry.rename.function(entry.rename.object, L"Mine")) << "its own name changes nothing";
    EXPECT_TRUE(entry.rename.function(entry.rename.object, L"Ours"));
    CString text, caption;
    bar->GetWindowText(text);
    FloatingFrameOf(bar)->GetWindowText(caption);
    EXPECT_TRUE(text == L"Ours");
    EXPECT_TRUE(caption == L"Ours") << "the floating frame's caption follows";

    // The bar's profile entry name is read before the bar is removed, so the registry can still be
    // checked under that name afterwards.
    const CString barValue = bar->GetProfileEntry();
    // Adds one plain command button, so that SaveState writes a non-empty value for this bar under
    // "Settings".
    bar->InsertCustomButton(
        [] {
            CUVCommandDescriptor plain;
            plain.command = 101;
            plain.text = L"One";
            return plain;
        }(),
        0);
    bar->SaveState(L"Settings", barValue);
    ASSERT_FALSE(QueryRegistryBinary(ProfileKey(L"Settings"), barValue.str()).empty());
    const HWND window = bar->m_hWnd;
    // Removing through the entry destroys the window and also erases the bar's saved buttons.
    entry.remove.function(entry.remove.object);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(t.UserToolbars().empty());
    EXPECT_TRUE(QueryRegistryBinary(ProfileKey(L"Settings"), barValue.str()).empty())
        << "its buttons do not come back with a later toolbar of its id";
}

TEST_F(UVUserToolbars, OneMadeInCustomizeModeIsAnnouncedAndEditable)
{
    UserBarsFrame t;
    // Records every entry announced on the toolbarCreated list; the LPARAM points to the entry of
    // the new toolbar.
    struct Listener {
        std::vector<CUVToolbarEntry> created;
        static void OnCreated(void* self, LPARAM entry)
        {
            static_cast<Listener*>(self)->created.push_back(*reinterpret_cast<const CUVToolbarEntry*>(entry));
        }
    } listener;
    // Registered before the toolbar is made, so its announcement is caught.
    Session().GetList(CUVCustomizeSession::toolbarCreated).Add(&Listener::OnCreated, &listener);
    Session().SetCustomizeMode(TRUE);
    CUVCustomToolBar* bar = t.NewToolbar(59420, L"New");
    EXPECT_NE(bar->GetEditor(), nullptr) << "in customise mode from the start";
    ASSERT_EQ(listener.created.size(), 1u);
    EXPECT_EQ(listener.created[0].window, bar->m_hWnd);
    EXPECT_EQ(listener.created[0].userToolbar, 1);
    EXPECT_TRUE(listener.created[0].rename.IsSet());
    // Deleted while customising: the object waits until customise mode ends.
    bar->Delete();
    Session().SetCustomizeMode(FALSE);
    // Unregisters the listener, which lives on this test's stack, so the session does not call it
    // after the test ends.
    Session().RemoveObserver(&listener);
}

// The Edit menu's "Effects" popup as the Commands page offers it.
CUVCommandDescriptor EffectsPopup()
{
    // Builds the categories the same way the Commands page does and returns the first item whose
    // text is "Effects". If there is none, it records a failure and returns a default descriptor.
    UVCommandCategoryArray categories;
    Session().GetList(CUVCustomizeSession::buildCategories).CallAllWithArg(reinterpret_cast<LPARAM>(&categories));
    for (const auto& category : categories) {
        for (int i = 0; i < category->GetCount(); ++i) {
            if (category->GetAt(i).text == L"Effects")
                return category->GetAt(i);
        }
    }
    ADD_FAILURE() << "no Effects popup among the categories";
    return {};
}

// Replaces every character from 0x80 up with '?', so "Fäde" becomes "F?de"; the report is then
// plain ASCII in both processes.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

// What a run sees of its user toolbars, one line each: "userbar <id> <name> <floating x> <floating
// y> <button commands>...", the popup button as "popup".
std::string Report(UserBarsFrame& run)
{
    // A docked bar keeps a place of 0 0 in the report, because only a floating bar's frame is
    // measured.
    std::ostringstream report;
    for (CUVCustomToolBar* bar : run.UserToolbars()) {
        CString name;
        bar->GetWindowText(name);
        RECT place{};
        if (CFrameWnd* floating = FloatingFrameOf(bar))
            floating->GetWindowRect(&place);
        report << "userbar " << bar->GetDlgCtrlID() << " " << Narrow(name) << " " << place.left << " " << place.top;
        for (int i = 0; i < bar->GetButtonCount(); ++i) {
            // A popup button is reported as "popup" rather than by its id, because the bar gives
            // that button an id of its own.
            const CUVToolBarButtonInfo* info = bar->FindButtonInfo(bar->GetItemID(i));
            if (info && (info->flags & CUVToolBarButtonInfo::popupByFingerprint))
                report << " popup";
            else
                report << " " << bar->GetItemID(i);
        }
        report << "\n";
    }
    return report.str();
}

// Clicks the popup button of `bar` and chooses the first item of the popup that opens; the command
// that reached the frame (0 when none did).
UINT ChooseFirstItemOfPopupButton(UserBarsFrame& run, CUVToolBar& bar)
{
    // If the bar holds more than one popup button, the last one is clicked.
    int index = -1;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
        const CUVToolBarButtonInfo* info = bar.FindButtonInfo(bar.GetItemID(i));
        if (info && (info->flags & CUVToolBarButtonInfo::popupByFingerprint))
            index = i;
    }
    if (index < 0)
        return 0;
    ::SetForegroundWindow(bar.GetParentFrame()->m_hWnd);
    PumpInput(30);
    CRect button = bar.GetItemRect(index);
    // Maps both corners of the rectangle to screen coordinates for the click.
    MapWindowPoints(bar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&button), 2);
    // Cleared so that only a command sent by this choice is returned.
    run.frame->commands.clear();
    // Static because a timer callback given as a capture-free lambda cannot capture locals; it is
    // reset on every call, and it keeps the keys from being pressed twice.
    static bool chosen;
    chosen = false;
    // Every 50 ms, looks for a visible popup-menu window. Once one appears, the timer stops itself
    // and presses Down and then Enter, which chooses the first item.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND popup = FindWindowW(kUVPopupMenuClass, nullptr);
        if (!popup || !IsWindowVisible(popup) || chosen)
            return;
        KillTimer(nullptr, id);
        chosen = true;
        KeyInput(VK_DOWN, false);
        KeyInput(VK_DOWN, true);
        KeyInput(VK_RETURN, false);
        KeyInput(VK_RETURN, true);
    });
    ClickAt(CenterOf(button));
    // Waits up to 3000 ms for a command, then returns the last one that reached the frame, or 0 if
    // none did.
    PumpInputUntil([&] { return !run.frame->commands.empty(); }, 3000);
    return run.frame->commands.empty() ? 0 : run.frame->commands.back();
}

// The environment variable through which the first run passes its registry key to the second
// process.
constexpr wchar_t kSecondRunKey[] = L"CARROWFOLD_USER_TOOLBARS_KEY";

// The second run, in a process of its own: this binary started by the test below with the
// registry key of its profile in the environment. It loads the user toolbars, prints them and the
// command its popup button's first item sends.
class UVUserToolbarsSecondRun : public UVUserToolbars {
protected:
    // Takes the company key from the environment and uses the first run's profile instead of
    // setting up one of its own. Without the variable, as in a normal run of the whole binary, the
    // test is skipped.
    void SetUp() override
    {
        wchar_t company[256] = {};
        if (!GetEnvironmentVariableW(kSecondRunKey, company, static_cast<DWORD>(std::size(company))))
            GTEST_SKIP() << "runs only as the second run of ToolbarsComeBack...";
        m_company = company;
        m_app.SetRegistryKey(m_company);
    }
    // Left empty, so the base fixture's TearDown does not run on the profile borrowed from the
    // first run.
    void TearDown() override {}
};

TEST_F(UVUserToolbarsSecondRun, LoadsTheToolbarsAndReportsThem)
{
    UserBarsFrame second;
    second.frame->LoadBarState(kProfile);
    PumpInput(50);
    // Written to stdout, which the first run captures and searches.
    std::printf("%s", Report(second).c_str());
    const std::vector<CUVCustomToolBar*> bars = second.UserToolbars();
    // Only the first user toolbar's popup button is tried.
    if (!bars.empty())
        std::printf("popup-command %u\n", ChooseFirstItemOfPopupButton(second, *bars[0]));
    std::fflush(stdout);
}

TEST_F(UVUserToolbars, ToolbarsComeBackWithButtonsNamesAndPlacesAndThePopupStillOpens)
{
    std::string saved;
    {
        UserBarsFrame first;
        CUVCustomToolBar* bar = first.NewToolbar(59430, L"Deck");
        CUVCommandDescriptor plain;
        plain.command = 102;
        plain.text = L"Two";
        // When no image is found for command 102, the button is added without an icon.
        if (const CUVCommandImage* image = GetUVCommandImages().Lookup(102, TRUE))
            plain.normalIcon = image->normal.Get();
        ASSERT_TRUE(bar->InsertCustomButton(plain, 0));
        ASSERT_TRUE(bar->InsertCustomButton(EffectsPopup(), 1));
        // Floats the bar at (700, 300), the place the saved report expects.
        first.frame->FloatControlBar(bar, POINT{700, 300});
        first.frame->ShowControlBar(bar, TRUE, FALSE);
        PumpInput(50);
        // 5301 is the command of the Effects popup's first item.
        EXPECT_EQ(ChooseFirstItemOfPopupButton(first, *bar), 5301u) << "the popup is the Effects menu";
        saved = Report(first);
        ASSERT_EQ(saved, "userbar 59430 Deck 700 300 102 popup\n");
        // Saves while the frame is still alive; leaving this scope destroys the frame.
        first.frame->SaveBarState(kProfile);
    }

    // A new frame in this process, as after a restart of the program.
    {
        // A second frame in the same process loads what the first one saved.
        UserBarsFrame again;
        again.frame->LoadBarState(kProfile);
        PumpInput(50);
        EXPECT_EQ(Report(again), saved);
        const std::vector<CUVCustomToolBar*> bars = again.UserToolbars();
        ASSERT_EQ(bars.size(), 1u);
        const HIMAGELIST images = reinterpret_cast<HIMAGELIST>(bars[0]->SendMessage(TB_GETIMAGELIST));
        TBBUTTON first{};
        bars[0]->GetButton(0, &first);
        // The restored button's image index must lie inside the bar's image list.
        EXPECT_GE(first.iBitmap, 0) << "the command's image is back";
        EXPECT_LT(first.iBitmap, ImageList_GetImageCount(images));
        EXPECT_EQ(ChooseFirstItemOfPopupButton(again, *bars[0]), 5301u);
        // Saves again, so the second process reads the state as this frame left it.
        again.frame->SaveBarState(kProfile);
    }

    // This binary again, in a process of its own, running only the second run.
    SetEnvironmentVariableW(kSecondRunKey, m_company);
    std::string output;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Runs this same binary, filtered to the second-run test only, and captures its output.
    const int exitCode = RunProgram(
        L"\"" + std::wstring(self) + L"\" --gtest_brief=1 --gtest_filter=UVUserToolbarsSecondRun.*", &output);
    // Cleared right away, so that in this process the second-run fixture still skips.
    SetEnvironmentVariableW(kSecondRunKey, nullptr);
    ASSERT_EQ(exitCode, 0) << output;
    // Removes the carriage returns from the child's output, so that it can be compared with the
    // "\n"-terminated report.
    std::erase(output, '\r');
    EXPECT_NE(output.find(saved), std::string::npos) << output;
    EXPECT_NE(output.find("popup-command 5301"), std::string::npos) << output;
}

}  // namespace

namespace {

// Buttons a user toolbar gets from the Commands page are as wide as their texts: a popup's text is
// not cut, a command's text follows its image, a button without text keeps the bar's width.
TEST_F(UVUserToolbars, TextButtonsAreAsWideAsTheirTexts)
{
    UserBarsFrame t;
    CUVCustomToolBar* bar = t.NewToolbar(59440, L"Wide");
    CUVCommandDescriptor withImage;
    withImage.command = 102;
    withImage.text = L"Play from the Very Beginning";
    CUVCommandDescriptor imageOnly;
    imageOnly.command = 103;
    // Both descriptors share command 102's image, so buttons 1 and 2 differ only in their text.
    if (const CUVCommandImage* image = GetUVCommandImages().Lookup(102, TRUE))
        withImage.normalIcon = imageOnly.normalIcon = image->normal.Get();
    ASSERT_TRUE(bar->InsertCustomButton(EffectsPopup(), 0));
    ASSERT_TRUE(bar->InsertCustomButton(withImage, 1));
    ASSERT_TRUE(bar->InsertCustomButton(imageOnly, 2));
    t.Float(bar);
    PumpInput(50);

    // Measures text with the bar's regular font, or with the default GUI font when the bar has
    // none, to match how the buttons are laid out.
    CClientDC dc(bar);
    const CSelectedObject font(dc, bar->m_fontRegular.m_hObject ? bar->m_fontRegular.m_hObject
                                                                : GetStockObject(DEFAULT_GUI_FONT));
    const auto textWidth = [&](const wchar_t* text) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
        return static_cast<int>(extent.cx);
    };
    // Button 2 has an image and no text, so its width is the bar's plain button width.
    const int plainWidth = bar->GetItemRect(2).Width();
    struct Case {
        int index;
        const wchar_t* text;
        int imageWidth;
    };
    // The popup has no image, so its width starts at 0. The command button adds its 16-pixel image
    // before the text; for example, its width must lie between 16 + text + 6 and 16 + text + 40.
    const Case cases[] = {
        {0, L"Effects", 0},
        {1, L"Play from the Very Beginning", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const int width = bar->GetItemRect(c.index).Width();
        EXPECT_GE(width, c.imageWidth + textWidth(c.text) + 6) << "the whole text fits";
        EXPECT_LE(width, c.imageWidth + textWidth(c.text) + 40) << "and no more than its margins";
    }
    EXPECT_GT(plainWidth, 0);
    // A button without text must be narrower than even the shortest text tested here.
    EXPECT_LT(plainWidth, textWidth(L"Effects")) << "a button without text stays as wide as an image";

    // Clearing command 102's text and laying the bar out again brings button 1 back to the plain
    // width measured above.
    bar->SetButtonText(102, L"");
    bar->PerformLayout();
    EXPECT_EQ(bar->GetItemRect(1).Width(), plainWidth) << "a button whose text went back to the bar's width";
}

}  // namespace
