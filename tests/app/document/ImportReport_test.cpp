// Folder imports and folder watching in the real program, by real input: the import's closing line
// and the files it could not take in, each with its reason, in one message (the status bar shows
// the closing line too, until the analysis of the new items reports its progress there with the
// count of songs left); a report
// longer than a message kept whole in a file; a folder imported again under another spelling adds
// nothing; names the system cannot open are named; a watched folder names what it left out, on the
// screen, with Wine's windows managed or not. The catalog starts empty: the one the program tests
// share is set aside. The music is made by sox, lame and python3 at test time.
#include "app/resource.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/engine/core/mix/ForeignRecipes.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using session::RowCount;

constexpr wchar_t kBrowserTitle[] = L"Browse for Folder";
// Folder watching lives in the engine, which keeps its settings under a key of its own.
constexpr wchar_t kEngineSettings[] = L"Software\\Carrowfold Technology\\Carrowfold Engine Express 5\\Settings";

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wistringstream in(text);
    for (std::wstring line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool RunTool(const std::string& tool, const std::vector<std::string>& arguments)
{
    return fixtures::RunUnixTool(tool, arguments) == 0;
}

// A copy of the WAV with samples of another width, written by sox.
bool SoxCopy(const std::wstring& from, const std::wstring& to, const char* bits)
{
    return RunTool("sox", {fixtures::UnixPath(from), "-b", bits, fixtures::UnixPath(to)});
}

void MakeEmptyFile(const std::wstring& path)
{
    HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
}

void WatchAtStart(const std::wstring& folder)
{
    HKEY settings = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, kEngineSettings, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings, nullptr),
        ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExW(settings, L"Automatically Update Catalog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on),
                   sizeof(on));
    RegSetValueExW(settings, L"Auto Catalod Dir:0", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(settings);
}

void StopWatching()
{
    HKEY settings = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kEngineSettings, 0, KEY_SET_VALUE, &settings) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(settings, L"Automatically Update Catalog");
    RegDeleteValueW(settings, L"Auto Catalod Dir:0");
    RegCloseKey(settings);
}

// The visible message of the process that names files after a line starting with `opening`, waited
// for; null when none came. (The import's progress dialog shows the line alone, as it closes.)
HWND WaitForMessageStarting(DWORD pid, const std::wstring& opening, DWORD ms = kProgramMs)
{
    HWND box = nullptr;
    WaitUntil(
        [&] {
            for (HWND dialog : VisibleDialogs(pid)) {
                const std::wstring message = BoxMessage(dialog);
                if (message.rfind(opening, 0) == 0 && message.find(L"\n\n") != std::wstring::npos)
                    box = dialog;
            }
            return box != nullptr;
        },
        ms);
    return box;
}

// The message's lines after its first two (the closing line and a blank line), sorted.
std::vector<std::wstring> NamedFiles(HWND box)
{
    std::vector<std::wstring> lines = Lines(BoxMessage(box));
    if (lines.size() < 2)
        return {};
    EXPECT_EQ(lines[1], L"");
    lines.erase(lines.begin(), lines.begin() + 2);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The message on the screen: its text shows where the message box has it, in front of every other
// window, with the text's dark pixels on the light face. The screen is saved for a person as `name`.
void ExpectOnScreen(HWND box, const std::wstring& name)
{
    HWND text = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = L"";
        GetClassNameW(child, cls, 16);
        if (lstrcmpiW(cls, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            text = child;
    }
    ASSERT_NE(text, nullptr) << "the message has no text";
    RECT area{};
    GetWindowRect(text, &area);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT shown{};
    ASSERT_TRUE(IntersectRect(&shown, &area, &screen) && EqualRect(&shown, &area)) << "the text is off the screen";
    const POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    EXPECT_EQ(GetAncestor(WindowFromPoint(middle), GA_ROOT), box) << "another window stands over the message";
    SaveScreenshot(name);
    const looktest::PixelDump pixels = looktest::ScreenPixels(area);
    const auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96; };
    const size_t inked = static_cast<size_t>(std::count_if(pixels.pixels.begin(), pixels.pixels.end(), dark));
    EXPECT_GT(inked, pixels.pixels.size() / 100) << "no text shows where the message's text is";
    EXPECT_LT(inked, pixels.pixels.size() / 2) << "the message's text is not drawn on its face";
}

class ImportReport : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fixtures::HaveUnixTools())
            SKIP_FOR_MISSING_TOOL() << "sox, lame and python3 are not reachable from this process";
        DeleteProgramProfile();
        ASSERT_TRUE(m_engineData.Ready()) << "the engine data folder was not set aside";
        ASSERT_TRUE(RunTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", fixtures::UnixPath(Tone()), "synth",
                                    "3", "sine", "377"}));
    }
    void TearDown() override
    {
        m_run.reset();
        StopWatching();
        DeleteProgramProfile();
        foreign::RemoveUnreachableRecipes(m_folder.File(L"music"));
    }

    // The program started, with its windows managed or not, and its frame and catalog list found
    // once its splash is gone.
    void Start(ProgramWindows windows = ProgramWindows::Unmanaged)
    {
        m_run.emplace(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, windows);
        m_main = m_run->WaitForMainWindow(kProgramMs);
        ASSERT_NE(m_main, nullptr);
        WaitForNoSplash(m_run->ProcessId(), kProgramMs);
        m_catalog = FindChildById(m_main, IDC_CATALOG_LIST);
        ASSERT_NE(m_catalog, nullptr);
    }

    // A WAV of three seconds, made by sox: the music that is read.
    std::wstring Tone() const { return m_folder.File(L"tone.wav"); }

    // Import Directory by its keys (Alt+E, I): the folder browser opens at the stored folder, and
    // Enter chooses it once the browser's tree shows it, by the name `shown`.
    static void ImportByKeys(ProgramRun& run, HWND main, const std::wstring& shown)
    {
        PressAltKey(main, 'E');
        ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000)) << "Alt+E opened no menu";
        PressKey('I');
        const HWND browser = WaitForDialogTitled(run.ProcessId(), kBrowserTitle, kProgramMs);
        ASSERT_NE(browser, nullptr) << "no folder browser";
        const HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<std::wstring> selected = session::SelectedTreeItems(tree);
            return !selected.empty() && lstrcmpiW(selected.back().c_str(), shown.c_str()) == 0;
        })) << "the browser did not open at the stored folder";
        BringToFront(browser);
        PressKey(VK_RETURN);
    }

    // The program started and `folder` imported by its keys: the message that names what the import
    // left out after a line starting with `line`, or null.
    HWND StartAndImport(const std::wstring& folder, const std::wstring& line)
    {
        WriteSettingsString(L"Catalog Import Directory", folder.c_str());
        Start();
        if (!HasFatalFailure())
            ImportByKeys(*m_run, m_main, folder.substr(folder.rfind(L'\\') + 1));
        return HasFatalFailure() ? nullptr : WaitForMessageStarting(m_run->ProcessId(), line);
    }

    // The message's OK pressed as a person does, and the message gone.
    static void Answer(ProgramRun& run, HWND box)
    {
        BringToFront(box);
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs));
    }

    static void Close(ProgramRun& run, HWND main)
    {
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    }

    fixtures::TempDir m_keep{L"import report data"};
    SetAsideEngineData m_engineData{m_keep};
    fixtures::TempDir m_folder{L"import report"};
    std::optional<ProgramRun> m_run;
    HWND m_main = nullptr;
    HWND m_catalog = nullptr;
};

TEST_F(ImportReport, AFolderImportNamesTheFilesItLeftOut)
{
    const std::wstring deep = m_folder.File(L"deep.wav");
    ASSERT_TRUE(SoxCopy(Tone(), deep, "24"));
    const std::wstring empty = m_folder.File(L"empty.mp3");
    MakeEmptyFile(empty);

    const HWND box = StartAndImport(m_folder.Path(), L"Import complete: 1 file(s) added, 2 left out");
    ProgramRun& run = *m_run;
    const HWND main = m_main;
    ASSERT_NE(box, nullptr) << "the files left out are not named";
    EXPECT_EQ(NamedFiles(box), (std::vector<std::wstring>{deep + L": not a music file the program reads: 24-bit WAV",
                                                          empty + L": empty file"}));
    Answer(run, box);
    Close(run, main);
}

// A folder imported again under another spelling, ".." in its path or other letters, adds none of
// its files again: the message counts what the import added, names the file left out by its one
// path, and the catalog keeps one row a file. The folder browser offers no place to type a path
// (and Wine's selects no stored folder spelled another way): a folder named so comes as a file
// manager's copy or drag gives it, pasted into the catalog with Ctrl+V.
TEST_F(ImportReport, AFolderSpelledAnotherWayIsImportedOnce)
{
    const std::wstring music = m_folder.File(L"music");
    ASSERT_TRUE(CreateDirectoryW(music.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(m_folder.File(L"lists").c_str(), nullptr));
    ASSERT_TRUE(SoxCopy(Tone(), music + L"\\first.wav", "16"));
    ASSERT_TRUE(SoxCopy(Tone(), music + L"\\second.wav", "16"));
    // A file the import leaves out: its message closes each import.
    MakeEmptyFile(music + L"\\empty.mp3");
    std::wstring upper = music;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    WriteSettingsString(L"Catalog Import Directory", music.c_str());

    ASSERT_NO_FATAL_FAILURE(Start());
    ProgramRun& run = *m_run;
    const HWND main = m_main;
    const HWND catalog = m_catalog;
    struct Case {
        const char* name;
        std::wstring pasted;  // empty: chosen in the folder browser
        const wchar_t* line;
    };
    const Case cases[] = {
        {"chosen", L"", L"Import complete: 2 file(s) added, 1 left out"},
        {"through ..", m_folder.File(L"lists\\..\\MUSIC"), L"Import complete: 0 file(s) added, 1 left out"},
        {"in capitals", upper, L"Import complete: 0 file(s) added, 1 left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pasted.empty()) {
            ASSERT_NO_FATAL_FAILURE(ImportByKeys(run, main, L"music"));
        } else {
            ASSERT_TRUE(session::PutFilesOnClipboard({c.pasted}));
            BringToFront(main);
            ClickControl(catalog);
            PressCtrlKey(main, 'V');
        }
        const HWND box = WaitForMessageStarting(run.ProcessId(), L"Import complete: ");
        ASSERT_NE(box, nullptr) << "the import ended with no message";
        EXPECT_EQ(Lines(BoxMessage(box)).front(), c.line);
        EXPECT_EQ(NamedFiles(box), std::vector<std::wstring>{music + L"\\empty.mp3: empty file"});
        Answer(run, box);
        EXPECT_TRUE(WaitUntil([&] { return RowCount(catalog) == 2; })) << RowCount(catalog) << " rows";
    }
    // Doubled rows would come with the display's refresh after the import.
    Sleep(1000);
    EXPECT_EQ(RowCount(catalog), 2);
    Close(run, main);
}

// A folder of music as other programs make it, with names the system's path rules cannot reach (a
// file ending in a dot, one ending in a space, a folder ending in a dot): every file the import
// left out is named with its reason, and the others are in the catalog.
TEST_F(ImportReport, EveryFileLeftOutIsNamedWithItsReason)
{
    const std::wstring music = m_folder.File(L"music");
    ASSERT_TRUE(CreateDirectoryW(music.c_str(), nullptr));
    foreign::MakeRecipes(music, m_keep.Path());
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::wstring> expected;
    int read = 0;
    for (const foreign::Recipe& r : foreign::Recipes()) {
        if (r.reason)
            expected.push_back(music + L"\\" + r.name + L": " + r.reason);
        else
            ++read;
    }
    std::sort(expected.begin(), expected.end());

    const HWND box = StartAndImport(music, L"Import complete: " + std::to_wstring(read) + L" file(s) added, " +
                                               std::to_wstring(expected.size()) + L" left out");
    ProgramRun& run = *m_run;
    const HWND main = m_main;
    const HWND catalog = m_catalog;
    ASSERT_NE(box, nullptr) << "the files left out are not named";
    EXPECT_EQ(NamedFiles(box), expected);
    Answer(run, box);
    EXPECT_TRUE(WaitUntil([&] { return RowCount(catalog) == read; }, kProgramMs)) << RowCount(catalog) << " rows";
    Close(run, main);
}

// A report longer than a message holds: the message names the first files, how many more there
// are and the text file that names every one, each with its reason.
TEST_F(ImportReport, ALongReportIsKeptWholeInAFileTheMessageNames)
{
    std::vector<std::wstring> expected;
    for (int i = 0; i < 23; ++i) {
        const std::wstring empty = m_folder.File(L"empty " + std::to_wstring(i) + L".mp3");
        MakeEmptyFile(empty);
        expected.push_back(empty + L": empty file");
    }
    std::sort(expected.begin(), expected.end());

    const HWND box = StartAndImport(m_folder.Path(), L"Import complete: 1 file(s) added, 23 left out");
    ProgramRun& run = *m_run;
    const HWND main = m_main;
    ASSERT_NE(box, nullptr) << "the files left out are not named";
    const std::vector<std::wstring> lines = Lines(BoxMessage(box));
    ASSERT_EQ(lines.size(), 23u);
    const std::wstring prefix = L"... and 3 more. The whole list is in \"";
    ASSERT_EQ(lines.back().rfind(prefix, 0), 0u) << lines.back();
    const std::wstring report = lines.back().substr(prefix.size(), lines.back().size() - prefix.size() - 2);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 2), L"\".");
    Answer(run, box);
    Close(run, main);

    HANDLE file = CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "no report at " << std::string(report.begin(), report.end());
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    DeleteFileW(report.c_str());
    bytes.resize(got);
    ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "UTF-8 with its mark";
    std::wstring text(bytes.size(), L'\0');
    text.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data() + 3, static_cast<int>(got - 3),
                                                        text.data(), static_cast<int>(text.size()))));
    std::vector<std::wstring> named;
    for (std::wstring line : Lines(text)) {
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        named.push_back(line);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, expected);
}

// Edit > Import Directory by keys, over a folder of songs: the import's dialog closes as the
// import ends, and the status bar then says how many songs are left to analyse, a count that never
// rises, until the analysis says it is complete.
TEST_F(ImportReport, AfterAnImportTheStatusBarCountsTheSongsLeftToAnalyse)
{
    // Music the engine has not analysed before: a run that ended early leaves the analysis of its
    // songs stored by their music, and songs of the same music would have nothing left to analyse.
    const int unheard = static_cast<int>(GetTickCount() % 97);
    std::vector<std::wstring> songs;
    for (int i = 0; i < 4; ++i) {
        songs.push_back(m_folder.File(L"song " + std::to_wstring(i) + L".wav"));
        ASSERT_TRUE(
            fixtures::WriteWav16(songs.back(), fixtures::Tone(220 + 110 * i + unheard, 20.0, 44100, 2), 44100, 2));
    }
    WriteSettingsString(L"Catalog Import Directory", m_folder.Path().c_str());
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ImportByKeys(*m_run, m_main, m_folder.Path().substr(m_folder.Path().rfind(L'\\') + 1));
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int> counts;
    const std::wstring suffix = L" left to analyse";
    // The empty queue at start said "complete" already: what counts comes once the import has
    // ended, its five songs listed and its dialog gone. (While it runs, the line under its dialog
    // counts the songs as they come in.)
    bool imported = false;
    const bool complete = WaitUntil(
        [&] {
            imported = imported || (RowCount(m_catalog) == 5 && VisibleDialogs(m_run->ProcessId()).empty());
            if (!imported)
                return false;
            const std::wstring text = StatusText(m_main);
            if (text == L"BPM Calculation and Plot Creation is complete")
                return true;
            if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
                EXPECT_TRUE(VisibleDialogs(m_run->ProcessId()).empty()) << "the import's dialog stays up: " << text;
                const size_t colon = text.rfind(L": ");
                const int count = colon == std::wstring::npos ? 0 : _wtoi(text.c_str() + colon + 2);
                if (counts.empty() || counts.back() != count)
                    counts.push_back(count);
            }
            return false;
        },
        180000);
    EXPECT_TRUE(complete) << "the analysis did not end: " << testing::PrintToString(StatusText(m_main));
    ASSERT_FALSE(counts.empty()) << "no count of the songs left to analyse was shown";
    // The four songs and the fixture's tone, every one counted by the time the import ended: the
    // count never rises once shown (it had shown 4 and then 5 while the catalog counted the last
    // song only at its next tick).
    EXPECT_LE(counts.front(), 5);
    EXPECT_GE(counts.back(), 1);
    EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend())) << "the count rose: " << testing::PrintToString(counts);
    Close(*m_run, m_main);
}

class WatchedFolderReport : public ImportReport, public testing::WithParamInterface<ProgramWindows> {};

// Files that come into a watched folder while the program runs: the ones it could not take in are
// named as an import's are, in a message on the screen and the status line that closes the pass.
TEST_P(WatchedFolderReport, NamesTheFilesItLeftOut)
{
    const std::wstring watched = m_folder.File(L"watched");
    const std::wstring made = m_folder.File(L"made");
    ASSERT_TRUE(CreateDirectoryW(watched.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(made.c_str(), nullptr));
    ASSERT_TRUE(
        RunTool("lame", {"--quiet", "-b", "128", fixtures::UnixPath(Tone()), fixtures::UnixPath(made) + "/good.mp3"}));
    ASSERT_TRUE(SoxCopy(Tone(), made + L"\\deep.wav", "24"));
    ASSERT_TRUE(SoxCopy(Tone(), made + L"\\wide.wav", "32"));
    ASSERT_TRUE(RunTool(
        "python3", {"-c", "import random,sys; random.seed(85); open(sys.argv[1],'wb').write(random.randbytes(20000))",
                    fixtures::UnixPath(made) + "/noise.mp3"}));
    WatchAtStart(watched);

    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    ProgramRun& run = *m_run;
    const HWND main = m_main;
    const HWND catalog = m_catalog;
    // The files come in whole, as a move from another folder brings them: first the one that is
    // read, whose analysis then ends, so that no progress of it takes the status line later.
    const auto bringIn = [&](const wchar_t* name) {
        return MoveFileW((made + L"\\" + name).c_str(), (watched + L"\\" + name).c_str()) != FALSE;
    };
    ASSERT_TRUE(bringIn(L"good.mp3"));
    ASSERT_TRUE(WaitUntil([&] { return RowCount(catalog) == 1; }, kProgramMs)) << "the MP3 was not taken in";
    ASSERT_TRUE(WaitForProgramAnalysis(main, kProgramMs));
    for (const wchar_t* name : {L"deep.wav", L"wide.wav", L"noise.mp3"})
        ASSERT_TRUE(bringIn(name));
    // The files may come in one pass of the folder's watch or in more: each pass's closing line
    // counts its own, and the passes that end while no message can show join the next one.
    const std::wstring opening = L"Catalog Auto Update Complete: ";
    const std::wstring ending = L" file(s) left out";
    const auto isClosingLine = [&](const std::wstring& text) {
        return text.rfind(opening, 0) == 0 && text.size() > opening.size() + ending.size() &&
               text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    };
    // Each pass that left files out ends in a message of its own: every message is read and
    // answered until the three files are counted (or none comes), so that the program is never
    // closed under one of them.
    bool lineShown = false;
    int counted = 0;
    std::vector<std::wstring> named;
    bool first = true;
    while (counted < 3) {
        HWND box = nullptr;
        WaitUntil(
            [&] {
                lineShown = lineShown || isClosingLine(StatusText(main));
                box = WaitForMessageStarting(run.ProcessId(), opening, 0);
                return box && lineShown;
            },
            kProgramMs);
        ASSERT_NE(box, nullptr) << "the files left out are not named: " << counted << " counted";
        const std::wstring status = StatusText(main);
        EXPECT_TRUE(lineShown) << "the status line says " << std::string(status.begin(), status.end());
        for (const std::wstring& text : Lines(BoxMessage(box))) {
            if (isClosingLine(text))
                counted += std::stoi(text.substr(opening.size()));
            else if (!text.empty())
                named.push_back(text);
        }
        if (first) {
            const std::string kind = ProgramWindowsName(GetParam());
            ExpectOnScreen(box, L"watched folder report " + std::wstring(kind.begin(), kind.end()));
            first = false;
        }
        Answer(run, box);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(named, (std::vector<std::wstring>{
                         watched + L"\\deep.wav: not a music file the program reads: 24-bit WAV",
                         watched + L"\\noise.mp3: not an MP3 file",
                         watched + L"\\wide.wav: not a music file the program reads: 32-bit WAV",
                     }));
    EXPECT_EQ(RowCount(catalog), 1) << "the good MP3 is the one file taken in";
    Close(run, main);
}

// The program closed while the watch report's message is still up (as a session's end or a
// script closes it): it ends cleanly, the frame not touched after the message's own loop.
TEST_F(ImportReport, AProgramClosedUnderTheWatchReportEndsCleanly)
{
    const std::wstring watched = m_folder.File(L"watched");
    ASSERT_TRUE(CreateDirectoryW(watched.c_str(), nullptr));
    WatchAtStart(watched);
    ASSERT_NO_FATAL_FAILURE(Start());
    // Made beside the folder and moved in whole, as the other watch test brings its files.
    ASSERT_TRUE(SoxCopy(Tone(), m_folder.File(L"deep.wav"), "24"));
    ASSERT_TRUE(MoveFileW(m_folder.File(L"deep.wav").c_str(), (watched + L"\\deep.wav").c_str()));
    const HWND box = WaitForMessageStarting(m_run->ProcessId(), L"Catalog Auto Update Complete: ");
    ASSERT_NE(box, nullptr) << "the watch report did not come";
    PostMessageW(m_main, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_run->WaitForExit(kProgramMs), 0);
    m_run.reset();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, WatchedFolderReport,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

}  // namespace
