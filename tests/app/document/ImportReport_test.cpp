// A folder import in the real program: the import's closing line and the files it could not take
// in, each with its reason, in one message. The status bar shows the closing line too, until the
// analysis of the new items reports its progress there with the count of songs left.
#include "app/resource.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/Signals.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/ToolSkip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wistringstream in(text);
    for (std::wstring line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A copy of the WAV with samples of another width, written by sox.
bool SoxCopy(const std::wstring& from, const std::wstring& to, const char* bits)
{
    return fixtures::RunUnixTool("sox", {fixtures::UnixPath(from), "-b", bits, fixtures::UnixPath(to)}) == 0;
}

// In the running program: imports the folder the browser opens at (the folder of the last
// import) and answers the message that opens with `opening`, or nullptr when none came.
HWND ImportAndWaitForReport(ProgramRun& run, HWND main, const std::wstring& opening)
{
    PostMessageW(main, WM_COMMAND, ID_CATALOG_IMPORT_FOLDER, 0);
    const HWND browser = WaitForBox(run.ProcessId(), kProgramMs);
    EXPECT_NE(browser, nullptr) << "no folder browser";
    if (!browser)
        return nullptr;
    PostMessageW(browser, WM_COMMAND, IDOK, 0);
    HWND box = nullptr;
    WaitUntil(
        [&] {
            for (HWND dialog : VisibleDialogs(run.ProcessId()))
                if (BoxMessage(dialog).rfind(opening, 0) == 0)
                    box = dialog;
            return box != nullptr;
        },
        kProgramMs);
    return box;
}

TEST(ImportReport, AFolderImportNamesTheFilesItLeftOut)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "sox is not reachable from this process";
    DeleteProgramProfile();
    fixtures::TempDir folder(L"import report");
    const std::wstring wav = folder.File(L"tone.wav");
    ASSERT_TRUE(fixtures::WriteWav16(wav, fixtures::Tone(377, 4.0, 44100, 2), 44100, 2));
    const std::wstring deep = folder.File(L"deep.wav");
    ASSERT_TRUE(SoxCopy(wav, deep, "24"));
    const std::wstring empty = folder.File(L"empty.mp3");
    HANDLE made = CreateFileW(empty.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    ForgetCatalogFiles({wav});
    // The folder browser opens at the folder of the last import.
    WriteSettingsString(L"Catalog Import Directory", folder.Path().c_str());

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    // The progress dialog shows the closing line too, alone, as it closes.
    const HWND box = ImportAndWaitForReport(run, main, L"Import complete: 1 file(s) added, 2 left out\n\n");
    ASSERT_NE(box, nullptr) << "the files left out are not named";
    std::vector<std::wstring> lines = Lines(BoxMessage(box));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], L"");
    std::sort(lines.begin() + 2, lines.end());
    EXPECT_EQ(lines[2], deep + L": not a music file the program reads: 24-bit WAV");
    EXPECT_EQ(lines[3], empty + L": empty file");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
    ForgetCatalogFiles({wav});
}

// A report longer than a message holds: the message names the first files, how many more there
// are and the text file that names every one, each with its reason.
TEST(ImportReport, ALongReportIsKeptWholeInAFileTheMessageNames)
{
    DeleteProgramProfile();
    fixtures::TempDir folder(L"long import report");
    const std::wstring wav = folder.File(L"tone.wav");
    ASSERT_TRUE(fixtures::WriteWav16(wav, fixtures::Tone(377, 2.0, 44100, 2), 44100, 2));
    std::vector<std::wstring> expected;
    for (int i = 0; i < 23; ++i) {
        const std::wstring empty = folder.File(L"empty " + std::to_wstring(i) + L".mp3");
        HANDLE made = CreateFileW(empty.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        CloseHandle(made);
        expected.push_back(empty + L": empty file");
    }
    std::sort(expected.begin(), expected.end());
    ForgetCatalogFiles({wav});
    WriteSettingsString(L"Catalog Import Directory", folder.Path().c_str());

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    const HWND box = ImportAndWaitForReport(run, main, L"Import complete: 1 file(s) added, 23 left out\n\n");
    ASSERT_NE(box, nullptr) << "the files left out are not named";
    const std::vector<std::wstring> lines = Lines(BoxMessage(box));
    ASSERT_EQ(lines.size(), 23u);
    const std::wstring prefix = L"... and 3 more. The whole list is in \"";
    ASSERT_EQ(lines.back().rfind(prefix, 0), 0u) << lines.back();
    const std::wstring report = lines.back().substr(prefix.size(), lines.back().size() - prefix.size() - 2);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 2), L"\".");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);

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
    DeleteProgramProfile();
    ForgetCatalogFiles({wav});
}

// Edit > Import Directory by keys, over a folder of four songs: the import's dialog closes as the
// import ends, and the status bar then says how many songs are left to analyse, a count that only
// falls, until the analysis says it is complete.
TEST(ImportReport, AfterAnImportTheStatusBarCountsTheSongsLeftToAnalyse)
{
    DeleteProgramProfile();
    fixtures::TempDir folder(L"import analysis left");
    // Music the engine has not analysed before: a run that ended early leaves the analysis of its
    // songs stored by their music, and songs of the same music would have nothing left to analyse.
    const int unheard = static_cast<int>(GetTickCount() % 97);
    std::vector<std::wstring> songs;
    for (int i = 0; i < 4; ++i) {
        songs.push_back(folder.File(L"song " + std::to_wstring(i) + L".wav"));
        ASSERT_TRUE(
            fixtures::WriteWav16(songs.back(), fixtures::Tone(220 + 110 * i + unheard, 20.0, 44100, 2), 44100, 2));
    }
    ForgetCatalogFiles(songs);
    WriteSettingsString(L"Catalog Import Directory", folder.Path().c_str());

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    PressAltKey(main, 'E');
    ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000)) << "Alt+E opened no menu";
    PressKey('I');
    const HWND browser = WaitForDialogTitled(run.ProcessId(), L"Browse for Folder", 10000);
    ASSERT_NE(browser, nullptr) << "no folder browser";
    // The browser opens at the folder of the last import: Return chooses it.
    PressKey(VK_RETURN);
    std::vector<int> counts;
    const std::wstring suffix = L" left to analyse";
    // The empty queue at start said "complete" already: what counts comes after the import's line.
    bool imported = false;
    const bool complete = WaitUntil(
        [&] {
            const std::wstring text = StatusText(main);
            imported = imported || text.rfind(L"Import complete: ", 0) == 0 || text.rfind(L"Calculating BPM", 0) == 0;
            if (!imported)
                return false;
            if (text == L"BPM Calculation and Plot Creation is complete")
                return true;
            if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
                EXPECT_TRUE(VisibleDialogs(run.ProcessId()).empty()) << "the import's dialog stays up: " << text;
                const size_t colon = text.rfind(L": ");
                const int count = colon == std::wstring::npos ? 0 : _wtoi(text.c_str() + colon + 2);
                if (counts.empty() || counts.back() != count)
                    counts.push_back(count);
            }
            return false;
        },
        180000);
    EXPECT_TRUE(complete) << "the analysis did not end: " << testing::PrintToString(StatusText(main));
    ASSERT_FALSE(counts.empty()) << "no count of the songs left to analyse was shown";
    EXPECT_LE(counts.front(), 4);
    EXPECT_GE(counts.back(), 1);
    EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend())) << "the count rose: " << testing::PrintToString(counts);

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
    ForgetCatalogFiles(songs);
}

}  // namespace

// Folder watching lives in the engine, which keeps its settings under a key of its own.
constexpr wchar_t kEngineSettings[] = L"Software\\Carrowfold Technology\\Carrowfold Engine Express 5\\Settings";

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

// A watched folder: the files its rescan at the start could not take in are named as an
// import's are, with the status line that closes the pass.
TEST(ImportReport, AWatchedFolderNamesTheFilesItLeftOut)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "sox and python3 are not reachable from this process";
    DeleteProgramProfile();
    fixtures::TempDir folder(L"watch report");
    const std::wstring wav = folder.File(L"tone.wav");
    ASSERT_TRUE(fixtures::WriteWav16(wav, fixtures::Tone(377, 3.0, 44100, 2), 44100, 2));
    const std::wstring deep = folder.File(L"deep.wav");
    ASSERT_TRUE(SoxCopy(wav, deep, "24"));
    const std::wstring wide = folder.File(L"wide.wav");
    ASSERT_TRUE(SoxCopy(wav, wide, "32"));
    const std::wstring noise = folder.File(L"noise.mp3");
    ASSERT_EQ(fixtures::RunUnixTool(
                  "python3",
                  {"-c", "import random,sys; random.seed(85); open(sys.argv[1],'wb').write(random.randbytes(20000))",
                   fixtures::UnixPath(noise)}),
              0);
    ForgetCatalogFiles({wav});
    WatchAtStart(folder.Path());

    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    HWND box = nullptr;
    WaitUntil(
        [&] {
            for (HWND dialog : VisibleDialogs(run.ProcessId()))
                if (BoxMessage(dialog).rfind(L"Catalog Auto Update Complete: ", 0) == 0)
                    box = dialog;
            return box != nullptr;
        },
        kProgramMs);
    StopWatching();
    ASSERT_NE(box, nullptr) << "the files left out are not named";
    std::vector<std::wstring> lines = Lines(BoxMessage(box));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], L"Catalog Auto Update Complete: 3 file(s) left out");
    EXPECT_EQ(lines[1], L"");
    std::sort(lines.begin() + 2, lines.end());
    EXPECT_EQ(lines[2], deep + L": not a music file the program reads: 24-bit WAV");
    EXPECT_EQ(lines[3], noise + L": not an MP3 file");
    EXPECT_EQ(lines[4], wide + L": not a music file the program reads: 32-bit WAV");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
    ForgetCatalogFiles({wav});
}
