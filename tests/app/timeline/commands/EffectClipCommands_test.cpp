// Effect clips through the view: added from the block's menu without a time range (the plug-in
// chosen by real keys), and an effect clip's Properties: OK commits the page's settings with the
// clip's track, Cancel gives the clip back what it had. Read back from the engine's track copies
// and from the document saved and opened again.
#include "app/dialogs/effects/EffectDialogIds.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/ITrackRange.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/dialogs/effects/EffectPageInput.h"
#include "tests/app/timeline/commands/CommandFixture.h"
#include "tests/app/timeline/commands/CommandReads.h"
#include "tests/app/timeline/commands/EngineState.h"
#include "tests/effects-host/dmo/TestEffect.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace commandtest {
namespace {

constexpr wchar_t kPropertiesCaption[] = L"Effects Plug-in Properties";

// The chain of the track's effect clip `clipId`: its first plug-in's name and test effect gain
// (NaN when the clip, its plug-in or the settings cannot be had).
struct ClipEffect {
    std::wstring name;
    float gain = NAN;
};

ClipEffect ReadClipEffect(ITrackEditItem* track, LONG clipId)
{
    ClipEffect effect;
    ComPtr<IUnknown> clip;
    ComPtr<IEfxManager> chain;
    UniqueBstr name;
    LONG plugInId = -1;
    ComPtr<IUnknown> plugIn;
    ComPtr<ITestEffectSettings> settings;
    if (!track || FAILED(track->GetObjectById(clipId, clip.put())) || !clip ||
        FAILED(clip.query(IID_IEfxManager, chain)) || !chain || FAILED(chain->GetChainPlugIn(0, name.put(), &plugInId)))
        return effect;
    effect.name = name.text();
    TestEffectSettings values{};
    if (SUCCEEDED(chain->GetChainPlugInObject(plugInId, plugIn.put())) && plugIn &&
        SUCCEEDED(plugIn->QueryInterface(IID_ITestEffectSettings, settings.put_void())) &&
        SUCCEEDED(settings->GetSettings(&values)))
        effect.gain = values.gain;
    return effect;
}

// The id of the track's last range: an effect clip added is appended after the segments.
LONG LastRangeId(ITrackEditItem* track)
{
    ComPtr<ITrackRange> range;
    LONG id = -1;
    if (SUCCEEDED(track->GetRange(RangeCount(track) - 1, 0xFFFFFFFF, range.put())) && range)
        range->GetId(&id);
    return id;
}

// The mix time (microseconds) of a track time of the track.
LONGLONG MixTimeOf(ITrackEditItem* track, LONGLONG trackTime)
{
    LONGLONG mixTime = -1;
    track->TrackTimeToMixTime(trackTime, &mixTime);
    return mixTime;
}

// Add Effect Clip from the block's menu with two tracks selected and no time range: one clip of
// the chosen plug-in on each track over the whole of it. A plug-in that cannot be loaded adds
// nothing, and the user is told so once for all the tracks.
TEST_F(CommandTest, EffectClipsWithoutARangeCoverEachSelectedTrack)
{
    struct Row {
        const char* name;
        DWORD flags;
        bool added;
    };
    const Row rows[] = {
        {"the test effect", 0, true},
        {"the test effect refusing its link", kTestEffectRefuseLink, false},
    };
    const int tracks[] = {kBurstRow, kClick126Row};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reopen();
        Select(Pane(kBurstRow));
        Select(Pane(kClick126Row), kSelectCtrl);
        ASSERT_FALSE(view->HasTimeRange());
        EXPECT_TRUE(IsEnabled(ID_TIMELINE_ADD_TRACK_EFFECT_CLIP));
        std::vector<int> before;
        for (int index : tracks)
            before.push_back(RangeCount(EngineTrack(index).get()));
        const int steps = UndoSteps(s_engine.get());
        CTrackBlock* block = Block(kClick126Row);
        CTimelinePane* segment = Pane(kClick126Row);
        const POINT point = FindContextPoint(block->GetRect(), [&](CTimelinePane* menu, CTimelinePane* under) {
            return menu == block && under == segment;
        });
        ASSERT_GE(point.x, 0);
        SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable,
                                row.flags ? std::to_wstring(row.flags).c_str() : nullptr);
        TheDialogTestApp().prompts.clear();
        DialogScript script({TypeTestEffect()});
        OpenMenu(point, 'E');
        SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, nullptr);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
        const std::vector<std::wstring> told =
            row.added ? std::vector<std::wstring>{}
                      : std::vector<std::wstring>{L"Carrowfold was unable to load the specified plug-in"};
        EXPECT_EQ(TheDialogTestApp().prompts, told);
        EXPECT_EQ(view->GetSelection().GetEntryCount(), 2) << "the right-click changed the selection";
        Rebuild();
        for (size_t i = 0; i < std::size(tracks); ++i) {
            SCOPED_TRACE(tracks[i]);
            const ComPtr<ITrackEditItem> track = EngineTrack(tracks[i]);
            ASSERT_EQ(RangeCount(track.get()), before[i] + (row.added ? 1 : 0));
            if (!row.added)
                continue;
            ComPtr<ITrackRange> clip;
            ASSERT_EQ(track->GetRange(before[i], 0xFFFFFFFF, clip.put()), S_OK);
            LONGLONG start = 0;
            LONGLONG end = 0;
            ASSERT_EQ(clip->GetStart(&start), S_OK);
            ASSERT_EQ(clip->GetEnd(&end), S_OK);
            EXPECT_NEAR(static_cast<double>(MixTimeOf(track.get(), start)),
                        static_cast<double>(Block(tracks[i])->GetStartTime()), 1000.0);
            EXPECT_NEAR(static_cast<double>(MixTimeOf(track.get(), end)),
                        static_cast<double>(Block(tracks[i])->GetEndTime()), 1000.0);
            EXPECT_EQ(ReadClipEffect(track.get(), LastRangeId(track.get())).name, kTestEffectName);
        }
        // Each track's clip is an engine call of its own: one undo step each.
        EXPECT_EQ(UndoSteps(s_engine.get()), steps + (row.added ? 2 : 0));
    }
}

// Properties of an effect clip: the gain typed on the test effect's page. OK (Enter) commits it
// with the clip's track, one undo step, and the saved document keeps it; a gain applied, then
// Cancel (Escape), leaves the clip as it was, in the view's copy and in the engine.
TEST_F(CommandTest, EffectClipPropertiesOkCommitsTheClipAndCancelRestoresIt)
{
    struct Row {
        const char* name;
        std::vector<DialogStep> steps;
        float gain;
        int undoSteps;
    };
    const Row rows[] = {
        {"OK",
         {{kPropertiesCaption, [](HWND d) { effectpages::TypeGain(d, L"0.25"); }},
          {kPropertiesCaption, [](HWND) { PressKey(VK_RETURN); }, 300}},
         0.25f,
         1},
        {"Apply, then Cancel",
         {{kPropertiesCaption, [](HWND d) { effectpages::TypeGain(d, L"0.25"); }},
          {kPropertiesCaption, [](HWND d) { ClickControl(GetDlgItem(d, IDC_EFFECT_APPLY)); }, 300},
          {kPropertiesCaption, [](HWND) { PressKey(VK_ESCAPE); }, 300}},
         1.0f,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reopen();
        const LONG clipId = AddEffectClipOverRange(kClick126Row);
        ASSERT_GE(clipId, 0);
        ASSERT_EQ(ReadClipEffect(EngineTrack(kClick126Row).get(), clipId).gain, 1.0f);
        const ComPtr<ITrackEditItem> copy = ComPtr<ITrackEditItem>::copy(Block(kClick126Row)->GetTrack());
        EffectClipPane pane(copy.get(), clipId);
        Select(&pane);
        ASSERT_TRUE(IsEnabled(ID_ITEM_PROPERTIES));
        const int steps = UndoSteps(s_engine.get());
        {
            DialogScript script(row.steps);
            script.AllowSameDialog();
            Press('E', true);
            EXPECT_TRUE(script.Done() && !script.TimedOut());
        }
        EXPECT_EQ(ReadClipEffect(copy.get(), clipId).gain, row.gain) << "the view's copy";
        view->GetSelection().Clear(view->GetTrackList(), &view->GetEffectsStrip());
        Rebuild();
        EXPECT_EQ(ReadClipEffect(EngineTrack(kClick126Row).get(), clipId).gain, row.gain) << "the engine's track";
        EXPECT_EQ(UndoSteps(s_engine.get()), steps + row.undoSteps);
        const std::wstring saved = s_folder->File(L"effect clip.cfp");
        ASSERT_EQ(s_engine->SavePlaylist(UniqueBstr(saved.c_str()).get()), S_OK);
        ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(saved.c_str()).get(), FALSE), S_OK);
        const ComPtr<ITrackEditItem> reopened = EngineTrack(kClick126Row);
        EXPECT_EQ(ReadClipEffect(reopened.get(), LastRangeId(reopened.get())).gain, row.gain) << "the saved document";
        DeleteFileW(saved.c_str());
    }
}

}  // namespace
}  // namespace commandtest
