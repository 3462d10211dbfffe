// The document, the main frame and a view in this process, with an engine stand-in that hands
// out UI updates: the frame's 25 ms timer pumps them to every view as hint 0, then the document
// acts on the codes it knows. The stand-in's mix manager, catalog list and live play manager
// answer undo and redo, the document's questions and the performance state; its player the
// webcast address.
#include "app/document/BrennockDoc.h"
#include "app/startup/CarrowfoldApp.h"
#include "app/frame/MainFrame.h"
#include "app/playlistview/PlayListView.h"
#include "app/startup/SingleDocTemplateEx.h"
#include "app/document/UiUpdateHint.h"
#include "app/resource.h"
#include "classlib/ui/DocTemplate.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/RecentFileList.h"
#include "interfaces/EngineIids.h"
#include "interfaces/IUiUpdateQueue.h"
#include "tests/app/InProcessFrame.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cwchar>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// The record of one OnUpdate call. Code and value are filled only for a UI update hint that
// carries a CUiUpdateHint; for any other hint they stay 0.
struct SeenHint {
    LPARAM hint;
    uint32_t code;
    uint32_t value;
};

// A playlist view that notes every update it receives, in arrival order, and then lets
// CPlayListView handle it as usual. The dynamic-creation macros let OpenFrame and a CCreateContext
// build it from its runtime class.
class CRecordingView : public CPlayListView {
    DECLARE_DYNCREATE(CRecordingView)
public:
    std::vector<SeenHint> seen;

protected:
    // Recording comes first, so an update is seen even if the base view's handling has side
    // effects. The base still runs, so the view behaves as in the program.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override
    {
        SeenHint s{hint, 0, 0};
        // The IsKindOf check guards the static_cast: a hint 0 sent without a CUiUpdateHint object
        // is recorded with code and value 0.
        if (hint == HINT_UI_UPDATE && hintObject && hintObject->IsKindOf(RUNTIME_CLASS(CUiUpdateHint))) {
            s.code = static_cast<CUiUpdateHint*>(hintObject)->code;
            s.value = static_cast<CUiUpdateHint*>(hintObject)->value;
        }
        seen.push_back(s);
        CPlayListView::OnUpdate(sender, hint, hintObject);
    }
};
IMPLEMENT_DYNCREATE(CRecordingView, CPlayListView)

std::wstring WindowTitleOf(CWnd* wnd)
{
    // Reads the frame's caption into a CString and turns it into a std::wstring, so EXPECT_EQ can
    // compare it with wide literals and print it on failure.
    CString text;
    wnd->GetWindowText(text);
    return text.str();
}

class Pump : public InProcessFrame {
protected:
    // Pumps until the views have seen `count` updates (the frame acts on a code in the same timer
    // tick that hands it to the views), or for at most five seconds on a loaded machine.
    void PumpUntilViewsSee(size_t count)
    {
        // The unsigned difference of two GetTickCount readings stays right across the counter's
        // wrap, so the five-second limit holds.
        const DWORD start = GetTickCount();
        while (view->seen.size() < count && GetTickCount() - start < 5000)
            PumpMessagesFor(10);
    }

    void SetUp() override
    {
        OpenFrame(RUNTIME_CLASS(CRecordingView));
        ASSERT_NE(frame, nullptr);
        view = static_cast<CRecordingView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        // Opening the frame may already have produced updates; clearing the record makes each test
        // count only what it posts itself.
        view->seen.clear();
    }
    void TearDown() override { CloseFrame(); }

    CRecordingView* view = nullptr;
};

// Code 9 with value 1 marks the document modified and puts " *" into the title; the same code with
// value 0 removes it. A code unknown to the document, such as 1000, still reaches every view.
TEST_F(Pump, TimerCarriesEveryUpdateToTheViewsAsHintZeroAndCodeNineMarksTheTitle)
{
    // A second view of the same document: every view sees every message.
    CCreateContext context;
    // The second view shares the first view's document and gets the next pane id, so the frame
    // holds two distinct views of one document.
    context.m_pNewViewClass = RUNTIME_CLASS(CRecordingView);
    context.m_pCurrentDoc = doc;
    auto* second = static_cast<CRecordingView*>(frame->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(second, nullptr);

    engine->PostUpdate(8, 0, FALSE);
    engine->PostUpdate(9, 1, FALSE);
    engine->PostUpdate(1000, 42, FALSE);
    frame->SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    PumpMessagesFor(200);
    const uint32_t codes[] = {8, 9, 1000};
    for (CRecordingView* v : {view, second}) {
        ASSERT_EQ(v->seen.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(v->seen[i].hint, HINT_UI_UPDATE) << i;
            EXPECT_EQ(v->seen[i].code, codes[i]) << i;
        }
        EXPECT_EQ(v->seen[2].value, 42u);
    }
    // The document acted on code 9 with value 1, even though code 1000 came after it in the same
    // pump.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(WindowTitleOf(frame), L"Untitled * - Deckwright");

    // The timer started above is still running, so only pumping is needed for this update to be
    // carried.
    engine->PostUpdate(9, 0, FALSE);
    PumpMessagesFor(100);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(WindowTitleOf(frame), L"Untitled - Deckwright");
}

// A playing stream moves its position (code 10) on every tick: a pump that carried only such moves
// says so, so that the frame need not update its commands for them.
TEST_F(Pump, APumpTellsWhetherItCarriedOnlyPositionMoves)
{
    using Carried = CBrennockDoc::PumpedUpdates;
    // Each row lists the codes posted before a single pump. Code 10 on its own gives PositionOnly.
    // Any other code, before or after a code 10, gives Others; no codes give None.
    const struct {
        const char* name;
        std::vector<int> codes;
        Carried carried;
    } rows[] = {
        {"nothing", {}, Carried::None},
        {"a position move", {10}, Carried::PositionOnly},
        {"a position move and an item's activity", {10, 12}, Carried::Others},
        {"an item's activity and a position move", {12, 10}, Carried::Others},
        {"the modified mark", {9}, Carried::Others},
    };
    // PumpUiUpdates is called directly, without the timer. The second call must answer None, which
    // shows the first call emptied the queue.
    for (const auto& row : rows) {
        for (int code : row.codes)
            engine->PostUpdate(code, code == 9 ? 0 : 1, FALSE);
        EXPECT_EQ(doc->PumpUiUpdates(), row.carried) << row.name;
        EXPECT_EQ(doc->PumpUiUpdates(), Carried::None) << row.name << ", pumped again";
    }
}

// Setting the flag twice must not give "Untitled * *", and clearing it must leave exactly the bare
// title.
TEST_F(Pump, ModifiedMarkIsAddedOnceAndRemovedExactly)
{
    doc->SetModifiedFlag(TRUE);
    doc->SetModifiedFlag(TRUE);
    EXPECT_STREQ(doc->GetTitle(), L"Untitled *");
    doc->SetModifiedFlag(FALSE);
    EXPECT_STREQ(doc->GetTitle(), L"Untitled");
}

TEST_F(Pump, OnlyAnEngineAnswerOfOkOpensAPlaylist)
{
    struct Case {
        const wchar_t* name;
        HRESULT engineResult;
        BOOL opened;
    } cases[] = {
        {L"S_OK opens", S_OK, TRUE},
        {L"S_FALSE (unreadable or no track) does not", S_FALSE, FALSE},
        {L"E_FAIL does not", E_FAIL, FALSE},
    };
    // The failure is reported in a message box; a hook closes it at once.
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // HCBT_ACTIVATE comes as the failure box is activated. Posting IDOK to it ends its
            // modal loop, so OnOpenDocument returns without anyone at the keyboard. The lambda
            // captures nothing, so it converts to a HOOKPROC; the hook covers only this thread.
            if (code == HCBT_ACTIVATE)
                PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    for (const auto& c : cases) {
        engine->loadResult = c.engineResult;
        EXPECT_EQ(doc->OnOpenDocument(L"Z:\\tmp\\mix.cfp"), c.opened) << c.name;
    }
    // Unhooked here so that boxes in later tests are not closed by this hook.
    UnhookWindowsHookEx(hook);
}

// ID_FILE_CLOSE must make exactly one engine call, NewMix. It must also drop the path, so the
// title falls back to "Untitled".
TEST_F(Pump, ClosePlaylistEmptiesTheMixAndTheFrameNamesNoFile)
{
    // The path name alone puts "closing" into the frame's title, which the check below relies on.
    doc->SetPathName(L"Z:\\tmp\\closing.cfp", FALSE);
    ASSERT_NE(WindowTitleOf(frame).find(L"closing"), std::wstring::npos) << "the playlist's name is in the title";
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_EQ(engine->calls, std::vector<std::wstring>{L"NewMix"});
    EXPECT_STREQ(doc->GetPathName(), L"");
    EXPECT_EQ(WindowTitleOf(frame), L"Untitled - Deckwright");
}

// Saving to a .txt path returns FALSE and changes nothing: the flag stays set and the path stays
// the mix's. Only saving to the .cfp path clears the flag and the title's " *".
TEST_F(Pump, SavingClearsTheModifiedFlagButATextExportLeavesTheDocumentAlone)
{
    doc->SetPathName(L"Z:\\tmp\\mix.cfp", FALSE);
    doc->SetModifiedFlag(TRUE);
    EXPECT_FALSE(doc->OnSaveDocument(L"Z:\\tmp\\list.txt"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_STREQ(doc->GetPathName(), L"Z:\\tmp\\mix.cfp");
    EXPECT_TRUE(doc->OnSaveDocument(L"Z:\\tmp\\mix.cfp"));
    EXPECT_FALSE(doc->IsModified());
    // Find answers a negative index when the '*' is absent.
    EXPECT_LT(doc->GetTitle().Find(L'*'), 0) << "the modified mark is gone";
}

TEST_F(Pump, AFailedSaveKeepsTheChangesAndTheProgramOpenAtClose)
{
    doc->SetPathName(L"Z:\\tmp\\mix.cfp", FALSE);
    doc->SetModifiedFlag(TRUE);
    engine->saveResult = E_FAIL;
    // Yes to "save your changes?", then OK to the failure report.
    HHOOK hook = SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Both answers are posted to every box that is activated, so one hook serves both the
            // question and the failure report.
            if (code == HCBT_ACTIVATE) {
                PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDYES, 0);
                PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    EXPECT_FALSE(doc->ConfirmSaveOnClose());
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(doc->IsModified());
    engine->saveResult = S_OK;
    doc->SetModifiedFlag(FALSE);
}

// Closing the frame must call the engine's Clear and then Shutdown, in that order and nothing
// else.
TEST_F(Pump, CloseShutsTheEngineDownAfterClearingItsCallback)
{
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(engine->calls, std::vector<std::wstring>({L"Clear", L"Shutdown"}));
}

// The update check enables Undo or Redo only when CanUndo or CanRedo answers S_OK. The command
// itself asks again and calls Undo or Redo only on S_OK, so S_FALSE and E_FAIL leave the mix
// untouched.
TEST_F(Pump, UndoAndRedoAreEnabledAndCarriedOutOnlyWhenTheMixManagerAnswersOk)
{
    struct Case {
        const char* name;
        UINT id;
        HRESULT answer;
        BOOL enabled;
        std::vector<std::string> calls;  // of the command, after its own update check
    } cases[] = {
        {"undo possible", ID_EDIT_UNDO, S_OK, TRUE, {"CanUndo", "Undo"}},
        {"fewer than two undo snapshots", ID_EDIT_UNDO, S_FALSE, FALSE, {"CanUndo"}},
        {"undo query failed", ID_EDIT_UNDO, E_FAIL, FALSE, {"CanUndo"}},
        {"redo possible", ID_EDIT_REDO, S_OK, TRUE, {"CanRedo", "Redo"}},
        {"no redo step", ID_EDIT_REDO, S_FALSE, FALSE, {"CanRedo"}},
    };
    for (const auto& c : cases) {
        // Both answers are set, and each case uses only the one that matches its command id.
        engine->mix.canUndo = engine->mix.canRedo = c.answer;
        RecordingCmdUI state;
        state.m_nID = c.id;
        // DoUpdate runs the frame's update handler for the id; TRUE shows that a handler answered.
        EXPECT_TRUE(state.DoUpdate(frame, FALSE)) << c.name;
        EXPECT_EQ(state.enabled, c.enabled) << c.name;
        // This clears the update check's own CanUndo or CanRedo call, so only the command's calls
        // are compared.
        engine->mix.calls.clear();
        frame->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(engine->mix.calls, c.calls) << c.name;
    }
}

// Code 21 carries a catalog item id as its value. After the views see it, the document asks the
// mix manager to refresh that item's tracks, here item 7.
TEST_F(Pump, CodeTwentyOneRefreshesTheTracksOfThatCatalogItemAfterTheViewsSawIt)
{
    engine->PostUpdate(21, 7, FALSE);
    frame->SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    PumpMessagesFor(100);
    ASSERT_EQ(view->seen.size(), 1u);
    EXPECT_EQ(view->seen[0].code, 21u);
    EXPECT_EQ(engine->mix.calls, std::vector<std::string>({"UpdateTracksFromCatalogItem 7"}));
}

// Catalog items 10 ("Alpha" by "Ann"), 20 ("Beta", no artist); tracks 100 (item 20), 200 (item 10).
class Queries : public Pump {
protected:
    void SetUp() override
    {
        Pump::SetUp();
        engine->catalog.items = {&alpha, &beta};
        engine->mix.tracks = {&first, &second};
    }
    void TearDown() override
    {
        // Each count must end at 1, so the document released every reference it took during the
        // test.
        for (CatItemDouble* item : {&alpha, &beta})
            EXPECT_EQ(item->refs, 1) << "every catalog item reference was released";
        for (TrackDouble* track : {&first, &second})
            EXPECT_EQ(track->refs, 1) << "every track reference was released";
        Pump::TearDown();
    }
    // GetCatalogItemDuration answers 2500000 for alpha, while beta's 0 makes it answer FALSE.
    CatItemDouble alpha{10, L"Alpha", L"Ann", 2500000};
    CatItemDouble beta{20, L"Beta", L"", 0};
    TrackDouble first{100, 20};
    TrackDouble second{200, 10};
};

// Field 1 of item 0 is "Alpha". The size counts the terminator: at 6 the whole text fits, at 5 it
// loses its last letter, at 1 only the terminator fits, and at 0 the call fails and writes
// nothing.
TEST_F(Queries, CatalogTextIsCutToLeaveRoomForTheTerminator)
{
    struct Case {
        const char* name;
        int size;
        BOOL result;
        const wchar_t* text;
    } cases[] = {
        {"room to spare", 16, TRUE, L"Alpha"},
        {"exactly the text and its terminator", 6, TRUE, L"Alpha"},
        {"one short: the last character gives way", 5, TRUE, L"Alph"},
        {"room for the terminator only", 1, TRUE, L""},
        {"no room at all", 0, FALSE, L"#"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[20];
        // Filling the buffer with '#' makes any write beyond the given size visible at
        // buffer[c.size]. The NUL at index 19 keeps the buffer a string for EXPECT_STREQ.
        wmemset(buffer, L'#', 20);
        buffer[19] = L'\0';
        EXPECT_EQ(doc->GetCatalogItemTextAt(0, 1, buffer, c.size), c.result) << c.name;
        if (c.size > 0) {
            EXPECT_STREQ(buffer, c.text) << c.name;
        }
        EXPECT_EQ(buffer[c.size], L'#') << c.name << ": nothing written past the buffer";
        // This refills only the first 19 characters, keeping the terminator, before the same
        // question is asked by catalog id 10 instead of by index.
        wmemset(buffer, L'#', 19);
        EXPECT_EQ(doc->GetCatalogItemText(10, 1, buffer, c.size), c.result) << c.name << " (by id)";
        if (c.size > 0) {
            EXPECT_STREQ(buffer, c.text) << c.name << " (by id)";
        }
    }
}

// The tracks list item 20 first and item 10 second, so the track of item 10 is at index 1. Id 10
// names a catalog item but no track. Index starts at -1, so a miss must leave it -1 or set it to
// -1.
TEST_F(Queries, LookUpsFindTheFirstMatchOrReportNone)
{
    struct Case {
        const char* name;
        BOOL (CBrennockDoc::*find)(DWORD, int*);
        DWORD id;
        BOOL found;
        int index;
    } cases[] = {
        {"catalog item 20", &CBrennockDoc::FindCatalogItemIndex, 20, TRUE, 1},
        {"catalog item 30", &CBrennockDoc::FindCatalogItemIndex, 30, FALSE, -1},
        {"track of catalog item 10", &CBrennockDoc::FindTrackIndexByCatalogItem, 10, TRUE, 1},
        {"track of catalog item 30", &CBrennockDoc::FindTrackIndexByCatalogItem, 30, FALSE, -1},
        {"track 100", &CBrennockDoc::FindTrackIndexByTrackId, 100, TRUE, 0},
        {"track 10 (a catalog id)", &CBrennockDoc::FindTrackIndexByTrackId, 10, FALSE, -1},
    };
    for (const auto& c : cases) {
        int index = -1;
        EXPECT_EQ((doc->*c.find)(c.id, &index), c.found) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    EXPECT_EQ(doc->GetTrackCount(), 2);
    EXPECT_EQ(doc->GetCatalogItemCount(), 2);
    // The sort is passed on to the catalog with its arguments, FALSE showing as 0.
    EXPECT_TRUE(doc->SortCatalogItems(4, FALSE));
    EXPECT_EQ(engine->catalog.calls, std::vector<std::string>({"Sort 4 0"}));
}

// The title is the quoted title, then " by ", then the artist, or "unknown" when there is none. A
// mix track is named through its catalog item, so track 200 reads as item 10. A miss returns FALSE
// and leaves the text empty.
TEST_F(Queries, TitlesNameTheArtistOrUnknown)
{
    struct Case {
        const char* name;
        BOOL (CBrennockDoc::*format)(DWORD, CString*);
        DWORD id;
        BOOL found;
        const wchar_t* text;
    } cases[] = {
        {"catalog item with artist", &CBrennockDoc::FormatCatalogItemTitle, 10, TRUE, L"\"Alpha\" by Ann"},
        {"catalog item without artist", &CBrennockDoc::FormatCatalogItemTitle, 20, TRUE, L"\"Beta\" by unknown"},
        {"no such catalog item", &CBrennockDoc::FormatCatalogItemTitle, 30, FALSE, L""},
        {"mix track 200 (item 10)", &CBrennockDoc::FormatMixTrackTitle, 200, TRUE, L"\"Alpha\" by Ann"},
        {"no such mix track", &CBrennockDoc::FormatMixTrackTitle, 300, FALSE, L""},
    };
    for (const auto& c : cases) {
        CString text;
        EXPECT_EQ((doc->*c.format)(c.id, &text), c.found) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
    }
    LONGLONG duration = 0;
    EXPECT_TRUE(doc->GetCatalogItemDuration(10, &duration));
    EXPECT_EQ(duration, 2500000);
    EXPECT_FALSE(doc->GetCatalogItemDuration(20, &duration)) << "an item without sample rate has no duration";
}

// SB_GETTEXTW takes no buffer size, so the length (the low word of SB_GETTEXTLENGTHW) is checked
// first; a longer text yields "".
std::wstring StatusPaneText(CMainFrame* frame, int pane)
{
    wchar_t text[512] = L"";
    if (LOWORD(SendMessageW(frame->GetStatusBar(), SB_GETTEXTLENGTHW, pane, 0)) < 512)
        SendMessageW(frame->GetStatusBar(), SB_GETTEXTW, pane, reinterpret_cast<LPARAM>(text));
    return text;
}

// Codes 1000 to 1100 give progress as code minus 1000 percent for the item whose id is the value:
// 1040 with 10 reads 40% for "Alpha" by Ann. Code 26 only stores the waiting count, which later
// progress lines add; code 24 does not touch that count. A code that finds nothing to show leaves
// pane 0 at "-".
TEST_F(Queries, ProgressAndCompletionUpdatesShowInTheFirstStatusPane)
{
    struct Case {
        const char* name;
        int code;
        int value;
        const wchar_t* text;  // of pane 0 afterwards; it starts as "-"
    } cases[] = {
        {"analysis queue empty", 19, 0, L"BPM Calculation and Plot Creation is complete"},
        {"scanning item 10", 22, 10, L"Scanning Music File \"Alpha\" by Ann"},
        {"scanning an unknown item", 22, 30, L"-"},
        {"catalog auto-update done", 23, 0, L"Catalog Auto Update Complete"},
        {"analysis at 0%", 1000, 10, L"Calculating BPM and Creating Plot (0%) for \"Alpha\" by Ann"},
        {"analysis at 100%", 1100, 20, L"Calculating BPM and Creating Plot (100%) for \"Beta\" by unknown"},
        {"999 is not progress", 999, 10, L"-"},
        {"1101 is not progress", 1101, 10, L"-"},
        // The count of what waits for analysis is kept and said with the progress, in the rows' order.
        {"three songs wait", 26, 3, L"-"},
        {"analysis with three waiting", 1040, 10,
         L"Calculating BPM and Creating Plot (40%) for \"Alpha\" by Ann: 3 songs left to analyse"},
        {"one song waits", 26, 1, L"-"},
        {"analysis of the last", 1050, 20,
         L"Calculating BPM and Creating Plot (50%) for \"Beta\" by unknown: 1 song left to analyse"},
        {"none wait", 26, 0, L"-"},
        // The mix manager's count of the tracks a loaded mix left out is no count of songs to analyse.
        {"a loaded mix left two tracks out", 24, 2, L"-"},
        {"analysis with none counted", 1060, 20, L"Calculating BPM and Creating Plot (60%) for \"Beta\" by unknown"},
    };
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    frame->SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    for (const auto& c : cases) {
        // The pane is reset before each row, so "-" afterwards means the code wrote nothing there.
        frame->SetStatusText(0, L"-");
        view->seen.clear();
        engine->PostUpdate(c.code, c.value, FALSE);
        // The frame handles a code in the same tick that hands it to the views, so one update seen
        // means the pane is already final.
        PumpUntilViewsSee(1);
        EXPECT_EQ(view->seen.size(), 1u) << c.name << ": the views see every code";
        EXPECT_EQ(StatusPaneText(frame, 0), c.text) << c.name;
        EXPECT_EQ(StatusPaneText(frame, 1), L"") << c.name << ": the output pane is left alone";
    }
}

// A new count of the songs left rewrites the analysis line on show at once, so that a line drawn
// before an import's last songs were counted does not stand after the import; another text in the
// pane (the import's closing line) is left alone. Each row follows the one before it.
TEST_F(Queries, ANewCountRewritesTheAnalysisLineOnShowOnly)
{
    // Pane 0 is not reset between steps, so each step's text builds on the one before. A code 26
    // rewrites an analysis line with the new count, and a count of 0 drops the suffix. The
    // import's line is left as it is, but the count of 3 still appears in the next progress line.
    struct Step {
        const char* name;
        const wchar_t* shown;  // put into pane 0 first, when not null
        int code;
        int value;
        const wchar_t* text;  // of pane 0 afterwards
    } steps[] = {
        {"four wait", nullptr, 26, 4, L"-"},
        {"progress", nullptr, 1040, 10,
         L"Calculating BPM and Creating Plot (40%) for \"Alpha\" by Ann: 4 songs left to analyse"},
        {"the last song counted", nullptr, 26, 5,
         L"Calculating BPM and Creating Plot (40%) for \"Alpha\" by Ann: 5 songs left to analyse"},
        {"none wait", nullptr, 26, 0, L"Calculating BPM and Creating Plot (40%) for \"Alpha\" by Ann"},
        {"the import's line", L"Import complete: 5 file(s) added, 0 left out", 26, 3,
         L"Import complete: 5 file(s) added, 0 left out"},
        {"the next progress", nullptr, 1050, 20,
         L"Calculating BPM and Creating Plot (50%) for \"Beta\" by unknown: 3 songs left to analyse"},
    };
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    frame->SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    frame->SetStatusText(0, L"-");
    for (const auto& step : steps) {
        if (step.shown)
            frame->SetStatusText(0, step.shown);
        view->seen.clear();
        engine->PostUpdate(step.code, step.value, FALSE);
        PumpUntilViewsSee(1);
        EXPECT_EQ(StatusPaneText(frame, 0), step.text) << step.name;
    }
}

TEST_F(Pump, OutputUpdateShowsTheWebcastAddressOrLocalPlayInTheSecondStatusPane)
{
    struct Case {
        const char* name;
        const wchar_t* url;
        HRESULT result;
        const wchar_t* text;  // of pane 1 afterwards; it starts as "-"
    } cases[] = {
        {"webcasting", L"http://127.0.0.1:8080/", S_OK, L"Webcasting on http://127.0.0.1:8080/"},
        {"local output", L"", S_OK, L"Playing output locally"},
        {"the player cannot tell", L"", E_FAIL, L"-"},
    };
    frame->SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    for (const auto& c : cases) {
        frame->SetStatusText(1, L"-");
        engine->player.webcastUrl = c.url;
        engine->player.webcastResult = c.result;
        view->seen.clear();
        engine->PostUpdate(18, 0, FALSE);
        PumpUntilViewsSee(1);
        EXPECT_EQ(StatusPaneText(frame, 1), c.text) << c.name;
        EXPECT_EQ(StatusPaneText(frame, 0), L"") << c.name << ": the progress pane is left alone";
    }
}

TEST_F(Pump, RecentFilesAreGrayedInTheMenuWhileAPerformanceRuns)
{
    // Files are added in reverse, so first.cfp heads the list. WM_INITMENUPOPUP expands the single
    // placeholder item into one entry for each file, which makes the count 2.
    CRecentFileList recent(0, L"Recent File List", L"File%d", 4, 30);
    recent.Add(L"Z:\\tmp\\second.cfp");
    recent.Add(L"Z:\\tmp\\first.cfp");
    // The application's list points at this local object only for the test; it is reset to nullptr
    // at the end, before `recent` goes out of scope.
    theTestApp.m_pRecentFileList = &recent;
    struct Case {
        const char* name;
        HRESULT performing;
        UINT state;
    } cases[] = {
        {"performing", S_OK, MF_GRAYED},
        {"not performing", S_FALSE, MF_ENABLED},
        {"the play manager cannot tell", E_FAIL, MF_ENABLED},
    };
    for (const auto& c : cases) {
        // Only S_OK from the live play manager grays the entries; S_FALSE and E_FAIL both leave
        // them enabled.
        engine->live.performing = c.performing;
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, ID_FILE_MRU_FILE1, L"Recent File");
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        ASSERT_EQ(GetMenuItemCount(popup), 2) << c.name;
        for (UINT id : {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1})
            EXPECT_EQ(GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED, c.state) << c.name << " item " << id;
        DestroyMenu(popup);
    }
    theTestApp.m_pRecentFileList = nullptr;
}

}  // namespace

// Steps run by a thread timer inside the program's own message loop (the application's Run): the
// toolbar's Undo button before and after its command's state changed in the engine with no input,
// and after the engine's next update; then the frame closes, which ends the loop.
struct UndoButtonScript {
    // The state each step needs. The timer callback gets no user data, so the static `current`
    // points at the one script in use.
    CFakeEngine* engine = nullptr;
    CMainFrame* frame = nullptr;
    HWND bar = nullptr;
    // Bounds how many times step 0 may be retried while the button still shows enabled from before
    // the first idle pass.
    static constexpr int kMostWaits = 20;
    int step = 0;
    int waits = 0;
    LRESULT first = 0, afterTicks = 0, afterUpdate = 0;

    static inline UndoButtonScript* current = nullptr;

    // Only the TBSTATE_ENABLED bit of the answer is checked.
    LRESULT UndoState() const { return ::SendMessageW(bar, TB_GETSTATE, 57643, 0); }

    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
    {
        UndoButtonScript& s = *current;
        // The step counter moves on each tick; step 0 undoes the increment to try again on the
        // next tick.
        switch (s.step++) {
        case 0:
            // The loop's first idle pass comes once the frame's first paint is through: on a
            // loaded machine that may take a few steps.
            s.first = s.UndoState();
            if ((s.first & TBSTATE_ENABLED) && ++s.waits < kMostWaits) {
                --s.step;
                break;
            }
            // The engine's undo answer changes with no input and no update posted: only ticks
            // follow before step 1 reads the button.
            s.engine->mix.canUndo = S_OK;
            break;
        case 1:
            s.afterTicks = s.UndoState();
            // A code 8 update, which the frame's next tick pumps, so the button can show the new
            // answer by step 2.
            s.engine->PostUpdate(8, 0, FALSE);
            break;
        case 2:
            s.afterUpdate = s.UndoState();
            // Posting WM_CLOSE to the frame ends the application's loop, so Run returns.
            s.frame->PostMessage(WM_CLOSE);
            break;
        default:
            break;
        }
    }
};

// The test runs inside the application's own Run loop, where idle passes refresh the toolbar. It
// checks that Undo turns enabled only after an engine update, not after bare timer ticks.
TEST_F(Pump, ACommandStateChangedWithoutInputReachesTheToolBarWithTheNextEngineUpdateNotWithBareTicks)
{
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    frame->SetTimer(kUiUpdateTimer, kUiUpdateIntervalMs);
    UndoButtonScript script;
    script.engine = engine;
    script.frame = frame;
    // The toolbar is looked up by its id as a child of the top dock bar.
    script.bar = ::GetDlgItem(::GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_TOP), 59503);
    ASSERT_NE(script.bar, nullptr);
    UndoButtonScript::current = &script;
    // Each step lies eight of the frame's ticks after the one before.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 8 * kUiUpdateIntervalMs, &UndoButtonScript::Step);
    theTestApp.Run();
    ::KillTimer(nullptr, timer);
    UndoButtonScript::current = nullptr;
    // Three completed steps show that the close came from the script's last step and that every
    // reading was taken.
    ASSERT_GE(script.step, 3) << "the loop ended before the script";
    EXPECT_EQ(script.first & TBSTATE_ENABLED, 0) << "nothing to undo at first";
    EXPECT_EQ(script.afterTicks & TBSTATE_ENABLED, 0) << "the frame's ticks alone update no command state";
    EXPECT_NE(script.afterUpdate & TBSTATE_ENABLED, 0) << "the engine's update brings the new state";
}
