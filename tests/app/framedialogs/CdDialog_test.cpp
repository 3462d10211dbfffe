// The CD dialog and the recording's progress over a recording stand-in (no CD recording library
// runs here): recorders listed late, the choice handed to the burner, and the recording followed
// to its result or aborted.
#include "app/SingleInterfaceObject.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/export/BurnProgress.h"
#include "app/dialogs/export/CdBurnDlg.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "tests/app/framedialogs/DialogItems.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two recorders, listed after `listedAfterPolls` questions; the second writes at 4x and 8x.
class FakeBurner : public CSingleInterfaceObject<IBurnCdr> {
public:
    HRESULT STDMETHODCALLTYPE GetStatus(int* flags, int* freeMinutes) override
    {
        *flags = writing ? 1 : 0;
        *freeMinutes = 74;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRecorderName(int index, BSTR* name) override
    {
        if (index < 0 || index > 1)
            return E_FAIL;
        *name = SysAllocString(index == 0 ? L"Drive D:" : L"Drive E:");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRecorder(int* index) override
    {
        *index = recorder;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SelectRecorder(int index) override
    {
        recorder = index;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBurnProof() override { return burnProof ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetBurnProof(BOOL on) override
    {
        burnProof = on;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWriteSpeed(int* value) override
    {
        *value = speed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetWriteSpeed(int value) override
    {
        speed = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSupportedSpeed(int index, int* value) override
    {
        const std::vector<int> speeds = recorder == 0 ? std::vector<int>{2} : std::vector<int>{4, 8};
        if (index < 0 || static_cast<size_t>(index) >= speeds.size())
            return E_FAIL;
        *value = speeds[static_cast<size_t>(index)];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTempDirectory(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTempDirectory(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsActive() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsRecorderListReady() override { return ++polls > listedAfterPolls ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE StartWrite() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Abort() override
    {
        aborted = true;
        writing = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsAborted() override { return aborted ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetResult() override { return progress >= 1.0f ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetProgress(float* value) override
    {
        // Every question moves the recording on a little.
        if (writing && progress < 1.0f)
            progress += 0.05f;
        *value = progress;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetActionStatus(int* status) override
    {
        *status = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSplitAutomatic() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSplitAtLabelMarkers() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsSplitAutomatic() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsSplitAtLabelMarkers() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE QueryRecorder() override { return S_OK; }

    int listedAfterPolls = 3;
    int polls = 0;
    int recorder = 0;
    BOOL burnProof = TRUE;
    int speed = 2;
    bool writing = true;
    bool aborted = false;
    float progress = 0.0f;
};

TEST(CdDialog, WaitsForTheRecordersAndHandsOverTheChoice)
{
    FakeBurner burner;
    bool waited = false;
    DialogScript script({
        {L"Create CD-Recordable",
         [&](HWND d) {
             waited =
                 ItemText(d, IDC_CD_STATUS) == L"Looking for recorders..." && !IsWindowEnabled(GetDlgItem(d, IDOK));
         }},
        {L"Create CD-Recordable",
         [&](HWND d) {
             EXPECT_EQ(ComboItems(d, IDC_CD_RECORDER), (std::vector<std::wstring>{L"Drive D:", L"Drive E:"}));
             EXPECT_EQ(ComboItems(d, IDC_CD_SPEED), (std::vector<std::wstring>{L"2x"}));
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_CD_BURN_PROOF), BST_CHECKED);
             SendDlgItemMessageW(d, IDC_CD_RECORDER, CB_SETCURSEL, 1, 0);
             SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_CD_RECORDER, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_CD_RECORDER)));
             EXPECT_EQ(ComboItems(d, IDC_CD_SPEED), (std::vector<std::wstring>{L"4x", L"8x"}));
             SendDlgItemMessageW(d, IDC_CD_SPEED, CB_SETCURSEL, 1, 0);
             Click(d, IDC_CD_BURN_PROOF);
             Click(d, IDOK);
         },
         1000},
    });
    script.AllowSameDialog();
    CCdBurnDlg dialog(&burner);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_TRUE(waited) << "Write waits until the recorders are listed";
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
    for (const Case& c : {Case{"written", false, S_OK}, Case{"aborted", true, E_FAIL}}) {
        SCOPED_TRACE(c.name);
        FakeBurner burner;
        CBurnProgress progress(&burner);
        std::vector<DialogStep> steps;
        if (c.cancel)
            steps.push_back({L"Writing the CD", [](HWND d) { Click(d, IDCANCEL); }});
        DialogScript script(steps);
        RunProgressDialog(&progress, IDS_CD_TITLE, nullptr);
        EXPECT_TRUE(script.SawCaption(L"Writing the CD"));
        EXPECT_EQ(progress.GetCompletion(), c.completion);
        EXPECT_EQ(burner.aborted, c.cancel);
    }
}

}  // namespace
