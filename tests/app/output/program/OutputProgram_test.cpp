// The audio output configuration as a person changes it: Tools, "Audio Output Configuration...",
// the system's DirectSound devices listed; "Advanced...", "Use Wave Output" and the slider pushed
// to its right end by the mouse and the End key, OK by Enter; the list then holds the wave-out
// devices, and after OK the engine's stored record (read by reg.exe) names wave output and the
// smallest buffer. With a mix open, the same choice is what Shift+Space is then heard through.
#include "app/dialogs/output/OutputDialogIds.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/output/SystemDevices.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/Programs.h"
#include "tests/support/Signals.h"
#include "tests/support/SoundSink.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The engine library keeps its settings under a profile of its own.
constexpr wchar_t kEngineSettings[] = L"Software\\Carrowfold Technology\\Carrowfold Engine Express 5\\Settings";
constexpr wchar_t kOutputConfiguration[] = L"Output Configuration";

// The engine's stored output configuration, taken away while the test runs (the engine then
// starts from its default, DirectSound) and put back at its end for later runs of the engine.
class KeptOutputConfiguration {
public:
    KeptOutputConfiguration() : m_before(QueryRegistryBinary(kEngineSettings, kOutputConfiguration))
    {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kEngineSettings, kOutputConfiguration);
    }
    KeptOutputConfiguration(const KeptOutputConfiguration&) = delete;
    KeptOutputConfiguration& operator=(const KeptOutputConfiguration&) = delete;
    ~KeptOutputConfiguration()
    {
        if (m_before.empty())
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kEngineSettings, kOutputConfiguration);
        else
            RegSetKeyValueW(HKEY_CURRENT_USER, kEngineSettings, kOutputConfiguration, REG_BINARY, m_before.data(),
                            static_cast<DWORD>(m_before.size()));
    }

private:
    std::vector<BYTE> m_before;
};

// The combo box's entries, asked across the processes (the system carries the texts over).
std::vector<std::wstring> ComboEntries(HWND combo)
{
    std::vector<std::wstring> entries;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 256)
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

bool WaitForEntries(HWND combo, const std::vector<std::wstring>& expected, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (ComboEntries(combo) != expected) {
        if (GetTickCount() - start > ms)
            return false;
        Sleep(20);
    }
    return true;
}

bool WaitForGone(HWND window, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > ms)
            return false;
        Sleep(20);
    }
    return true;
}

DWORD StoredField(const std::vector<BYTE>& stored, size_t offset)
{
    return static_cast<DWORD>(stored[offset] | stored[offset + 1] << 8 | stored[offset + 2] << 16 |
                              stored[offset + 3] << 24);
}

// Tools, "Audio Output Configuration..." by the keyboard; the dialog, or null.
HWND OpenOutputDialog(const ProgramRun& run, HWND main)
{
    BringToFront(main);
    PressKey(VK_MENU);
    PressKey('T');
    if (!WaitForPopupMenu(run.ProcessId(), 10000))
        return nullptr;
    Sleep(300);
    // The item is the popup's second: down from the first.
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return WaitForDialogTitled(run.ProcessId(), L"Audio Output Configuration", 10000);
}

// "Advanced...", "Use Wave Output" clicked (and the slider clicked and pushed to its right end by
// End when `smallestBuffer`), Enter; false when the advanced dialog did not come and go.
bool ChooseWaveOutput(const ProgramRun& run, HWND dialog, bool smallestBuffer)
{
    ClickControl(GetDlgItem(dialog, IDC_OUTPUT_ADVANCED));
    const HWND advanced = WaitForDialogTitled(run.ProcessId(), L"Advanced Output Configuration", 10000);
    if (!advanced)
        return false;
    const HWND waveButton = GetDlgItem(advanced, IDC_OUTPUT_WAVE_OUT);
    ClickControl(waveButton);
    EXPECT_TRUE(WaitForCheck(waveButton, BST_CHECKED));
    if (smallestBuffer) {
        ClickControl(GetDlgItem(advanced, IDC_OUTPUT_DELAY));
        PressKey(VK_END);
    }
    PressKey(VK_RETURN);
    return WaitForGone(advanced, 10000);
}

TEST(OutputProgram, WaveOutputAndTheSmallestBufferChosenByKeysAndMouse)
{
    DeleteProgramProfile();
    const KeptOutputConfiguration kept;
    const std::vector<std::wstring> directSound = DirectSoundDeviceNames();
    const std::vector<std::wstring> waveOut = WaveOutDeviceNames();
    ASSERT_FALSE(directSound.empty());
    ASSERT_FALSE(waveOut.empty());
    ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe");
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    WaitForNoSplash(run.ProcessId(), kProgramMs);
    const HWND dialog = OpenOutputDialog(run, main);
    ASSERT_NE(dialog, nullptr);
    const HWND devices = GetDlgItem(dialog, IDC_OUTPUT_DEVICE);
    EXPECT_TRUE(WaitForEntries(devices, directSound, 5000));
    ASSERT_TRUE(ChooseWaveOutput(run, dialog, true));
    EXPECT_TRUE(WaitForEntries(devices, waveOut, 5000)) << "the list is rebuilt with the wave-out devices";
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForGone(dialog, 10000));

    const std::vector<BYTE> stored = QueryRegistryBinary(kEngineSettings, kOutputConfiguration);
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(StoredField(stored, 8), 2u) << "wave output";
    EXPECT_EQ(StoredField(stored, 20), 14080u) << "the smallest buffer";

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
    DeleteProgramProfile();
}

// The first frame louder than a tenth of full scale at or after `from`; the frame count when none is.
size_t FirstLoudFrame(const std::vector<int16_t>& stereo, size_t from)
{
    size_t frame = from;
    while (2 * frame + 1 < stereo.size() && std::abs(stereo[2 * frame]) <= 3277 &&
           std::abs(stereo[2 * frame + 1]) <= 3277)
        ++frame;
    return frame;
}

// After wave output is chosen, Shift+Space plays the mix through wave-out: the sink holds our
// 16-bit samples at 44100 Hz, equal within one step to the first track's own samples from the
// second click heard (the start of playback is ramped in) to where the capture ends (the sink may
// drop its tail). DirectSound would have given Wine's 48000 Hz floats.
TEST(OutputProgram, WaveOutputIsWhatTheMixPlaysOn)
{
    DeleteProgramProfile();
    const KeptOutputConfiguration kept;
    const fixtures::TempDir folder{L"output program"};
    const std::wstring document = folder.File(L"clicks.cfp");
    ASSERT_TRUE(mixtest::WriteTwoClickDocument(folder.File(L""), document, 30.0));
    // The catalog keeps each track by the path the document names (the folder's own, then the name).
    const std::vector<std::wstring> files = mixtest::TwoClickDocumentTracks(folder.File(L""));
    ForgetCatalogFiles(files);
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + document + L"\"");
        const HWND main = run.WaitForMainWindow(kProgramMs);
        ASSERT_NE(main, nullptr);
        WaitForNoSplash(run.ProcessId(), kProgramMs);
        const HWND dialog = OpenOutputDialog(run, main);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(ChooseWaveOutput(run, dialog, false));
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitForGone(dialog, 10000));

        PressShiftKey(main, VK_SPACE);
        // Eight seconds of 16-bit stereo at 44100 Hz: past the first track's four-second intro.
        const LONGLONG wanted = 8LL * 44100 * 4;
        const DWORD start = GetTickCount();
        while (fixtures::SinkBytes() < wanted && GetTickCount() - start < kProgramMs)
            Sleep(50);
        run.Kill();
    }
    ForgetCatalogFiles(files);
    DeleteProgramProfile();

    std::ifstream sink(fixtures::SinkPath().c_str(), std::ios::binary);
    std::vector<int16_t> captured;
    int16_t sample = 0;
    while (sink.read(reinterpret_cast<char*>(&sample), sizeof(sample)))
        captured.push_back(sample);
    ASSERT_GE(captured.size(), static_cast<size_t>(8 * 44100 * 2)) << "too little was heard";
    const std::vector<int16_t> track = fixtures::ClickTrack(120.0, 30.0, 44100, 2);
    // The track clicks alike on every beat (22050 frames apart): the capture from its second click
    // heard to its end is compared with the track from its first click.
    const size_t heardClick = FirstLoudFrame(captured, FirstLoudFrame(captured, 0) + 22050 / 2);
    const size_t trackClick = FirstLoudFrame(track, 0);
    ASSERT_LT(heardClick, 2 * 44100u) << "no clicks heard in the first two seconds";
    const size_t frames = captured.size() / 2 - heardClick;
    ASSERT_GT(frames, 6 * 44100u) << "less than six seconds of the mix heard";
    for (size_t frame = 0; frame < frames; ++frame)
        for (size_t channel = 0; channel < 2; ++channel)
            ASSERT_NEAR(captured[2 * (heardClick + frame) + channel], track[2 * (trackClick + frame) + channel], 1)
                << "frame " << frame << " after the second click heard, channel " << channel;
}

}  // namespace
