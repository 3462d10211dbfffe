// The real program with the real engine library beside it: start-up binds and initialises the
// engine (no failure box, so the frame shows), and a close shuts everything down cleanly; a
// playlist of file names named on the command line opens, and saving never aims at it.
#include "app/resource.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// Six seconds of 16-bit stereo clicks at the tempo, as a WAV file.
std::string ClickWav(double bpm)
{
    const uint32_t rate = 44100;
    const uint32_t frames = rate * 6;
    std::vector<int16_t> samples(frames * 2, 0);
    const auto beat = static_cast<uint32_t>(rate * 60.0 / bpm);
    for (uint32_t start = 0; start + 100 < frames; start += beat)
        for (uint32_t i = 0; i < 100; ++i)
            samples[(start + i) * 2] = samples[(start + i) * 2 + 1] = static_cast<int16_t>(i % 2 ? 20000 : -20000);
    const auto put32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = frames * 4;
    std::string wav = "RIFF";
    put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 2);
    put32(wav, rate);
    put32(wav, rate * 4);
    put16(wav, 4);
    put16(wav, 16);
    wav += "data";
    put32(wav, dataBytes);
    wav.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return wav;
}

TEST(EngineStartup, StartsAndClosesCleanlyWithTheRealEngine)
{
    DeleteProgramProfile();
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    ASSERT_TRUE(run.Started());
    // A failed engine would stop start-up in a message box owned by the hidden frame; the frame
    // shows only after the engine was made and initialised.
    const HWND main = run.WaitForMainWindow(60000);
    ASSERT_NE(main, nullptr);
    EXPECT_NE(WindowTitle(main).find(L"Deckwright"), std::wstring::npos);
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"Carrowfold 5 App Mutex");
    EXPECT_NE(mutex, nullptr) << "the engine holds its mutex while the program runs";
    if (mutex)
        CloseHandle(mutex);

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(60000), 0) << "exit code 0 within a minute";
    DWORD count = 1;
    EXPECT_TRUE(ReadSettingsDword(L"Application Start Count", &count));
    EXPECT_EQ(count, 0u);
    DeleteProgramProfile();
}

// A top-level window of the process whose title holds the program's word, shown or not yet: the
// frame from its creation on.
HWND FindFrameOfProcess(DWORD pid)
{
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->pid && WindowTitle(hwnd).find(L"Deckwright") != std::wstring::npos) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A second start made as soon as the first one's frame exists, while the first still makes and
// initialises its engine (a person who double-clicks the icon twice): it hands over and ends, and
// the first goes on to show its frame, the only one.
TEST(EngineStartup, ASecondStartWhileTheFirstMakesItsEngineHandsOver)
{
    DeleteProgramProfile();
    ProgramRun first(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitUntil([&] { return FindFrameOfProcess(first.ProcessId()) != nullptr; }, 60000));
    ProgramRun second(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(60000), 0) << "the second start did not end";
    const HWND main = first.WaitForMainWindow(60000);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FindMainWindow(second.ProcessId()), nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(60000), 0);
    DeleteProgramProfile();
}

// A folder of two click files and the list "two clicks.m3u" that names them relative to itself;
// the files leave the folder and the shared catalog with the object.
class ClickList {
public:
    ClickList()
    {
        CreateDirectoryW(folder.c_str(), nullptr);
        WriteBytes(folder + L"\\click120.wav", ClickWav(120));
        WriteBytes(folder + L"\\click100.wav", ClickWav(100));
        WriteBytes(list, text);
    }
    ClickList(const ClickList&) = delete;
    ClickList& operator=(const ClickList&) = delete;
    ~ClickList()
    {
        ForgetCatalogFiles({folder + L"\\click120.wav", folder + L"\\click100.wav"});
        for (const wchar_t* name : {L"\\click120.wav", L"\\click100.wav", L"\\two clicks.m3u"})
            DeleteFileW((folder + name).c_str());
        RemoveDirectoryW(folder.c_str());
    }

    static std::wstring TempFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        return std::wstring(temp) + L"carrowfold-app-m3u-" + std::to_wstring(GetCurrentProcessId());
    }

    const std::wstring folder = TempFolder();
    const std::wstring list = folder + L"\\two clicks.m3u";
    const std::string text =
        "#EXTM3U\r\n#EXTINF:6,Clicks - 120\r\nclick120.wav\r\n#EXTINF:6,Clicks - 100\r\nclick100.wav";
};

TEST(EngineStartup, APlaylistOfFileNamesOpensUnderItsTitleAndIsNeverSavedOver)
{
    DeleteProgramProfile();
    const ClickList files;
    const std::wstring& list = files.list;
    const std::string& text = files.text;

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + list + L"\"");
    ASSERT_TRUE(run.Started());
    const HWND main = run.WaitForMainWindow(60000);
    ASSERT_NE(main, nullptr);
    const std::wstring title = WaitForTitleContaining(main, L"two clicks", 60000);
    EXPECT_NE(title.find(L"two clicks"), std::wstring::npos) << "the list's title";

    // Save asks for a mix document's name: the list is no path to save to.
    PostMessageW(main, WM_COMMAND, 0xE103 /* ID_FILE_SAVE */, 0);
    const HWND dialog = WaitForBox(run.ProcessId(), 30000);
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    EXPECT_EQ(WindowTitle(dialog).find(L"Save"), 0u) << "the save dialog, not a failure box";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    for (DWORD waited = 0; !VisibleDialogs(run.ProcessId()).empty() && waited < 30000; waited += 100)
        Sleep(100);
    EXPECT_EQ(ReadBytes(list), text) << "the list is left as it was";

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(60000), 0);
    EXPECT_EQ(ReadBytes(list), text);
    DeleteProgramProfile();
}

// `wine Carrowfold.exe "two clicks.m3u"` in the list's folder: the list of that folder opens,
// although the program makes its own folder the current one.
TEST(EngineStartup, APlaylistNamedFromItsOwnFolderOpens)
{
    DeleteProgramProfile();
    const ClickList files;
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"two clicks.m3u\"", WelcomeDialog::Suppressed,
                   ProgramWindows::Unmanaged, files.folder);
    ASSERT_TRUE(run.Started());
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr) << "no main window (a box reported a failure?)";
    const std::wstring title = WaitForTitleContaining(main, L"two clicks", kProgramMs);
    EXPECT_NE(title.find(L"two clicks"), std::wstring::npos) << testing::PrintToString(title);
    EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty()) << "the open was refused";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    EXPECT_EQ(RecentFiles(), std::vector<std::wstring>{files.list});
    DeleteProgramProfile();
}

// Closes the program: a track's analysis, taken over while the test looked, may have changed the
// mix, and the close then asks about it; No leaves without saving.
void CloseWithoutSaving(ProgramRun& run, HWND main)
{
    PostMessageW(main, WM_CLOSE, 0, 0);
    if (run.WaitForExit(5000) != 0) {
        if (const HWND question = WaitForBox(run.ProcessId(), 5000))
            PostMessageW(question, WM_COMMAND, IDNO, 0);
    }
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

// What "Open with" or a drop on the program's icon does: `Carrowfold.exe <file>`. A music file
// opens as a one-track list with no name of its own; any other file that is no list gives one
// message naming it and why (a music file read as a list once gave hundreds of "could not be
// found" boxes).
TEST(EngineStartup, AFileNamedOnTheCommandLineOpensAsOneTrackOrGivesOneMessage)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "lame and sox are not reachable from this process";
    DeleteProgramProfile();
    fixtures::TempDir folder(L"command line");
    const std::wstring wav = folder.File(L"click120.wav");
    WriteBytes(wav, ClickWav(120));
    const std::wstring mp3 = folder.File(L"click100.mp3");
    const std::wstring source = folder.File(L"source.wav");
    WriteBytes(source, ClickWav(100));
    ASSERT_EQ(
        fixtures::RunUnixTool("lame", {"--quiet", "-b", "128", fixtures::UnixPath(source), fixtures::UnixPath(mp3)}),
        0);
    const std::wstring deep = folder.File(L"deep.wav");
    ASSERT_EQ(fixtures::RunUnixTool("sox", {fixtures::UnixPath(source), "-b", "24", fixtures::UnixPath(deep)}), 0);
    const std::wstring picture = folder.File(L"cover.jpg");
    std::string binary(200000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteBytes(picture, binary);

    struct Case {
        const char* name;
        std::wstring path;
        const wchar_t* message;  // nullptr: the file opens as one track
    };
    const Case cases[] = {
        {"a WAV file", wav, nullptr},
        {"an MP3 file", mp3, nullptr},
        {"a 24-bit WAV", deep, L"The music file could not be read: not a music file the program reads: 24-bit WAV"},
        {"a picture", picture, L"It is neither a playlist nor a mix document."},
        {"a missing file", folder.File(L"gone.mp3"), L"The file was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + c.path + L"\"");
        ASSERT_TRUE(run.Started());
        if (c.message) {
            const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
            ASSERT_NE(box, nullptr) << "the failed open is not reported";
            EXPECT_EQ(BoxMessage(box), L"Failed to open document.\n\n" + c.path + L"\n\n" + c.message);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        const HWND list = FindChildById(main, IDC_PLAYLIST_LIST);
        ASSERT_NE(list, nullptr);
        const LRESULT tracks = c.message ? 0 : 1;
        for (DWORD waited = 0; SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) != tracks && waited < kProgramMs;
             waited += 100)
            Sleep(100);
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), tracks);
        // One message at most: nothing more comes while the program settles.
        Sleep(2000);
        EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty()) << "a second message";
        const std::wstring title = WindowTitle(main);
        EXPECT_EQ(title.find(L"click"), std::wstring::npos) << "the music file is no document's name";
        EXPECT_EQ(title.find(L"cover"), std::wstring::npos);
        CloseWithoutSaving(run, main);
        EXPECT_EQ(RecentFiles(), std::vector<std::wstring>{}) << "no recent file for a music file or a failed open";
        DeleteProgramProfile();
    }
    ForgetCatalogFiles({wav, mp3});
}

// The Open dialog offers UTF-8 lists (".m3u8") beside the others.
TEST(EngineStartup, TheOpenDialogOffersM3u8Lists)
{
    DeleteProgramProfile();
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_COMMAND, 0xE101 /* ID_FILE_OPEN */, 0);
    const HWND dialog = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(dialog, nullptr) << "no open dialog";
    const HWND types = FindChildById(dialog, 0x470 /* the file type box */);
    ASSERT_NE(types, nullptr);
    wchar_t text[128] = L"";
    SendMessageW(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Playlist files (.m3u; .m3u8; .cfp)");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs));
    CloseWithoutSaving(run, main);
    DeleteProgramProfile();
}

// A list that opens with some of its entries left out names each of them, with its reason, in one
// message; the entries that could be read make the mix.
TEST(EngineStartup, APlaylistNamesTheEntriesItLeftOutInOneMessage)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "sox is not reachable from this process";
    DeleteProgramProfile();
    fixtures::TempDir folder(L"left out");
    const std::wstring wav = folder.File(L"click120.wav");
    WriteBytes(wav, ClickWav(120));
    const std::wstring deep = folder.File(L"deep.wav");
    ASSERT_EQ(fixtures::RunUnixTool("sox", {fixtures::UnixPath(wav), "-b", "24", fixtures::UnixPath(deep)}), 0);
    const std::wstring list = folder.File(L"mixed.m3u");
    WriteBytes(list, "#EXTM3U\r\nclick120.wav\r\nhttp://radio.example/live.mp3\r\ndeep.wav\r\n");

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + list + L"\"");
    ASSERT_TRUE(run.Started());
    const HWND box = WaitForBox(run.ProcessId(), kProgramMs);
    ASSERT_NE(box, nullptr) << "the entries left out are not named";
    EXPECT_EQ(BoxMessage(box), L"Some entries of \"" + list +
                                   L"\" were left out:\n\nhttp://radio.example/live.mp3: a web address, not a file\n" +
                                   deep + L": not a music file the program reads: 24-bit WAV");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND tracks = FindChildById(main, IDC_PLAYLIST_LIST);
    ASSERT_NE(tracks, nullptr);
    for (DWORD waited = 0; SendMessageW(tracks, LVM_GETITEMCOUNT, 0, 0) != 1 && waited < kProgramMs; waited += 100)
        Sleep(100);
    EXPECT_EQ(SendMessageW(tracks, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_NE(WaitForTitleContaining(main, L"mixed", kProgramMs).find(L"mixed"), std::wstring::npos);
    Sleep(2000);
    EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty()) << "a second message";
    CloseWithoutSaving(run, main);
    DeleteProgramProfile();
    ForgetCatalogFiles({wav});
}

}  // namespace
