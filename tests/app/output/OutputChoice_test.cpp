// What the output dialog's OK hands the engine, over a player stand-in: the chosen entry's device
// with both streams on it and the rest of the record as read; the configured device when the list
// is empty (no entry is selected: the device must not become -1); nothing when the record cannot
// be read or there is no player. The configured device is the one selected when the dialog opens.
#include "app/dialogs/output/OutputDialogIds.h"
#include "app/dialogs/output/OutputOpeners.h"
#include "tests/app/double/PlayerEngineDouble.h"
#include "tests/app/framedialogs/DialogItems.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OutputChoice, OkHandsTheEngineTheChosenDeviceAndKeepsTheRest)
{
    // A webcast configuration, so that OK's output mode 1 shows.
    const PLAYER_OUTPUTCONFIG configured{28, 3, 2, 4, 44032, 2, 5};
    const struct {
        const char* name;
        std::vector<std::wstring> devices;
        HRESULT readResult;
        int shownSelection;  // the entry selected on opening
        int choose;          // the entry chosen before OK; -1 none
        bool stores;
        DWORD storedDevice;
    } cases[] = {
        {"the configured device is selected and kept", {L"One", L"Two", L"Three"}, S_OK, 2, -1, true, 2},
        {"another device chosen", {L"One", L"Two", L"Three"}, S_OK, 2, 0, true, 0},
        {"the configured device is gone: the first entry", {L"One", L"Two"}, S_OK, 0, 1, true, 1},
        {"an empty list keeps the configured device", {}, S_OK, CB_ERR, -1, true, 2},
        {"an unreadable record stores nothing", {L"One"}, E_FAIL, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        PlayerEngineDouble engine;
        engine.player.outputConfig = configured;
        engine.player.devices = c.devices;
        engine.player.configResult = c.readResult;
        {
            DialogScript script(
                {{L"Audio Output Configuration", [&](HWND d) {
                      EXPECT_EQ(ComboItems(d, IDC_OUTPUT_DEVICE), c.devices) << c.name;
                      EXPECT_EQ(SendDlgItemMessageW(d, IDC_OUTPUT_DEVICE, CB_GETCURSEL, 0, 0), c.shownSelection)
                          << c.name;
                      if (c.choose >= 0)
                          SendDlgItemMessageW(d, IDC_OUTPUT_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(c.choose), 0);
                      Click(d, IDOK);
                  }}});
            RunAudioOutputConfiguration(&engine, nullptr);
            EXPECT_TRUE(script.Done() && !script.TimedOut()) << c.name;
        }
        ASSERT_EQ(engine.player.storedConfigs.size(), c.stores ? 1u : 0u) << c.name;
        if (c.stores) {
            const PLAYER_OUTPUTCONFIG& stored = engine.player.storedConfigs[0];
            EXPECT_EQ(stored.size, 28u) << c.name;
            EXPECT_EQ(stored.outputMode, 1u) << c.name;
            EXPECT_EQ(stored.deviceKind, configured.deviceKind) << c.name;
            EXPECT_EQ(stored.webcastFormat, configured.webcastFormat) << c.name;
            EXPECT_EQ(stored.bufferBytes, configured.bufferBytes) << c.name;
            EXPECT_EQ(stored.mainDevice, c.storedDevice) << c.name;
            EXPECT_EQ(stored.previewDevice, configured.previewDevice) << c.name;
        }
        EXPECT_EQ(engine.refs, 1) << c.name << ": every reference the dialog took was given back";
        EXPECT_EQ(engine.player.refs, 1) << c.name;
    }
}

TEST(OutputChoice, WithoutAPlayerBothDialogsCloseAndStoreNothing)
{
    DialogScript script({
        {L"Audio Output Configuration",
         [](HWND d) {
             EXPECT_EQ(SendDlgItemMessageW(d, IDC_OUTPUT_DEVICE, CB_GETCOUNT, 0, 0), 0);
             Click(d, IDC_OUTPUT_ADVANCED);
         }},
        {L"Advanced Output Configuration", [](HWND d) { Click(d, IDOK); }},
        {L"Audio Output Configuration", [](HWND d) { Click(d, IDOK); }, 100},
    });
    script.AllowSameDialog();
    RunAudioOutputConfiguration(nullptr, nullptr);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
}

}  // namespace
