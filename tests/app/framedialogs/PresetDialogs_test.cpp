// The effect preset dialogs as the frame runs them, over the real engine's presets in this process:
// a name the engine refuses is said and asked again, renaming the entry of no effects is refused
// and changes nothing, and rename, default and delete reach the engine.
#include "app/document/BstrResult.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/presets/PresetOpeners.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxPresetMgr.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/framedialogs/FrameDialogsEngine.h"
#include "tests/app/framedialogs/DialogItems.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Names are read by index until GetPresetName stops returning S_OK; the engine's entry 0 is
// included.
std::vector<std::wstring> PresetNames(IEfxPresetMgr* presets)
{
    std::vector<std::wstring> names;
    for (int i = 0;; ++i) {
        BstrResult name;
        if (presets->GetPresetName(i, name.put()) != S_OK)
            break;
        names.push_back(name.text());
    }
    return names;
}

// The engine's names as the list shows them.
std::vector<std::wstring> Shown(std::vector<std::wstring> names)
{
    // The list shows entry 0 as "No Effects", whatever the engine calls it.
    if (!names.empty())
        names[0] = L"No Effects";
    return names;
}

DialogStep TypeName(const wchar_t* caption, std::wstring expectedShown, std::wstring typed)
{
    return {caption,
            [=](HWND d) {
                // After a refused name the dialog opens again holding what was typed, so each step
                // checks the text left by the step before.
                EXPECT_EQ(ItemText(d, IDC_PRESET_NAME), expectedShown);
                SetDlgItemTextW(d, IDC_PRESET_NAME, typed.c_str());
                Click(d, IDOK);
            },
            100};
}

std::wstring Default(IEfxPresetMgr* presets)
{
    BstrResult name;
    presets->GetDefaultPreset(name.put());
    return name.text();
}

TEST(PresetDialogs, RefusedNamesAndStepsAreSaidAndChangeNothing)
{
    FrameDialogsEngine engine;
    ASSERT_TRUE(engine.get());
    const ComPtr<IEfxPresetMgr> presets = engine.Query<IEfxPresetMgr>(IID_IEfxPresetMgr);
    ASSERT_TRUE(presets);
    // The default is kept here and set back at the end, because the test changes the engine's own
    // default.
    const std::wstring keptDefault = Default(presets.get());
    const std::vector<std::wstring> original = PresetNames(presets.get());
    // The tick count makes the preset name differ from run to run.
    const std::wstring name = L"Dialog Test " + std::to_wstring(GetTickCount());
    const std::wstring renamed = name + L" Renamed";

    // Saving: an empty name and one that is no plain file name are asked again.
    TheDialogTestApp().prompts.clear();
    {
        // An empty name and "bad:name" are each refused with a prompt; the third try saves the
        // name.
        DialogScript script({TypeName(L"Save Effects Preset", L"", L""),
                             TypeName(L"Save Effects Preset", L"", L"bad:name"),
                             TypeName(L"Save Effects Preset", L"bad:name", name)});
        RunSaveEffectsPreset(engine.get(), nullptr);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
    }
    EXPECT_EQ(TheDialogTestApp().prompts,
              (std::vector<std::wstring>{L"Please enter a name for the preset.",
                                         L"\"bad:name\" cannot be a preset's name: use a plain file name, without "
                                         L"\\ / : * ? \" < > or |."}));
    // The new preset is expected at the end of the list, so its index is the last one.
    std::vector<std::wstring> saved = original;
    saved.push_back(name);
    ASSERT_EQ(PresetNames(presets.get()), saved) << "the refused name was not saved";
    const int index = static_cast<int>(saved.size()) - 1;

    // Managing: entry 0 cannot be renamed; the new preset becomes the default, is renamed (after a
    // refused name) and deleted.
    TheDialogTestApp().prompts.clear();
    std::vector<std::wstring> afterRename = saved;
    afterRename[static_cast<size_t>(index)] = renamed;
    {
        DialogScript script({
            {L"Effects Presets",
             [&](HWND d) {
                 EXPECT_EQ(ListBoxItems(d, IDC_PRESET_LIST), Shown(saved));
                 // Entry 0 is selected; renaming it opens the rename dialog, but the typed
                 // "Anything" is refused.
                 SendDlgItemMessageW(d, IDC_PRESET_LIST, LB_SETCURSEL, 0, 0);
                 Click(d, IDC_PRESET_RENAME);
             }},
            TypeName(L"Rename Effects Preset", L"", L"Anything"),
            {L"Effects Presets",
             [&](HWND d) {
                 EXPECT_EQ(ListBoxItems(d, IDC_PRESET_LIST), Shown(saved)) << "the refused rename changed nothing";
                 SendDlgItemMessageW(d, IDC_PRESET_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
                 // The default label updates at once, before the dialog closes.
                 Click(d, IDC_PRESET_SET_DEFAULT);
                 EXPECT_EQ(ItemText(d, IDC_PRESET_DEFAULT), L"Default preset: " + name);
                 Click(d, IDC_PRESET_RENAME);
             },
             100},
            TypeName(L"Rename Effects Preset", name, L"bad/name"),
            TypeName(L"Rename Effects Preset", L"bad/name", renamed),
            {L"Effects Presets",
             [&](HWND d) {
                 EXPECT_EQ(ListBoxItems(d, IDC_PRESET_LIST), Shown(afterRename));
                 EXPECT_EQ(ItemText(d, IDC_PRESET_DEFAULT), L"Default preset: " + renamed)
                     << "the default follows the rename";
                 // The selection stays on the renamed entry, so the delete below acts on it.
                 EXPECT_EQ(SendDlgItemMessageW(d, IDC_PRESET_LIST, LB_GETCURSEL, 0, 0), index);
                 Click(d, IDC_PRESET_DELETE);
                 // After the delete the list matches the one before the save.
                 EXPECT_EQ(ListBoxItems(d, IDC_PRESET_LIST), Shown(original));
                 Click(d, IDCANCEL);
             },
             100},
        });
        RunEffectPresets(engine.get(), nullptr);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
    }
    EXPECT_EQ(TheDialogTestApp().prompts,
              (std::vector<std::wstring>{L"The preset \"No Effects\" cannot be renamed.",
                                         L"\"bad/name\" cannot be a preset's name: use a plain file name, without "
                                         L"\\ / : * ? \" < > or |.",
                                         L"Delete the effects preset \"" + renamed + L"\"?"}));
    EXPECT_EQ(PresetNames(presets.get()), original);
    // Deleting the default leaves the engine's default different from the deleted name.
    EXPECT_NE(Default(presets.get()), renamed) << "deleting the default preset clears the setting";
    UniqueBstr kept(keptDefault.c_str());
    // The default read at the start is set back.
    presets->SetDefaultPreset(kept.get());
}

}  // namespace
