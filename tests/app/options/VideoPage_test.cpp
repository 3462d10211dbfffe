// The "Video" page and its advanced dialog over a video player stand-in of the test's own (the
// engine object answers IHostMedia from the video montage library): the sixth tab, the monitors
// listed with the stored one selected, the renderer flags both ways, and an empty monitor list
// that keeps the stored monitor.
#include "app/dialogs/options/OptionsIds.h"
#include "tests/app/options/OptionsSheetHelpers.h"
#include "tests/app/options/VideoPlayerOnly.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Value name under the test Settings key where OK stores the chosen monitor's number.
constexpr wchar_t kMonitorValue[] = L"Video Full Screen Monitor";

std::vector<std::wstring> MonitorsShown(HWND page)
{
    std::vector<std::wstring> names;
    const LRESULT count = SendDlgItemMessageW(page, IDC_VIDEO_MONITOR, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no length, so an entry must fit these 128 characters.
        wchar_t text[128] = L"";
        SendDlgItemMessageW(page, IDC_VIDEO_MONITOR, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
    }
    return names;
}

std::wstring SelectedMonitor(HWND page)
{
    const LRESULT selected = SendDlgItemMessageW(page, IDC_VIDEO_MONITOR, CB_GETCURSEL, 0, 0);
    // With no selection the combo gives CB_ERR (-1), reported as "(none)" so a failed comparison
    // prints a readable value.
    if (selected < 0)
        return L"(none)";
    wchar_t text[128] = L"";
    SendDlgItemMessageW(page, IDC_VIDEO_MONITOR, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

TEST(OptionsVideoPage, MonitorsListedAndTheChoiceStored)
{
    VideoPlayerOnly player;
    // The page shows the names; the numbers 4, 7 and 9 are what the cases expect to be written.
    player.monitors = {{L"Screen One", 4}, {L"Screen Two", 7}, {L"Screen Three", 9}};
    // Traced: with nothing stored the first entry, Screen One, is selected and OK writes its 4.
    // With 7 stored, Screen Two is selected, and choosing entry 2 writes Screen Three's 9. The
    // stored 5 matches no entry, so the first is selected and 4 is written.
    const struct {
        const char* name;
        std::optional<DWORD> stored;
        std::wstring selected;
        int choose;  // the entry chosen before OK, -1 for none
        DWORD written;
    } cases[] = {
        {"nothing stored", std::nullopt, L"Screen One", -1, 4},
        {"the second stored", 7, L"Screen Two", 2, 9},
        {"an unknown number", 5, L"Screen One", -1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry keeps values between cases and runs, so each case sets or clears the stored
        // monitor first.
        if (c.stored)
            WriteTestSettingsDword(kMonitorValue, *c.stored);
        else
            DeleteTestSetting(kMonitorValue);
        std::vector<std::wstring> tabs;
        std::vector<std::wstring> shown;
        std::wstring selected;
        RunOptionsSheet(&player, {OnSheet([&](HWND sheet) {
            tabs = TabCaptions(sheet);
            // Index 4 is the fifth tab, Video, among the six captions checked below.
            const HWND page = ShowPage(sheet, 4);
            shown = MonitorsShown(page);
            selected = SelectedMonitor(page);
            if (c.choose >= 0)
                SendDlgItemMessageW(page, IDC_VIDEO_MONITOR, CB_SETCURSEL, static_cast<WPARAM>(c.choose), 0);
            // OK writes the selected monitor's number even when nothing was chosen, as the first
            // and third cases expect.
            Click(sheet, IDOK);
        })});
        EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Plot Files", L"Music Files", L"Catalog", L"Play Info", L"Video",
                                                   L"Playlist"}));
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"Screen One", L"Screen Two", L"Screen Three"}));
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(TestSettingsDword(kMonitorValue), c.written);
    }
    // One reference is the object's own from construction; a count above it means a page kept the
    // player.
    EXPECT_EQ(player.References(), 1u) << "every reference the pages took was released";
}

TEST(OptionsVideoPage, NoMonitorsDisablesTheListAndKeepsTheStoredOne)
{
    // No monitors, so GetMonitor returns S_FALSE from index 0 on and the page's list stays empty.
    VideoPlayerOnly player;
    WriteTestSettingsDword(kMonitorValue, 3);
    bool enabled = true;
    RunOptionsSheet(&player, {OnSheet([&](HWND sheet) {
        enabled = Enabled(ShowPage(sheet, 4), IDC_VIDEO_MONITOR);
        Click(sheet, IDOK);
    })});
    EXPECT_FALSE(enabled);
    // The stored 3 matches no monitor, yet OK leaves it in place rather than overwriting it.
    EXPECT_EQ(TestSettingsDword(kMonitorValue), 3u);
}

// The advanced dialog starts from the player's flags ("Use VMR9" when it tells none) and OK hands
// the checked renderer back; Cancel hands nothing.
TEST(OptionsVideoPage, AdvancedRendererFlags)
{
    // Traced: in "VMR7 to VMR9" the player reports 2, the dialog shows VMR7 checked, and a VMR9
    // click then OK hands back 1 once. "no flags told" makes GetRendererFlags fail, the dialog
    // shows VMR9, and OK alone hands back 1. Cancel leaves flagsSet empty.
    const struct {
        const char* name;
        bool known;
        DWORD flags;
        bool vmr9, vmr7;
        int chosen;  // 0: Cancel
        std::vector<DWORD> set;
    } cases[] = {
        {"VMR7 to VMR9", true, 2, false, true, IDC_VIDEO_VMR9, {1}},
        {"VMR9 to VMR7", true, 1, true, false, IDC_VIDEO_VMR7, {2}},
        {"no flags told", false, 0, true, false, IDOK, {1}},
        {"cancelled", true, 1, true, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player per case, so flagsSet holds only this case's calls.
        VideoPlayerOnly player;
        player.monitors = {{L"Screen One", 1}};
        player.flagsKnown = c.known;
        player.flags = c.flags;
        bool vmr9 = false;
        bool vmr7 = false;
        // Three steps: the sheet opens the advanced dialog, the dialog is read and closed, then
        // the sheet is cancelled.
        RunOptionsSheet(&player, {OnSheet([](HWND sheet) {
                                      const HWND page = ShowPage(sheet, 4);
                                      // Posted, so this step returns before the advanced dialog's
                                      // modal loop starts and the script can find that dialog
                                      // next.
                                      PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_VIDEO_ADVANCED, BN_CLICKED),
                                                   reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_VIDEO_ADVANCED)));
                                  }),
                                  {L"Advanced Video Options",
                                   [&](HWND d) {
                                       vmr9 = Checked(d, IDC_VIDEO_VMR9);
                                       vmr7 = Checked(d, IDC_VIDEO_VMR7);
                                       // A radio is clicked only when the case changes the
                                       // renderer; IDOK as the choice just confirms the starting
                                       // state.
                                       if (c.chosen && c.chosen != IDOK)
                                           Click(d, c.chosen);
                                       Click(d, c.chosen ? IDOK : IDCANCEL);
                                   },
                                   100},
                                  OnSheet([](HWND sheet) { Click(sheet, IDCANCEL); })});
        EXPECT_EQ(vmr9, c.vmr9);
        EXPECT_EQ(vmr7, c.vmr7);
        EXPECT_EQ(player.flagsSet, c.set);
    }
}

}  // namespace
