// The Options sheet over the real engine in this process, driven through its own modal loop: the
// tabs, each page's values read from and committed to the engine or the profile, the folder
// browser and file dialogs it opens, the cache size's minimum and bounds, a missing plot folder
// refused, and Cancel or a page never shown writing nothing.
#include "app/document/BstrResult.h"
#include "app/transfer/PathList.h"
#include "app/dialogs/options/OptionsDlgProfile.h"
#include "app/dialogs/options/OptionsIds.h"
#include "app/dialogs/catalog/CatalogOpeners.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/catalog/ids/ItemIdList.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/framedialogs/FrameDialogsEngine.h"
#include "tests/app/options/OptionsSheetHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the real Options sheet through RunOptionsSheet, whose steps are callbacks run on the
// sheet window in turn, and checks what reaches the engine's ICatalog, the live IPlayManager or
// the profile values read by TestSettingsDword. Cache and SetCache move the plot cache folder and
// size between the engine and a CacheSettings pair. KeptCache records that pair when it is built
// and writes it back when it is destroyed. Tests store known starting values before opening the
// sheet, so the values shown and the values committed can be told apart. Clicks that open a
// further dialog are posted rather than sent, and typed text goes through SendInput, so both
// arrive through the sheet's own message loop.
constexpr wchar_t kDeleteMusicFile[] = L"Catalog Delete Music File";
constexpr wchar_t kDeleteRepeat[] = L"Catalog Delete Repeat";
// The system sheet's "Apply" button.
constexpr int kApplyButton = 0x3021;

// The plot cache as the engine reports it; a size of -1 is what the tests read back after
// Unlimited is committed.
struct CacheSettings {
    std::wstring folder;
    int size = 0;
};

// Reads both values in one GetProfileCacheSettings call; the BstrResult owns the returned string,
// and its text is copied into the struct before the BstrResult goes out of scope.
CacheSettings Cache(ICatalog* catalog)
{
    BstrResult folder;
    CacheSettings settings;
    catalog->GetProfileCacheSettings(folder.put(), &settings.size);
    settings.folder = folder.text();
    return settings;
}

// Writes folder and size together, so a test that only means to change the size passes the kept
// folder back with it; the temporary BSTR lives until the call returns.
void SetCache(ICatalog* catalog, const CacheSettings& settings)
{
    UniqueBstr folder(settings.folder.c_str());
    catalog->SetProfileCacheSettings(folder.get(), settings.size);
}

// The engine's plot cache as the test found it, put back at the end.
class KeptCache {
public:
    // Holds the catalog without a reference of its own, so it must be destroyed before that
    // catalog; every test here declares it after the catalog pointer, so it goes first.
    explicit KeptCache(ICatalog* catalog) : m_catalog(catalog), m_kept(Cache(catalog)) {}
    // Runs on every way out of the test, including an ASSERT that returns early, so a size or
    // folder the sheet committed does not carry into the next test.
    ~KeptCache() { SetCache(m_catalog, m_kept); }
    const CacheSettings& Kept() const { return m_kept; }

private:
    ICatalog* m_catalog;
    CacheSettings m_kept;
};

// A button clicked as the user's click reaches the page: posted, so that a dialog it opens runs
// its loop outside the step.
void PostClick(HWND dialog, int id)
{
    // lParam carries the button's own window handle, as a real BN_CLICKED does; the page handles
    // it once the sheet's loop takes the message off the queue, after the current step has
    // returned.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A key press and its release in one SendInput call; the input goes to whichever control has the
// keyboard focus, which is why callers set the foreground window and the focus first.
void Key(WORD key)
{
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// Pumps this thread's messages until `done` holds; false when `ms` passed first.
bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap; done is
    // checked before each pump, so a condition that already holds returns true without dispatching
    // anything.
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        // Dispatching here lets keys and posted messages reach the sheet while a step waits, so a
        // step can wait for a result that only the sheet's handling produces.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The sleep keeps the loop from spinning at full speed between checks.
        Sleep(10);
    }
    return true;
}

// The field focused with its text selected, then `typed` and `last` as real keys.
void TypeIntoField(HWND page, int id, const std::wstring& typed, WORD last)
{
    // SendInput reaches the focused control of the foreground window, so the sheet is brought
    // forward and the field focused before any key is sent.
    SetForegroundWindow(GetParent(page));
    const HWND field = GetDlgItem(page, id);
    SetFocus(field);
    // Selecting from 0 to -1 selects all the text, so the first key replaces the old value: with
    // 300 shown, typing 5 leaves 5, not 3005.
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t c : typed)
        Key(static_cast<WORD>(c));
    // last decides what happens next: VK_TAB leaves the field, VK_RETURN presses the default
    // button, and VK_END only moves the caret.
    Key(last);
}

class OptionsPages : public testing::Test {
protected:
    // Every test starts with no recorded prompts, so checks on TheDialogTestApp().prompts see only
    // messages shown during that test.
    void SetUp() override
    {
        ASSERT_TRUE(engine.get());
        catalog = engine.Query<ICatalog>(EngineIid::Catalog);
        ASSERT_TRUE(catalog);
        TheDialogTestApp().prompts.clear();
    }

    // The engine lives as long as the fixture; catalog is taken from it and, being declared after
    // it, is released first.
    FrameDialogsEngine engine;
    ComPtr<ICatalog> catalog;
};

TEST_F(OptionsPages, FivePagesInMemberOrderWithoutTheVideoLibrary)
{
    // Captions and index are read on the first step, before any page is switched to, so first is
    // the page the sheet opens on; Cancel then ends the sheet without committing.
    std::vector<std::wstring> tabs;
    int first = -1;
    RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                        tabs = TabCaptions(sheet);
                        first = CurrentIndex(sheet);
                        Click(sheet, IDCANCEL);
                    })});
    // The whole list is compared, so a sixth tab or a different order fails.
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Plot Files", L"Music Files", L"Catalog", L"Play Info", L"Playlist"}));
    EXPECT_EQ(first, 0);
}

// The cache size: "Unlimited" and its undoing, the minimum of 20 both when the field is left and
// when Enter commits from inside it, and a number beyond the largest size held at it. A typed
// number beyond the range is shown clamped by the first OK (the sheet stays), stored by the next.
TEST_F(OptionsPages, PlotCacheSizeCommitsWithinItsBounds)
{
    // The cache is put back once after all cases; each case sets its own starting size of 300
    // below.
    KeptCache kept(catalog.get());
    const struct {
        const char* name;
        std::function<void(HWND)> act;  // on the page; ends the sheet with OK, or leaves it to `then`
        int committed;
        std::function<void(HWND)> then = {};  // on the page, a step later: what it shows, then OK
    } cases[] = {
        {"Unlimited",
         [](HWND page) {
             // Ticking Unlimited greys the size field and empties it, and OK then commits -1.
             Click(page, IDC_PLOT_UNLIMITED);
             EXPECT_FALSE(Enabled(page, IDC_PLOT_SIZE));
             EXPECT_EQ(ItemText(page, IDC_PLOT_SIZE), L"");
             Click(GetParent(page), IDOK);
         },
         -1},
        {"Unlimited undone",
         [](HWND page) {
             // Ticking twice returns to a numbered size; the field shows 100 rather than the 300
             // it opened with, and that 100 is what OK commits.
             Click(page, IDC_PLOT_UNLIMITED);
             Click(page, IDC_PLOT_UNLIMITED);
             EXPECT_TRUE(Enabled(page, IDC_PLOT_SIZE));
             EXPECT_EQ(ItemText(page, IDC_PLOT_SIZE), L"100");
             Click(GetParent(page), IDOK);
         },
         100},
        {"5 and Enter", [](HWND page) { TypeIntoField(page, IDC_PLOT_SIZE, L"5", VK_RETURN); }, 20,
         [](HWND page) {
             // By this later step the field shows 20, the minimum, in place of the 5 typed, and 20
             // is what OK commits.
             EXPECT_EQ(ItemText(page, IDC_PLOT_SIZE), L"20");
             Click(GetParent(page), IDOK);
         }},
        {"beyond the largest",
         [](HWND page) {
             // 99999999999 has eleven digits, more than an int holds; this first OK only clamps
             // the field and leaves the sheet open.
             SetDlgItemTextW(page, IDC_PLOT_SIZE, L"99999999999");
             Click(GetParent(page), IDOK);
         },
         kMaxCacheSize,
         [](HWND page) {
             // The clamped text is 1000000, and this second OK stores kMaxCacheSize.
             EXPECT_EQ(ItemText(page, IDC_PLOT_SIZE), L"1000000");
             Click(GetParent(page), IDOK);
         }},
    };
    // The step lambdas capture c and shown by reference; RunOptionsSheet returns the sheet's
    // result only after the sheet has closed, so those references stay live while the steps run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens on 300, so shown equal to 300 proves the page read the engine's value
        // rather than a default.
        SetCache(catalog.get(), {kept.Kept().folder, 300});
        std::wstring shown;
        std::vector<DialogStep> steps = {OnSheet([&](HWND sheet) {
            const HWND page = CurrentPage(sheet);
            shown = ItemText(page, IDC_PLOT_SIZE);
            c.act(page);
        })};
        // The later step is queued only for cases whose act leaves the sheet open.
        if (c.then)
            steps.push_back(OnSheet([&](HWND sheet) { c.then(CurrentPage(sheet)); }, 400));
        const INT_PTR result = RunOptionsSheet(engine.get(), std::move(steps));
        EXPECT_EQ(shown, L"300");
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Cache(catalog.get()).size, c.committed);
    }
}

TEST_F(OptionsPages, PlotCacheSizeLeftBelowTheMinimumShowsTheMinimum)
{
    KeptCache kept(catalog.get());
    // Starting at 300 makes both the 20 shown and the 300 still stored after Cancel meaningful.
    SetCache(catalog.get(), {kept.Kept().folder, 300});
    std::wstring shown;
    RunOptionsSheet(engine.get(),
                    {OnSheet([](HWND sheet) { TypeIntoField(CurrentPage(sheet), IDC_PLOT_SIZE, L"5", VK_TAB); }),
                     OnSheet(
                         [&](HWND sheet) {
                             // Tab moved the focus out of the field, and the page has replaced 5
                             // with the minimum 20; nothing has been committed yet.
                             shown = ItemText(CurrentPage(sheet), IDC_PLOT_SIZE);
                             Click(sheet, IDCANCEL);
                         },
                         300)});
    EXPECT_EQ(shown, L"20");
    EXPECT_EQ(Cache(catalog.get()).size, 300) << "Cancel writes nothing";
}

// A size that is no whole number is refused with the field's range message, when the field is
// left and at OK: the field keeps the text, selected, with the focus, and nothing changes.
TEST_F(OptionsPages, PlotCacheSizeThatIsNoNumberIsRefusedAndChangesNothing)
{
    KeptCache kept(catalog.get());
    // The whole prompt list is compared with this one message, so a second prompt or a different
    // text fails.
    const std::wstring message = L"Please enter a cache size between 20 and 1000000 megabytes.";
    const struct {
        const char* name;
        const wchar_t* typed;  // as virtual keys: letters come out in lower case
        WORD last;             // Tab leaves the field, Enter presses OK
        const wchar_t* shown;
    } cases[] = {
        {"letters, then Tab", L"ABC", VK_TAB, L"abc"},  {"letters, then Enter", L"LOTS", VK_RETURN, L"lots"},
        {"exponent, then Tab", L"1E2", VK_TAB, L"1e2"}, {"empty, then Tab", L"", VK_TAB, L""},
        {"empty, then Enter", L"", VK_RETURN, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetCache(catalog.get(), {kept.Kept().folder, 300});
        // Cleared for each case, since a refusal left from the previous case would otherwise be
        // counted here.
        TheDialogTestApp().prompts.clear();
        std::wstring shown;
        bool open = false;
        bool focused = false;
        const INT_PTR result = RunOptionsSheet(
            engine.get(), {OnSheet([&](HWND sheet) {
                               const HWND page = CurrentPage(sheet);
                               // An empty case still needs a key to remove the selected 300:
                               // VK_BACK deletes the selection, then last leaves the field or
                               // presses OK on the empty text.
                               if (*c.typed)
                                   TypeIntoField(page, IDC_PLOT_SIZE, c.typed, c.last);
                               else
                                   TypeIntoField(page, IDC_PLOT_SIZE, std::wstring(1, static_cast<wchar_t>(VK_BACK)),
                                                 c.last);
                           }),
                           OnSheet(
                               [&](HWND sheet) {
                                   // The keys arrive late on a loaded machine: the refusal is waited for.
                                   PumpUntil([] { return !TheDialogTestApp().prompts.empty(); }, 10000);
                                   // The wait's result is not checked; if it timed out these reads
                                   // still run, and the prompts check below reports the missing
                                   // refusal.
                                   shown = ItemText(CurrentPage(sheet), IDC_PLOT_SIZE);
                                   focused = GetFocus() == GetDlgItem(CurrentPage(sheet), IDC_PLOT_SIZE);
                                   open = IsWindowVisible(sheet);
                                   Click(sheet, IDCANCEL);
                               },
                               400)});
        EXPECT_TRUE(open) << "the sheet stayed open";
        EXPECT_EQ(TheDialogTestApp().prompts, std::vector<std::wstring>{message});
        EXPECT_EQ(shown, c.shown) << "the typed text stays for the person to correct";
        EXPECT_TRUE(focused);
        // For the Enter cases, an accepted OK would have closed the sheet with IDOK; IDCANCEL from
        // the step's own Cancel shows the OK was refused.
        EXPECT_EQ(result, IDCANCEL);
        // Still 300: neither the refused check nor Cancel wrote the size.
        EXPECT_EQ(Cache(catalog.get()).size, 300);
    }
}

// The sheet's Apply: grey while nothing changed (showing pages changes nothing), enabled by a
// change on any page, and grey again once it committed what the page holds.
TEST_F(OptionsPages, ApplyEnablesOnAChangeCommitsAndGreysAgain)
{
    KeptCache kept(catalog.get());
    // Mix type, watching flags and now-playing settings are recorded before the loop because cases
    // commit them through Apply and they must be put back.
    DWORD keptMix = 0;
    catalog->GetDefaultMixType(&keptMix);
    BOOL keptWatch = FALSE;
    BOOL keptSecond = FALSE;
    catalog->GetAutoUpdate(&keptWatch, &keptSecond);
    const ComPtr<IPlayManager> live = engine.Query<IPlayManager>(IID_IPlayManagerLive);
    ASSERT_TRUE(live);
    const NowPlaying keptPlaying = ReadNowPlaying(live.get());
    const struct {
        const char* name;
        int page;
        std::function<void(HWND)> change;
        std::function<bool()> committed;
    } cases[] = {
        {"cache size typed", 0, [](HWND page) { TypeIntoField(page, IDC_PLOT_SIZE, L"150", VK_END); },
         [&] { return Cache(catalog.get()).size == 150; }},
        {"Unlimited", 0, [](HWND page) { Click(page, IDC_PLOT_UNLIMITED); },
         [&] { return Cache(catalog.get()).size == -1; }},
        {"delete the file", 1, [](HWND page) { Click(page, IDC_MUSIC_DELETE); },
         [] { return TestSettingsDword(kDeleteMusicFile) == 1u && TestSettingsDword(kDeleteRepeat) == 1u; }},
        {"watching", 2, [](HWND page) { Click(page, IDC_WATCH_ENABLED); },
         [&] {
             BOOL watching = FALSE;
             catalog->GetAutoUpdate(&watching, nullptr);
             return watching != keptWatch;
         }},
        {"the log", 3, [](HWND page) { Click(page, IDC_PLAY_LOG_ENABLED); },
         [&] { return ReadNowPlaying(live.get()).log != keptPlaying.log; }},
        {"standard mixing", 4, [](HWND page) { Click(page, IDC_PLAYLIST_STANDARD); },
         [&] {
             DWORD type = 0;
             catalog->GetDefaultMixType(&type);
             return type == 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from size 300, mix type 2 and both delete values 0, so each committed
        // check sees a change from these: standard mixing turns 2 into 1, and Delete the file
        // turns 0,0 into 1,1.
        SetCache(catalog.get(), {kept.Kept().folder, 300});
        catalog->SetDefaultMixType(2);
        WriteTestSettingsDword(kDeleteMusicFile, 0);
        WriteTestSettingsDword(kDeleteRepeat, 0);
        bool greyAtFirst = false, greyAfterShowing = false, enabledByChange = false, greyAfterApply = false;
        bool committed = false;
        RunOptionsSheet(engine.get(),
                        {OnSheet([&](HWND sheet) {
                             // Apply is read before any change and again after pages 1 to 4 have
                             // been shown, so merely showing a page must not mark the sheet
                             // changed.
                             greyAtFirst = !Enabled(sheet, kApplyButton);
                             for (int page = 1; page <= 4; ++page)
                                 ShowPage(sheet, page);
                             greyAfterShowing = !Enabled(sheet, kApplyButton);
                             // The foreground matters for the typed case, whose keys go through
                             // SendInput.
                             SetForegroundWindow(sheet);
                             // ShowPage returns the page it switched to, so the change lands on
                             // the case's page, including page 0 shown again after the others.
                             c.change(ShowPage(sheet, c.page));
                         }),
                         OnSheet(
                             [&](HWND sheet) {
                                 // Typed keys may not have been handled yet, so the step pumps
                                 // until Apply is enabled, for up to 10 seconds.
                                 enabledByChange = PumpUntil([&] { return Enabled(sheet, kApplyButton); }, 10000);
                                 // PropSheet_PressButton with PSBTN_APPLYNOW presses Apply through
                                 // the sheet itself, as a click on it would.
                                 PropSheet_PressButton(sheet, PSBTN_APPLYNOW);
                             },
                             300),
                         OnSheet(
                             [&](HWND sheet) {
                                 // The commit and the greying may trail the press, so this waits
                                 // up to 5 seconds before reading the engine.
                                 greyAfterApply = PumpUntil([&] { return !Enabled(sheet, kApplyButton); }, 5000);
                                 committed = c.committed();
                                 Click(sheet, IDCANCEL);
                             },
                             200)});
        EXPECT_TRUE(greyAtFirst);
        EXPECT_TRUE(greyAfterShowing) << "showing the pages changed nothing";
        EXPECT_TRUE(enabledByChange);
        EXPECT_TRUE(committed) << "Apply committed the page";
        EXPECT_TRUE(greyAfterApply);
        // The watching flag and the now-playing settings are not reset at the top of the loop, so
        // they are put back after each case.
        catalog->SetAutoUpdate(keptWatch, keptSecond);
        live->SetNowPlayingSettings(keptPlaying.page, keptPlaying.source.c_str(), keptPlaying.destination.c_str(),
                                    keptPlaying.log, keptPlaying.logFolder.c_str());
    }
    // The mix type is put back only once, because each case resets it to 2 itself.
    catalog->SetDefaultMixType(keptMix);
}

// A folder typed that does not exist is said at OK, from whichever page, and the sheet stays on
// the Plot Files page; one that exists is taken, and Restore Defaults shows the engine's defaults.
TEST_F(OptionsPages, PlotFolderMissingIsRefusedAndAnExistingOneTaken)
{
    KeptCache kept(catalog.get());
    fixtures::TempDir chosen(L"options-plots");
    // A path inside a fresh temporary folder that is never created, so it does not exist when OK
    // checks it.
    const std::wstring missing = chosen.Path() + L"\\not there";
    int pageAfterOk = -1;
    const INT_PTR refused =
        RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                                           SetDlgItemTextW(CurrentPage(sheet), IDC_PLOT_FOLDER, missing.c_str());
                                           // Switching to page 2 before OK shows the refusal is
                                           // made even when the Plot Files page is not the one
                                           // showing.
                                           ShowPage(sheet, 2);
                                           Click(sheet, IDOK);
                                       }),
                                       OnSheet([&](HWND sheet) {
                                           // If OK had closed the sheet, this step would not run,
                                           // pageAfterOk would stay -1 and refused would be IDOK.
                                           pageAfterOk = CurrentIndex(sheet);
                                           Click(sheet, IDCANCEL);
                                       })});
    EXPECT_EQ(refused, IDCANCEL);
    EXPECT_EQ(pageAfterOk, 0) << "the sheet went back to the Plot Files page";
    ASSERT_EQ(TheDialogTestApp().prompts.size(), 1u);
    EXPECT_NE(TheDialogTestApp().prompts[0].find(L"directory \"" + missing + L"\" does not exist"), std::wstring::npos)
        << "the message names the folder in plain quotes: " << testing::PrintToString(TheDialogTestApp().prompts[0]);
    // The refused OK left the stored folder as it was.
    EXPECT_EQ(Cache(catalog.get()).folder, kept.Kept().folder);

    BstrResult defaultFolder;
    int defaultSize = 0;
    // The engine's defaults are read directly, to compare with what Restore Defaults puts in the
    // fields.
    catalog->GetDefaultProfileCacheSettings(defaultFolder.put(), &defaultSize);
    std::wstring restoredFolder;
    std::wstring restoredSize;
    RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                        const HWND page = CurrentPage(sheet);
                        Click(page, IDC_PLOT_DEFAULTS);
                        restoredFolder = ItemText(page, IDC_PLOT_FOLDER);
                        restoredSize = ItemText(page, IDC_PLOT_SIZE);
                        // The folder field is then overwritten with an existing folder, so OK
                        // commits that folder and not the default.
                        SetDlgItemTextW(page, IDC_PLOT_FOLDER, chosen.Path().c_str());
                        Click(sheet, IDOK);
                    })});
    EXPECT_EQ(restoredFolder, defaultFolder.text());
    EXPECT_EQ(restoredSize, std::to_wstring(defaultSize));
    // The engine stores the folder with one trailing backslash added, and the comparison ignores
    // case.
    EXPECT_EQ(_wcsicmp(Cache(catalog.get()).folder.c_str(), (chosen.Path() + L"\\").c_str()), 0)
        << "a typed folder that exists is taken: " << testing::PrintToString(Cache(catalog.get()).folder);
}

// Polls for any file matching pattern in folder until one is found or ms has passed; the do-while
// looks at least once even for 0 ms, and the signed difference keeps the deadline right across a
// tick-count wrap.
bool FolderHasFileLike(const std::wstring& folder, const wchar_t* pattern, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    do {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // Only whether a match exists matters, so the search handle is closed at the first
            // one.
            FindClose(search);
            return true;
        }
        Sleep(100);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    return false;
}

// The folder chosen in the browser is where the next analysed file's plot file is written.
TEST(OptionsPlotFolder, NextAnalysedFileLandsInTheBrowsedFolder)
{
    fixtures::TempDir chosen(L"options-plot-cache");
    fixtures::TempDir music(L"options-plot-music");
    std::vector<std::wstring> files;
    {
        // The engine lives in an inner scope so it is gone before ForgetCatalogFiles runs on the
        // imported file; KeptCache, declared after catalog, restores the cache folder before
        // either is released.
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        const ComPtr<ICatalog> catalog = engine.Query<ICatalog>(EngineIid::Catalog);
        ASSERT_TRUE(catalog);
        KeptCache kept(catalog.get());
        // The first step posts the Browse click so the folder browser runs after the step returns;
        // ChooseFolder supplies the steps that answer that browser, and the last step presses OK.
        RunOptionsSheet(engine.get(),
                        Steps({{
                                   OnSheet([](HWND sheet) { PostClick(CurrentPage(sheet), IDC_PLOT_BROWSE); }),
                               },
                               ChooseFolder(chosen.Path()),
                               {OnSheet([](HWND sheet) { Click(sheet, IDOK); })}}));
        // Checked before any import, so a failure here means the browsed folder was not committed,
        // whatever the analysis does later.
        ASSERT_EQ(_wcsicmp(Cache(catalog.get()).folder.c_str(), (chosen.Path() + L"\\").c_str()), 0)
            << "the browsed folder was not taken: " << testing::PrintToString(Cache(catalog.get()).folder);
        files = WriteToneWavs(music.Path(), L"plotcache", 1, 12.0);
        ASSERT_EQ(files.size(), 1u);
        ASSERT_TRUE(engine.ImportFiles(files));
        // The plot file may appear well after import, so the search waits up to a minute for any
        // .cfm file in the chosen folder.
        EXPECT_TRUE(FolderHasFileLike(chosen.Path(), L"*.cfm", 60000)) << "no plot file in the chosen folder";
    }
    ForgetCatalogFiles(files);
}

// The two stored values map to the radio shown, and each choice writes its pair.
TEST_F(OptionsPages, MusicFilesDeleteChoiceFollowsTheStoredValues)
{
    const struct {
        DWORD musicFile, repeat;
        int shown;   // the radio checked
        int chosen;  // the radio clicked before OK
        DWORD writtenMusicFile, writtenRepeat;
    } cases[] = {
        {0, 0, IDC_MUSIC_ASK, IDC_MUSIC_DELETE, 1, 1},
        {1, 0, IDC_MUSIC_ASK, IDC_MUSIC_KEEP, 0, 1},
        {0, 1, IDC_MUSIC_KEEP, IDC_MUSIC_ASK, 0, 0},
        {1, 1, IDC_MUSIC_DELETE, IDC_MUSIC_DELETE, 1, 1},
    };
    // The modify flag is read once and put back after each case, because every case toggles it
    // before OK.
    const BOOL modify = catalog->IsModifyMusicFilesEnabled() == S_OK;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.musicFile << "," << c.repeat);
        WriteTestSettingsDword(kDeleteMusicFile, c.musicFile);
        WriteTestSettingsDword(kDeleteRepeat, c.repeat);
        std::vector<int> checked;
        bool modifyShown = false;
        RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                            const HWND page = ShowPage(sheet, 1);
                            for (int id : {IDC_MUSIC_KEEP, IDC_MUSIC_DELETE, IDC_MUSIC_ASK}) {
                                if (Checked(page, id))
                                    checked.push_back(id);
                            }
                            modifyShown = Checked(page, IDC_MUSIC_MODIFY_FILES);
                            Click(page, IDC_MUSIC_MODIFY_FILES);
                            Click(page, c.chosen);
                            Click(sheet, IDOK);
                        })});
        // Exactly one of the three radios must be checked: a pair of 1,1 shows Delete, 0,1 shows
        // Keep, and either other pair shows Ask.
        EXPECT_EQ(checked, std::vector<int>{c.shown});
        EXPECT_EQ(modifyShown, modify != FALSE);
        EXPECT_EQ(catalog->IsModifyMusicFilesEnabled() == S_OK, !modifyShown) << "the flag went to the catalog";
        EXPECT_EQ(TestSettingsDword(kDeleteMusicFile), c.writtenMusicFile);
        EXPECT_EQ(TestSettingsDword(kDeleteRepeat), c.writtenRepeat);
        catalog->SetModifyMusicFiles(modify);
    }
}

// The listed item of the file `path`, in a new id list (one reference for the caller), or null.
CItemIdList* IdsOfFile(ICatDisplayItemMgr* items, const std::wstring& path)
{
    int count = 0;
    items->GetCount(&count);
    // A linear scan over every listed item; an item for which any of the calls fails is skipped
    // rather than ending the search.
    for (int position = 0; position < count; ++position) {
        ComPtr<ICatDisplayItem> item;
        BstrResult itemPath;
        DWORD id = 0;
        // Attribute 8 is the text compared with path, ignoring case, so path must be given as the
        // catalog lists it.
        if (FAILED(items->GetItemAt(position, item.put())) || FAILED(item->GetAttribute(8, itemPath.put())) ||
            _wcsicmp(itemPath.text(), path.c_str()) != 0 || FAILED(item->GetId(&id)))
            continue;
        // Only the first match is returned; the caller owns the one reference and must Release it,
        // as the delete test does.
        auto* ids = new CItemIdList();
        ids->Add(id);
        return ids;
    }
    return nullptr;
}

// Polls every 50 ms until the path no longer exists; a path already missing returns true at once,
// and the signed difference keeps the deadline right across a tick-count wrap.
bool WaitForGone(const std::wstring& path, DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    while (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0)
            return false;
        Sleep(50);
    }
    return true;
}

// After "Delete the file from my hard drive" the next catalog delete asks nothing and the file goes
// to the trash of the harness's HOME; "Ask me what to do" brings the question back.
TEST(OptionsMusicFiles, TheChoiceDecidesTheNextCatalogDelete)
{
    // The tick count makes the names unique to this run, so the listed-count checks and the trash
    // lookup cannot match files left by an earlier run.
    const std::wstring token = L"optdel" + std::to_wstring(GetTickCount());
    fixtures::TempDir folder(token);
    // The trash check below expects the first file to be named token followed by 0 and .wav.
    const std::vector<std::wstring> files = WriteToneWavs(folder.Path(), token, 2, 0.5);
    ASSERT_EQ(files.size(), 2u);
    {
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        ASSERT_TRUE(engine.ImportFiles(files));
        const ComPtr<ICatDisplayItemMgr> items = engine.Query<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
        ASSERT_TRUE(items);
        // Both files must be listed before any item id is looked up.
        ASSERT_TRUE(WaitForListedCount(items.get(), token, 2));

        // Delete the file is chosen and committed with OK before the next catalog delete.
        RunOptionsSheet(engine.get(), {OnSheet([](HWND sheet) {
                            Click(ShowPage(sheet, 1), IDC_MUSIC_DELETE);
                            Click(sheet, IDOK);
                        })});
        CItemIdList* first = IdsOfFile(items.get(), files[0]);
        ASSERT_TRUE(first);
        {
            // A script that expects nothing: any dialog that opens during the delete is recorded
            // in Seen, so an empty Seen means no question was asked.
            DialogScript watch({});
            RunDeleteCatalogItems(engine.get(), first, nullptr);
            EXPECT_TRUE(watch.Seen().empty()) << "asked: " << testing::PrintToString(watch.Seen());
        }
        // IdsOfFile handed over one reference; it is released once the delete has run.
        first->Release();
        EXPECT_TRUE(WaitForListedCount(items.get(), token, 1));
        EXPECT_TRUE(WaitForGone(files[0], 10000)) << "the file was deleted with its item";
        // Wine names the Unix HOME (the harness's own) as "\??\Z:\...".
        wchar_t home[MAX_PATH] = L"";
        // More than four characters must come back, so that skipping the four-character prefix
        // named above still leaves a path.
        ASSERT_GT(GetEnvironmentVariableW(L"WINEHOMEDIR", home, MAX_PATH), 4u);
        // The prefix is skipped to leave a Windows path to the home folder, under which the
        // trashed file keeps its name.
        const std::wstring trash = std::wstring(home + 4) + L"\\.local\\share\\Trash\\files\\" + token + L"0.wav";
        EXPECT_NE(GetFileAttributesW(trash.c_str()), INVALID_FILE_ATTRIBUTES) << "not in the trash: " << trash;

        RunOptionsSheet(engine.get(), {OnSheet([](HWND sheet) {
                            Click(ShowPage(sheet, 1), IDC_MUSIC_ASK);
                            Click(sheet, IDOK);
                        })});
        CItemIdList* second = IdsOfFile(items.get(), files[1]);
        ASSERT_TRUE(second);
        {
            // The question is answered by its title with Cancel, so the second file stays on disk.
            DialogScript ask({{L"Catalog Delete Options", [](HWND d) { Click(d, IDCANCEL); }}});
            RunDeleteCatalogItems(engine.get(), second, nullptr);
            // Done without timing out means the dialog titled Catalog Delete Options did appear.
            EXPECT_TRUE(ask.Done() && !ask.TimedOut()) << "the question came back";
        }
        second->Release();
        EXPECT_NE(GetFileAttributesW(files[1].c_str()), INVALID_FILE_ATTRIBUTES);
    }
    ForgetCatalogFiles(files);
}

// Copies the catalog's watched folders into a vector in the order the CPathList holds them; an
// empty list gives an empty vector.
std::vector<std::wstring> WatchedFolders(ICatalog* catalog)
{
    CPathList folders;
    catalog->GetAutoUpdateFolders(&folders);
    std::vector<std::wstring> paths;
    for (INT_PTR i = 0; i < folders.m_paths.GetSize(); ++i)
        paths.emplace_back(folders.m_paths[i].GetString());
    return paths;
}

// Replaces the whole watched list with paths; an empty vector clears it.
void SetWatchedFolders(ICatalog* catalog, const std::vector<std::wstring>& paths)
{
    CPathList folders;
    for (const std::wstring& path : paths) {
        UniqueBstr text(path.c_str());
        folders.Add(text.get());
    }
    catalog->SetAutoUpdateFolders(&folders);
}

// A folder added through the browser is committed with the enabled flag; removing the only folder
// disables Remove and commits an empty list; the hidden second flag keeps its state either way.
TEST_F(OptionsPages, CatalogWatchedFoldersAddAndRemove)
{
    const std::vector<std::wstring> keptFolders = WatchedFolders(catalog.get());
    BOOL keptEnabled = FALSE;
    BOOL keptSecond = FALSE;
    catalog->GetAutoUpdate(&keptEnabled, &keptSecond);
    fixtures::TempDir watched(L"options-watched");

    // Run once with the second flag set and once with it clear, so its survival is shown in both
    // states.
    for (const BOOL second : {TRUE, FALSE}) {
        SCOPED_TRACE(second ? "second flag set" : "second flag clear");
        // Each pass starts with no folders and watching off, so clicking the check box turns
        // watching on and the added folder is the only row.
        SetWatchedFolders(catalog.get(), {});
        catalog->SetAutoUpdate(FALSE, second);
        bool listEnabledBefore = true;
        bool secondVisible = true;
        bool removeEnabledAfterAdd = true;
        std::vector<std::wstring> listed;
        RunOptionsSheet(engine.get(), Steps({{
                                                 OnSheet([&](HWND sheet) {
                                                     const HWND page = ShowPage(sheet, 2);
                                                     listEnabledBefore = Enabled(page, IDC_WATCH_FOLDERS);
                                                     // The second flag's control is hidden, yet its value
                                                     // must still come back unchanged after OK.
                                                     secondVisible = Visible(page, IDC_WATCH_BUILD_CATEGORIES);
                                                     Click(page, IDC_WATCH_ENABLED);
                                                     PostClick(page, IDC_WATCH_ADD);
                                                 }),
                                             },
                                             ChooseFolder(watched.Path()),
                                             {OnSheet([&](HWND sheet) {
                                                 const HWND page = CurrentPage(sheet);
                                                 removeEnabledAfterAdd = Enabled(page, IDC_WATCH_REMOVE);
                                                 const LRESULT count =
                                                     SendDlgItemMessageW(page, IDC_WATCH_FOLDERS, LB_GETCOUNT, 0, 0);
                                                 for (LRESULT i = 0; i < count; ++i) {
                                                     wchar_t text[MAX_PATH + 1] = L"";
                                                     SendDlgItemMessageW(page, IDC_WATCH_FOLDERS, LB_GETTEXT,
                                                                         static_cast<WPARAM>(i),
                                                                         reinterpret_cast<LPARAM>(text));
                                                     listed.emplace_back(text);
                                                 }
                                                 Click(sheet, IDOK);
                                             })}}));
        EXPECT_FALSE(listEnabledBefore) << "the list follows the unchecked flag";
        EXPECT_FALSE(secondVisible);
        EXPECT_FALSE(removeEnabledAfterAdd) << "nothing selected after the add";
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(_wcsicmp(listed[0].c_str(), watched.Path().c_str()), 0);
        const std::vector<std::wstring> committed = WatchedFolders(catalog.get());
        ASSERT_EQ(committed.size(), 1u);
        EXPECT_EQ(_wcsicmp(committed[0].c_str(), watched.Path().c_str()), 0);
        BOOL enabled = FALSE;
        // secondNow starts as the opposite of the expected value, so the check shows GetAutoUpdate
        // really wrote it.
        BOOL secondNow = !second;
        catalog->GetAutoUpdate(&enabled, &secondNow);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(secondNow != FALSE, second != FALSE) << "the hidden flag survives the commit";

        bool removeEnabledSelected = false;
        bool removeEnabledAfter = true;
        RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                            const HWND page = ShowPage(sheet, 2);
                            // LB_SETCURSEL selects the row without notifying the page, so
                            // LBN_SELCHANGE is sent by hand as a user's click would produce it.
                            SendDlgItemMessageW(page, IDC_WATCH_FOLDERS, LB_SETCURSEL, 0, 0);
                            SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_WATCH_FOLDERS, LBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_WATCH_FOLDERS)));
                            removeEnabledSelected = Enabled(page, IDC_WATCH_REMOVE);
                            Click(page, IDC_WATCH_REMOVE);
                            // With its only row removed the list has no selection, so Remove is
                            // expected to grey.
                            removeEnabledAfter = Enabled(page, IDC_WATCH_REMOVE);
                            Click(sheet, IDOK);
                        })});
        EXPECT_TRUE(removeEnabledSelected);
        EXPECT_FALSE(removeEnabledAfter);
        EXPECT_TRUE(WatchedFolders(catalog.get()).empty());
        catalog->GetAutoUpdate(&enabled, &secondNow);
        EXPECT_EQ(secondNow != FALSE, second != FALSE);
    }
    SetWatchedFolders(catalog.get(), keptFolders);
    catalog->SetAutoUpdate(keptEnabled, keptSecond);
}

// A folder added on the page is watched: a WAV copied into it comes into the catalog.
TEST(OptionsCatalog, AWavCopiedIntoAnAddedFolderIsCatalogued)
{
    // The tick count makes the file name unique to this run, so the listed-count wait cannot match
    // an earlier run's file.
    const std::wstring token = L"optwatch" + std::to_wstring(GetTickCount());
    fixtures::TempDir watched(token);
    fixtures::TempDir source(L"options-watch-source");
    const std::vector<std::wstring> made = WriteToneWavs(source.Path(), token, 1, 0.5);
    ASSERT_EQ(made.size(), 1u);
    const std::wstring copied = watched.File(token + L".wav");
    {
        FrameDialogsEngine engine;
        ASSERT_TRUE(engine.get());
        const ComPtr<ICatalog> catalog = engine.Query<ICatalog>(EngineIid::Catalog);
        const ComPtr<ICatDisplayItemMgr> items = engine.Query<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr);
        ASSERT_TRUE(catalog && items);
        const std::vector<std::wstring> keptFolders = WatchedFolders(catalog.get());
        BOOL keptEnabled = FALSE;
        BOOL keptSecond = FALSE;
        catalog->GetAutoUpdate(&keptEnabled, &keptSecond);
        // Watching starts off so the click turns it on; the second flag is kept as found.
        catalog->SetAutoUpdate(FALSE, keptSecond);
        RunOptionsSheet(engine.get(), Steps({{OnSheet([](HWND sheet) {
                                                 const HWND page = ShowPage(sheet, 2);
                                                 Click(page, IDC_WATCH_ENABLED);
                                                 PostClick(page, IDC_WATCH_ADD);
                                             })},
                                             ChooseFolder(watched.Path()),
                                             {OnSheet([](HWND sheet) { Click(sheet, IDOK); })}}));
        // The copy is made only after OK committed the folder, so the catalogue entry can come
        // only from watching that folder.
        ASSERT_TRUE(CopyFileW(made[0].c_str(), copied.c_str(), FALSE));
        EXPECT_TRUE(WaitForListedCount(items.get(), token, 1)) << "the copied file was not catalogued";
        // Restored inside the scope, while the engine that holds these settings still exists.
        SetWatchedFolders(catalog.get(), keptFolders);
        catalog->SetAutoUpdate(keptEnabled, keptSecond);
    }
    ForgetCatalogFiles({copied});
}

// The template and destination typed into the system's file dialogs and the log folder chosen in
// the browser reach the live play manager with both flags; the fields follow their check boxes.
TEST_F(OptionsPages, PlayInfoPathsFromTheirDialogs)
{
    const ComPtr<IPlayManager> live = engine.Query<IPlayManager>(IID_IPlayManagerLive);
    ASSERT_TRUE(live);
    const NowPlaying kept = ReadNowPlaying(live.get());
    // Both flags off and all paths empty, so the fields start greyed and any path stored
    // afterwards came from the dialogs.
    live->SetNowPlayingSettings(FALSE, L"", L"", FALSE, L"");
    fixtures::TempDir folder(L"options-now-playing");
    const std::wstring templateFile = folder.File(L"page-template.htm");
    // An empty template file is created so the chosen file exists on disk when the dialog is
    // answered.
    HANDLE made = CreateFileW(templateFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(made);
    // The expected destination ends in .htm, though only now-playing is typed into the dialog.
    const std::wstring destination = folder.File(L"now-playing.htm");
    bool fieldsOffAtFirst = false;
    bool fieldsOnAfterCheck = false;
    RunOptionsSheet(
        engine.get(),
        Steps({{
                   OnSheet([&](HWND sheet) {
                       const HWND page = ShowPage(sheet, 3);
                       fieldsOffAtFirst = !Enabled(page, IDC_PLAY_TEMPLATE) && !Enabled(page, IDC_PLAY_LOG_BROWSE);
                       Click(page, IDC_PLAY_PAGE_ENABLED);
                       Click(page, IDC_PLAY_LOG_ENABLED);
                       fieldsOnAfterCheck =
                           Enabled(page, IDC_PLAY_DESTINATION_BROWSE) && Enabled(page, IDC_PLAY_LOG_FOLDER);
                       // Each browse is posted and answered by the next step, which finds the
                       // dialog by its title; the sheet is visited again between them to post the
                       // next browse.
                       PostClick(page, IDC_PLAY_TEMPLATE_BROWSE);
                   }),
                   {L"Specify Template File", [&](HWND d) { EXPECT_TRUE(ChooseFile(d, templateFile)); }, 300},
                   OnSheet([](HWND sheet) { PostClick(CurrentPage(sheet), IDC_PLAY_DESTINATION_BROWSE); }),
                   {L"Set Destination File", [&](HWND d) { EXPECT_TRUE(ChooseFile(d, folder.File(L"now-playing"))); },
                    300},
                   OnSheet([](HWND sheet) { PostClick(CurrentPage(sheet), IDC_PLAY_LOG_BROWSE); }),
               },
               ChooseFolder(folder.Path()),
               {OnSheet([](HWND sheet) { Click(sheet, IDOK); })}}));
    EXPECT_TRUE(fieldsOffAtFirst);
    EXPECT_TRUE(fieldsOnAfterCheck);
    const NowPlaying stored = ReadNowPlaying(live.get());
    EXPECT_TRUE(stored.page);
    EXPECT_TRUE(stored.log);
    EXPECT_EQ(_wcsicmp(stored.source.c_str(), templateFile.c_str()), 0) << testing::PrintToString(stored.source);
    EXPECT_EQ(_wcsicmp(stored.destination.c_str(), destination.c_str()), 0)
        << "the default extension was added: " << testing::PrintToString(stored.destination);
    EXPECT_EQ(_wcsicmp(stored.logFolder.c_str(), folder.Path().c_str()), 0) << testing::PrintToString(stored.logFolder);
    live->SetNowPlayingSettings(kept.page, kept.source.c_str(), kept.destination.c_str(), kept.log,
                                kept.logFolder.c_str());
}

TEST_F(OptionsPages, PlaylistMixingModeOfNewTracks)
{
    DWORD kept = 0;
    catalog->GetDefaultMixType(&kept);
    // A stored 3 is shown as Standard, and choosing Standard writes 1, not 3; Beat is shown for
    // and commits 2.
    const struct {
        DWORD stored;
        int shown;
        int chosen;
        DWORD committed;
    } cases[] = {
        {2, IDC_PLAYLIST_BEAT, IDC_PLAYLIST_STANDARD, 1},
        {1, IDC_PLAYLIST_STANDARD, IDC_PLAYLIST_BEAT, 2},
        {3, IDC_PLAYLIST_STANDARD, IDC_PLAYLIST_STANDARD, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        catalog->SetDefaultMixType(c.stored);
        bool shown = false;
        RunOptionsSheet(engine.get(), {OnSheet([&](HWND sheet) {
                            const HWND page = ShowPage(sheet, 4);
                            // Both radios are read, so a case passes only when exactly the
                            // expected one is checked.
                            shown = Checked(page, c.shown) &&
                                    !Checked(page,
                                             c.shown == IDC_PLAYLIST_BEAT ? IDC_PLAYLIST_STANDARD : IDC_PLAYLIST_BEAT);
                            Click(page, c.chosen);
                            Click(sheet, IDOK);
                        })});
        EXPECT_TRUE(shown);
        DWORD type = 0;
        catalog->GetDefaultMixType(&type);
        EXPECT_EQ(type, c.committed);
    }
    catalog->SetDefaultMixType(kept);
}

// Changes on every page then Cancel write nothing; OK writes only what the pages shown hold.
TEST_F(OptionsPages, CancelAndPagesNeverShownWriteNothing)
{
    KeptCache kept(catalog.get());
    DWORD keptMix = 0;
    catalog->GetDefaultMixType(&keptMix);
    SetCache(catalog.get(), {kept.Kept().folder, 300});
    // Mix type 3 and the pair 1,0 are values a shown page would not write back unchanged: the pair
    // shows as Ask, which commits 0,0, and a 3 shows as Standard, which commits 1.
    catalog->SetDefaultMixType(3);
    WriteTestSettingsDword(kDeleteMusicFile, 1);
    WriteTestSettingsDword(kDeleteRepeat, 0);

    RunOptionsSheet(engine.get(), {OnSheet([](HWND sheet) {
                        // Every change is made on a page that has been shown, so only Cancel keeps
                        // them from being written.
                        Click(CurrentPage(sheet), IDC_PLOT_UNLIMITED);
                        Click(ShowPage(sheet, 1), IDC_MUSIC_DELETE);
                        Click(ShowPage(sheet, 4), IDC_PLAYLIST_BEAT);
                        Click(sheet, IDCANCEL);
                    })});
    EXPECT_EQ(Cache(catalog.get()).size, 300);
    DWORD mix = 0;
    catalog->GetDefaultMixType(&mix);
    EXPECT_EQ(mix, 3u);
    EXPECT_EQ(TestSettingsDword(kDeleteMusicFile), 1u);
    EXPECT_EQ(TestSettingsDword(kDeleteRepeat), 0u);

    // Only Plot Files was shown: the odd stored pair and mix type stay as they were.
    RunOptionsSheet(engine.get(), {OnSheet([](HWND sheet) {
                        // The text is set without keys or leaving the field, and OK still reads
                        // and commits it.
                        SetDlgItemTextW(CurrentPage(sheet), IDC_PLOT_SIZE, L"400");
                        Click(sheet, IDOK);
                    })});
    EXPECT_EQ(Cache(catalog.get()).size, 400);
    catalog->GetDefaultMixType(&mix);
    EXPECT_EQ(mix, 3u);
    EXPECT_EQ(TestSettingsDword(kDeleteMusicFile), 1u);
    EXPECT_EQ(TestSettingsDword(kDeleteRepeat), 0u);
    // The mix type is put back here; the cache is put back by KeptCache.
    catalog->SetDefaultMixType(keptMix);
}

}  // namespace
