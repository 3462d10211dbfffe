// The real program with the real engine and the sample mix beside it, as it ships: a first start's
// welcome dialog answered "Yes" opens "demo.cfp", whose tracks the engine finds beside the document
// (the document names the folder they were made in, which users do not have) without
// asking the user. What the mix holds is read from outside: the program saves it under another name
// and the engine's document reader reads that.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/resource.h"
#include "classlib/ui/AfxIds.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/track/TrackInfoContainer.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/TempDir.h"

namespace {

// The sample's tracks in the mix's order, as make.sh makes them: a kick on every beat of this tempo.
const struct {
    const wchar_t* name;
    float bpm;
} kTracks[] = {{L"Harbour Walk.mp3", 118.0f}, {L"Lantern Street.mp3", 124.0f}, {L"Tideline.mp3", 128.0f}};

std::wstring BinFile(const wchar_t* name)
{
    return BuildFolder(L"bin") + L"\\" + name;
}

std::wstring FileName(const std::wstring& path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

std::wstring Folder(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

bool ReadTracks(const std::wstring& document, CTrackInfoContainer& tracks)
{
    CMixGlobals globals;
    CFVR_RECORD record{};
    DWORD version = 0;
    return ReadMixFile(&record, document.c_str(), tracks, globals, nullptr, &version) != FALSE;
}

class SampleMix : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        ForgetSampleTracks();
    }
    void TearDown() override
    {
        ForgetSampleTracks();
        DeleteProgramProfile();
    }
    // A catalog item of an earlier run would be found by its identity before the folder is looked in.
    static void ForgetSampleTracks()
    {
        std::vector<std::wstring> paths;
        for (const auto& track : kTracks)
            paths.push_back(BinFile(track.name));
        ForgetCatalogFiles(paths);
    }

    fixtures::TempDir m_folder{L"sample mix"};
};

TEST_F(SampleMix, ShipsBesideTheProgramNamingAFolderThatIsNotThere)
{
    CTrackInfoContainer tracks;
    ASSERT_TRUE(ReadTracks(BinFile(L"demo.cfp"), tracks));
    ASSERT_EQ(tracks.GetCount(), static_cast<int>(std::size(kTracks)));
    for (int i = 0; i < tracks.GetCount(); ++i) {
        const std::wstring stored = static_cast<const wchar_t*>(tracks.GetAt(i)->GetFilePath());
        EXPECT_EQ(FileName(stored), kTracks[i].name) << "track " << i;
        EXPECT_FALSE(mixtest::FileExists(Folder(stored))) << "track " << i << ": " << Folder(stored);
        EXPECT_TRUE(mixtest::FileExists(BinFile(kTracks[i].name))) << kTracks[i].name << " is not beside the program";
        // The analysis's tempo, saved with the mix: the tracks really differ in tempo.
        EXPECT_NEAR(tracks.GetAt(i)->GetBpm(), kTracks[i].bpm, 0.5f) << "track " << i;
    }
}

TEST_F(SampleMix, WelcomeYesOpensTheSampleWithItsTracksFoundBesideIt)
{
    const std::wstring saved = m_folder.File(L"sample as opened.cfp");
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::AsProfileSays);
        ASSERT_TRUE(run.Started());
        const HWND welcome = WaitForDialogTitled(run.ProcessId(), L"Welcome To Deckwright", kProgramMs);
        ASSERT_NE(welcome, nullptr) << "no welcome dialog at a first start";
        for (DWORD waited = 0; waited < 5000 && FindSplash(run.ProcessId()); waited += 20)
            Sleep(20);
        BringToFront(welcome);
        ClickControl(GetDlgItem(welcome, IDC_WELCOME_YES));
        EXPECT_TRUE(WaitForCheck(GetDlgItem(welcome, IDC_WELCOME_YES), BST_CHECKED));
        ClickControl(GetDlgItem(welcome, IDOK));

        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        // A question about a track stands before the title changes: the run ends there.
        const std::wstring title = WaitForTitleContaining(main, L"demo.cfp", kProgramMs);
        ASSERT_EQ(WaitForDialogTitled(run.ProcessId(), L"Unable to Find File", 0), nullptr) << "a track was asked for";
        ASSERT_NE(title.find(L"demo.cfp"), std::wstring::npos) << title;
        ASSERT_TRUE(VisibleDialogs(run.ProcessId()).empty()) << "a box stands over the frame";

        PostMessageW(main, WM_COMMAND, ID_FILE_SAVE_AS, 0);
        const HWND dialog = WaitForBox(run.ProcessId(), kProgramMs);
        ASSERT_NE(dialog, nullptr) << "no save dialog";
        const FILETIME before = LastWrite(saved);
        EXPECT_TRUE(ChooseInFileDialog(dialog, saved));
        EXPECT_TRUE(WaitForWrite(saved, before, kProgramMs)) << "the mix was not saved";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }
    CTrackInfoContainer tracks;
    ASSERT_TRUE(ReadTracks(saved, tracks));
    ASSERT_EQ(tracks.GetCount(), static_cast<int>(std::size(kTracks))) << "the mix lost tracks";
    for (int i = 0; i < tracks.GetCount(); ++i)
        EXPECT_EQ(lstrcmpiW(tracks.GetAt(i)->GetFilePath(), BinFile(kTracks[i].name).c_str()), 0) << "track " << i;
}

}  // namespace
