// The CD dialog and the recording's progress over a recording stand-in (no CD recording library
// runs here): recorders listed late, the choice handed to the burner, and the recording followed
// to its result or aborted.
#include "app/document/SingleInterfaceObject.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/export/BurnProgress.h"
#include "app/dialogs/export/CdBurnDlg.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "tests/app/framedialogs/BurnerFake.h"
#include "tests/app/framedialogs/DialogItems.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two steps answer the same caption: the first only notes what the dialog shows while it is still
// looking for recorders, and the second acts once both lists are filled.
TEST(CdDialog, WaitsForTheRecordersAndHandsOverTheChoice)
{
    // The fake takes the place of the recording library, and its recorder, speed and burnProof
    // fields are read back after the dialog closes.
    FakeBurner burner;
    bool waited = false;
    DialogScript script({
        {L"Create CD-Recordable",
         [&](HWND d) {
             // This is stored, not asserted, so the check happens after DoModal returns; it holds
             // only if the searching status and a disabled OK were both seen at the first look.
             waited =
                 ItemText(d, IDC_CD_STATUS) == L"Looking for recorders..." && !IsWindowEnabled(GetDlgItem(d, IDOK));
         }},
        {L"Create CD-Recordable",
         [&](HWND d) {
             // The fake offers two recorders, and the first one's single speed is listed;
             // burn-proof starts checked.
             EXPECT_EQ(ComboItems(d, IDC_CD_RECORDER), (std::vector<std::wstring>{L"Drive D:", L"Drive E:"}));
             EXPECT_EQ(ComboItems(d, IDC_CD_SPEED), (std::vector<std::wstring>{L"2x"}));
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_CD_BURN_PROOF), BST_CHECKED);
             // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification is sent by
             // hand to make the dialog refill the speeds for recorder 1.
             SendDlgItemMessageW(d, IDC_CD_RECORDER, CB_SETCURSEL, 1, 0);
             SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_CD_RECORDER, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_CD_RECORDER)));
             EXPECT_EQ(ComboItems(d, IDC_CD_SPEED), (std::vector<std::wstring>{L"4x", L"8x"}));
             // Index 1 of {4x, 8x} is 8x, which is why the burner is expected to receive speed 8.
             SendDlgItemMessageW(d, IDC_CD_SPEED, CB_SETCURSEL, 1, 0);
             // This unchecks burn-proof, so the burner receives false.
             Click(d, IDC_CD_BURN_PROOF);
             Click(d, IDOK);
         },
         1000},
    });
    // Both steps match the one open dialog by the same caption.
    script.AllowSameDialog();
    CCdBurnDlg dialog(&burner);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_TRUE(waited) << "Write waits until the recorders are listed";
    // Index 1 is "Drive E:", the second entry in the recorder list.
    EXPECT_EQ(burner.recorder, 1);
    EXPECT_EQ(burner.speed, 8);
    EXPECT_FALSE(burner.burnProof);
}

TEST(CdDialog, ProgressFollowsTheRecordingToItsEndOrAbort)
{
    struct Case {
        const char* name;
        bool cancel;
        HRESULT completion;
    };
    // In the written case no step acts and the fake's recording runs to S_OK; in the aborted case
    // Cancel is clicked in the progress dialog, giving E_FAIL.
    for (const Case& c : {Case{"written", false, S_OK}, Case{"aborted", true, E_FAIL}}) {
        SCOPED_TRACE(c.name);
        FakeBurner burner;
        CBurnProgress progress(&burner);
        std::vector<DialogStep> steps;
        if (c.cancel)
            steps.push_back({L"Writing the CD", [](HWND d) { Click(d, IDCANCEL); }});
        DialogScript script(steps);
        RunProgressDialog(&progress, IDS_CD_TITLE, nullptr);
        // The caption is seen in both cases, including the one where no step runs.
        EXPECT_TRUE(script.SawCaption(L"Writing the CD"));
        EXPECT_EQ(progress.GetCompletion(), c.completion);
        // The fake's abort flag is set only when Cancel was clicked.
        EXPECT_EQ(burner.aborted, c.cancel);
    }
}

}  // namespace
