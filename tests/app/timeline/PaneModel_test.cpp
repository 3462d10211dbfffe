// The pane base's defaults, the effects strip's container (cell layout, drop slots, preferred
// width, hit tests, marks, drawing) and its frame, and the strip's context menu with the
// engine's presets.
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/panes/FramedPane.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxPresetMgr.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/TestPanes.h"
#include "tests/app/timeline/TimelineFixture.h"

namespace timelinetest {
namespace {

// A bare pane has an empty rect until SetRect. It claims no hit, names no action, and shows the
// arrow cursor. It has no owner, so its track id is -1, and it accepts no drag or text edit;
// subclasses start from these defaults.
TEST(TimelinePane, DefaultsDoNothingAndClaimNothing)
{
    CTimelinePane pane;
    EXPECT_TRUE(pane.GetRect().IsRectEmpty());
    EXPECT_FALSE(pane.IsSelected());
    pane.SetRect(1, 2, 30, 40);
    EXPECT_EQ(Edges(pane.GetRect()), Edges(CRect(1, 2, 30, 40)));
    CTimelinePane* hit = &pane;
    EXPECT_FALSE(pane.HitTest(5, 5, &hit));
    EXPECT_FALSE(pane.HitTestHover(5, 5, &hit));
    CString text;
    EXPECT_FALSE(pane.GetActionName(text));
    EXPECT_EQ(pane.GetKind(), kCursorArrow);
    EXPECT_EQ(pane.OnMouseDown(MK_LBUTTON, 5, 5), 0);
    ComPtr<ITrackEditItem> owner;
    EXPECT_FALSE(pane.QueryOwner(owner.put()));
    EXPECT_EQ(pane.GetOwnerTrackId(), -1);
    EXPECT_FALSE(pane.OnContextMenu(0, 0, 0, 0, nullptr, 0));
    EXPECT_EQ(pane.GetEditFlags(), 0);
    EXPECT_EQ(pane.GetObjectId(), 0);
    EXPECT_EQ(pane.DragTo(3, 3), 0);
    RECT rect{};
    EXPECT_FALSE(pane.GetEditRect(&rect));
    EXPECT_FALSE(pane.GetEditText(text));
    EXPECT_FALSE(pane.SetEditText(L"x"));
}

// Children are packed from the right edge, with the last added child rightmost. Each is 13 pixels
// wide at a pitch of 16, and they are inset 4 pixels from the right and bottom and 24 from the
// top.
TEST(PaneContainer, CellsPackAgainstTheRightEdgeWithDropSlots)
{
    CPaneContainer strip;
    for (LONG id : {11, 12, 13})
        strip.AddChild(std::make_unique<CTestPane>("effect", nullptr, RECT{}, kSelectEffect, id));
    strip.SetRect(500, 0, 600, 300);
    // The last child nearest the right edge, 13 pixels wide at a pitch of 16, below the band.
    EXPECT_EQ(Edges(strip.GetChild(2)->GetRect()), Edges(CRect(583, 24, 596, 296)));
    EXPECT_EQ(Edges(strip.GetChild(1)->GetRect()), Edges(CRect(567, 24, 580, 296)));
    EXPECT_EQ(Edges(strip.GetChild(0)->GetRect()), Edges(CRect(551, 24, 564, 296)));
    // Slots are 2 pixels wide and listed right to left. Each carries the id of the child just to
    // its right, and -1 marks the slot right of the last child.
    const std::vector<std::pair<CRect, LONG>> slots = {{CRect(597, 24, 599, 296), -1},
                                                       {CRect(580, 24, 582, 296), 13},
                                                       {CRect(564, 24, 566, 296), 12},
                                                       {CRect(548, 24, 550, 296), 11}};
    ASSERT_EQ(strip.GetDropSlots().size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(Edges(strip.GetDropSlots()[i].rect), Edges(slots[i].first)) << i;
        EXPECT_EQ(strip.GetDropSlots()[i].value, slots[i].second) << i;
    }
    // Laid out again: the slots are made anew, not added.
    strip.SetRect(500, 0, 600, 300);
    EXPECT_EQ(strip.GetDropSlots().size(), slots.size());
    // With no children there are no slots at all, not even the -1 slot.
    strip.RemoveAllChildren();
    strip.SetRect(500, 0, 600, 300);
    EXPECT_TRUE(strip.GetDropSlots().empty());
}

// The width is 16 per effect plus 5, but never under 70: 4 effects give 69, which is raised to 70,
// 5 give 85 and 10 give 165.
TEST(PaneContainer, PreferredWidth)
{
    struct Case {
        int effects, width;
    };
    const Case cases[] = {{0, 70}, {1, 70}, {4, 70}, {5, 85}, {10, 165}};
    for (const Case& c : cases) {
        CPaneContainer strip;
        for (int i = 0; i < c.effects; ++i)
            strip.AddChild(std::make_unique<CTimelinePane>());
        EXPECT_EQ(strip.GetPreferredWidth(), c.width) << c.effects;
    }
}

// In the strip 100..200 the children sit at 167..180 and 183..196.
TEST(PaneContainer, HitTestsMarksAndDrawing)
{
    CPaneContainer strip;
    strip.AddChild(std::make_unique<CTestPane>("a", nullptr, RECT{}, kSelectEffect, 7));
    strip.AddChild(std::make_unique<CTestPane>("b", nullptr, RECT{}, kSelectEffect, 8));
    strip.SetRect(100, 0, 200, 100);
    CTimelinePane* hit = nullptr;
    // Inside the strip but outside every child, HitTest answers the strip itself while
    // HitTestHover answers nothing, as the following checks show.
    ASSERT_TRUE(strip.HitTest(190, 50, &hit));
    EXPECT_EQ(hit, strip.GetChild(1));
    ASSERT_TRUE(strip.HitTest(120, 50, &hit));
    EXPECT_EQ(hit, &strip);
    EXPECT_FALSE(strip.HitTest(250, 50, &hit));
    ASSERT_TRUE(strip.HitTestHover(190, 50, &hit));
    EXPECT_EQ(hit, strip.GetChild(1));
    EXPECT_FALSE(strip.HitTestHover(120, 50, &hit));

    // Marking matches the id given as CTestPane's last argument, so only the child built with 8 is
    // selected.
    strip.MarkSelected(8);
    EXPECT_FALSE(strip.GetChild(0)->IsSelected());
    EXPECT_TRUE(strip.GetChild(1)->IsSelected());
    strip.UnmarkSelected(8);
    EXPECT_FALSE(strip.GetChild(1)->IsSelected());

    // The scheme is computed before drawing and before TimelineColor is read for the expected
    // values.
    g_colorScheme.ComputeColors();
    // Every pixel starts as kPaper, so a pixel the strip leaves unpainted, such as (99,10) just
    // left of it, keeps that colour.
    looktest::PixelTarget target(300, 120, [](int, int) { return kPaper; });
    CTimelineDrawContext context;
    context.dc = &target.DC();
    context.clipBox = CRect(0, 0, 300, 120);
    // The highlight rect is painted over the background; EndDrag then clears it to empty.
    strip.SetHighlight(CRect(150, 30, 160, 40));
    strip.Draw(context);
    EXPECT_EQ(target.Pixel(110, 10), TimelineColor(TimelineColorRole::StripBackground));
    EXPECT_EQ(target.Pixel(155, 35), TimelineColor(TimelineColorRole::StripHighlight));
    EXPECT_EQ(target.Pixel(99, 10), kPaper);
    strip.EndDrag();
    EXPECT_TRUE(strip.GetHighlight().IsRectEmpty());
}

// The frame takes 2 pixels on the left, so the container spans 102..200 with the frame's top and
// bottom. Hover at x=101, on the frame's edge, still resolves to the container, and its one child
// lies at 183..196.
TEST(FramedPane, FrameAroundTheContainer)
{
    g_colorScheme.ComputeColors();
    CFramedPane frame;
    frame.GetContainer().AddChild(std::make_unique<CTestPane>("a", nullptr, RECT{}, kSelectEffect, 7));
    frame.SetRect(100, 10, 200, 110);
    EXPECT_EQ(Edges(frame.GetContainer().GetRect()), Edges(CRect(102, 10, 200, 110)));
    CTimelinePane* hit = nullptr;
    ASSERT_TRUE(frame.HitTestHover(101, 50, &hit));
    EXPECT_EQ(hit, &frame.GetContainer());
    ASSERT_TRUE(frame.HitTestHover(190, 50, &hit));
    EXPECT_EQ(hit, frame.GetContainer().GetChild(0));
    EXPECT_FALSE(frame.HitTestHover(99, 50, &hit));
    ASSERT_TRUE(frame.HitTest(150, 50, &hit));
    EXPECT_EQ(hit, &frame.GetContainer());

    looktest::PixelTarget target(300, 120, [](int, int) { return kPaper; });
    CTimelineDrawContext context;
    context.dc = &target.DC();
    context.clipBox = CRect(0, 0, 90, 120);  // misses the frame: nothing drawn
    frame.Draw(context);
    EXPECT_EQ(target.Pixel(150, 60), kPaper);
    context.clipBox = CRect(0, 0, 300, 120);
    frame.Draw(context);
    // The frame is drawn as two lines one pixel apart: outer outside and inner inside, on the left
    // edge and along the band.
    const COLORREF outer = TimelineColor(TimelineColorRole::StripFrameOuter);
    const COLORREF inner = TimelineColor(TimelineColorRole::StripFrameInner);
    EXPECT_EQ(target.Pixel(100, 80), outer);  // left edge below the band
    EXPECT_EQ(target.Pixel(101, 80), inner);
    EXPECT_EQ(target.Pixel(190, 29), outer);  // the band's lower edge
    EXPECT_EQ(target.Pixel(190, 30), inner);
    EXPECT_EQ(target.Pixel(190, 10), inner);  // the top edge
    EXPECT_EQ(target.Pixel(150, 60), TimelineColor(TimelineColorRole::StripBackground));
}

using EffectsMenuTest = TimelineEngineTest;

// The fourth entry of the strip's menu lists the engine's presets, the unnamed one as "No
// Effects", under the preset commands' ids.
TEST_F(EffectsMenuTest, ListsTheEnginesPresets)
{
    ComPtr<IEfxPresetMgr> presets;
    ASSERT_EQ(s_engine->QueryInterface(IID_IEfxPresetMgr, presets.put_void()), S_OK);
    std::vector<std::wstring> names;
    // The loop stops at the first index that does not return S_OK, so the list holds exactly as
    // many names as the engine reports.
    for (int i = 0;; ++i) {
        UniqueBstr name;
        if (presets->GetPresetName(i, name.put()) != S_OK)
            break;
        names.push_back(name.length() ? name.text() : L"No Effects");
    }
    ASSERT_FALSE(names.empty());
    CPaneContainer strip;
    strip.SetEngine(s_engine.get());
    // CaptureMenu returns the items of the menu built during the call, with nested entries in
    // submenu.
    const auto items = CaptureMenu([&] { EXPECT_TRUE(strip.OnContextMenu(200, 200, 10, 10, view, 0)); });
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, static_cast<UINT>(ID_EFFECTS_ADD_GLOBAL_PLUGIN));
    EXPECT_EQ(items[1].id, static_cast<UINT>(ID_EFFECTS_SAVE_PRESET));
    EXPECT_EQ(items[2].id, static_cast<UINT>(ID_EFFECTS_PRESETS));
    ASSERT_EQ(items[3].submenu.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(items[3].submenu[i].text, names[i]);
        // Preset ids run from ID_PRESET_FIRST in the engine's order, so index i maps to
        // ID_PRESET_FIRST + i.
        EXPECT_EQ(items[3].submenu[i].id, ID_PRESET_FIRST + i);
    }
    // Without an engine the placeholder goes and the list stays empty.
    CPaneContainer lone;
    const auto bare = CaptureMenu([&] { lone.OnContextMenu(200, 200, 10, 10, view, 0); });
    ASSERT_EQ(bare.size(), 4u);
    EXPECT_TRUE(bare[3].submenu.empty());
}

}  // namespace
}  // namespace timelinetest
