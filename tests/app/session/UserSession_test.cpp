// A person's first session with the real program and the real engine, from an empty profile and
// catalog, driven by real keys and mouse input: a folder of click tracks (WAV and MP3 with tags,
// one in a sub-folder) imported through the folder browser, analysed, sorted, dragged into the
// playlist, played and performed, then everything found again after a restart. What is heard is
// read from the sound sink: each track clicks at a pitch of its own.
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/session/HeardClicks.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/app/session/SessionFiles.h"
#include "tests/engine/playback/output/OutputTestSupport.h"
#include "tests/support/DragInput.h"
#include "tests/support/Programs.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using session::CellText;
using session::RowCount;
using session::RowImage;
using session::RowRect;

constexpr DWORD kAnalysisMs = 240000;
constexpr int kCatalogListId = 20003;
constexpr int kPlayListId = 20009;
constexpr UINT kPlayControlBar = 59500;
constexpr UINT kNew = 57600;
constexpr UINT kOpen = 57601;
constexpr UINT kExit = 57665;
constexpr UINT kPerform = 179;
constexpr UINT kStopPerformance = 194;
constexpr UINT kMixIntoNextNow = 175;
constexpr UINT kSkipNext = 226;
constexpr UINT kImportDirectory = 112;
// The catalog column commands: 1200 and the column's entry in the catalog's table of columns.
constexpr UINT kHideAlbumColumn = 1203;
// The playing row's picture: image 8 of the rows' bitmap (10050).
constexpr int kPlayingImage = 8;
// One analysis block (256 frames at 44100 Hz): the analysis finds beats to its blocks.
constexpr double kOneAnalysisBlock = 256.0 / 44100.0;
// Wine's mixer format, in which DirectSound (the program's default output) reaches the sink.
constexpr unsigned kSinkRate = 48000;
constexpr double kClickFloor = 0.02;

template <class Done>
bool Until(const Done& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        if (done())
            return true;
        Sleep(20);
    } while (GetTickCount() - start < ms);
    return done();
}

HWND Bar(HWND frame, UINT id)
{
    return GetDlgItem(GetDlgItem(frame, kDockTop), static_cast<int>(id));
}

LRESULT ButtonState(HWND bar, UINT id)
{
    DWORD_PTR state = 0;
    SendMessageTimeoutW(bar, TB_GETSTATE, id, 0, SMTO_ABORTIFHUNG, 5000, &state);
    return static_cast<LRESULT>(state);
}

POINT Centre(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void ClickButton(HWND bar, UINT id)
{
    RECT button{};
    ASSERT_TRUE(ToolbarButtonRect(bar, id, &button)) << "no button " << id;
    session::ClickAt(Centre(button));
}

// The started program's frame and its two track lists, once the splash is gone (null when the
// frame did not show).
struct ProgramWindows {
    HWND frame = nullptr;
    HWND catalog = nullptr;
    HWND playlist = nullptr;
};
ProgramWindows WaitForProgramWindows(ProgramRun& run)
{
    ProgramWindows windows;
    windows.frame = run.Started() ? run.WaitForMainWindow(kProgramMs) : nullptr;
    if (!windows.frame)
        return windows;
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    windows.catalog = FindChildById(windows.frame, kCatalogListId);
    windows.playlist = FindChildById(windows.frame, kPlayListId);
    return windows;
}

// The sink from `fromByte` on, as Wine's mixer wrote it (32-bit float stereo).
std::vector<float> CaptureSince(LONGLONG fromByte)
{
    const std::vector<float> sink = outputtest::ReadSink(true);
    const auto first = static_cast<size_t>(std::max<LONGLONG>(0, fromByte / 4)) & ~static_cast<size_t>(1);
    return first < sink.size() ? std::vector<float>(sink.begin() + static_cast<std::ptrdiff_t>(first), sink.end())
                               : std::vector<float>{};
}

// Seconds of capture that the sink holds past `fromByte`.
double SecondsSince(LONGLONG fromByte)
{
    return static_cast<double>(fixtures::SinkBytes() - fromByte) / (kSinkRate * 2 * 4);
}

int PlayingRow(HWND list)
{
    for (int row = 0; row < RowCount(list); ++row)
        if (RowImage(list, row) == kPlayingImage)
            return row;
    return -1;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The last two names of a path: the parent folder's and its own.
std::vector<std::wstring> FolderAndParent(const std::wstring& path)
{
    const size_t last = path.find_last_of(L'\\');
    const size_t before = path.find_last_of(L'\\', last - 1);
    return {path.substr(before + 1, last - before - 1), path.substr(last + 1)};
}

// A point inside a row: near its left end (the row's bounds run past a narrow list), at `depth`
// of its height.
POINT RowPoint(HWND list, int row, double depth = 0.5)
{
    const RECT rect = RowRect(list, row);
    return {rect.left + 30, rect.top + static_cast<LONG>((rect.bottom - rect.top) * depth)};
}

// Whether the last seconds of the sink hold clicks of `pitch` and no other of `pitches`.
bool OnlyClicksOf(const std::vector<double>& pitches, size_t pitch, double seconds)
{
    const auto bytes = static_cast<LONGLONG>(seconds * kSinkRate) * 2 * 4;
    const std::vector<session::HeardClick> clicks =
        session::FindClicks(CaptureSince(fixtures::SinkBytes() - bytes), kSinkRate, pitches, kClickFloor);
    return !clicks.empty() && std::all_of(clicks.begin(), clicks.end(),
                                          [&](const session::HeardClick& click) { return click.pitch == pitch; });
}

void PressF10AndCheckTheStop(HWND playlist)
{
    PressKey(VK_F10);
    EXPECT_TRUE(Until([&] { return PlayingRow(playlist) < 0; }, 10000)) << "F10 did not stop the mix";
}

// Saves the playlist with Ctrl+S: the untitled playlist asks for a file name.
void SavePlaylistAs(HWND main, DWORD pid, const std::wstring& path)
{
    PressCtrlKey(main, 'S');
    HWND fileDialog = nullptr;
    ASSERT_TRUE(Until(
        [&] {
            for (HWND dialog : VisibleDialogs(pid))
                if (GetDlgItem(dialog, 0x47C) || GetDlgItem(dialog, 0x480))
                    fileDialog = dialog;
            return fileDialog != nullptr;
        },
        10000))
        << "no file dialog to save the playlist in";
    ASSERT_TRUE(ChooseInFileDialog(fileDialog, path));
    ASSERT_TRUE(Until([&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000))
        << "the playlist was not saved";
}

class UserSession : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engineData.Ready()) << "the engine's data folder could not be set aside";
        DeleteProgramProfile();
        ASSERT_TRUE(m_files.Write()) << m_files.Failure();
        // The same sounds from a run that stopped part way would bring their analysis along.
        ForgetCatalogFiles(m_files.Paths());
        WriteSettingsString(L"Catalog Import Directory", m_files.Folder().c_str());
    }
    void TearDown() override
    {
        ForgetCatalogFiles(m_files.Paths());
        DeleteProgramProfile();
    }

    // The tracks in the playlist from top to bottom, by the BPM their files were made at.
    std::vector<int> PlaylistTempos(HWND list) const
    {
        std::vector<int> tempos;
        for (int row = 0; row < RowCount(list); ++row)
            tempos.push_back(m_files.TempoOfTitle(CellText(list, row, L"TITLE")));
        return tempos;
    }

    // The session starts from an empty catalog: the one that other program tests share is set
    // aside until the session ends.
    fixtures::TempDir m_keep{L"user session data"};
    SetAsideEngineData m_engineData{m_keep};
    session::SessionFiles m_files;
};

TEST_F(UserSession, ImportAnalyseDragPlayPerformAndRestart)
{
    // What an independent reader finds in the MP3's tags, read before the program runs.
    std::vector<session::Tags> probed;
    for (const session::SessionTrack& track : m_files.Tracks()) {
        if (!track.mp3)
            continue;
        probed.push_back(session::ReadTagsWithFfprobe(track.path));
        EXPECT_EQ(probed.back().title, track.title);
        EXPECT_EQ(probed.back().artist, track.artist);
    }
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const ProgramWindows windows = WaitForProgramWindows(run);
    const HWND main = windows.frame;
    const HWND catalog = windows.catalog;
    const HWND playlist = windows.playlist;
    ASSERT_TRUE(main && catalog && playlist);
    ASSERT_EQ(RowCount(catalog), 0) << "the catalog is not empty at the start";

    // Import Directory (the Edit menu's item, by its command: the menu shows the items a person
    // used lately first): the folder browser opens at the stored folder, and Enter chooses it.
    BringToFront(main);
    PostMessageW(main, WM_COMMAND, kImportDirectory, 0);
    HWND browser = nullptr;
    ASSERT_TRUE(Until(
        [&] {
            for (HWND dialog : VisibleDialogs(run.ProcessId()))
                if (FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr))
                    browser = dialog;
            return browser != nullptr;
        },
        10000))
        << "no folder browser";
    const HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    const std::vector<std::wstring> shown = session::SelectedTreeItems(tree);
    ASSERT_FALSE(shown.empty()) << "the browser opened with nothing selected";
    ASSERT_EQ(Narrow(shown.back()), Narrow(FolderAndParent(m_files.Folder()).back()))
        << "the browser did not open at the stored folder";
    BringToFront(browser);
    PressKey(VK_RETURN);

    // The progress dialog comes and goes; every file is listed once, with the MP3's tags as ffprobe
    // read them. The status bar shows the analysis from the start: the texts are watched meanwhile.
    bool sawProgress = false;
    const auto status = [&] {
        const std::wstring text = StatusText(main);
        sawProgress = sawProgress || text.rfind(L"Calculating BPM and Creating Plot (", 0) == 0;
        return text;
    };
    ASSERT_TRUE(Until(
        [&] {
            status();
            return RowCount(catalog) == 3 && VisibleDialogs(run.ProcessId()).empty();
        },
        kProgramMs))
        << RowCount(catalog) << " rows";
    std::vector<int> listed;
    for (int row = 0; row < 3; ++row)
        listed.push_back(m_files.TempoOfTitle(CellText(catalog, row, L"TITLE")));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<int>{100, 120, 126}));
    for (const session::Tags& tags : probed) {
        bool found = false;
        for (int row = 0; row < 3; ++row)
            found = found || (Narrow(CellText(catalog, row, L"TITLE")) == tags.title &&
                              Narrow(CellText(catalog, row, L"ARTIST")) == tags.artist);
        EXPECT_TRUE(found) << "no row with ffprobe's tags " << tags.title << " / " << tags.artist;
    }

    // The analysis shows its progress in the status bar, then that it is complete, with every
    // BPM cell filled.
    const bool complete = Until(
        [&] {
            if (status() != L"BPM Calculation and Plot Creation is complete")
                return false;
            for (int row = 0; row < 3; ++row)
                if (CellText(catalog, row, L"BPM").empty())
                    return false;
            return true;
        },
        kAnalysisMs);
    EXPECT_TRUE(sawProgress) << "no progress was shown";
    ASSERT_TRUE(complete) << Narrow(StatusText(main));
    for (int row = 0; row < 3; ++row) {
        const int made = m_files.TempoOfTitle(CellText(catalog, row, L"TITLE"));
        std::printf("made at %d BPM, analysed at %s BPM\n", made, Narrow(CellText(catalog, row, L"BPM")).c_str());
        EXPECT_NEAR(std::wcstod(CellText(catalog, row, L"BPM").c_str(), nullptr), made, 0.5) << "row " << row;
    }

    // Sorted by BPM with a click on its header: 100, 120, 126.
    session::ClickAt(Centre(session::HeaderItemRect(catalog, L"BPM")));
    ASSERT_TRUE(Until(
        [&] {
            return m_files.TempoOfTitle(CellText(catalog, 0, L"TITLE")) == 100 &&
                   m_files.TempoOfTitle(CellText(catalog, 2, L"TITLE")) == 126;
        },
        5000))
        << "the catalog is not sorted by BPM";

    // Three rows picked with Ctrl+click and dragged into the playlist arrive in the catalog's order.
    BringToFront(main);
    session::ClickAt(RowPoint(catalog, 0));
    session::ClickAt(RowPoint(catalog, 1), true);
    session::ClickAt(RowPoint(catalog, 2), true);
    ASSERT_TRUE(Until(
        [&] {
            return session::SelectedRows(catalog) == std::vector<int>{0, 1, 2};
        },
        5000))
        << "Ctrl+click did not select the three rows";
    RECT playArea{};
    GetWindowRect(playlist, &playArea);
    session::DragBetween(RowPoint(catalog, 1), Centre(playArea));
    ASSERT_TRUE(Until([&] { return RowCount(playlist) == 3; }, 10000)) << RowCount(playlist) << " tracks";
    EXPECT_EQ(PlaylistTempos(playlist), (std::vector<int>{100, 120, 126}));

    // The first track dragged onto the lower half of the last row moves behind it.
    session::DragBetween(RowPoint(playlist, 0), RowPoint(playlist, 2, 0.8));
    ASSERT_TRUE(Until(
        [&] {
            return PlaylistTempos(playlist) == std::vector<int>{120, 126, 100};
        },
        10000))
        << "the playlist did not take the move";

    // Shift+Space plays the mix from its start: the tracks are heard in the playlist's order, and
    // through each overlap the two tracks' clicks fall on the same beats.
    const std::vector<double> pitches = m_files.Pitches();
    const size_t first = m_files.IndexOfTempo(120);
    const size_t second = m_files.IndexOfTempo(126);
    const size_t third = m_files.IndexOfTempo(100);
    const LONGLONG mixStart = fixtures::SinkBytes();
    PressShiftKey(main, VK_SPACE);
    ASSERT_TRUE(Until([&] { return PlayingRow(playlist) == 0; }, 20000)) << "the first row does not show it plays";
    SaveScreenshot(L"user-session-playing");
    // Until the last track plays alone, past both overlaps.
    ASSERT_TRUE(Until([&] { return PlayingRow(playlist) == 2 && OnlyClicksOf(pitches, third, 3.0); }, 240000))
        << "the last track was not heard alone";
    PressF10AndCheckTheStop(playlist);
    {
        const std::vector<session::HeardClick> clicks =
            session::FindClicks(CaptureSince(mixStart), kSinkRate, pitches, kClickFloor);
        const double heardFirst = session::FirstClick(clicks, first);
        const double heardSecond = session::FirstClick(clicks, second);
        const double heardThird = session::FirstClick(clicks, third);
        EXPECT_TRUE(heardFirst >= 0 && heardFirst < heardSecond && heardSecond < heardThird)
            << "first clicks at " << heardFirst << ", " << heardSecond << " and " << heardThird << " s";
        for (const auto& [out, in] : {std::pair{first, second}, std::pair{second, third}}) {
            const std::vector<double> offsets = session::SharedBeatOffsets(clicks, out, in, 0.1);
            EXPECT_GT(offsets.size(), 4u) << "too few shared beats of tracks " << out << " and " << in;
            for (const double offset : offsets)
                EXPECT_LE(std::abs(offset), kOneAnalysisBlock)
                    << "tracks " << out << " and " << in << ": clicks " << offset * 1000 << " ms apart";
        }
    }

    // The second row selected, Space plays it from where it is first heard; Skip Next goes on to the
    // third.
    session::ClickAt(RowPoint(playlist, 1));
    const LONGLONG rowStart = fixtures::SinkBytes();
    PressKey(VK_SPACE);
    ASSERT_TRUE(Until([&] { return PlayingRow(playlist) == 1; }, 20000)) << "Space did not play the second row";
    ASSERT_TRUE(Until([&] { return SecondsSince(rowStart) > 4.0; }, 20000));
    {
        const std::vector<session::HeardClick> clicks =
            session::FindClicks(CaptureSince(rowStart), kSinkRate, pitches, kClickFloor);
        ASSERT_FALSE(clicks.empty()) << "nothing was heard";
        EXPECT_LT(session::FirstClick(clicks, second) - clicks.front().second, 0.6)
            << "the second track's clicks are not among the first heard";
    }
    const HWND playControl = Bar(main, kPlayControlBar);
    const LONGLONG skipAt = fixtures::SinkBytes();
    ClickButton(playControl, kSkipNext);
    EXPECT_TRUE(Until([&] { return PlayingRow(playlist) == 2; }, 20000)) << "Skip Next did not reach the third row";
    ASSERT_TRUE(Until([&] { return SecondsSince(skipAt) > 4.0; }, 20000));
    EXPECT_GE(session::FirstClick(session::FindClicks(CaptureSince(skipAt), kSinkRate, pitches, kClickFloor), third),
              0.0)
        << "the third track was not heard after Skip Next";
    PressF10AndCheckTheStop(playlist);

    // A performance. Perform and "Mix into Next Song Immediately" are sent as their buttons send
    // them: the Performing bar that carries them shows beside a pending stream, which the engine on
    // one device never makes. New, Open and Exit are grey while it runs, and so is the system
    // menu's Close (Alt+F4 leaves the program running); the next track comes in at once.
    BringToFront(main);
    PostMessageW(main, WM_COMMAND, kPerform, 0);
    ASSERT_TRUE(Until([&] { return PlayingRow(playlist) == 0; }, 20000)) << "the performance does not play";
    const HWND mainBar = Bar(main, kMainBar);
    EXPECT_TRUE(Until([&] { return !(ButtonState(mainBar, kNew) & TBSTATE_ENABLED); }, 5000)) << "New";
    EXPECT_TRUE(Until([&] { return !(ButtonState(mainBar, kOpen) & TBSTATE_ENABLED); }, 5000)) << "Open";
    PostMessageW(main, WM_COMMAND, kExit, 0);
    ASSERT_EQ(run.WaitForExit(1500), -1) << "Exit closed the program during a performance";
    PressAltKey(main, VK_F4);
    ASSERT_EQ(run.WaitForExit(1500), -1) << "Alt+F4 closed the program during a performance";
    PressKey(VK_ESCAPE);
    const LONGLONG mixNextAt = fixtures::SinkBytes();
    PostMessageW(main, WM_COMMAND, kMixIntoNextNow, 0);
    ASSERT_TRUE(Until([&] { return SecondsSince(mixNextAt) > 12.0; }, 30000));
    const double heardNext =
        session::FirstClick(session::FindClicks(CaptureSince(mixNextAt), kSinkRate, pitches, kClickFloor), second);
    EXPECT_TRUE(heardNext >= 0.0 && heardNext < 10.0) << "the next track came in at " << heardNext << " s";
    PostMessageW(main, WM_COMMAND, kStopPerformance, 0);
    EXPECT_TRUE(Until([&] { return PlayingRow(playlist) < 0; }, 10000)) << "the performance did not stop";

    // A column moved and one hidden; the sort, the catalog and the saved playlist: all come back.
    const std::vector<std::wstring> defaultColumns = session::HeaderTexts(catalog);
    PostMessageW(main, WM_COMMAND, kHideAlbumColumn, 0);
    ASSERT_TRUE(Until(
        [&] {
            const std::vector<std::wstring> shown = session::HeaderTexts(catalog);
            return std::find(shown.begin(), shown.end(), L"ALBUM") == shown.end();
        },
        5000))
        << "the ALBUM column still shows";
    session::DragHeader(catalog, Centre(session::HeaderItemRect(catalog, L"ARTIST")),
                        POINT{session::HeaderItemRect(catalog, L"TITLE").left + 4,
                              Centre(session::HeaderItemRect(catalog, L"TITLE")).y});
    const std::vector<std::wstring> columns = session::HeaderTexts(catalog);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), L"ARTIST") << "the header drag did not move ARTIST to the front";
    EXPECT_NE(columns, defaultColumns);
    const std::wstring saved = m_files.Folder() + L"\\session.cfp";
    ASSERT_NO_FATAL_FAILURE(SavePlaylistAs(main, run.ProcessId(), saved));
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(run.WaitForExit(kProgramMs), 0);

    ProgramRun again(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const ProgramWindows windowsAgain = WaitForProgramWindows(again);
    const HWND reopened = windowsAgain.frame;
    const HWND catalogAgain = windowsAgain.catalog;
    const HWND playlistAgain = windowsAgain.playlist;
    ASSERT_TRUE(reopened && catalogAgain && playlistAgain);
    EXPECT_EQ(session::HeaderTexts(catalogAgain), columns);
    ASSERT_TRUE(Until([&] { return RowCount(catalogAgain) == 3 && RowCount(playlistAgain) == 3; }, kProgramMs))
        << RowCount(catalogAgain) << " catalog rows, " << RowCount(playlistAgain) << " playlist rows";
    std::vector<int> catalogTempos;
    for (int row = 0; row < 3; ++row)
        catalogTempos.push_back(m_files.TempoOfTitle(CellText(catalogAgain, row, L"TITLE")));
    EXPECT_EQ(catalogTempos, (std::vector<int>{100, 120, 126})) << "the catalog is not sorted by BPM";
    EXPECT_EQ(PlaylistTempos(playlistAgain), (std::vector<int>{120, 126, 100}));
    PostMessageW(reopened, WM_CLOSE, 0, 0);
    EXPECT_EQ(again.WaitForExit(kProgramMs), 0);
}

// Another program drags onto the catalog: a list of files joins it, the catalog's own list of ids
// (which names no file) is refused.
TEST_F(UserSession, AnotherProgramsFileDropJoinsTheCatalogItsIdsDoNot)
{
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const ProgramWindows windows = WaitForProgramWindows(run);
    const HWND main = windows.frame;
    const HWND catalog = windows.catalog;
    ASSERT_TRUE(main && catalog);
    ASSERT_EQ(RowCount(catalog), 0) << "the catalog is not empty at the start";
    RECT area{};
    GetWindowRect(catalog, &area);
    const POINT target = Centre(area);
    const auto dropFromHelper = [&](const std::wstring& what, const std::wstring& paths) {
        return RunProgram(L"\"" + BinFolder() + L"session_drop_helper.exe\" " + what + L" " +
                          std::to_wstring(target.x) + L" " + std::to_wstring(target.y) + paths);
    };

    EXPECT_EQ(dropFromHelper(L"ids", L""), static_cast<int>(DROPEFFECT_NONE)) << "the catalog took its own ids";
    std::wstring paths;
    for (const int bpm : {120, 126})
        paths += L" \"" + m_files.Tracks()[m_files.IndexOfTempo(bpm)].path + L"\"";
    EXPECT_EQ(dropFromHelper(L"files", paths), static_cast<int>(DROPEFFECT_COPY)) << "the catalog refused the files";
    ASSERT_TRUE(Until([&] { return RowCount(catalog) == 2 && VisibleDialogs(run.ProcessId()).empty(); }, kProgramMs))
        << RowCount(catalog) << " rows";
    std::vector<int> listed{m_files.TempoOfTitle(CellText(catalog, 0, L"TITLE")),
                            m_files.TempoOfTitle(CellText(catalog, 1, L"TITLE"))};
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<int>{120, 126})) << "only the dropped files, each once";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

}  // namespace
