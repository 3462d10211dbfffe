// The missing-file locator as the engine calls it, with real folders and the system's open dialog.
#include "app/dialogs/DialogIds.h"
#include "app/locator/MissingFileLocator.h"
#include "tests/support/DialogScript.h"
#include "tests/app/dialogs/DialogTestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The caption of the locator's question dialog, which the scripts match.
constexpr wchar_t kUnable[] = L"Unable to Find File";

// Two real folders: the files' old place and the one they moved to.
class MovedFiles : public ::testing::Test {
protected:
    // Three zero-length WAVs are made in the new folder only, so every path under the old folder
    // is missing. The process id in the root keeps runs in separate processes in separate folders.
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"locator-" + std::to_wstring(GetCurrentProcessId());
        oldFolder = root + L"\\old";
        newFolder = root + L"\\new";
        CreateDirectoryW(root.c_str(), nullptr);
        CreateDirectoryW(oldFolder.c_str(), nullptr);
        CreateDirectoryW(newFolder.c_str(), nullptr);
        for (const wchar_t* name : {L"one.wav", L"two.wav", L"three.wav"}) {
            HANDLE file = CreateFileW((newFolder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            CloseHandle(file);
        }
    }
    // Files are deleted before folders, and folders before the root, because RemoveDirectoryW only
    // removes an empty directory.
    void TearDown() override
    {
        for (const wchar_t* name : {L"one.wav", L"two.wav", L"three.wav"})
            DeleteFileW((newFolder + L"\\" + name).c_str());
        RemoveDirectoryW(newFolder.c_str());
        RemoveDirectoryW(oldFolder.c_str());
        RemoveDirectoryW(root.c_str());
    }

    // LocateFile for a file of the old folder: its result and the path handed back.
    std::pair<HRESULT, std::wstring> Locate(const wchar_t* name)
    {
        const std::wstring missing = oldFolder + L"\\" + name;
        BSTR path = SysAllocString(missing.c_str());
        BSTR found = nullptr;
        // The second argument is 0 in every call here; the returned BSTR is copied and then freed,
        // and a null result becomes an empty string.
        const HRESULT hr = locator.LocateFile(path, 0, &found);
        SysFreeString(path);
        std::wstring text = found ? found : L"";
        SysFreeString(found);
        return {hr, text};
    }

    std::wstring root, oldFolder, newFolder;
    // One locator per test, so an answer kept during one Locate call governs later calls in the
    // same test until ResetAnswer.
    CMissingFileLocator locator{nullptr};
};

TEST_F(MovedFiles, AskedThenFoundInTheFileDialog)
{
    const std::wstring missing = oldFolder + L"\\one.wav";
    DialogScript script({
        {kUnable,
         [&](HWND d) {
             EXPECT_EQ(ItemText(d, IDC_MISSING_FILE_NAME), missing);
             // The question opens with skip selected and keep unchecked, so OK alone skips just
             // this file.
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_MISSING_SKIP), UINT{BST_CHECKED});
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_MISSING_KEEP_ANSWER), UINT{BST_UNCHECKED});
             Click(d, IDC_MISSING_BROWSE);
             Click(d, IDOK);
         }},
        {L"Find one.wav", [&](HWND d) { EXPECT_TRUE(ChooseFile(d, newFolder + L"\\one.wav")); }},
    });
    const auto [hr, path] = Locate(L"one.wav");
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(path, newFolder + L"\\one.wav");
    // Choosing a file in the open dialog makes its folder the locator's last folder.
    EXPECT_EQ(locator.LastFolder().str(), newFolder);
}

TEST_F(MovedFiles, KeptBrowseOpensTheFileDialogInTheLastFolder)
{
    {
        DialogScript script({
            {kUnable,
             [](HWND d) {
                 Click(d, IDC_MISSING_BROWSE);
                 // Keeping the browse answer sends later missing files straight to the open
                 // dialog, without the question.
                 Click(d, IDC_MISSING_KEEP_ANSWER);
                 Click(d, IDOK);
             }},
            {L"Find one.wav", [&](HWND d) { ChooseFile(d, newFolder + L"\\one.wav"); }},
        });
        EXPECT_EQ(Locate(L"one.wav").first, S_OK);
        EXPECT_TRUE(script.Done());
    }
    // The bare name typed resolves in the folder the dialog opened in: the last folder.
    DialogScript script({{L"Find two.wav", [](HWND d) { ChooseFile(d, L"two.wav"); }}});
    const auto [hr, path] = Locate(L"two.wav");
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_FALSE(script.SawCaption(kUnable)) << "the kept answer asks nothing";
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(path, newFolder + L"\\two.wav");
}

TEST_F(MovedFiles, KeptSkipLastsForTheBatch)
{
    {
        DialogScript script({{kUnable, [](HWND d) {
                                  Click(d, IDC_MISSING_KEEP_ANSWER);
                                  Click(d, IDOK);
                              }}});
        // A kept skip answers S_FALSE and asks nothing more until ResetAnswer.
        EXPECT_EQ(Locate(L"one.wav").first, S_FALSE);
        EXPECT_TRUE(script.Done());
    }
    {
        DialogScript script({});
        EXPECT_EQ(Locate(L"two.wav").first, S_FALSE);
        EXPECT_EQ(Locate(L"three.wav").first, S_FALSE);
        EXPECT_TRUE(script.Seen().empty()) << "the rest of the batch is skipped silently";
    }
    // ResetAnswer starts a new batch: the kept skip is forgotten, so the next missing file asks
    // again; here it is answered OK with the default skip.
    EXPECT_EQ(locator.ResetAnswer(), S_OK);
    DialogScript script({{kUnable, [](HWND d) { Click(d, IDOK); }}});
    EXPECT_EQ(Locate(L"two.wav").first, S_FALSE);
    EXPECT_TRUE(script.Done() && !script.TimedOut()) << "the next batch asks again";
}

TEST_F(MovedFiles, CancelSkipsWhateverRadioIsSet)
{
    DialogScript script({{kUnable, [](HWND d) {
                              Click(d, IDC_MISSING_BROWSE);
                              Click(d, IDC_MISSING_KEEP_ANSWER);
                              // Cancel skips this file regardless of the radio buttons and the
                              // keep box, and keeps no answer.
                              Click(d, IDCANCEL);
                          }}});
    EXPECT_EQ(Locate(L"one.wav").first, S_FALSE);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(script.SawCaption(L"Find one.wav"));
    // Nothing was kept: the next file asks again.
    DialogScript again({{kUnable, [](HWND d) { Click(d, IDCANCEL); }}});
    EXPECT_EQ(Locate(L"two.wav").first, S_FALSE);
    EXPECT_TRUE(again.Done() && !again.TimedOut());
}

TEST_F(MovedFiles, CancelledFileDialogSkips)
{
    DialogScript script({
        {kUnable,
         [](HWND d) {
             Click(d, IDC_MISSING_BROWSE);
             Click(d, IDOK);
         }},
        {L"Find one.wav", [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); }},
    });
    const auto [hr, path] = Locate(L"one.wav");
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    // Cancelling the open dialog turns the browse into a skip: S_FALSE, no path, and no last
    // folder.
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(path, L"");
    EXPECT_TRUE(locator.LastFolder().IsEmpty());
}

TEST(MissingFileLocator, AnswersNoInterface)
{
    CMissingFileLocator locator(nullptr);
    // Starts non-null, so the check below shows that QueryInterface clears it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(locator.QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A null out pointer is refused with E_POINTER.
    EXPECT_EQ(locator.LocateFile(nullptr, 0, nullptr), E_POINTER);
}

}  // namespace
