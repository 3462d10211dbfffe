// The timeline view in the main frame over the app tests' engine stand-in, whose services fail
// nearly every call: the view still lays out, paints and takes the engine's update codes; the
// frame's commands reach it; the wheel zooms; following the play position stops on a manual
// scroll and resumes on timer 101.
#include "tests/app/InProcessFrame.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/view/TimelineHost.h"

#include "app/playlistview/PlayListView.h"
#include "app/timeline/TimelineColors.h"
#include "app/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class TimelineViewDoubleTest : public InProcessFrame {
protected:
    void SetUp() override
    {
        OpenFrame(RUNTIME_CLASS(CPlayListView));
        frame->ShowWindow(SW_SHOW);
        ::SetWindowPos(frame->GetSafeHwnd(), nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        doc->UpdateAllViews(nullptr, HINT_ENGINE_READY);
        view = static_cast<CTestTimelineView*>(frame->GetTimelineView());
        ASSERT_NE(view, nullptr);
        PumpMessages();
    }
    void TearDown() override { CloseFrame(); }

    // Paints the whole view into a bitmap through the window's own paint.
    COLORREF PaintAndRead(int x, int y)
    {
        view->Invalidate(FALSE);
        view->UpdateWindow();
        HDC screen = GetDC(view->GetSafeHwnd());
        const COLORREF pixel = GetPixel(screen, x, y);
        ReleaseDC(view->GetSafeHwnd(), screen);
        return pixel;
    }

    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    CTestTimelineView* view = nullptr;
};

TEST_F(TimelineViewDoubleTest, FailingEngineKeepsPaintingThroughEveryUpdateCode)
{
    engine->edit.answers.values["IsPlaying"] = E_FAIL;
    engine->live.answers.values["IsPerforming"] = E_FAIL;
    for (const UINT mode : {ID_TIMELINE_MODE_CLOCK, ID_TIMELINE_MODE_MUSICAL}) {
        Command(mode);
        for (uint32_t code = 8; code <= 17; ++code) {
            SendEngineUpdate(*doc, code, 1);
            PumpMessages();
        }
        doc->UpdateAllViews(nullptr, HINT_PLAY_CURSOR_MOVED);
        doc->UpdateAllViews(nullptr, HINT_ALT_DISPLAY);
        view->ZoomIn();
        view->ZoomOut();
        // The ruler's unplayed colour fills it; the header column keeps the view's background.
        EXPECT_EQ(PaintAndRead(400, 10), TimelineColor(TimelineColorRole::RulerUnplayed)) << "mode " << mode;
        EXPECT_EQ(PaintAndRead(50, 100), TimelineColor(TimelineColorRole::ViewBackground)) << "mode " << mode;
        // Without a beat map's answer the musical axis maps nothing.
        EXPECT_EQ(view->PixelToTime(400).has_value(), mode == ID_TIMELINE_MODE_CLOCK) << "mode " << mode;
    }
    EXPECT_EQ(view->GetOrigin(), 0);
    EXPECT_EQ(view->GetScrollX(), 0);
}

TEST_F(TimelineViewDoubleTest, WheelZoomsInWholeStepsAndNeverScrolls)
{
    struct Row {
        int delta;
        uint32_t microseconds;
    };
    const Row rows[] = {{60, 400000}, {60, 200000}, {-240, 800000}, {120 * 12, 390}, {-120, 780}};
    for (const Row& row : rows) {
        view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(row.delta))),
                          MAKELPARAM(400, 100));
        EXPECT_EQ(view->GetZoom().GetMicrosecondsPerPixel(), row.microseconds) << "delta " << row.delta;
        EXPECT_EQ(view->GetScrollX(), 0);
    }
}

TEST_F(TimelineViewDoubleTest, FollowingResumesFortyTicksAfterAScrollAndFourAfterCode14)
{
    if (!view->IsFollowingPlayPosition())
        view->ToggleFollowPlayPosition();
    ASSERT_TRUE(view->IsAutoScrolling());
    struct Row {
        const char* name;
        std::function<void()> stop;
        int ticks;
    };
    const Row rows[] = {
        {"scroll bar", [&] { view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); }, 40},
        {"code 14", [&] { SendEngineUpdate(*doc, 14, 0); }, 4},
    };
    for (const Row& row : rows) {
        row.stop();
        for (int tick = 1; tick < row.ticks; ++tick) {
            view->SendMessage(WM_TIMER, kTimelineTimer, 0);
            ASSERT_FALSE(view->IsAutoScrolling()) << row.name << " tick " << tick;
        }
        view->SendMessage(WM_TIMER, kTimelineTimer, 0);
        EXPECT_TRUE(view->IsAutoScrolling()) << row.name;
    }
    // With following off, nothing resumes it.
    view->ToggleFollowPlayPosition();
    view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    for (int tick = 0; tick < 50; ++tick)
        view->SendMessage(WM_TIMER, kTimelineTimer, 0);
    EXPECT_FALSE(view->IsAutoScrolling());
    view->ToggleFollowPlayPosition();
}

// A zoom or a page of the scroll bar is on the screen once its input has been handled, not after
// the message loop's other work: no part of the view waits for a paint.
TEST_F(TimelineViewDoubleTest, AZoomOrAPageIsPaintedBeforeItsInputReturns)
{
    view->SetContentSize(false, 100000, view->GetContentRect().Height());
    PumpMessages();
    const struct {
        const char* name;
        std::function<void()> input;
    } rows[] = {
        {"zoom in", [&] { Command(ID_TIMELINE_ZOOM_IN); }},
        {"zoom out", [&] { Command(ID_TIMELINE_ZOOM_OUT); }},
        {"page right", [&] { view->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0); }},
        {"page left", [&] { view->SendMessage(WM_HSCROLL, SB_PAGELEFT, 0); }},
    };
    for (const auto& row : rows) {
        view->UpdateWindow();
        const int64_t x = view->GetScrollX();
        const uint32_t zoom = view->GetZoom().GetMicrosecondsPerPixel();
        row.input();
        EXPECT_TRUE(view->GetScrollX() != x || view->GetZoom().GetMicrosecondsPerPixel() != zoom) << row.name;
        RECT invalid{};
        EXPECT_FALSE(::GetUpdateRect(view->GetSafeHwnd(), &invalid, FALSE)) << row.name;
    }
}

// The frame's commands go to the view; the strips' flags reach the profile and come back at
// the next start; the zoom commands step the zoom.
// The view keeps its off-screen bitmap between paints: a paint after a resize still covers the
// whole new client, and what one paint leaves set in the off-screen DC never shows in the next.
TEST_F(TimelineViewDoubleTest, PaintsCoverTheClientAsItsSizeChangesAndRepeatThemselves)
{
    // Put on the window before each paint: a pixel the paint's copy does not reach keeps it.
    constexpr COLORREF kUnpainted = RGB(3, 251, 7);
    const auto client = [&] {
        CRect rect;
        view->GetClientRect(&rect);
        return rect;
    };
    const auto paintAndDump = [&] {
        {
            CClientDC window(view);
            window.FillSolidRect(client(), kUnpainted);
        }
        view->Invalidate(FALSE);
        view->UpdateWindow();
        CRect rect = client();
        ::MapWindowPoints(view->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return looktest::ScreenPixels(rect);
    };
    // At most the whole screen, more than the view had when it was first painted.
    ::SetWindowPos(frame->GetSafeHwnd(), nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                   SWP_NOZORDER);
    CRect frameClient;
    frame->GetClientRect(&frameClient);
    const CRect small = client();
    const CRect large(0, 0, frameClient.Width() - 20, frameClient.Height() - 100);
    for (const CRect& size : {large, small, large}) {
        SCOPED_TRACE(size.Width());
        ::SetWindowPos(view->GetSafeHwnd(), HWND_TOP, 0, 0, size.Width(), size.Height(), 0);
        ASSERT_EQ(client().Width(), size.Width());
        // The ruler runs on to the right edge of the content.
        const int x = view->GetContentRect().right - 5;
        EXPECT_EQ(PaintAndRead(x, 10), TimelineColor(TimelineColorRole::RulerUnplayed)) << "x " << x;
        EXPECT_EQ(PaintAndRead(50, 100), TimelineColor(TimelineColorRole::ViewBackground));
        const looktest::PixelDump first = paintAndDump();
        const looktest::PixelDump second = paintAndDump();
        ASSERT_EQ(first.pixels.size(), second.pixels.size());
        EXPECT_EQ(std::count(first.pixels.begin(), first.pixels.end(), kUnpainted), 0)
            << "the paint left part of the client as it was";
        EXPECT_TRUE(first.pixels == second.pixels) << "a second paint of the unchanged view differed";
    }
}

// The view relays its messages to its tooltip itself: no subclass stands before its window
// procedure, which would cost the window server requests for every paint and tick while playing.
TEST_F(TimelineViewDoubleTest, MessagesReachTheViewThroughNoSubclass)
{
    const HWND hwnd = view->GetSafeHwnd();
    ASSERT_NE(view->GetToolTip().GetSafeHwnd(), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
}

TEST_F(TimelineViewDoubleTest, FrameCommandsReachTheView)
{
    Command(ID_TIMELINE_ZOOM_IN);
    EXPECT_EQ(view->GetZoom().GetMicrosecondsPerPixel(), 200000u);
    Command(ID_TIMELINE_ZOOM_OUT);
    Command(ID_TIMELINE_ZOOM_OUT);
    EXPECT_EQ(view->GetZoom().GetMicrosecondsPerPixel(), 800000u);
    const bool follow = view->IsFollowingPlayPosition();
    Command(ID_TIMELINE_FOLLOW_PLAY);
    EXPECT_NE(view->IsFollowingPlayPosition(), follow);
    EXPECT_EQ(ReadTimelineFlag(kFollowPlayValue, follow), !follow);
    struct Row {
        UINT id;
        const wchar_t* value;
        std::function<bool()> shown;
        int marginWithout;
        int marginWith;
    };
    const Row rows[] = {
        {ID_TIMELINE_SHOW_EFFECTS, kShowEffectsValue, [&] { return view->IsShowingEffects(); }, 0, 72},
        {ID_TIMELINE_SHOW_VU_METERS, kShowVuMetersValue, [&] { return view->IsShowingVuMeters(); }, 72, 117},
    };
    for (const Row& row : rows) {
        ASSERT_FALSE(row.shown());
        EXPECT_EQ(view->GetLayout().margins.right, row.marginWithout);
        Command(row.id);
        EXPECT_TRUE(row.shown());
        EXPECT_EQ(view->GetLayout().margins.right, row.marginWith);
        EXPECT_TRUE(ReadTimelineFlag(row.value, false));
        RecordingCmdUI update;
        update.m_nID = row.id;
        update.DoUpdate(frame, FALSE);
        EXPECT_EQ(update.checked, 1);
    }
}

// The effects strip's cells are the chain's effects at every rebuild: kind 4, the effect's id, its
// name as the tooltip; the strip's width follows their count.
TEST_F(TimelineViewDoubleTest, EffectsStripCellsComeFromTheChain)
{
    engine->effects.plugIns = {L"Echo", L"Chorus", L"Flanger", L"Limiter", L"Reverb"};
    SendEngineUpdate(*doc, 8, 0);
    CPaneContainer& strip = view->GetEffectsStrip();
    ASSERT_EQ(strip.GetChildCount(), 5);
    for (int i = 0; i < 5; ++i) {
        CTimelinePane* cell = strip.GetChild(i);
        EXPECT_EQ(cell->GetEditFlags(), kSelectEffect);
        EXPECT_EQ(cell->GetObjectId(), i + 1);
        CString name;
        ASSERT_TRUE(cell->GetActionName(name));
        EXPECT_STREQ(name.GetString(), engine->effects.plugIns[static_cast<size_t>(i)].c_str());
    }
    view->SetShowEffects(true);
    EXPECT_EQ(view->GetLayout().margins.right, 16 * 5 - 3 + 8 + 2);
    engine->effects.plugIns.resize(1);
    SendEngineUpdate(*doc, 8, 0);
    EXPECT_EQ(strip.GetChildCount(), 1);
    EXPECT_EQ(view->GetLayout().margins.right, 72);
    view->SetShowEffects(false);
}

// Damaged profile values read as the defaults.
TEST_F(TimelineViewDoubleTest, DamagedFlagsReadAsDefaults)
{
    HKEY settings = theTestApp.GetSectionKey(L"Settings");
    ASSERT_NE(settings, nullptr);
    const DWORD two = 2;
    RegSetValueExW(settings, kShowEffectsValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), sizeof(two));
    RegSetValueExW(settings, kShowVuMetersValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1"), 4);
    RegCloseKey(settings);
    EXPECT_FALSE(ReadTimelineFlag(kShowEffectsValue, false));
    EXPECT_TRUE(ReadTimelineFlag(kShowEffectsValue, true));
    EXPECT_FALSE(ReadTimelineFlag(kShowVuMetersValue, false));
}

TEST_F(TimelineViewDoubleTest, EditCursorBlinksOnTheTimer)
{
    const bool shown = view->GetEditCursor().IsShown();
    view->SendMessage(WM_TIMER, kTimelineTimer, 0);
    EXPECT_NE(view->GetEditCursor().IsShown(), shown);
    view->SendMessage(WM_TIMER, kTimelineTimer, 0);
    EXPECT_EQ(view->GetEditCursor().IsShown(), shown);
}

}  // namespace

// The ruler's label items are ticked for what the ruler draws: the clock layout draws minutes
// whichever labels were chosen for the musical one ("Ruler in Measures" stayed ticked there).
TEST_F(TimelineViewDoubleTest, RulerLabelTickFollowsWhatIsDrawn)
{
    struct Row {
        UINT layout;
        UINT labels;
        int measuresTicked;
        int minutesTicked;
    };
    const Row rows[] = {
        {ID_TIMELINE_MODE_CLOCK, ID_TIMELINE_LABELS_MEASURES, 0, 1},
        {ID_TIMELINE_MODE_CLOCK, ID_TIMELINE_LABELS_CLOCK, 0, 1},
        {ID_TIMELINE_MODE_MUSICAL, ID_TIMELINE_LABELS_MEASURES, 1, 0},
        {ID_TIMELINE_MODE_MUSICAL, ID_TIMELINE_LABELS_CLOCK, 0, 1},
    };
    const auto ticked = [&](UINT id) {
        RecordingCmdUI state;
        state.m_nID = id;
        frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        return state.checked;
    };
    for (const Row& row : rows) {
        Command(row.labels);
        Command(row.layout);
        EXPECT_EQ(ticked(ID_TIMELINE_LABELS_MEASURES), row.measuresTicked) << row.layout << " " << row.labels;
        EXPECT_EQ(ticked(ID_TIMELINE_LABELS_CLOCK), row.minutesTicked) << row.layout << " " << row.labels;
    }
}
