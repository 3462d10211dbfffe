// The toolkit dock bar in real frames: docking windows (a test stand-in) sharing a row's length,
// the splitter strips between them dragged with the mouse to their limits or cancelled, bars
// dragged by their grippers to each side, to the middle, with Ctrl, and into a second frame,
// and delayed layout requests coming to one layout.
#include "UVTestBar.h"

#include "classlib/ui/DockBar.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/MiniDockFrameWnd.h"
#include "classlib/ui/View.h"
#include "tests/classlib/ui/BarInput.h"
#include "toolkit/bars/docking/BarDragContext.h"
#include "toolkit/bars/docking/DockBar.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The frame's size in pixels. A top or bottom row is kWidth long and a left or right row kHeight
// long, and the expected lengths below are worked from these, less the 6-pixel strips between
// windows.
constexpr int kWidth = 500;
constexpr int kHeight = 400;
// Bar ids count up from this value, one for each bar the fixture holds.
constexpr UINT kFirstId = 0xE8B0;

// Counts its layouts.
class CCountingFrame : public CFrameWnd {
public:
    // Every call is counted, whether it comes from a test or from the framework, before the base
    // class lays the frame out. Tests therefore compare the count before and after a step, never
    // its absolute value.
    void RecalcLayout(BOOL notify = TRUE) override
    {
        ++layouts;
        CFrameWnd::RecalcLayout(notify);
    }
    // This only grows. MakeFrame's own layout already adds one.
    int layouts = 0;
};

// Frames and bars made here live until TearDown, unless a test destroys a frame itself and pops it
// from `frames`.
class UVDockBar : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Parks the cursor far below the test frames so no hover or capture carries into the next
        // test.
        MouseTo(POINT{5, 1000});
        // The bar objects are released before the frames' windows are destroyed.
        bars.clear();
        // Frames are not deleted here: an MFC CFrameWnd deletes its own object when its window is
        // destroyed.
        for (CFrameWnd* frame : frames)
            frame->DestroyWindow();
        // Lets the messages the destruction posted be handled before the next test starts.
        PumpInput(20);
    }
    // The frame is a popup with no border or caption, so its client origin is its window corner.
    // Tests rely on this when they add the frame's screen position to client points.
    CCountingFrame* MakeFrame(POINT at, bool visible, DWORD sides = CBRS_ALIGN_ANY)
    {
        auto* frame = new CCountingFrame;
        EXPECT_TRUE(frame->Create(nullptr, L"dock", WS_POPUP | WS_CLIPCHILDREN,
                                  RECT{at.x, at.y, at.x + kWidth, at.y + kHeight}, nullptr, nullptr, 0, nullptr));
        EnableUVDocking(frame, sides, UVDB_KEEP_BAR_BORDERS);
        // Laid out once so its dock bars have places before any bar is docked.
        frame->RecalcLayout();
        // Only tests that drive the real mouse need a shown, foreground frame. Hidden frames serve
        // tests that only lay out.
        if (visible) {
            frame->ShowWindow(SW_SHOW);
            SetForegroundWindow(frame->m_hWnd);
        }
        frames.push_back(frame);
        return frame;
    }
    template <class Bar, class... Args>
    Bar* Make(CFrameWnd* frame, DWORD side, Args... args)
    {
        auto bar = std::make_unique<Bar>(args...);
        EXPECT_TRUE(bar->CreateBar(nullptr, WS_VISIBLE | side | CBRS_GRIPPER, frame,
                                   kFirstId + static_cast<UINT>(bars.size())));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        Bar* raw = bar.get();
        bars.push_back(std::move(bar));
        return raw;
    }
    // Docks `bar` at the end of the row of `after` (a new row when null) on `frame`'s dock bar `side`.
    void DockAfter(CFrameWnd* frame, CControlBar* bar, UINT side, CControlBar* after)
    {
        if (!after) {
            frame->DockControlBar(bar, side);
        } else {
            RECT rect;
            after->GetWindowRect(&rect);
            // The rectangle starts one pixel past the far end of `after` and runs 19 pixels on
            // along the row, keeping `after`'s cross extent. For example, `after` ending at right
            // 200 gives 201 to 220.
            const bool horz = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
            const RECT at = horz ? RECT{rect.right + 1, rect.top, rect.right + 20, rect.bottom}
                                 : RECT{rect.left, rect.bottom + 1, rect.right, rect.bottom + 20};
            frame->DockControlBar(bar, side, &at);
        }
        // Each docking is followed by a layout, so a later call reads the settled rectangle of its
        // `after`.
        frame->RecalcLayout();
    }
    // Returns the window rectangle in `frame`'s client coordinates; its two corners are mapped as
    // two points.
    static RECT Rect(CWnd* wnd, CWnd* frame)
    {
        RECT rect;
        wnd->GetWindowRect(&rect);
        ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // The docked size along the row: the width on a top or bottom row, the height on a left or
    // right one.
    static int Length(CUVTestDockWindow* window, bool horz)
    {
        return horz ? window->GetDockedSize().cx : window->GetDockedSize().cy;
    }

    std::vector<CFrameWnd*> frames;
    std::vector<std::unique_ptr<CControlBar>> bars;
};

TEST_F(UVDockBar, DockingWindowsShareTheirRowsLength)
{
    struct Case {
        const char* name;
        std::vector<int> lengths;  // in row order; with a newcomer, it comes last
        // Each window's gripper size, which the last case shows a window shrinks no further than.
        std::vector<int> grippers;
        // When set, the last window is docked only after the others have been given their lengths
        // and laid out.
        bool newcomer;
        std::vector<int> expected;
    } cases[] = {
        // The row is 500 long and two 6-pixel strips lie in it: 488 to share.
        {"10 pixels too many: -3, -3, -4", {164, 166, 168}, {20, 20, 20}, false, {161, 163, 164}},
        {"10 pixels too few: +3, +3, +4", {160, 160, 158}, {20, 20, 20}, false, {163, 163, 162}},
        {"a newcomer keeps its length where there is room", {100, 100, 150}, {20, 20, 20}, true, {169, 169, 150}},
        {"others shrink no further than their grippers, the newcomer takes the rest",
         {200, 200, 150},
         {180, 180, 30},
         true,
         {180, 180, 128}},
    };
    // Worked sums against 488: 164+166+168 is 498, ten over; 160+160+158 is 478, ten short. A 150
    // newcomer leaves 338, which is 169 each. With grippers of 180, the first two stop at 180, and
    // the newcomer gets 488−360 = 128.
    for (const auto& c : cases) {
        // Each case has a hidden frame of its own, destroyed and popped at the end of the loop
        // body.
        CCountingFrame* frame = MakeFrame(POINT{0, 0}, false);
        std::vector<CUVTestDockWindow*> windows;
        for (size_t i = 0; i < c.lengths.size(); ++i)
            windows.push_back(Make<CUVTestDockWindow>(frame, CBRS_TOP, SIZE{c.lengths[i], 60}, c.grippers[i]));
        // This is the number of windows docked before the row is laid out; the newcomer, if any,
        // is left out.
        const size_t settled = c.newcomer ? windows.size() - 1 : windows.size();
        for (size_t i = 0; i < settled; ++i)
            DockAfter(frame, windows[i], AFX_IDW_DOCKBAR_TOP, i ? windows[i - 1] : nullptr);
        // Their sizes as the test wants them, and no longer newly placed.
        for (size_t i = 0; i < settled; ++i) {
            windows[i]->SetDockedSize(SIZE{c.lengths[i], 60});
            // Clearing UVBS_NEWLY_PLACED marks these windows as settled. Only the newcomer keeps
            // the flag.
            windows[i]->m_dwStyleEx &= ~UVBS_NEWLY_PLACED;
        }
        if (c.newcomer) {
            frame->RecalcLayout();
            // The layout just above may already have shared the row out again, so the settled
            // windows get the case lengths back before the newcomer docks.
            for (size_t i = 0; i < settled; ++i)
                windows[i]->SetDockedSize(SIZE{c.lengths[i], 60});
            windows.back()->SetDockedSize(SIZE{c.lengths.back(), 60});
            DockAfter(frame, windows.back(), AFX_IDW_DOCKBAR_TOP, windows[settled - 1]);
        } else {
            frame->RecalcLayout();
        }
        std::vector<int> lengths;
        for (CUVTestDockWindow* window : windows)
            lengths.push_back(Length(window, true));
        EXPECT_EQ(lengths, c.expected) << c.name;
        // Laid out in that order with a 6-pixel strip between neighbours.
        for (size_t i = 1; i < windows.size(); ++i) {
            EXPECT_EQ(Rect(windows[i], frame).left - Rect(windows[i - 1], frame).right, kUVStripSize)
                << c.name << ", before window " << i;
            EXPECT_EQ(Rect(windows[i], frame).right - Rect(windows[i], frame).left, c.expected[i]) << c.name;
        }
        // With two or more windows in the row, the first is not marked as alone in it.
        EXPECT_FALSE(windows[0]->onlyInRow) << c.name;
        frame->DestroyWindow();
        // Popped so that TearDown does not destroy the frame a second time.
        frames.pop_back();
    }
}

// Three bars in one top row of a frame made narrow and then wide again, as a person makes the
// window small and then large: a bar that does not fit whole after the ones ahead takes a row of
// its own (none runs off the row's end), and the rows the narrowing made go once the row is long
// enough again. A row the user gave a bar stays.
TEST_F(UVDockBar, RowsMadeForANarrowFrameGoWhenItIsWideAgain)
{
    CCountingFrame* frame = MakeFrame(POINT{40, 40}, true);
    auto* first = Make<CUVTestBar>(frame, CBRS_ALIGN_TOP, 150);
    auto* second = Make<CUVTestBar>(frame, CBRS_ALIGN_TOP, 150);
    auto* third = Make<CUVTestBar>(frame, CBRS_ALIGN_TOP, 150);
    DockAfter(frame, first, AFX_IDW_DOCKBAR_TOP, nullptr);
    DockAfter(frame, second, AFX_IDW_DOCKBAR_TOP, first);
    DockAfter(frame, third, AFX_IDW_DOCKBAR_TOP, second);
    // Resizes the frame to `width` without moving it and returns each bar's top in frame
    // coordinates. Equal tops mean a shared row.
    const auto rowsAt = [&](int width) {
        ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, width, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        // Three layouts, with input pumped after each; the tops read afterwards must hold after
        // all of them.
        for (int i = 0; i < 3; ++i) {
            frame->RecalcLayout();
            PumpInput(20);
        }
        std::vector<int> tops;
        for (CControlBar* bar : {first, second, third})
            tops.push_back(static_cast<int>(Rect(bar, frame).top));
        return tops;
    };
    const std::vector<int> oneRow = rowsAt(kWidth);
    EXPECT_EQ(oneRow[0], oneRow[1]);
    EXPECT_EQ(oneRow[1], oneRow[2]);
    const std::vector<int> narrow = rowsAt(400);
    EXPECT_EQ(narrow[0], narrow[1]);
    // At 400 wide the first two still share a row, while the third has a top below theirs.
    EXPECT_GT(narrow[2], narrow[1]) << "the third bar no longer fits whole: a row of its own";
    EXPECT_LE(Rect(third, frame).right, 400) << "no bar runs off the row";
    const std::vector<int> tiny = rowsAt(160);
    // At 160 wide each bar has a row of its own, stacked downward in docking order.
    EXPECT_LT(tiny[0], tiny[1]);
    EXPECT_LT(tiny[1], tiny[2]);
    // The whole vector must match the first layout, so the rows the narrowing made are gone.
    EXPECT_EQ(rowsAt(kWidth), oneRow) << "the frame wide again: the bars in one row again";

    // A bar the user docks in a row of its own (below the others) keeps it.
    RECT row{};
    first->GetWindowRect(&row);
    // This rectangle starts 2 pixels below the first row's bottom, which asks for a new row.
    const RECT below{row.left, row.bottom + 2, row.left + 150, row.bottom + 30};
    frame->DockControlBar(third, AFX_IDW_DOCKBAR_TOP, &below);
    frame->RecalcLayout();
    const std::vector<int> chosen = rowsAt(kWidth);
    // The third bar must really be on a row apart before the narrow-and-wide round is tried.
    ASSERT_NE(chosen[2], chosen[1]);
    rowsAt(160);
    // After the frame has been narrow and wide again, the chosen layout must come back exactly.
    EXPECT_EQ(rowsAt(kWidth), chosen) << "the user's row was undone, or the others stay apart";
}

TEST_F(UVDockBar, TheLastRowsBordersAndWhatItAddsToTheDockBar)
{
    // Short names for the border bits the cases combine.
    constexpr DWORD L = CBRS_BORDER_LEFT, T = CBRS_BORDER_TOP, B = CBRS_BORDER_BOTTOM;
    struct Case {
        const char* name;
        UINT side;
        // The sides passed to MakeFrame. The fourth case leaves out the bottom dock bar.
        DWORD frameSides;
        int thickness;  // the dock bar across its side
        DWORD borders;  // the docking window's border bits after the layout
    } cases[] = {
        // A window 60 high (80 wide on a side dock bar) that fills its row.
        {"top: a strip below the row", AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_ANY, 60 + 6, L | T},
        {"bottom: a strip above the row and one pixel below it", AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_ANY, 6 + 60 + 1, L},
        {"left: a strip shown 4 pixels wide", AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_ANY, 80 + 4, L | T | B},
        {"left of a frame without a bottom dock bar", AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP, 80 + 4,
         L | T},
        {"right: a strip left of the row", AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_ANY, 6 + 80, T | B},
    };
    // Each case docks one 80-by-60 window alone on the case's side of its own hidden frame.
    for (const Case& c : cases) {
        CCountingFrame* frame = MakeFrame(POINT{0, 0}, false, c.frameSides);
        auto* window = Make<CUVTestDockWindow>(frame, CBRS_TOP, SIZE{80, 60}, 20);
        DockAfter(frame, window, c.side, nullptr);
        frame->RecalcLayout();
        const RECT dock = Rect(frame->GetControlBar(c.side), frame);
        const bool horz = c.side == AFX_IDW_DOCKBAR_TOP || c.side == AFX_IDW_DOCKBAR_BOTTOM;
        // The dock bar's thickness across its side: its height for top or bottom, its width for
        // left or right.
        EXPECT_EQ(horz ? dock.bottom - dock.top : dock.right - dock.left, c.thickness) << c.name;
        // Only the CBRS_BORDER_ANY bits of the window's style are compared.
        EXPECT_EQ(window->GetBarStyle() & CBRS_BORDER_ANY, c.borders) << c.name;
        // Bars are released before the frame they sit on is destroyed.
        bars.clear();
        frame->DestroyWindow();
        frames.pop_back();
    }
}

TEST_F(UVDockBar, AStripBetweenAToolbarAndADockingWindowMovesTheWindowsEdge)
{
    CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
    auto* bar = Make<CUVTestBar>(frame, CBRS_TOP);
    auto* first = Make<CUVTestDockWindow>(frame, CBRS_TOP, SIZE{150, 60}, 40);
    auto* second = Make<CUVTestDockWindow>(frame, CBRS_TOP, SIZE{150, 60}, 40);
    DockAfter(frame, bar, AFX_IDW_DOCKBAR_TOP, nullptr);
    // The toolbar comes first in the row, then the two docking windows.
    DockAfter(frame, first, AFX_IDW_DOCKBAR_TOP, bar);
    DockAfter(frame, second, AFX_IDW_DOCKBAR_TOP, first);
    frame->RecalcLayout();
    const int barRight = Rect(bar, frame).right;
    // A strip of kUVStripSize also lies between a toolbar and the docking window after it.
    ASSERT_EQ(Rect(first, frame).left - barRight, kUVStripSize) << "a strip between the toolbar and the window";
    const int firstBefore = Length(first, true);
    const int secondBefore = Length(second, true);

    RECT rect;
    first->GetWindowRect(&rect);
    // Three pixels left of the window's left edge is the middle of the 6-pixel strip; 20 down
    // keeps it within the row.
    const POINT strip{rect.left - 3, rect.top + 20};
    // Drags the strip 30 pixels to the right.
    DragWithMouse(strip, POINT{strip.x + 30, strip.y});
    frame->RecalcLayout();
    // The toolbar keeps its length: the window gives up 30, which the row shares out again.
    EXPECT_EQ(Rect(bar, frame).right, barRight);
    EXPECT_LT(Length(first, true), firstBefore) << "the window's edge moved";
    // The sum of the two windows' lengths is unchanged, so nothing leaves the row.
    EXPECT_EQ(Length(first, true) + Length(second, true), firstBefore + secondBefore) << "the row stays full";
}

TEST_F(UVDockBar, AnExpandedWindowTakesWhatTheOthersOfItsRowGiveUp)
{
    CCountingFrame* frame = MakeFrame(POINT{0, 0}, false);
    std::vector<CUVTestDockWindow*> windows;
    // These three lengths sum to 488, the row's 500 less two strips, so docking finds no surplus
    // to share.
    for (int length : {161, 163, 164}) {
        windows.push_back(Make<CUVTestDockWindow>(frame, CBRS_TOP, SIZE{length, 60}, 20));
        DockAfter(frame, windows.back(), AFX_IDW_DOCKBAR_TOP,
                  windows.size() > 1 ? windows[windows.size() - 2] : nullptr);
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        // The lengths are set again after docking, because docking each window may have shared the
        // row out.
        windows[i]->SetDockedSize(SIZE{std::vector<int>{161, 163, 164}[i], 60});
        windows[i]->m_dwStyleEx &= ~UVBS_NEWLY_PLACED;
    }
    frame->RecalcLayout();
    // The top dock bar is taken as the CUVDockBar that EnableUVDocking put on the frame.
    auto* dockBar = static_cast<CUVDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    // Widths are read from the window rectangles, not from the docked sizes the windows hold.
    const auto widths = [&] {
        std::vector<int> result;
        for (CUVTestDockWindow* window : windows)
            result.push_back(Rect(window, frame).right - Rect(window, frame).left);
        return result;
    };
    // On expansion the others drop to their 20-pixel grippers, and the middle window takes 488−40
    // = 448. That is its own 163 plus the 141 and 144 the others gave up.
    dockBar->Expand(windows[1], TRUE);
    EXPECT_EQ(widths(), (std::vector<int>{20, 163 + 141 + 144, 20})) << "the others keep their grippers";
    EXPECT_TRUE(windows[1]->IsExpanded());
    frame->RecalcLayout();
    EXPECT_EQ(widths(), (std::vector<int>{20, 448, 20})) << "a new layout keeps the row expanded";
    // Contracting gives every window back the length it had before the expansion.
    dockBar->Contract(windows[1], TRUE);
    EXPECT_EQ(widths(), (std::vector<int>{161, 163, 164}));
    EXPECT_FALSE(windows[1]->IsExpanded());
}

TEST_F(UVDockBar, AStripBetweenTwoWindowsMovesLengthFromOneToTheOther)
{
    struct Case {
        const char* name;
        int drag;  // pixels down
        bool cancel;
        int first, second;
    } cases[] = {
        {"30 pixels down", 30, false, 180, 214},
        {"far down: the second keeps its gripper", 1000, false, 354, 40},
        {"far up: the first keeps its gripper", -1000, false, 40, 354},
        {"cancelled", 30, true, 150, 244},
    };
    // On the left row, 400 high with one 6-pixel strip, 394 is shared as 150 + 244. Thirty down
    // gives 180 and 214. Far down stops at the second's 40-pixel gripper, leaving 354 for the
    // first; far up mirrors this. Cancelling keeps 150 and 244.
    for (const auto& c : cases) {
        CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
        auto* first = Make<CUVTestDockWindow>(frame, CBRS_LEFT, SIZE{80, 150}, 40);
        auto* second = Make<CUVTestDockWindow>(frame, CBRS_LEFT, SIZE{80, 244}, 40);
        DockAfter(frame, first, AFX_IDW_DOCKBAR_LEFT, nullptr);
        DockAfter(frame, second, AFX_IDW_DOCKBAR_LEFT, first);
        // Sizes are set after docking and the newly-placed flags cleared, so the layout keeps
        // these lengths.
        first->SetDockedSize(SIZE{80, 150});
        second->SetDockedSize(SIZE{80, 244});
        first->m_dwStyleEx &= ~UVBS_NEWLY_PLACED;
        second->m_dwStyleEx &= ~UVBS_NEWLY_PLACED;
        frame->RecalcLayout();
        // The strip between them is exactly kUVStripSize high.
        ASSERT_EQ(Rect(second, frame).top - Rect(first, frame).bottom, kUVStripSize) << c.name;
        EXPECT_TRUE(first->onlyInRow == FALSE && second->onlyInRow == FALSE) << c.name;

        RECT rect;
        first->GetWindowRect(&rect);
        // Three pixels below the first window's bottom is inside the 6-pixel strip.
        const POINT strip{rect.left + 20, rect.bottom + 3};
        auto* dockBar = static_cast<CUVDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
        // WM_NCHITTEST takes screen coordinates in lParam; the strip must answer HTBORDER.
        ASSERT_EQ(dockBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(strip.x, strip.y)), HTBORDER) << c.name;
        if (c.cancel) {
            MouseTo(strip);
            PumpInput(30);
            MouseButton(MOUSEEVENTF_LEFTDOWN);
            // The move is made only once the press has started tracking, so the tracking sees it.
            PumpInputUntil([&] { return dockBar->IsTracking(); });
            MouseTo(POINT{strip.x, strip.y + c.drag});
            PumpInput(100);
            EXPECT_TRUE(dockBar->IsTracking()) << c.name;
            // IDCANCEL sent while tracking must end it with the button still down.
            dockBar->SendMessage(WM_COMMAND, IDCANCEL);
            MouseButton(MOUSEEVENTF_LEFTUP);
            PumpInputUntil(LeftButtonReleased);
            EXPECT_FALSE(dockBar->IsTracking()) << c.name;
            // After the cancel and the release, no window keeps the mouse capture.
            EXPECT_EQ(::GetCapture(), nullptr) << c.name;
        } else {
            DragWithMouse(strip, POINT{strip.x, strip.y + c.drag});
        }
        // Lengths are read after a fresh layout, which must keep what the drag left.
        frame->RecalcLayout();
        EXPECT_EQ(Length(first, false), c.first) << c.name;
        EXPECT_EQ(Length(second, false), c.second) << c.name;
        EXPECT_EQ(Rect(first, frame).bottom - Rect(first, frame).top, c.first) << c.name;
        frame->DestroyWindow();
        frames.pop_back();
    }
}

TEST_F(UVDockBar, ARowStripStopsAtItsLimits)
{
    CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
    auto* window = Make<CUVTestDockWindow>(frame, CBRS_LEFT, SIZE{80, 400}, 40);
    DockAfter(frame, window, AFX_IDW_DOCKBAR_LEFT, nullptr);
    // With one window, the window is alone in its row and takes its whole 400-pixel length.
    EXPECT_TRUE(window->onlyInRow);
    EXPECT_EQ(Length(window, false), kHeight) << "alone, it takes the row's whole length";
    auto* dockBar = static_cast<CUVDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    // A lone left row has exactly one tracker: the row strip on its right side.
    ASSERT_EQ(dockBar->Trackers().size(), 1u) << "a row strip right of the left row";
    const RECT strip = dockBar->Trackers()[0].rect;
    EXPECT_EQ(strip.right - strip.left, kUVStripSize);
    RECT dock;
    dockBar->GetWindowRect(&dock);
    // Tracker rectangles are taken as relative to the dock bar's window, so the dock bar's screen
    // corner is added. Adding 3 reaches the strip's middle.
    const POINT at{dock.left + strip.left + 3, dock.top + 200};

    // Right to the frame's edge and beyond: as thick as the row plus all the pane had.
    const int pane = kWidth - (dock.right - dock.left);
    DragWithMouse(at, POINT{at.x + 1000, at.y});
    // The row grows by the whole pane. With a pane of 416 this would be 496.
    EXPECT_EQ(window->GetDockedSize().cx, 80 + pane);
    // The strip moved, so the frame is laid out and the strip's rectangle read anew.
    frame->RecalcLayout();
    // Left beyond the row: never thinner than 2 pixels.
    dockBar->GetWindowRect(&dock);
    const POINT again{dock.left + dockBar->Trackers()[0].rect.left + 3, dock.top + 200};
    DragWithMouse(again, POINT{again.x - 1000, again.y});
    // Dragged 1000 left, the row stops at a width of 2.
    EXPECT_EQ(window->GetDockedSize().cx, 2);
}

TEST_F(UVDockBar, ABarDraggedByItsGripperDocksOnEachSideOrFloats)
{
    struct Case {
        const char* name;
        POINT to;  // frame client coordinates
        bool ctrl;
        UINT side;      // 0: floating
        RECT expected;  // the bar's rectangle in the frame, when docked (rows start 1 pixel out)
    } cases[] = {
        {"left", {2, 200}, false, AFX_IDW_DOCKBAR_LEFT, {-1, 0, 27, 120}},
        {"right", {kWidth - 2, 200}, false, AFX_IDW_DOCKBAR_RIGHT, {kWidth - 29, 0, kWidth - 1, 120}},
        {"bottom", {250, kHeight - 2}, false, AFX_IDW_DOCKBAR_BOTTOM, {0, kHeight - 29, 120, kHeight - 1}},
        {"top", {250, 2}, false, AFX_IDW_DOCKBAR_TOP, {0, -1, 120, 27}},
        {"middle", {250, 200}, false, 0, {}},
        {"left with Ctrl held", {2, 200}, true, 0, {}},
    };
    // The frame's corner is at (100,100) on the screen, so a client point becomes a screen point
    // by adding 100 to each coordinate.
    for (const auto& c : cases) {
        CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
        auto* bar = Make<CUVTestBar>(frame, CBRS_TOP);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        // Every case except "top" starts with the bar on the bottom dock bar.
        if (c.side != AFX_IDW_DOCKBAR_TOP) {
            frame->DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
            frame->RecalcLayout();
        }
        int starts = 0;
        auto* drag = static_cast<CUVBarDragContext*>(bar->m_pDockContext);
        // Adds 1 when a drag starts and 10 when it ends. A total of 11 means exactly one of each;
        // two starts without an end would give 2.
        const auto observer = [](void* count, CUVBarDragContext*, BOOL started) {
            *static_cast<int*>(count) += started ? 1 : 10;
        };
        // Registered with `starts` as its context. The same pair removes it before the frame goes.
        ASSERT_TRUE(drag->AddDragObserver(observer, &starts));
        RECT window;
        bar->GetWindowRect(&window);
        // The gripper lies at the bar's left end when it is horizontal and at its top when it is
        // vertical.
        const POINT gripper = (bar->GetBarStyle() & CBRS_ORIENT_HORZ) ? POINT{window.left + 5, window.top + 12}
                                                                      : POINT{window.left + 12, window.top + 5};
        MouseTo(gripper);
        PumpInput(20);
        EXPECT_TRUE(bar->IsCursorInGripper()) << c.name;
        DragWithMouse(gripper, POINT{100 + c.to.x, 100 + c.to.y}, c.ctrl);
        EXPECT_EQ(starts, 11) << c.name << ": the observer saw the start and the end";
        if (c.side) {
            EXPECT_EQ(static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID()), c.side) << c.name;
            const RECT rect = Rect(bar, frame);
            EXPECT_TRUE(EqualRect(&rect, &c.expected))
                << c.name << ": (" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
            // The dragged bar is the only one on the dock bar it reached.
            EXPECT_EQ(static_cast<CDockBar*>(bar->m_pDockBar)->GetDockedCount(), 1) << c.name;
        } else {
            EXPECT_TRUE(bar->IsFloating()) << c.name;
            EXPECT_TRUE(bar->GetParentFrame()->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) << c.name;
        }
        drag->RemoveDragObserver(observer, &starts);
        bars.clear();
        frame->DestroyWindow();
        frames.pop_back();
    }
}

TEST_F(UVDockBar, ABarDraggedOverAnotherFrameDocksThere)
{
    CCountingFrame* home = MakeFrame(POINT{50, 100}, true);
    // The second frame lies 100 pixels right of the first frame's right edge at 550.
    CCountingFrame* other = MakeFrame(POINT{650, 100}, true);
    auto* bar = Make<CUVTestBar>(home, CBRS_TOP);
    home->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    home->RecalcLayout();
    const int homeLayouts = home->layouts;
    const int otherLayouts = other->layouts;
    RECT window;
    bar->GetWindowRect(&window);
    // The drop at (652,300) is 2 pixels inside the second frame's left edge.
    DragWithMouse(POINT{window.left + 5, window.top + 12}, POINT{652, 300});
    EXPECT_EQ(bar->GetParentFrame(), other);
    EXPECT_EQ(static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(other->GetControlBar(bar->GetDlgCtrlID()), bar) << "the other frame lists it";
    EXPECT_EQ(home->GetControlBar(bar->GetDlgCtrlID()), nullptr) << "its first frame no longer";
    // The drag context's dock site follows the bar to its new frame.
    EXPECT_EQ(bar->m_pDockContext->m_pDockSite, other);
    EXPECT_GT(home->layouts, homeLayouts) << "both frames laid out again";
    EXPECT_GT(other->layouts, otherLayouts);
}

// Presses the left button at `from`, moves to `via`, then a while later to `to` and lets go there
// (each move from a timer once the drag loop runs, so that the loop sees both).
void DragVia(POINT from, POINT via, POINT to)
{
    // The timer callbacks are captureless lambdas used as TIMERPROC, so they can reach the points
    // only through statics.
    static POINT s_via;
    static POINT s_to;
    static bool s_released;
    s_via = via;
    s_to = to;
    s_released = false;
    MouseTo(from);
    PumpInput(30);
    // Thread timers fire only while a message loop runs. Set before the press, the first one moves
    // the cursor 50 ms later, and it starts a second one that moves again and releases 200 ms
    // after that.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        MouseTo(s_via);
        SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR next, DWORD) {
            KillTimer(nullptr, next);
            MouseTo(s_to);
            MouseButton(MOUSEEVENTF_LEFTUP);
            s_released = true;
        });
    });
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    // Waits until the timer has released the button and the release has been seen.
    PumpInputUntil([] { return s_released && LeftButtonReleased(); });
}

TEST_F(UVDockBar, AFrameTheDragReachedIntoLaysOutAgainWhereverTheBarLands)
{
    CCountingFrame* home = MakeFrame(POINT{50, 100}, true);
    CCountingFrame* other = MakeFrame(POINT{650, 100}, true);
    auto* bar = Make<CUVTestBar>(home, CBRS_TOP);
    home->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    home->RecalcLayout();
    const int otherLayouts = other->layouts;
    RECT window;
    bar->GetWindowRect(&window);
    // Over the other frame's left side, then back to the home frame's bottom.
    DragVia(POINT{window.left + 5, window.top + 12}, POINT{652, 300}, POINT{300, 100 + kHeight - 2});
    EXPECT_EQ(bar->GetParentFrame(), home);
    EXPECT_EQ(static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_BOTTOM);
    // The other frame is laid out again even though the bar did not stay there.
    EXPECT_GT(other->layouts, otherLayouts) << "the frame the drag passed through laid out again";
}

TEST_F(UVDockBar, ADraggedBarTogglesBetweenItsPlacesBeforeAndAfterTheDrag)
{
    CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
    auto* bar = Make<CUVTestBar>(frame, CBRS_TOP);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    RECT window;
    bar->GetWindowRect(&window);
    // The drop at (350,300) is the frame's client point (250,200). The "middle" drag case shows a
    // bar dropped there floats.
    DragWithMouse(POINT{window.left + 12, window.top + 5}, POINT{350, 300});
    ASSERT_TRUE(bar->IsFloating());
    RECT floating;
    bar->GetParentFrame()->GetWindowRect(&floating);
    // The first toggle docks the bar on the side it left. The second must float it at the
    // rectangle the drag gave it.
    bar->m_pDockContext->ToggleDocking();
    ASSERT_FALSE(bar->IsFloating());
    EXPECT_EQ(static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_LEFT) << "docked where it was";
    bar->m_pDockContext->ToggleDocking();
    ASSERT_TRUE(bar->IsFloating());
    RECT again;
    bar->GetParentFrame()->GetWindowRect(&again);
    EXPECT_EQ(again.left, floating.left) << "floating where the drag left it";
    EXPECT_EQ(again.top, floating.top);
}

// A view that only has to exist: the active view of a frame inside another.
class CBlankView : public CView {
protected:
    // CView's OnDraw is pure virtual, so the view needs this empty body to be created.
    void OnDraw(CDC*) override {}
};

TEST_F(UVDockBar, WithNoDockBarOfItsFrameUnderTheDragABarDocksInTheActiveViewsFrame)
{
    // The home frame docks only on top, so it has no left dock bar.
    CCountingFrame* home = MakeFrame(POINT{100, 100}, true, CBRS_ALIGN_TOP);
    // A frame in the home frame's client, as an MDI child lies in its frame's, holding the view.
    auto* inner = new CCountingFrame;
    // The inner frame covers the home frame's client from y 100 to kHeight.
    ASSERT_TRUE(inner->Create(nullptr, L"inner", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 100, kWidth, kHeight},
                              home, nullptr, 0, nullptr));
    EnableUVDocking(inner, CBRS_ALIGN_ANY, UVDB_KEEP_BAR_BORDERS);
    auto* view = new CBlankView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight - 100}, inner,
                             AFX_IDW_PANE_FIRST, nullptr));
    inner->RecalcLayout();
    // The view inside the inner frame becomes the home frame's active view.
    home->SetActiveView(view, FALSE);
    auto* bar = Make<CUVTestBar>(home, CBRS_TOP);
    home->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    home->RecalcLayout();
    RECT window;
    bar->GetWindowRect(&window);
    // Screen point (102,360) is home client (2,260). It is inside the inner frame, at (2,160)
    // there, near its left edge.
    DragWithMouse(POINT{window.left + 5, window.top + 12}, POINT{100 + 2, 100 + 260});
    EXPECT_EQ(bar->GetParentFrame(), inner);
    ASSERT_NE(bar->m_pDockBar, nullptr);
    EXPECT_EQ(static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_LEFT);
    // The active view is cleared before TearDown destroys the inner frame along with the view.
    home->SetActiveView(nullptr, FALSE);
}

TEST_F(UVDockBar, DelayedLayoutRequestsComeToOneLayout)
{
    CCountingFrame* frame = MakeFrame(POINT{0, 0}, false);
    std::vector<CUVTestBar*> made;
    for (int i = 0; i < 4; ++i) {
        made.push_back(Make<CUVTestBar>(frame, CBRS_TOP));
        frame->DockControlBar(made.back(), AFX_IDW_DOCKBAR_TOP);
    }
    frame->RecalcLayout();
    const int before = frame->layouts;
    // Hiding and then showing each bar with delay set only marks a layout as pending.
    for (CUVTestBar* bar : made)
        frame->ShowControlBar(bar, FALSE, TRUE);
    for (CUVTestBar* bar : made)
        frame->ShowControlBar(bar, TRUE, TRUE);
    EXPECT_EQ(frame->layouts, before) << "nothing laid out before idle time";
    // Two idle messages give one layout: the first runs the pending layout, and the second finds
    // nothing left to do.
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(frame->layouts, before + 1);
}

std::wstring WindowText(HWND hwnd)
{
    // Zeroed so that a failed read returns an empty string. Texts longer than 127 characters are
    // cut.
    wchar_t text[128] = {};
    GetWindowTextW(hwnd, text, 128);
    return text;
}

TEST_F(UVDockBar, ABarsToolsShowTheirTipsAndStatusPrompts)
{
    CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
    // A status bar child with the AFX_IDW_STATUS_BAR id, which shows the prompts the bar's tools
    // give.
    HWND status =
        ::CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame->m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_STATUS_BAR)), nullptr, nullptr);
    // With tooltips and fly-by styles on, the bar shows tips and status prompts as the cursor
    // moves over its tools.
    auto* bar = Make<CUVTestBar>(frame, CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    RECT client;
    bar->GetClientRect(&client);
    ::MapWindowPoints(bar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // The second tool: 24 to 48 pixels into the client area.
    MouseTo(POINT{client.left + 30, client.top + 8});
    // A second move, one pixel on, gives the bar motion over the same tool.
    MouseTo(POINT{client.left + 31, client.top + 9});
    // Waits up to 3000 ms for a tooltip window.
    HWND tip = WaitForToolTip(3000);
    EXPECT_EQ(WindowText(status), L"Play the second tool");
    ASSERT_NE(tip, nullptr) << "no tooltip showed";
    EXPECT_EQ(WindowText(tip), L"Second tool");
    // 300 pixels down leaves the bar, so the prompt must go back to "Ready".
    MouseTo(POINT{client.left + 10, client.top + 300});
    EXPECT_TRUE(PumpInputUntil([&] { return WindowText(status) == L"Ready"; }, 3000)) << WindowText(status);
}

TEST_F(UVDockBar, ARightClickOnADockBarOpensTheBarMenuThatShowsAndHidesBars)
{
    CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
    auto* first = Make<CUVTestBar>(frame, CBRS_TOP);
    auto* second = Make<CUVTestBar>(frame, CBRS_TOP);
    first->SetWindowText(L"Transport");
    second->SetWindowText(L"Mixer");
    frame->DockControlBar(first, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(second, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    // A click on the dock bar beside the bars (row one is 120 long).
    RECT dock;
    frame->GetControlBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&dock);
    // Statics, because the captureless timer callback is used as a TIMERPROC.
    static std::vector<std::wstring> texts;
    static bool menuRead;
    texts.clear();
    menuRead = false;
    // This fires 300 ms later, from whichever message loop is running once the menu is open.
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        menuRead = true;
        // If no visible popup is found, nothing is read. `menuRead` is still set, so the wait ends
        // on its timeout instead of hanging.
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (!popup || !IsWindowVisible(popup))
            return;
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
        // Items are read by position, in the menu's own order.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            texts.emplace_back(text);
        }
        // The first item (the newest bar, "Mixer"): keys posted to the queue drive the menu.
        PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 1);
        // Each key-up lParam carries a repeat count of one with the previous-state and transition
        // bits set.
        PostMessageW(popup, WM_KEYUP, VK_DOWN, 0xC0000001);
        PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(popup, WM_KEYUP, VK_RETURN, 0xC0000001);
    });
    // 300 pixels across the top dock bar, past the first row's 120.
    MouseTo(POINT{dock.left + 300, dock.top + 10});
    PumpInput(30);
    MouseButton(MOUSEEVENTF_RIGHTDOWN);
    MouseButton(MOUSEEVENTF_RIGHTUP);
    // Until the menu was read and its choice has hidden a bar (or the wait gives up).
    PumpInputUntil(
        [&] {
            return menuRead && !::IsWindowVisible(::FindWindowW(L"#32768", nullptr)) &&
                   !(second->GetStyle() & WS_VISIBLE);
        },
        3000);
    // The newest bar is listed first.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Mixer", L"Transport"}));
    EXPECT_FALSE(second->GetStyle() & WS_VISIBLE) << "the chosen bar hid";
    EXPECT_TRUE(first->GetStyle() & WS_VISIBLE);
}

// A bar that holds its floating frame by a point of its own, as the menu bar does.
class COffsetBar : public CUVTestBar {
public:
    // Reports an offset of (30,12) and returns TRUE, so the floating frame is placed by that
    // point.
    BOOL GetReBarDragOffset(SIZE* offset) override
    {
        *offset = SIZE{30, 12};
        return TRUE;
    }
};

TEST_F(UVDockBar, ABarMayHoldItsFloatingFrameAtAnOffsetOfItsOwn)
{
    CCountingFrame* frame = MakeFrame(POINT{100, 100}, true);
    auto* bar = Make<COffsetBar>(frame, CBRS_TOP);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    RECT window;
    bar->GetWindowRect(&window);
    const POINT drop{350, 300};
    DragWithMouse(POINT{window.left + 5, window.top + 12}, drop);
    ASSERT_TRUE(bar->IsFloating());
    RECT floating;
    bar->GetParentFrame()->GetWindowRect(&floating);
    // The floating frame's corner lies 30 left of and 12 above the drop point.
    EXPECT_EQ(floating.left, drop.x - 30);
    EXPECT_EQ(floating.top, drop.y - 12);
}

TEST_F(UVDockBar, ADockBarTakesTheStyleWordOfABarRestyledOnIt)
{
    CCountingFrame* frame = MakeFrame(POINT{0, 0}, false);
    auto* bar = Make<CUVTestBar>(frame, CBRS_TOP);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    // Restyles the bar while it is docked on the top dock bar.
    bar->ModifyBarStyleEx(0x3000, UVBS_DOUBLE_GRIPPER, TRUE);
    auto* dockBar = static_cast<CUVDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    // The dock bar's whole extended style word is compared, so any other bit set on it fails the
    // test.
    EXPECT_EQ(dockBar->m_dwStyleEx, 0x0007u);
}

}  // namespace
