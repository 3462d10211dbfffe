// The playlist in the real program with the real engine, driven by real input: music files pasted
// from the clipboard into the clicked playlist with Ctrl+V, a double-click on a row plays its track
// (the playing row shows image 8), a row's "Properties..." chosen from its context menu by keys
// opens Track Properties; the list read from outside the program.
#include "app/dialogs/DialogIds.h"
#include "app/resource.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/DragInput.h"
#include "tests/support/Signals.h"
#include "tests/support/SoundSink.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kPlayingImage = 8;

// A screen point on a row's label.
POINT RowPoint(HWND list, int row)
{
    const RECT label = session::RowRect(list, row, LVIR_LABEL);
    return {label.left + 10, (label.top + label.bottom) / 2};
}

void DoubleClickRow(HWND list, int row)
{
    const POINT point = RowPoint(list, row);
    fixtures::SendMouse(0, point.x, point.y);
    for (int i = 0; i < 2; ++i) {
        fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, point.x, point.y);
    }
}

// Wine's mixer format, in which DirectSound (the program's default output) reaches the sink.
constexpr unsigned kSinkRate = 48000;
constexpr LONGLONG kSinkFrameBytes = 2 * sizeof(float);

// The sink's frames from byte `from` on (32-bit float stereo), as mono peaks.
std::vector<float> SinkPeaksSince(LONGLONG from)
{
    std::vector<float> peaks;
    HANDLE file = CreateFileW(fixtures::SinkPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return peaks;
    LARGE_INTEGER at{};
    at.QuadPart = from - from % kSinkFrameBytes;
    std::vector<float> frames(kSinkRate * 2);
    DWORD read = 0;
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
        while (ReadFile(file, frames.data(), static_cast<DWORD>(frames.size() * sizeof(float)), &read, nullptr) &&
               read >= kSinkFrameBytes) {
            for (size_t i = 0; i + 1 < read / sizeof(float); i += 2)
                peaks.push_back(std::max(std::abs(frames[i]), std::abs(frames[i + 1])));
        }
    }
    CloseHandle(file);
    return peaks;
}

// The beats heard in the sink's peaks: the frames at which a click starts, after at least 100 ms
// of silence.
std::vector<size_t> ClickStarts(const std::vector<float>& peaks)
{
    constexpr float kLoud = 0.05f;
    std::vector<size_t> starts;
    size_t quiet = kSinkRate;
    for (size_t i = 0; i < peaks.size(); ++i) {
        if (peaks[i] > kLoud && quiet >= kSinkRate / 10)
            starts.push_back(i);
        quiet = peaks[i] > kLoud ? 0 : quiet + 1;
    }
    return starts;
}

class PlaylistProgram : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        ASSERT_TRUE(mixtest::WriteTwoClickDocument(m_folder.File(L""), m_folder.File(L"unused.cfp"), 30.0));
        m_files = {m_folder.File(L"click120.wav"), m_folder.File(L"click126.wav")};
        // Files of the same sound from another test would bring their analysis along.
        ForgetCatalogFiles(m_files);
    }
    void TearDown() override
    {
        ForgetCatalogFiles(m_files);
        DeleteProgramProfile();
    }

    // The program started and the files (the two click files by default) pasted into its clicked
    // playlist by Ctrl+V: the playlist's list, or null (the failure reported).
    HWND PasteFiles(ProgramRun& run) { return PasteFiles(run, m_files); }
    HWND PasteFiles(ProgramRun& run, const std::vector<std::wstring>& files)
    {
        EXPECT_TRUE(run.Started());
        const HWND main = run.Started() ? run.WaitForMainWindow(kProgramMs) : nullptr;
        m_main = main;
        const HWND list = main ? FindChildById(main, IDC_PLAYLIST_LIST) : nullptr;
        if (!list || !session::PutFilesOnClipboard(files)) {
            ADD_FAILURE() << "no playlist, or the clipboard refused the files";
            return nullptr;
        }
        BringToFront(main);
        ClickControl(list);
        PressCtrlKey(main, 'V');
        const auto count = static_cast<LRESULT>(files.size());
        if (!WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == count; }, kProgramMs)) {
            ADD_FAILURE() << "the pasted files did not arrive";
            return nullptr;
        }
        return list;
    }

    fixtures::TempDir m_folder{L"playlist program"};
    std::vector<std::wstring> m_files;
    HWND m_main = nullptr;
};

TEST_F(PlaylistProgram, PastedFilesArriveAndADoubleClickPlaysATrack)
{
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND list = PasteFiles(run);
    ASSERT_NE(list, nullptr);
    const HWND main = m_main;

    // The tracks play once the analysis has laid them out.
    EXPECT_TRUE(WaitUntil([&] { return StatusText(main) == L"BPM Calculation and Plot Creation is complete"; }, 120000))
        << testing::PrintToString(StatusText(main));
    const LONGLONG before = fixtures::SinkBytes();
    DoubleClickRow(list, 1);
    EXPECT_TRUE(WaitUntil([&] { return session::RowImage(list, 1) == kPlayingImage; }, 20000))
        << "the double-clicked row does not show that it plays: " << session::RowImage(list, 1);
    // What is heard: the clicks of the mix at its beat (the two tracks, 120 and 126 BPM, beat on
    // beat where they meet), one beat apart. The median of six spacings: silence the loaded sound
    // system may put into the capture lengthens one or two of them, not the beat.
    std::vector<size_t> starts;
    EXPECT_TRUE(WaitUntil(
        [&] {
            starts = ClickStarts(SinkPeaksSince(before));
            return starts.size() >= 7;
        },
        20000))
        << "the sink heard " << starts.size() << " clicks";
    ASSERT_GE(starts.size(), 7u);
    std::vector<double> beats;
    for (size_t i = 1; i < 7; ++i)
        beats.push_back(static_cast<double>(starts[i] - starts[i - 1]) / kSinkRate);
    std::sort(beats.begin(), beats.end());
    const double beat = (beats[2] + beats[3]) / 2;
    // Nearer the clicked track's 126 BPM than the first track's 120: the row double-clicked is the
    // one that plays.
    EXPECT_GT(beat, 60.0 / 129) << "the clicks came " << beat << " s apart";
    EXPECT_LT(beat, 60.0 / 123) << "the clicks came " << beat << " s apart, not the clicked track's beat";
    run.Kill();
}

// The first row clicked and its context menu opened by a right click; "Properties..." reached from the
// menu's end by Up (past "Look Up Beat Maps", "Cue Track", "Insert Pause After Track", "Apply
// Catalog Settings", "Restore Saved Track Settings" and a separator) and chosen by Enter: once the
// analysis allows it, the dialog opens titled with the row's song, and Escape closes it.
TEST_F(PlaylistProgram, ContextMenuPropertiesOpensTrackProperties)
{
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND list = PasteFiles(run);
    ASSERT_NE(list, nullptr);
    const HWND main = m_main;
    ASSERT_TRUE(WaitUntil([&] { return StatusText(main) == L"BPM Calculation and Plot Creation is complete"; }, 120000))
        << testing::PrintToString(StatusText(main));
    // The status tells of the analysis before the mix has applied its results to the tracks, and
    // Properties is offered only for a track that has them: the row shows them as its tempo.
    ASSERT_TRUE(WaitUntil([&] { return !session::CellText(list, 0, L"BPM").empty(); }, kProgramMs))
        << "the first row shows no tempo";

    const POINT point = RowPoint(list, 0);
    fixtures::SendMouse(0, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, point.x, point.y);
    ASSERT_TRUE(WaitForPopupMenu(run.ProcessId(), 10000)) << "no context menu";
    for (int i = 0; i < 6; ++i)
        PressKey(VK_UP);
    PressKey(VK_RETURN);
    const HWND dialog = WaitForDialogTitled(run.ProcessId(), L"Track Properties", 10000);
    ASSERT_NE(dialog, nullptr) << "no Track Properties";
    const POINT off = CentreOffset(dialog, main);
    EXPECT_LE(std::abs(off.x), kCentredWithin) << "Track Properties is not centred on the frame";
    EXPECT_LE(std::abs(off.y), kCentredWithin) << "Track Properties is not centred on the frame";
    wchar_t title[128] = L"";
    GetWindowTextW(GetDlgItem(dialog, IDC_TRACK_TITLE), title, 128);
    EXPECT_STREQ(title, L"\"click120\" by unknown");
    BringToFront(dialog);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }, 10000)) << "Escape did not close it";
    run.Kill();
}

// F10, the Stop command's key, pressed by real input while a continuous sound plays from the
// playlist, with the program's windows left to no window manager (the tests' default) and to one
// (as a person runs it): the sink falls silent within 200 ms of the key and the playing row gives
// up its picture.
class F10Stops : public PlaylistProgram, public testing::WithParamInterface<ProgramWindows> {};

TEST_P(F10Stops, TheSinkFallsSilentWithin200Ms)
{
    constexpr float kSilence = 0.01f;
    const std::wstring music = m_folder.File(L"steady music.wav");
    ASSERT_TRUE(fixtures::WriteWav16(music, fixtures::MusicLike(40.0, 44100, 2), 44100, 2));
    m_files.push_back(music);
    ForgetCatalogFiles(m_files);
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
    const HWND list = PasteFiles(run, {music});
    ASSERT_NE(list, nullptr);
    const HWND main = m_main;
    ASSERT_TRUE(WaitUntil([&] { return StatusText(main) == L"BPM Calculation and Plot Creation is complete"; }, 120000))
        << testing::PrintToString(StatusText(main));
    DoubleClickRow(list, 0);
    ASSERT_TRUE(WaitUntil([&] { return session::RowImage(list, 0) == kPlayingImage; }, 20000))
        << "the row does not play";
    // A full second of steady sound in the sink: the music plays.
    const LONGLONG playing = fixtures::SinkBytes();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<float> peaks = SinkPeaksSince(playing);
            return peaks.size() > kSinkRate &&
                   std::count_if(peaks.end() - kSinkRate / 10, peaks.end(), [&](float p) { return p > kSilence; }) > 0;
        },
        20000))
        << "no sound in the sink";

    BringToFront(main);
    const LONGLONG pressed = fixtures::SinkBytes();
    PressKey(VK_F10);
    EXPECT_TRUE(WaitUntil([&] { return session::RowImage(list, 0) != kPlayingImage; }, 5000))
        << "F10 did not stop the mix";
    Sleep(1500);
    const std::vector<float> after = SinkPeaksSince(pressed);
    size_t lastSound = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] > kSilence)
            lastSound = i;
    EXPECT_LT(static_cast<double>(lastSound) / kSinkRate, 0.2)
        << "sound went on " << lastSound * 1000 / kSinkRate << " ms after F10 (" << after.size() << " frames read)";
    run.Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, F10Stops, testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

}  // namespace
