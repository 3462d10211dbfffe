// The timeline's context menus opened by a real right-click: which pane's menu opens, its states
// read while it is open, what the click selected, and a command chosen in it by key, read back from
// the engine.
#include "app/resource.h"
#include "app/timeline/marker/MarkerTypes.h"
#include "app/timeline/range/SelectionRangePane.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/ITrackMarker.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/timeline/commands/CommandFixture.h"
#include "tests/app/timeline/commands/CommandReads.h"
#include "tests/effects-host/TestEffectIndex.h"

#include <string>

namespace commandtest {
namespace {

using timelinetest::FindItem;

// Looks up the item by id; a missing item is recorded as a test failure and reads as not grayed,
// so an EXPECT_TRUE on it fails twice while an EXPECT_FALSE on it fails only through the "no item"
// message.
bool IsGrayed(const std::vector<MenuItem>& items, UINT id)
{
    const MenuItem* item = FindItem(items, id);
    EXPECT_NE(item, nullptr) << "no item " << id;
    return item && (item->state & MF_GRAYED) != 0;
}

// Same lookup and failure as IsGrayed, but reads MF_CHECKED.
bool IsChecked(const std::vector<MenuItem>& items, UINT id)
{
    const MenuItem* item = FindItem(items, id);
    EXPECT_NE(item, nullptr) << "no item " << id;
    return item && (item->state & MF_CHECKED) != 0;
}

TEST_F(CommandTest, TrackBlockMenuAddsALabelAtTheClickedTime)
{
    CTrackBlock* block = Block(kClick126Row);
    // From the middle of the track on: a marker goes to a track only where it spans the cursor.
    RECT area = block->GetRect();
    // Moves the left edge to the x of the block's mid time, so only the right half of the block is
    // searched for a point.
    area.left = XOf((block->GetStartTime() + block->GetEndTime()) / 2);
    // Over the segment (which the click selects), where no marker answers the right-click.
    const POINT point = FindContextPoint(area, [block](CTimelinePane* pane, CTimelinePane* under) {
        // The menu must belong to this block, and the pane under the point must be a segment.
        return pane == block && under->GetEditFlags() == kSelectSegment;
    });
    // A negative x means no point in the area met the predicate.
    ASSERT_GE(point.x, 0);
    // The count is taken before the menu so the added label shows as exactly one more.
    const int count = MarkerCount(kClick126Row, kMarkerTypeLabel);
    // Opens the menu at the point, reads its items while it is open, then presses 'L' to choose
    // Add Label Marker.
    const std::vector<MenuItem> items = OpenMenu(point, 'L');
    ASSERT_FALSE(items.empty()) << "no menu opened";
    EXPECT_EQ(items.front().id, static_cast<UINT>(ID_EDIT_CUT));
    EXPECT_FALSE(IsGrayed(items, ID_EDIT_COPY)) << "the selected segment is something to copy";
    EXPECT_TRUE(IsGrayed(items, ID_EDIT_PASTE));
    EXPECT_TRUE(IsChecked(items, ID_PLAYLIST_STANDARD_MIXING));
    EXPECT_TRUE(IsChecked(items, ID_PLAYLIST_PRIMARY_TRACK));
    EXPECT_FALSE(IsGrayed(items, ID_TIMELINE_ADD_LABEL_MARKER));
    // The right-click itself selected the segment under it.
    EXPECT_EQ(view->GetSelection().GetKind(), kSelectSegment);
    // The click's time: the content's pixel times the zoom.
    const LONGLONG clicked =
        (point.x - 100 + view->GetScrollX() + view->GetOrigin()) * view->GetZoom().GetMicrosecondsPerPixel();
    // The cursor must sit at the exact click time; for example x 350, scroll 50, origin 0 and
    // 10000 µs per pixel give (350 - 100 + 50) * 10000 = 3,000,000.
    EXPECT_EQ(view->GetEditCursor().GetTime(), clicked);
    Rebuild();
    EXPECT_EQ(MarkerCount(kClick126Row, kMarkerTypeLabel), count + 1);
    // The stored label may differ from the computed click time by up to 1000 µs.
    EXPECT_NEAR(static_cast<double>(FirstMarkerTime(kClick126Row, kMarkerTypeLabel)), static_cast<double>(clicked),
                1000.0);
}

TEST_F(CommandTest, TimeRangeMenuCopiesTheRangeOfTheSelectedTrack)
{
    // Emptying the clipboard first means the paste check at the end can only pass through this
    // test's Copy.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    SelectTrackWithRange(kClick126Row);
    CSelectionRangePane& range = view->GetSelectionRange();
    Paint(0, 0);
    const POINT point = FindContextPoint(Block(kClick126Row)->GetRect(),
                                         [&range](CTimelinePane* p, CTimelinePane*) { return p == &range; });
    ASSERT_GE(point.x, 0) << "the range is nowhere in the row";
    // 'C' chooses Copy from the range's menu.
    const std::vector<MenuItem> items = OpenMenu(point, 'C');
    ASSERT_FALSE(items.empty()) << "no menu opened";
    EXPECT_FALSE(IsGrayed(items, ID_EDIT_CUT));
    EXPECT_FALSE(IsGrayed(items, ID_EDIT_COPY));
    EXPECT_TRUE(IsGrayed(items, ID_EDIT_PASTE));
    EXPECT_FALSE(IsGrayed(items, ID_TIMELINE_REVERSE));
    EXPECT_FALSE(IsGrayed(items, ID_TIMELINE_ADD_EFFECT_CLIP));
    EXPECT_TRUE(view->HasTimeRange()) << "the range's own menu dropped it";
    EXPECT_EQ(view->GetSelection().GetKind(), kSelectTrack);
    // Pasting track objects is possible only because Copy left them on the clipboard.
    EXPECT_EQ(mix->CanPasteTrackObjects(), S_OK) << "Copy put nothing on the clipboard";
}

TEST_F(CommandTest, EnvelopeMarkerMenuDeletesTheMarker)
{
    CTrackBlock* block = Block(kClick126Row);
    const LONGLONG time = (block->GetStartTime() + block->GetEndTime()) / 2;
    CTimelinePane* marker = AddVolumeMarker(kClick126Row, time);
    ASSERT_NE(marker, nullptr) << "the added marker has no pane";
    Paint(0, 0);
    const POINT point = FindContextPoint(Block(kClick126Row)->GetRect(),
                                         [marker](CTimelinePane* p, CTimelinePane*) { return p == marker; });
    ASSERT_GE(point.x, 0) << "the marker is nowhere in the row";
    // The marker count is taken before the delete so the removal shows as one less.
    const int count = MarkerCount(kClick126Row, 0x8000);
    // 'D' chooses Delete, which carries the ID_EDIT_CLEAR id.
    const std::vector<MenuItem> items = OpenMenu(point, 'D');
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, static_cast<UINT>(ID_TIMELINE_EDIT_MARKER));
    EXPECT_EQ(items[1].id, static_cast<UINT>(ID_EDIT_CLEAR));
    EXPECT_FALSE(IsGrayed(items, ID_EDIT_CLEAR));
    Rebuild();
    EXPECT_EQ(MarkerCount(kClick126Row, 0x8000), count - 1);
    // One Undo brings the count back, so the delete was a single undo step.
    Undo();
    EXPECT_EQ(MarkerCount(kClick126Row, 0x8000), count);
}

TEST_F(CommandTest, TempoPointMenuOpensOverThePointAndSelectsIt)
{
    const CRect graph = view->GetTempoGraph().GetRect();
    // Any pane in the graph whose edit flags mark a tempo point is accepted.
    const POINT point = FindContextPoint(
        graph, [](CTimelinePane* pane, CTimelinePane*) { return pane->GetEditFlags() == kSelectTempoPoint; });
    ASSERT_GE(point.x, 0) << "no tempo point in the graph";
    // Escape closes the menu without a command, so only the items and the selection made by the
    // click are checked.
    const std::vector<MenuItem> items = OpenMenu(point, VK_ESCAPE);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, static_cast<UINT>(ID_TEMPO_EDIT));
    EXPECT_TRUE(IsGrayed(items, ID_TEMPO_AUTOMATIC)) << "the analysis' own tempo offered to be restored";
    EXPECT_EQ(view->GetSelection().GetKind(), kSelectTempoPoint);
}

TEST_F(CommandTest, EffectsStripMenuSelectsTheEffectWhichDeleteRemoves)
{
    ComPtr<IEfxManager> chain;
    ASSERT_EQ(s_engine->QueryInterface(IID_IEfxManager, chain.put_void()), S_OK);
    // A negative index means the test effect is not among the engine's plug-ins.
    const int testEffect = TestEffectIndex(*chain.get());
    ASSERT_GE(testEffect, 0) << "the test effect is not registered";
    ASSERT_HRESULT_SUCCEEDED(chain->AddChainPlugIn(testEffect));
    // With effects shown and the tracks rebuilt, the strip gets one cell for the plug-in just
    // added to the chain.
    view->SetShowEffects(true);
    Rebuild();
    view->RebuildTracks(true);
    Paint(0, 0);
    ASSERT_EQ(view->GetEffectsStrip().GetChildCount(), 1);
    const CRect cell = view->GetEffectsStrip().GetChild(0)->GetRect();
    // The point is the centre of the effect's cell.
    const POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    const std::vector<MenuItem> items = OpenMenu(point, VK_ESCAPE);
    view->SetShowEffects(false);
    EXPECT_NE(FindItem(items, ID_EFFECTS_ADD_GLOBAL_PLUGIN), nullptr);
    EXPECT_NE(FindItem(items, ID_EFFECTS_SAVE_PRESET), nullptr);
    ASSERT_EQ(view->GetSelection().GetKind(), kSelectEffect);
    // Delete is offered because the right-click selected the effect.
    EXPECT_TRUE(IsEnabled(ID_EDIT_CLEAR));
    Press(VK_DELETE);
    UniqueBstr name;
    // Reading slot 0 must now fail, because the only plug-in was removed.
    EXPECT_NE(chain->GetChainPlugIn(0, name.put(), nullptr), S_OK) << "the effect is still in the chain";
    EXPECT_EQ(view->GetEffectsStrip().GetChildCount(), 0);
}

// Joins the marker's name label, level and the value read with id 2, separated by bars, for
// example "Intro|-6|0"; the reads' results are not checked, so a failed read leaves that number at
// 0, and a null marker gives "(gone)".
std::wstring MarkerText(ITrackMarker* marker)
{
    if (!marker)
        return L"(gone)";
    UniqueBstr label;
    LONG level = 0;
    LONG tempo = 0;
    marker->GetLabel(kMarkerLabelName, label.put());
    marker->GetValue(kMarkerValueLevel, &level);
    marker->GetValue(2, &tempo);
    return std::wstring(label.text()) + L"|" + std::to_wstring(level) + L"|" + std::to_wstring(tempo);
}

// Rename (193), Edit of an envelope marker (106) and of a tempo point (172) from their menus open
// the editor over the pane; Return commits the typed text as one undo step.
TEST_F(CommandTest, InPlaceEditsFromTheMenusCommitOnReturn)
{
    // Each row gives the selection kind of the pane to right-click, the menu key that opens its
    // editor, and the text typed into it.
    struct Row {
        const char* name;
        int kind;
        WORD key;
        const wchar_t* text;
    };
    const Row rows[] = {
        {"label", kSelectLabelMarker, 'R', L"Drop"},
        {"envelope marker", kSelectEnvelopeMarker, 'E', L"-6"},
        {"tempo point", kSelectTempoPoint, 'E', L"131"},
    };
    CTrackBlock* block = Block(kClick126Row);
    const LONGLONG middle = (block->GetStartTime() + block->GetEndTime()) / 2;
    // A label is added at the block's mid time so there is one to rename.
    ASSERT_EQ(block->GetTrack()->AddMarker(middle, kMarkerTypeLabel), S_OK);
    CommitEdit(block);
    // The volume marker is placed 4,000,000 µs after the label.
    CTimelinePane* added = AddVolumeMarker(kClick126Row, middle + 4000000);
    ASSERT_NE(added, nullptr);
    // The engine lays its own envelope markers anew at each rebuild: the user's marker is edited.
    const LONG addedId = added->GetObjectId();
    Paint(0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RECT area = Block(kClick126Row)->GetRect();
        // Tempo points are searched in the tempo graph, not in the track's row.
        if (row.kind == kSelectTempoPoint)
            area = view->GetTempoGraph().GetRect();
        // For envelope markers, only the user's marker with the remembered id matches; any pane of
        // the right kind is accepted for the other rows.
        const POINT point = FindContextPoint(area, [&row, addedId](CTimelinePane* p, CTimelinePane*) {
            return p->GetEditFlags() == row.kind && (row.kind != kSelectEnvelopeMarker || p->GetObjectId() == addedId);
        });
        ASSERT_GE(point.x, 0) << "no pane to edit";
        // The row's key picks the command that opens the in-place editor.
        OpenMenu(point, row.key);
        LONG trackId = 0;
        LONG objectId = 0;
        // The first selection entry gives the track and object ids used to look the marker up in
        // the engine.
        ASSERT_TRUE(view->GetSelection().GetEntry(0, &trackId, &objectId));
        const std::wstring before = MarkerText(EngineMarker(mix.get(), trackId, objectId).get());
        HWND editor = FindChildById(view->GetSafeHwnd(), IDC_TIMELINE_INPLACE_EDIT);
        ASSERT_NE(editor, nullptr) << "no editor opened";
        // The editor must hold focus so the typed text reaches it.
        EXPECT_EQ(GetFocus(), editor);
        Type(row.text);
        Press(VK_RETURN);
        EXPECT_EQ(FindChildById(view->GetSafeHwnd(), IDC_TIMELINE_INPLACE_EDIT), nullptr) << "the editor stayed open";
        const std::wstring after = MarkerText(EngineMarker(mix.get(), trackId, objectId).get());
        EXPECT_NE(after, before) << "nothing was committed";
        // One Undo restores the text read before the edit, so the commit was a single undo step.
        Undo();
        EXPECT_EQ(MarkerText(EngineMarker(mix.get(), trackId, objectId).get()), before);
    }
}

}  // namespace
}  // namespace commandtest
