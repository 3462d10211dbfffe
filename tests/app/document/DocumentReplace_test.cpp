// The real program with the real engine, driven by real keys: the mix is replaced only by a new
// mix or a playlist that opened, and never lost. New and Open ask first about an edited mix, by
// its name (No goes on), the frame stays on the screen and Undo gives the replaced mix back; a
// damaged or missing file leaves the mix, its title and its mark as they were and is named in the
// report; a modified mix without a file is asked about at the close, and Yes saves it as a
// document that reads back with the same tracks. Only files that opened become recent files. An
// open that finds none of its files leaves the mix and its document as they were; a second start
// that cannot hand its file over, or meets a first program that never answers, says so.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/resource.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/track/TrackInfoContainer.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kClickSeconds = 24.0;

int PlaylistRows(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

class DocumentReplace : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        ASSERT_TRUE(mixtest::WriteTwoClickDocument(m_folder.Path(), Document(), kClickSeconds));
        mixtest::WriteFileBytes(OneClickList(), mixtest::ExtendedM3u({{L"Clicks - 120", L"click120.wav"}}, CP_ACP));
        const std::vector<BYTE> whole = mixtest::ReadFileBytes(Document());
        mixtest::WriteFileBytes(Damaged(), std::vector<BYTE>(whole.begin(), whole.begin() + whole.size() / 2));
    }
    void TearDown() override
    {
        ForgetCatalogFiles(mixtest::TwoClickDocumentTracks(m_folder.Path()));
        DeleteProgramProfile();
    }

    std::wstring Document() const { return m_folder.File(L"two clicks.cfp"); }
    std::wstring OneClickList() const { return m_folder.File(L"one click.m3u"); }
    std::wstring Damaged() const { return m_folder.File(L"damaged.cfp"); }
    std::wstring Missing() const { return m_folder.File(L"gone.cfp"); }
    std::wstring Kept() const { return m_folder.File(L"kept.cfp"); }

    // The program started on the document: its main window and playlist once the document's two
    // tracks show.
    static void WaitForTheDocument(ProgramRun& run, HWND* main, HWND* list)
    {
        ASSERT_TRUE(run.Started());
        *main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(*main, nullptr);
        *list = FindChildById(*main, IDC_PLAYLIST_LIST);
        ASSERT_NE(*list, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return PlaylistRows(*list) == 2; }, kProgramMs)) << "the document did not open";
    }
    // The question about the edited mix `name` that a new or opened playlist asks first, answered No.
    static void AnswerNo(DWORD pid, const std::wstring& name)
    {
        const HWND box = WaitForBox(pid, kProgramMs);
        ASSERT_NE(box, nullptr) << "the edited mix was replaced without a question";
        EXPECT_EQ(BoxMessage(box), L"Would you like to save your changes to the \"" + name + L"\" playlist?");
        ClickControl(GetDlgItem(box, IDNO));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kProgramMs));
    }
    // The file dialog that `open` brings up takes `path`.
    static void Choose(DWORD pid, const std::wstring& path)
    {
        const HWND dialog = WaitForBox(pid, kProgramMs);
        ASSERT_NE(dialog, nullptr) << "no file dialog";
        ASSERT_TRUE(ChooseInFileDialog(dialog, path));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kProgramMs));
    }

    // A copy of the document in a folder of its own whose click files (of another length than
    // the document's, so no catalog item stands in for them) were moved away: `missing` of them.
    std::wstring MovedDocument(int missing)
    {
        const std::wstring path = m_moved.File(L"moved.cfp");
        EXPECT_TRUE(mixtest::WriteTwoClickDocument(m_moved.Path(), path, kClickSeconds + 1.0));
        const std::vector<std::wstring> clicks = mixtest::TwoClickDocumentTracks(m_moved.Path());
        for (int i = 0; i < missing; ++i)
            EXPECT_TRUE(DeleteFileW(clicks[static_cast<size_t>(i)].c_str()));
        return path;
    }
    // Each "Unable to Find File" of the open answered with Esc, as real keys; the box that comes
    // after them (the open's report), or null.
    static HWND EscapeEveryMissingFile(DWORD pid, int count)
    {
        for (int i = 0; i < count; ++i) {
            const HWND asked = WaitForDialogTitled(pid, L"Unable to Find File", kProgramMs);
            EXPECT_NE(asked, nullptr) << "no question about missing file " << i;
            if (!asked)
                return nullptr;
            BringToFront(asked);
            PressKey(VK_ESCAPE);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(asked) || !IsWindowVisible(asked); }, kProgramMs));
        }
        return WaitForBox(pid, kProgramMs);
    }

    fixtures::TempDir m_folder{L"program replace"};
    fixtures::TempDir m_moved{L"program replace moved"};
};

// "Open with" or a double-click on a mix document while the program runs: the second start hands
// the document to the running program and ends; the running program opens it.
TEST_F(DocumentReplace, ASecondStartWithADocumentOpensItInTheRunningProgram)
{
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND list = FindChildById(main, IDC_PLAYLIST_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(PlaylistRows(list), 0);
    ProgramRun second(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
    EXPECT_EQ(second.WaitForExit(kProgramMs), 0) << "the second start did not end";
    EXPECT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 2; }, kProgramMs)) << "the document did not open";
    EXPECT_NE(WaitForTitleContaining(main, L"two clicks", kProgramMs).find(L"two clicks"), std::wstring::npos);
    EXPECT_EQ(FindMainWindow(second.ProcessId()), nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

// An open whose every file has moved, each "Unable to Find File" answered with Esc, with the
// program's windows left to no window manager and to one: the mix, its title and its mark stay,
// the report says why, and Ctrl+S writes the mix on screen to its own document. An open that finds
// some of its files replaces the mix, names the new document, lists what it left out and marks the
// mix modified. An empty mix is written over a document that held tracks only after a question.
TEST_F(DocumentReplace, AnOpenThatFindsNoFileLeavesTheMixAndItsDocument)
{
    for (const ProgramWindows windows : {ProgramWindows::Unmanaged, ProgramWindows::Managed}) {
        SCOPED_TRACE(ProgramWindowsName(windows));
        const std::wstring moved = MovedDocument(2);
        const std::vector<std::wstring> clicks = mixtest::TwoClickDocumentTracks(m_moved.Path());
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"", WelcomeDialog::Suppressed,
                       windows);
        const DWORD pid = run.ProcessId();
        HWND main = nullptr;
        HWND list = nullptr;
        ASSERT_NO_FATAL_FAILURE(WaitForTheDocument(run, &main, &list));
        const std::wstring title = WaitForTitleContaining(main, L"two clicks", kProgramMs);
        ASSERT_NE(title.find(L"two clicks"), std::wstring::npos);

        PressCtrlKey(main, 'O');
        Choose(pid, moved);
        const HWND box = EscapeEveryMissingFile(pid, 2);
        ASSERT_NE(box, nullptr) << "the open that found nothing was not reported";
        EXPECT_EQ(BoxMessage(box), L"Failed to open document.\n\n" + moved + L"\n\nNothing in it could be used.\n\n" +
                                       clicks[0] + L": file not found\n" + clicks[1] + L": file not found");
        ClickControl(GetDlgItem(box, IDOK));
        ASSERT_TRUE(WaitUntil([&] { return VisibleDialogs(pid).empty(); }, kProgramMs));
        Sleep(500);
        EXPECT_EQ(PlaylistRows(list), 2) << "the open that found nothing emptied the mix";
        EXPECT_EQ(WindowTitle(main), title) << "the title or the mark changed";

        const FILETIME before = LastWrite(Document());
        PressCtrlKey(main, 'S');
        EXPECT_TRUE(WaitForWrite(Document(), before, kProgramMs)) << "Ctrl+S wrote nothing";
        CTrackInfoContainer tracks;
        CMixGlobals globals;
        CFVR_RECORD record{};
        DWORD version = 0;
        ASSERT_TRUE(ReadMixFile(&record, Document().c_str(), tracks, globals, nullptr, &version));
        EXPECT_EQ(tracks.GetCount(), 2) << "the document lost its tracks";

        // One file of two found.
        ASSERT_TRUE(mixtest::WriteTwoClickDocument(m_moved.Path(), moved, kClickSeconds + 1.0));
        ASSERT_TRUE(DeleteFileW(clicks[0].c_str()));
        PressCtrlKey(main, 'O');
        Choose(pid, moved);
        const HWND report = EscapeEveryMissingFile(pid, 1);
        ASSERT_NE(report, nullptr) << "the track left out was not reported";
        EXPECT_EQ(BoxMessage(report),
                  L"Some entries of \"" + moved + L"\" were left out:\n\n" + clicks[0] + L": file not found");
        ClickControl(GetDlgItem(report, IDOK));
        ASSERT_TRUE(WaitUntil([&] { return VisibleDialogs(pid).empty(); }, kProgramMs));
        EXPECT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 1; }, kProgramMs)) << "the found track did not open";
        const std::wstring opened = WaitForTitleContaining(main, L" *", kProgramMs);
        EXPECT_TRUE(opened.find(L"moved") != std::wstring::npos && opened.find(L" *") != std::wstring::npos)
            << "the mix is not named for the document it came from, or not marked modified: "
            << std::string(opened.begin(), opened.end());

        // An empty mix under the document's name (Undo after an open gives back the new mix before
        // it): Ctrl+S asks before it writes nothing over the tracks, and No keeps the file.
        PressCtrlKey(main, 'N');
        AnswerNo(pid, L"moved");
        ASSERT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 0; }, kProgramMs)) << "Ctrl+N made no new mix";
        PressCtrlKey(main, 'O');
        Choose(pid, Document());
        ASSERT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 2; }, kProgramMs)) << "the document did not open";
        PressCtrlKey(main, 'Z');
        ASSERT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 0; }, kProgramMs)) << "Undo gave no empty mix back";
        const std::vector<BYTE> document = mixtest::ReadFileBytes(Document());
        PressCtrlKey(main, 'S');
        const HWND question = WaitForBox(pid, kProgramMs);
        ASSERT_NE(question, nullptr) << "the empty mix was saved over the document without a question";
        EXPECT_EQ(
            BoxMessage(question),
            L"The mix is empty. Do you want to replace \"two clicks.cfp\", which holds tracks, with an empty mix?");
        ClickControl(GetDlgItem(question, IDNO));
        ASSERT_TRUE(WaitUntil([&] { return VisibleDialogs(pid).empty(); }, kProgramMs));
        EXPECT_TRUE(mixtest::ReadFileBytes(Document()) == document) << "the document was written";

        PressAltKey(main, VK_F4);
        AnswerNo(pid, L"two clicks");
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
        ForgetCatalogFiles(clicks);
    }
}

// A window that the second start's search takes for the running program (its title holds the
// program's word and it answers the search's message) but that refuses every file handed to it, as
// a program too busy to take one does. Lives on a thread of its own, which pumps its messages.
class RefusingInstance {
public:
    RefusingInstance()
    {
        m_thread = std::thread([this] { Run(); });
        WaitUntil([this] { return m_window.load() != nullptr; });
    }
    ~RefusingInstance()
    {
        PostThreadMessageW(m_threadId.load(), WM_QUIT, 0, 0);
        m_thread.join();
    }
    bool Ready() const { return m_window.load() != nullptr; }

private:
    static LRESULT CALLBACK Answer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        static const UINT search = RegisterWindowMessageW(L"Carrowfold 5 MultiInst communication");
        if (message == search)
            return search;
        if (message == WM_COPYDATA)
            return FALSE;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    void Run()
    {
        m_threadId = GetCurrentThreadId();
        WNDCLASSW type{};
        type.lpfnWndProc = &RefusingInstance::Answer;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"RefusingInstanceTestWindow";
        RegisterClassW(&type);
        const HWND window = CreateWindowExW(0, type.lpszClassName, L"Deckwright - busy", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                            100, nullptr, nullptr, type.hInstance, nullptr);
        m_window = window;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        DestroyWindow(window);
        UnregisterClassW(type.lpszClassName, type.hInstance);
    }

    std::atomic<HWND> m_window{nullptr};
    std::atomic<DWORD> m_threadId{0};
    std::thread m_thread;
};

// What a second start says when the running program did not take its file.
std::wstring NotAnsweredMessage(const std::wstring& file)
{
    return L"The program that is already running does not answer, so it did not open \"" + file +
           L"\".\n\nTry Again to hand it the file once more, Continue to open the file in a program of its own, or "
           L"Cancel.";
}

// A second start whose file the running program does not take says so, by the file's name; Try
// Again hands it over once more, Continue opens it in a program of its own.
TEST_F(DocumentReplace, ASecondStartThatCannotHandItsFileOverSaysSoAndOpensItWhenAsked)
{
    RefusingInstance busy;
    ASSERT_TRUE(busy.Ready());
    ProgramRun second(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
    ASSERT_TRUE(second.Started());
    const DWORD pid = second.ProcessId();
    const std::wstring said = NotAnsweredMessage(Document());
    HWND box = WaitForBox(pid, kProgramMs);
    ASSERT_NE(box, nullptr) << "the second start ended without a word";
    EXPECT_EQ(BoxMessage(box), said);
    ClickControl(GetDlgItem(box, IDTRYAGAIN));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kProgramMs));
    box = WaitForBox(pid, kProgramMs);
    ASSERT_NE(box, nullptr) << "Try Again did not try the hand-over again";
    EXPECT_EQ(BoxMessage(box), said);
    ClickControl(GetDlgItem(box, IDCONTINUE));
    const HWND main = second.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr) << "Continue did not start the program";
    EXPECT_NE(WaitForTitleContaining(main, L"two clicks", kProgramMs).find(L"two clicks"), std::wstring::npos)
        << "the program of its own did not open the file";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(second.WaitForExit(kProgramMs), 0);
}

// The mark a starting program sets before its window shows, held by this test as by a first
// program that hangs while it starts: it never shows a window nor ends.
class StartingInstanceMark {
public:
    StartingInstanceMark() : m_mutex(CreateMutexW(nullptr, TRUE, L"Carrowfold 5 Program Instance"))
    {
        m_first = m_mutex && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    ~StartingInstanceMark()
    {
        if (m_mutex) {
            ReleaseMutex(m_mutex);
            CloseHandle(m_mutex);
        }
    }
    StartingInstanceMark(const StartingInstanceMark&) = delete;
    StartingInstanceMark& operator=(const StartingInstanceMark&) = delete;
    bool Held() const { return m_first; }

private:
    HANDLE m_mutex;
    bool m_first = false;
};

// A second start that meets the mark of a first program that never answers: after its two minutes'
// wait for the first one's window it says so by the file's name (it had ended without a word, the
// file never opened), and Cancel ends it.
TEST_F(DocumentReplace, ASecondStartWhoseFirstNeverAnswersSaysSoAfterItsWait)
{
    StartingInstanceMark mark;
    ASSERT_TRUE(mark.Held()) << "another program holds the starting mark";
    ProgramRun second(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
    ASSERT_TRUE(second.Started());
    // The start's wait for a starting program is two minutes.
    const HWND box = WaitForBox(second.ProcessId(), 150000);
    ASSERT_NE(box, nullptr) << "the second start ended without a word";
    EXPECT_EQ(BoxMessage(box), NotAnsweredMessage(Document()));
    ClickControl(GetDlgItem(box, IDCANCEL));
    EXPECT_NE(second.WaitForExit(kProgramMs), -1) << "Cancel did not end the second start";
    EXPECT_EQ(FindMainWindow(second.ProcessId()), nullptr);
}

TEST_F(DocumentReplace, NewAndOpenReplaceOnlyWhatUndoGivesBackAndTheCloseAsksForTheRest)
{
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
    const DWORD pid = run.ProcessId();
    HWND main = nullptr;
    HWND list = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitForTheDocument(run, &main, &list));

    // An edit: the list of one click appended (File, Append Playlist).
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('F');
    ASSERT_TRUE(WaitForPopupMenu(pid, 10000));
    PressKey('P');
    Choose(pid, OneClickList());
    ASSERT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 3; }, kProgramMs)) << "the append brought no row";
    ASSERT_NE(WaitForTitleContaining(main, L" *", kProgramMs).find(L" *"), std::wstring::npos);

    PressCtrlKey(main, 'N');
    AnswerNo(pid, L"two clicks");
    ASSERT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 0; }, kProgramMs)) << "Ctrl+N made no new mix";
    EXPECT_EQ(WaitForTitleContaining(main, L"Untitled", kProgramMs).find(L" *"), std::wstring::npos)
        << "the new empty mix is marked modified";
    EXPECT_TRUE(IsWindowVisible(main)) << "the new mix hid the frame";
    PressCtrlKey(main, 'Z');
    EXPECT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 3; }, kProgramMs)) << "Undo did not give the mix back";

    // The mix Undo gave back is edited, under the new mix's title.
    ASSERT_NE(WaitForTitleContaining(main, L" *", kProgramMs).find(L" *"), std::wstring::npos);
    PressCtrlKey(main, 'O');
    Choose(pid, OneClickList());
    AnswerNo(pid, L"Untitled");
    ASSERT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 1; }, kProgramMs)) << "the list did not open";
    EXPECT_TRUE(IsWindowVisible(main));
    PressCtrlKey(main, 'Z');
    EXPECT_TRUE(WaitUntil([&] { return PlaylistRows(list) == 3; }, kProgramMs)) << "Undo did not give the mix back";
    const std::wstring title = WaitForTitleContaining(main, L" *", kProgramMs);
    ASSERT_NE(title.find(L" *"), std::wstring::npos) << "the mix given back is not marked modified";

    const std::pair<std::wstring, std::wstring> bads[] = {
        {Damaged(), L"It is a damaged mix document: none of its tracks could be read."},
        {Missing(), L"The file was not found."}};
    for (const auto& [bad, reason] : bads) {
        SCOPED_TRACE(testing::PrintToString(bad));
        PressCtrlKey(main, 'O');
        Choose(pid, bad);
        AnswerNo(pid, L"one click");
        const HWND box = WaitForBox(pid, kProgramMs);
        ASSERT_NE(box, nullptr) << "the failed open was not reported";
        EXPECT_EQ(BoxMessage(box), L"Failed to open document.\n\n" + bad + L"\n\n" + reason);
        ClickControl(GetDlgItem(box, IDOK));
        ASSERT_TRUE(WaitUntil([&] { return VisibleDialogs(pid).empty(); }, kProgramMs));
        EXPECT_EQ(PlaylistRows(list), 3) << "the failed open emptied the mix";
        EXPECT_EQ(WindowTitle(main), title) << "the failed open changed the title or the mark";
        EXPECT_TRUE(IsWindowVisible(main));
    }

    // The mix has no file now (the last one opened was a playlist of file names): Yes saves it
    // where the save dialog says.
    PressAltKey(main, VK_F4);
    const HWND question = WaitForBox(pid, kProgramMs);
    ASSERT_NE(question, nullptr) << "the modified mix was closed without a question";
    EXPECT_EQ(BoxMessage(question), L"Would you like to save your changes to the \"one click\" playlist?");
    ClickControl(GetDlgItem(question, IDYES));
    const HWND dialog = WaitForSaveDialog(pid, question, kProgramMs);
    ASSERT_NE(dialog, nullptr) << "Yes did not ask where to save";
    ASSERT_TRUE(ChooseInFileDialog(dialog, m_folder.File(L"kept")));
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close after the save";

    CTrackInfoContainer tracks;
    CMixGlobals globals;
    CFVR_RECORD record{};
    DWORD version = 0;
    ASSERT_TRUE(ReadMixFile(&record, Kept().c_str(), tracks, globals, nullptr, &version)) << "nothing saved";
    const std::vector<std::wstring> clicks = mixtest::TwoClickDocumentTracks(m_folder.Path());
    const std::vector<std::wstring> expected = {clicks[0], clicks[1], clicks[0]};
    ASSERT_EQ(tracks.GetCount(), 3);
    for (int i = 0; i < tracks.GetCount(); ++i)
        EXPECT_EQ(lstrcmpiW(tracks.GetAt(i)->GetFilePath(), expected[static_cast<size_t>(i)].c_str()), 0)
            << "track " << i;

    std::vector<std::wstring> recent = RecentFiles();
    std::sort(recent.begin(), recent.end());
    std::vector<std::wstring> opened = {Document(), OneClickList(), Kept()};
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(recent, opened) << "the recent files are not the files that opened";
}

}  // namespace
