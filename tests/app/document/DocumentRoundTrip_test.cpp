// The real program with the real engine: a mix document named on the command line is opened and
// saved with Ctrl+S (real key input); started again on that file it saves the same bytes. A
// damaged document is reported and the program starts untitled; one whose music file is missing
// opens marked modified, with the track left out reported. Either file stays as it was.
//
// Opening the document makes its click files catalog items, whose analysis runs in the
// background and may end after the save or be cut off by the close; a run that opens the
// document once the analysis is stored lays its measure markers into the tracks, so it saves
// more than the run before it did. The two runs compared both start from stored analysis.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "engine/core/mix/MixDocument.h"
#include "engine/core/track/TrackInfoContainer.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kSeconds = 24.0;
const wchar_t* const kClickFiles[] = {L"click120.wav", L"click126.wav"};

class DocumentRoundTrip : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        ASSERT_TRUE(mixtest::WriteTwoClickDocument(m_folder.Path(), DocumentPath(), kSeconds));
    }
    void TearDown() override
    {
        ForgetClickFiles();
        DeleteProgramProfile();
    }

    std::wstring DocumentPath() const { return m_folder.File(L"two clicks.cfp"); }
    static std::wstring Program() { return BuildFolder(L"bin") + L"\\Carrowfold.exe"; }

    std::vector<std::wstring> ClickPaths() const
    {
        std::vector<std::wstring> paths;
        for (const wchar_t* name : kClickFiles)
            paths.push_back(m_folder.File(name));
        return paths;
    }
    // The click files leave the catalog again, their analysis with them.
    void ForgetClickFiles() { ForgetCatalogFiles(ClickPaths()); }

    // Closes the frame; a question about unsaved changes is answered No. The program ends cleanly.
    static void CloseAnsweringNo(ProgramRun& run, HWND main)
    {
        PostMessageW(main, WM_CLOSE, 0, 0);
        if (const HWND question = WaitForBox(run.ProcessId(), 5000))
            PostMessageW(question, WM_COMMAND, IDNO, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }

    // Starts the program on the document, saves it with Ctrl+S and closes the program.
    void OpenAndSave(const char* name)
    {
        SCOPED_TRACE(name);
        const FILETIME before = LastWrite(DocumentPath());
        ProgramRun run(Program(), L"\"" + DocumentPath() + L"\"");
        ASSERT_TRUE(run.Started());
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr) << "no main window (a box reported a failure?)";
        ASSERT_NE(WaitForTitleContaining(main, L"two clicks", kProgramMs).find(L"two clicks"), std::wstring::npos)
            << "the document was not opened";
        PressCtrlKey(main, 'S');
        EXPECT_TRUE(WaitForWrite(DocumentPath(), before, kProgramMs)) << "Ctrl+S wrote nothing";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }

    fixtures::TempDir m_folder{L"program document"};
};

TEST_F(DocumentRoundTrip, SavedDocumentOpenedAgainSavesTheSameBytes)
{
    const std::vector<BYTE> handMade = mixtest::ReadFileBytes(DocumentPath());
    OpenAndSave("first run");
    const std::vector<BYTE> laidOut = mixtest::ReadFileBytes(DocumentPath());
    ASSERT_FALSE(laidOut.empty());
    EXPECT_NE(laidOut, handMade) << "the program saved the laid-out mix, not the hand-made file";
    CTrackInfoContainer tracks;
    CMixGlobals globals;
    CFVR_RECORD record{};
    DWORD version = 0;
    ASSERT_TRUE(ReadMixFile(&record, DocumentPath().c_str(), tracks, globals, nullptr, &version));
    EXPECT_EQ(version, kMixVersionCurrent);
    EXPECT_EQ(tracks.GetCount(), 2);

    ASSERT_TRUE(WaitForStoredAnalysis(ClickPaths(), kProgramMs)) << "the click files' analysis was not stored";
    OpenAndSave("second run");
    const std::vector<BYTE> previous = mixtest::ReadFileBytes(DocumentPath());
    OpenAndSave("third run");
    const std::vector<BYTE> saved = mixtest::ReadFileBytes(DocumentPath());
    EXPECT_EQ(saved.size(), previous.size());
    EXPECT_TRUE(saved == previous) << "the third run saved other bytes than the second";
}

TEST_F(DocumentRoundTrip, DamagedDocumentIsReportedAndTheProgramStartsUntitled)
{
    const std::vector<BYTE> whole = mixtest::ReadFileBytes(DocumentPath());
    const std::wstring damaged = m_folder.File(L"damaged.cfp");
    mixtest::WriteFileBytes(damaged, std::vector<BYTE>(whole.begin(), whole.begin() + whole.size() / 2));
    const std::vector<BYTE> before = mixtest::ReadFileBytes(damaged);

    ProgramRun run(Program(), L"\"" + damaged + L"\"");
    ASSERT_TRUE(run.Started());
    const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(box, nullptr) << "the failed open was not reported";
    EXPECT_EQ(BoxMessage(box), L"Failed to open document.\n\n" + damaged +
                                   L"\n\nIt is a damaged mix document: none of its tracks could be read.")
        << "the file is named, and why";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const std::wstring title = WindowTitle(main);
    EXPECT_EQ(title.find(L"damaged"), std::wstring::npos) << "the damaged file became the document";
    EXPECT_NE(title.find(L"Untitled"), std::wstring::npos) << std::string(title.begin(), title.end());
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    EXPECT_TRUE(mixtest::ReadFileBytes(damaged) == before) << "the damaged file was changed";
    EXPECT_EQ(mixtest::FolderNames(m_folder.Path()),
              (std::vector<std::wstring>{L"click120.wav", L"click126.wav", L"damaged.cfp", L"two clicks.cfp"}))
        << "a file was left beside the document";
}

// A save the system refuses names the document and the system's reason, and the file stays.
TEST_F(DocumentRoundTrip, AFailedSaveNamesTheFileAndTheReason)
{
    const std::vector<BYTE> before = mixtest::ReadFileBytes(DocumentPath());
    ASSERT_TRUE(SetFileAttributesW(DocumentPath().c_str(), FILE_ATTRIBUTE_READONLY));
    ProgramRun run(Program(), L"\"" + DocumentPath() + L"\"");
    ASSERT_TRUE(run.Started());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(WaitForTitleContaining(main, L"two clicks", kProgramMs).find(L"two clicks"), std::wstring::npos);
    PressCtrlKey(main, 'S');
    const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(box, nullptr) << "the failed save was not reported";
    const std::wstring message = BoxMessage(box);
    const std::wstring start = L"The playlist could not be saved to \"" + DocumentPath() + L"\": ";
    EXPECT_EQ(message.rfind(start, 0), 0u) << std::string(message.begin(), message.end());
    std::wstring reason = message.substr(std::min(start.size(), message.size()));
    for (wchar_t& c : reason)
        c = static_cast<wchar_t>(towlower(c));
    EXPECT_NE(reason.find(L"denied"), std::wstring::npos) << "the system's reason: " << message.c_str();
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (DWORD waited = 0; IsWindow(box) && waited < 10000; waited += 50)
        Sleep(50);
    CloseAnsweringNo(run, main);
    SetFileAttributesW(DocumentPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(mixtest::ReadFileBytes(DocumentPath()) == before);
    EXPECT_EQ(mixtest::FolderNames(m_folder.Path()),
              (std::vector<std::wstring>{L"click120.wav", L"click126.wav", L"two clicks.cfp"}))
        << "a file was left beside the document";
}

TEST_F(DocumentRoundTrip, ADocumentWithAMissingFileIsReportedAndNotSavedOver)
{
    ASSERT_TRUE(DeleteFileW(m_folder.File(L"click126.wav").c_str()));
    const std::vector<BYTE> before = mixtest::ReadFileBytes(DocumentPath());

    ProgramRun run(Program(), L"\"" + DocumentPath() + L"\"");
    ASSERT_TRUE(run.Started());
    // The engine first asks where the file went; OK keeps "Skip this file".
    const HWND question = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(WindowTitle(question), L"Unable to Find File");
    PostMessageW(question, WM_COMMAND, IDOK, 0);
    HWND box = nullptr;
    for (DWORD waited = 0; !box && waited < kProgramMs; waited += 20) {
        for (HWND dialog : VisibleDialogs(run.ProcessId())) {
            if (dialog != question)
                box = dialog;
        }
        Sleep(20);
    }
    ASSERT_NE(box, nullptr) << "the track left out was not reported";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    // The mix on screen came from the document, with a track less: it is named for it and marked
    // modified, and the close asks about it, answered No.
    const std::wstring title = WaitForTitleContaining(main, L"two clicks *", kProgramMs);
    EXPECT_NE(title.find(L"two clicks *"), std::wstring::npos) << std::string(title.begin(), title.end());
    CloseAnsweringNo(run, main);
    EXPECT_TRUE(mixtest::ReadFileBytes(DocumentPath()) == before) << "the document was changed";
}

}  // namespace
