// The audio output dialogs over the real engine in this process: the device list is the system's
// own list of the configured interface, switching to wave output in the advanced dialog lists the
// wave-out devices, and the slider's ends and Restore Defaults hand the engine the buffer sizes it
// stores (read back by reg.exe from the stored record).
#include "app/dialogs/output/AdvancedOutputDlg.h"
#include "app/dialogs/output/OutputDialogIds.h"
#include "app/dialogs/output/OutputOpeners.h"
#include "interfaces/IPlayer.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/framedialogs/DialogItems.h"
#include "tests/app/framedialogs/FrameDialogsEngine.h"
#include "tests/app/output/SystemDevices.h"
#include "tests/support/DialogScript.h"
#include "tests/support/Programs.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kMainCaption[] = L"Audio Output Configuration";
constexpr wchar_t kAdvancedCaption[] = L"Advanced Output Configuration";

// Offsets in the engine's stored 64-byte "Output Configuration".
constexpr size_t kStoredKind = 8;
constexpr size_t kStoredBuffer = 20;

// Reads the 64-byte record under the test profile's Settings key and joins the four bytes at
// `offset` little-endian: the bytes 00 37 00 00 at offset 20 give 0x3700, which is 14080. A
// missing or wrongly sized record gives 0xFFFFFFFF, which no expectation uses, so the comparison
// fails without reading past the data.
DWORD StoredField(size_t offset)
{
    const std::vector<BYTE> stored =
        QueryRegistryBinary(std::wstring(kDialogTestProfileKey) + L"\\Settings", L"Output Configuration");
    if (stored.size() != 64)
        return 0xFFFFFFFF;
    return static_cast<DWORD>(stored[offset] | stored[offset + 1] << 8 | stored[offset + 2] << 16 |
                              stored[offset + 3] << 24);
}

// SetUp saves the engine's record before each test and TearDown hands it back, so what the tests
// configure does not carry over into later tests.
class OutputDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.get());
        player = engine.Query<IPlayer>(IID_IPlayer);
        ASSERT_TRUE(player);
        // The record carries its own size, and it is filled in before the engine is asked for the
        // record.
        m_original.size = sizeof(m_original);
        ASSERT_EQ(player->GetOutputConfig(&m_original), S_OK);
    }
    void TearDown() override
    {
        // An assertion that fails before the query leaves `player` empty, and then nothing is
        // restored.
        if (player)
            player->SetOutputConfig(&m_original);
    }
    // The engine's record with the interface and buffer given.
    void Configure(DWORD kind, DWORD buffer)
    {
        // Starting from the saved record keeps every field the test does not name, such as the
        // devices, as it was.
        PLAYER_OUTPUTCONFIG config = m_original;
        config.outputMode = 1;
        config.deviceKind = kind;
        config.bufferBytes = buffer;
        ASSERT_EQ(player->SetOutputConfig(&config), S_OK);
    }
    PLAYER_OUTPUTCONFIG Current()
    {
        PLAYER_OUTPUTCONFIG config{};
        config.size = sizeof(config);
        // The result is not checked, so a failed read returns the zero-filled record with only its
        // size set.
        player->GetOutputConfig(&config);
        return config;
    }

    FrameDialogsEngine engine;
    ComPtr<IPlayer> player;

private:
    PLAYER_OUTPUTCONFIG m_original{};
};

LRESULT SliderPosition(HWND dialog)
{
    return SendDlgItemMessageW(dialog, IDC_OUTPUT_DELAY, TBM_GETPOS, 0, 0);
}

// A key pressed on the slider as the keyboard delivers it to the focused control.
void PressOnSlider(HWND dialog, WORD key)
{
    const HWND slider = GetDlgItem(dialog, IDC_OUTPUT_DELAY);
    SetFocus(slider);
    // The lParam gives a repeat count of 1. For the release, 0xC0000001 also sets the
    // previous-state and transition bits that a key-up carries.
    SendMessageW(slider, WM_KEYDOWN, key, 1);
    SendMessageW(slider, WM_KEYUP, key, 0xC0000001);
}

TEST_F(OutputDialogs, DeviceListIsTheSystemsListOfTheChosenInterface)
{
    // Kind 1 is the interface the advanced dialog shows as DirectSound, so the main list must
    // match the system's DirectSound names, with the first entry selected.
    Configure(1, 88200);
    const std::vector<std::wstring> directSound = DirectSoundDeviceNames();
    const std::vector<std::wstring> waveOut = WaveOutDeviceNames();
    ASSERT_FALSE(directSound.empty()) << "the sound sink gives Wine a DirectSound device";
    ASSERT_FALSE(waveOut.empty()) << "the sound sink gives Wine a wave-out device";
    {
        DialogScript script({
            {kMainCaption,
             [&](HWND d) {
                 EXPECT_EQ(ComboItems(d, IDC_OUTPUT_DEVICE), directSound);
                 EXPECT_EQ(SendDlgItemMessageW(d, IDC_OUTPUT_DEVICE, CB_GETCURSEL, 0, 0), 0);
                 Click(d, IDC_OUTPUT_ADVANCED);
             }},
            {kAdvancedCaption,
             [&](HWND d) {
                 EXPECT_EQ(IsDlgButtonChecked(d, IDC_OUTPUT_DIRECTSOUND), BST_CHECKED);
                 EXPECT_EQ(IsDlgButtonChecked(d, IDC_OUTPUT_WAVE_OUT), BST_UNCHECKED);
                 // The two buttons act as a pair: checking wave output clears DirectSound.
                 Click(d, IDC_OUTPUT_WAVE_OUT);
                 EXPECT_EQ(IsDlgButtonChecked(d, IDC_OUTPUT_DIRECTSOUND), BST_UNCHECKED);
                 Click(d, IDOK);
             }},
            {kMainCaption,
             [&](HWND d) {
                 EXPECT_EQ(ComboItems(d, IDC_OUTPUT_DEVICE), waveOut) << "the list was rebuilt for wave output";
                 Click(d, IDOK);
             },
             100},
        });
        script.AllowSameDialog();
        RunAudioOutputConfiguration(engine.get(), nullptr);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
    }
    // Kind 2 is wave output, and both the engine's record and the stored copy must now name it.
    EXPECT_EQ(Current().deviceKind, 2u);
    EXPECT_EQ(StoredField(kStoredKind), 2u);
}

TEST_F(OutputDialogs, SliderEndsAndRestoreDefaultsGiveTheEnginesBufferSizes)
{
    // The slider runs opposite to the buffer: its position is kLargestOutputBuffer minus the
    // buffer bytes. The right end is therefore the smallest buffer and the left end the largest.
    const struct {
        const char* name;
        std::function<void(HWND)> act;
        DWORD kind;    // handed over
        DWORD stored;  // buffer bytes the engine keeps
    } cases[] = {
        {"far right: the smallest buffer", [](HWND d) { PressOnSlider(d, VK_END); }, 2, 14080},
        {"far left: one second", [](HWND d) { PressOnSlider(d, VK_HOME); }, 2, 176384},
        {"Restore Defaults",
         [](HWND d) {
             PressOnSlider(d, VK_END);
             Click(d, IDC_OUTPUT_RESTORE_DEFAULTS);
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_OUTPUT_DIRECTSOUND), BST_CHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_OUTPUT_WAVE_OUT), BST_UNCHECKED);
             // Restore Defaults undoes the End press and also goes back to DirectSound. That is
             // why this case hands over kind 1.
             EXPECT_EQ(SliderPosition(d), kLargestOutputBuffer - kDefaultOutputBuffer);
         },
         1, 88064},
    };
    for (const auto& c : cases) {
        // Each case starts from wave output with 50176 bytes, so the slider opens at
        // kLargestOutputBuffer - 50176.
        Configure(2, 50176);
        DialogScript script({
            {kMainCaption, [](HWND d) { Click(d, IDC_OUTPUT_ADVANCED); }},
            {kAdvancedCaption,
             [&](HWND d) {
                 EXPECT_EQ(IsDlgButtonChecked(d, IDC_OUTPUT_WAVE_OUT), BST_CHECKED) << c.name;
                 EXPECT_EQ(SendDlgItemMessageW(d, IDC_OUTPUT_DELAY, TBM_GETRANGEMAX, 0, 0), kOutputDelayRange)
                     << c.name;
                 EXPECT_EQ(SliderPosition(d), kLargestOutputBuffer - 50176) << c.name;
                 c.act(d);
                 Click(d, IDOK);
             }},
            {kMainCaption, [](HWND d) { Click(d, IDCANCEL); }, 100},
        });
        script.AllowSameDialog();
        RunAudioOutputConfiguration(engine.get(), nullptr);
        EXPECT_TRUE(script.Done() && !script.TimedOut()) << c.name;
        // The main dialog was cancelled, so these expectations hold only if the advanced dialog's
        // OK alone handed the choice to the engine.
        const PLAYER_OUTPUTCONFIG now = Current();
        EXPECT_EQ(now.deviceKind, c.kind) << c.name;
        EXPECT_EQ(now.bufferBytes, c.stored) << c.name;
        // The stored copy must agree with the engine's record on both the buffer size and the
        // kind.
        EXPECT_EQ(StoredField(kStoredBuffer), c.stored) << c.name;
        EXPECT_EQ(StoredField(kStoredKind), c.kind) << c.name;
    }
}

}  // namespace
