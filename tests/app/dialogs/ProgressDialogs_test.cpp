// The progress dialog against a status stand-in, and the close-time loop over the files the
// catalog could not update, driven through their modal loops.
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/progress/MusicFileNoAccessDlg.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "tests/support/DialogScript.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/dialogs/EngineFakes.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <limits>

namespace {

using Calls = std::vector<std::wstring>;
constexpr wchar_t kImporting[] = L"Importing Files into the Catalog";

// The cases expect the stored fraction times 1000, so 0.5 reads as 500 and 1.7 as 1000.
LRESULT BarPosition(HWND dialog)
{
    return SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0);
}

TEST(ProgressDialog, ShowsTheTasksProgressUntilItEnds)
{
    struct Case {
        const char* name;
        float progress;
        const wchar_t* percent;
        LRESULT position;
    } cases[] = {
        {"half", 0.5f, L"50.0% complete", 500},
        {"above one", 1.7f, L"100.0% complete", 1000},
        {"below zero", -0.5f, L"0% complete", 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), L"0% complete", 0},
    };
    // Progress above one shows as 100.0%, and below zero or NaN as "0% complete" with an empty
    // bar, so the status value never reaches the controls out of range.
    for (const auto& c : cases) {
        FakeStatus status;
        status.text = L"Scanning song.wav";
        status.progress = c.progress;
        DialogScript script({{kImporting,
                              [&](HWND d) {
                                  EXPECT_EQ(ItemText(d, IDC_PROGRESS_PERCENT), c.percent) << c.name;
                                  EXPECT_EQ(BarPosition(d), c.position) << c.name;
                                  EXPECT_EQ(ItemText(d, IDC_PROGRESS_STATUS), L"Scanning song.wav") << c.name;
                                  // Completion is set only after the checks, so the dialog's next
                                  // poll of the status closes it and RunProgressDialog returns.
                                  status.completion = S_OK;
                              },
                              200}});
        RunProgressDialog(&status, IDS_IMPORT_TITLE, nullptr);
        // Done without a timeout means the step ran and the dialog closed by itself.
        EXPECT_TRUE(script.Done() && !script.TimedOut()) << c.name;
    }
}

TEST(ProgressDialog, EndsWhenTheTaskCompletesOrFails)
{
    // Completion is set before the dialog opens, so success and failure alike must end it at its
    // first poll, with no scripted step.
    for (HRESULT completion : {S_OK, E_FAIL}) {
        FakeStatus status;
        status.completion = completion;
        DialogScript script({});
        RunProgressDialog(&status, IDS_IMPORT_TITLE, nullptr);
        EXPECT_EQ(status.ticks, 1) << std::hex << completion << ": closed at the first tick";
    }
}

TEST(ProgressDialog, CancelAsksTheTaskAndWaitsForItsEnd)
{
    FakeStatus status;
    status.progress = 0.25f;
    int ticksAtCancel = 0;
    DialogScript script({
        {kImporting,
         [&](HWND d) {
             Click(d, IDCANCEL);
             // The tick count at the click lets the next step prove that polling went on after
             // Cancel.
             ticksAtCancel = status.ticks;
         }},
        {kImporting,
         [&](HWND d) {
             EXPECT_TRUE(IsWindowVisible(d)) << "still up while the task runs on";
             // More than three further ticks show that Cancel only asks the task to stop and the
             // dialog waits for the status to report an end.
             EXPECT_GT(status.ticks, ticksAtCancel + 3) << "still polling";
             status.completion = S_OK;
         },
         300},
    });
    // Both steps act on the one progress window, which stays open between them.
    script.AllowSameDialog();
    RunProgressDialog(&status, IDS_IMPORT_TITLE, nullptr);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_EQ(status.calls, (Calls{L"RequestCancel"}));
}

constexpr wchar_t kNoAccess[] = L"Unable to modify files";

TEST(UnupdatableFiles, ListedRetriedAndStopped)
{
    const auto listsBoth = [](HWND d) {
        // Both paths from the fake catalog must be listed, the first one in the list's first row.
        ASSERT_EQ(SendDlgItemMessageW(d, IDC_NO_ACCESS_LIST, LB_GETCOUNT, 0, 0), 2);
        wchar_t first[64] = L"";
        SendDlgItemMessageW(d, IDC_NO_ACCESS_LIST, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
        EXPECT_STREQ(first, L"C:\\music\\a.mp3");
    };
    struct Case {
        const char* name;
        std::vector<HRESULT> answers;
        std::vector<DialogStep> steps;
        Calls calls;
    } cases[] = {
        {"retry, then stop updating",
         {S_FALSE},
         {{kNoAccess,
           [&](HWND d) {
               listsBoth(d);
               Click(d, IDC_NO_ACCESS_RETRY);
           }},
          {kNoAccess,
           [&](HWND d) {
               listsBoth(d);
               Click(d, IDC_NO_ACCESS_STOP);
               Click(d, IDOK);
           }}},
         {L"GetUnupdatableMusicFiles", L"GetUnupdatableMusicFiles",
          L"StopUpdatingMusicFiles C:\\music\\a.mp3|D:\\b.wma"}},
        {"OK alone", {S_FALSE}, {{kNoAccess, [](HWND d) { Click(d, IDOK); }}}, {L"GetUnupdatableMusicFiles"}},
        {"retry finds nothing more",
         {S_FALSE, S_OK},
         {{kNoAccess, [](HWND d) { Click(d, IDC_NO_ACCESS_RETRY); }}},
         {L"GetUnupdatableMusicFiles", L"GetUnupdatableMusicFiles"}},
        {"the engine cannot tell", {E_FAIL}, {}, {L"GetUnupdatableMusicFiles"}},
    };
    // Each answer is what the fake returns, in turn, to each request for the files. S_FALSE leaves
    // files to report, so the dialog is shown. Retry asks again, and S_OK then ends the loop
    // without a second dialog. E_FAIL shows nothing. Stop followed by OK passes the listed paths,
    // joined by '|', to StopUpdatingMusicFiles, while OK alone stops nothing.
    for (const auto& c : cases) {
        FakeCatalog catalog;
        catalog.unupdatableAnswers = c.answers;
        catalog.unupdatablePaths = {L"C:\\music\\a.mp3", L"D:\\b.wma"};
        DialogScript script(c.steps);
        ReportUnupdatableMusicFiles(&catalog, nullptr);
        EXPECT_TRUE(script.Done() && !script.TimedOut()) << c.name;
        EXPECT_EQ(catalog.calls, c.calls) << c.name;
        if (c.steps.empty()) {
            // A case with no steps must also never show the dialog, not merely close it.
            EXPECT_FALSE(script.SawCaption(kNoAccess)) << c.name;
        }
    }
}

}  // namespace
