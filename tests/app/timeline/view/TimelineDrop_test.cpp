// Catalog items dropped on the timeline view over the real engine in this process (the click mix
// of the view's engine tests), dragged by real input (SendInput; Wine's drag loop follows it):
// the black line read off the screen at the pixel of the snapped time on both axes, the items
// inserted at that time (read back from the engine), the line gone when the pointer leaves; a drag
// of data without catalog ids and a view without an axis insert nothing.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ole/OleDataSource.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "tests/app/InProcessFrame.h"
#include "tests/app/timeline/view/ClickMixEngine.h"
#include "tests/app/timeline/view/DropLine.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr double kSeconds = 40.0;
constexpr LONGLONG kPause = 5000000;
constexpr int kWidth = 1000;
constexpr int kHeight = 300;
// 3,125 microseconds per pixel: a beat at 120 BPM is 160 pixels, so that snapping moves the line
// well away from the pointer.
constexpr int kZoomIns = 7;
// Where the press that starts each drag lands: a window of the test's own, right of the view.
constexpr POINT kPress{kWidth + 120, 100};
constexpr DWORD kLineMs = 3000;

// What the person's thread saw while dragging.
struct DragSeen {
    POINT pointer{-1, -1};  // client point of the pointer when it rested over the view
    int lineOver = -1;      // the drop line there (client x), -1 when none showed
    int lineAfterLeave = -1;
};

class TimelineDropTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_mix = new CClickMixEngine(L"timelinedrop", kSeconds, kPause); }
    static void TearDownTestSuite() { delete s_mix; }

    void SetUp() override
    {
        engine = s_mix->Engine();
        document = s_mix->Document();
        ASSERT_TRUE(engine);
        ASSERT_FALSE(document.empty());
        ASSERT_EQ(engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE), S_OK);
        engine->QueryInterface(IID_IMixManager, mix.put_void());
        engine->QueryInterface(IID_IMasterBeatMap, beats.put_void());
        ASSERT_TRUE(mix && beats);
        snapWas = beats->IsSnapEnabled() == S_OK;
        doc = new CTestDoc;
        doc->UseEngine(engine);
        view = MakeTimelineView(frame, *doc, kWidth, kHeight);
        ASSERT_NE(view, nullptr);
        SendEngineUpdate(*doc, 8, 0);
        PumpMessages();
        if (view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        for (int zoom = 0; zoom < kZoomIns; ++zoom)
            view->ZoomIn();
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        view->UpdateWindow();
        press = fixtures::CreatePressWindow(kPress.x - 20, kPress.y - 10);
    }
    void TearDown() override
    {
        if (press)
            DestroyWindow(press);
        if (beats)
            beats->SetSnapEnabled(snapWas);
        frame.DestroyWindow();
        delete doc;
    }

    std::set<LONG> TrackIds()
    {
        std::set<LONG> ids;
        DWORD id = 0;
        for (int i = 0; mix->GetTrackIdAt(i, &id) == S_OK; ++i)
            ids.insert(static_cast<LONG>(id));
        return ids;
    }
    // The catalog item of the mix's last track (tl100.wav).
    DWORD LastTrackCatalogItem()
    {
        int count = 0;
        ComPtr<ITrackEditItem> track;
        LONG item = -1;
        if (SUCCEEDED(mix->GetVisibleTrackCount(&count)) && SUCCEEDED(mix->GetVisibleTrack(count - 1, track.put())) &&
            track)
            track->GetCatalogItemId(&item);
        return static_cast<DWORD>(item);
    }
    // The band of the content the line must cross: below the ruler, above the bars under the rows.
    int ContentTop() { return view->GetContentRect().top + 1; }
    int ContentBottom() { return view->GetContentRect().bottom - 1; }

    // The pointer rests over a segment's caption after a drop, and the move that follows arms the view's
    // hint there: it shows at the pointer, over the line read next, if the next drag rests on the caption
    // before the hint's delay has passed (the next drag began 10-16 ms after a drop on an idle machine).
    // A person's hand fetching the next item is away longer: the pointer waits at the press window until
    // the armed hint has found nothing under it.
    void AwayFromTheView()
    {
        fixtures::SendMouse(0, kPress.x, kPress.y);
        const auto delay = static_cast<DWORD>(view->GetToolTip().SendMessage(TTM_GETDELAYTIME, TTDT_INITIAL));
        PumpMessagesFor(2 * delay);
        EXPECT_FALSE(IsWindowVisible(view->GetToolTip().GetSafeHwnd())) << "the view's hint still shows";
    }

    // A drag of `source` by real input from the press window to the client point `at`, where it
    // rests until the line shows (or the wait runs out); then dropped there, or moved back out of
    // the view (`leave`) and cancelled with Escape.
    DragSeen DragOver(COleDataSource& source, POINT at, bool leave)
    {
        DragSeen seen;
        POINT screen = at;
        ClientToScreen(view->GetSafeHwnd(), &screen);
        const HWND viewWindow = view->GetSafeHwnd();
        const int top = ContentTop();
        const int bottom = ContentBottom();
        AwayFromTheView();
        fixtures::PressOnSource(kPress.x, kPress.y);
        std::thread person([&] {
            for (int step = 1; step <= 5; ++step) {
                Sleep(30);
                fixtures::SendMouse(0, kPress.x + (screen.x - kPress.x) * step / 5,
                                    kPress.y + (screen.y - kPress.y) * step / 5);
            }
            seen.lineOver = WaitForDropLine(viewWindow, top, bottom, true, kLineMs);
            POINT pointer{};
            GetCursorPos(&pointer);
            ScreenToClient(viewWindow, &pointer);
            seen.pointer = pointer;
            if (leave) {
                for (int step = 1; step <= 5; ++step) {
                    Sleep(30);
                    fixtures::SendMouse(0, screen.x + (kPress.x - screen.x) * step / 5,
                                        screen.y + (kPress.y - screen.y) * step / 5);
                }
                seen.lineAfterLeave = WaitForDropLine(viewWindow, top, bottom, false, kLineMs);
                fixtures::PressEscape();
                Sleep(50);
                fixtures::SendMouse(MOUSEEVENTF_LEFTUP, kPress.x, kPress.y);
            } else {
                fixtures::SendMouse(MOUSEEVENTF_LEFTUP, screen.x, screen.y);
            }
        });
        source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
        person.join();
        PumpMessages();
        return seen;
    }

    static inline CClickMixEngine* s_mix = nullptr;
    IBrennock* engine = nullptr;
    std::wstring document;
    ComPtr<IMixManager> mix;
    ComPtr<IMasterBeatMap> beats;
    bool snapWas = false;
    CTestDoc* doc = nullptr;
    CModesFrame frame;
    CTestTimelineView* view = nullptr;
    HWND press = nullptr;
};

// On each axis, with snapping on and off: the line shows at the pixel of the time a drop there
// takes (clock: the pointer's time, snapped by the beat map; musical: the pointer's musical time
// rounded to the snap position), and the dropped item becomes a new track that starts at that time.
TEST_F(TimelineDropTest, LineAtTheSnappedTimeAndItemsInsertedThere)
{
    struct Case {
        const char* name;
        int mode;
        bool snap;
    };
    const Case cases[] = {
        {"clock, no snapping", kClockTimeMode, false},
        {"clock, snapping", kClockTimeMode, true},
        {"musical, no snapping", kMusicalTimeMode, false},
        {"musical, snapping", kMusicalTimeMode, true},
    };
    const DWORD item = LastTrackCatalogItem();
    ASSERT_NE(item, static_cast<DWORD>(-1));
    int aim = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE), S_OK) << c.name;
        SendEngineUpdate(*doc, 8, 0);
        frame.mode = c.mode;
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        ASSERT_EQ(beats->SetSnapEnabled(c.snap), S_OK) << c.name;
        view->Invalidate(FALSE);
        view->UpdateWindow();
        const std::set<LONG> before = TrackIds();
        CItemDataSource items(kCatalogItemIdsFormat);
        items.Add(item);
        COleDataSource source;
        ASSERT_TRUE(items.CacheInDataSource(source));
        // A third into a beat, a little further each case.
        const POINT at{view->GetContentRect().left + 290 + 7 * aim++, ContentTop() + 10};
        const DragSeen seen = DragOver(source, at, false);

        LONGLONG expectedTime = 0;
        int expectedX = -1;
        if (c.mode == kClockTimeMode) {
            const std::optional<int64_t> time = view->PixelToTime(seen.pointer.x);
            ASSERT_TRUE(time) << c.name;
            expectedTime = *time;
            if (c.snap) {
                ASSERT_EQ(beats->SnapTime(*time, &expectedTime), S_OK) << c.name;
            }
            expectedX = static_cast<int>(100 + expectedTime / view->GetZoom().GetMicrosecondsPerPixel() -
                                         view->GetOrigin() - view->GetScrollX());
        } else {
            std::optional<CMusicTime> music = view->PixelToMusicTime(seen.pointer.x);
            ASSERT_TRUE(music) << c.name;
            if (c.snap) {
                ASSERT_EQ(beats->GetSnapPositionUnit(&*music), S_OK) << c.name;
            }
            ASSERT_EQ(beats->MusicTimeToTime(&*music, &expectedTime), S_OK) << c.name;
            expectedX = static_cast<int>(
                100 + CMusicTime::DivideRounded(CMusicTime(view->GetZoom().GetTicksPerPixel()), *music) -
                view->GetOrigin() - view->GetScrollX());
        }
        EXPECT_EQ(seen.lineOver, expectedX) << c.name << ": pointer at " << seen.pointer.x;
        if (c.snap) {
            EXPECT_GT(std::abs(expectedX - seen.pointer.x), 5) << c.name << ": the grid moved the line";
        } else {
            EXPECT_LE(std::abs(expectedX - seen.pointer.x), 1) << c.name;
        }
        EXPECT_EQ(view->GetDropMarkerX(), -1) << c.name << ": the drop removes the line";

        std::set<LONG> after = TrackIds();
        ASSERT_EQ(after.size(), before.size() + 1) << c.name;
        for (const LONG id : before)
            after.erase(id);
        ComPtr<ITrackEditItem> added;
        ASSERT_EQ(mix->GetTrackById(*after.begin(), added.put()), S_OK) << c.name;
        LONG addedItem = -1;
        LONGLONG start = -1;
        added->GetCatalogItemId(&addedItem);
        added->GetStartTime(&start);
        EXPECT_EQ(static_cast<DWORD>(addedItem), item) << c.name;
        EXPECT_NEAR(static_cast<double>(start), static_cast<double>(expectedTime), 1000.0) << c.name;
    }
}

// The pointer leaves the view during the drag: the line goes with it, and nothing is inserted.
TEST_F(TimelineDropTest, LeavingTheViewRemovesTheLine)
{
    const std::set<LONG> before = TrackIds();
    CItemDataSource items(kCatalogItemIdsFormat);
    items.Add(LastTrackCatalogItem());
    COleDataSource source;
    ASSERT_TRUE(items.CacheInDataSource(source));
    const DragSeen seen = DragOver(source, {view->GetContentRect().left + 300, ContentTop() + 10}, true);
    EXPECT_GE(seen.lineOver, 0) << "no line over the view";
    EXPECT_EQ(seen.lineAfterLeave, -1) << "the line stayed after the pointer left";
    EXPECT_EQ(view->GetDropMarkerX(), -1);
    EXPECT_EQ(TrackIds(), before);
}

// Drops that insert nothing: data without catalog ids (refused, no line), and a view whose frame
// tells no axis (no line; a marker left from before is cleared by the next move).
TEST_F(TimelineDropTest, NoCatalogIdsOrNoAxisInsertNothing)
{
    const std::set<LONG> before = TrackIds();
    const POINT at{view->GetContentRect().left + 300, ContentTop() + 10};

    CItemDataSource tracks(kTrackIdsFormat);
    tracks.Add(static_cast<DWORD>(*before.begin()));
    COleDataSource trackSource;
    ASSERT_TRUE(tracks.CacheInDataSource(trackSource));
    fixtures::PressOnSource(kPress.x, kPress.y);
    POINT screen = at;
    ClientToScreen(view->GetSafeHwnd(), &screen);
    std::thread person = fixtures::DropFromThread(kPress.x, kPress.y, screen.x, screen.y);
    trackSource.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    person.join();
    PumpMessages();
    EXPECT_EQ(view->GetDropMarkerX(), -1) << "track ids";
    EXPECT_EQ(TrackIds(), before) << "track ids";

    view->TrackDropMarker(at.x);
    ASSERT_GE(view->GetDropMarkerX(), 0) << "no marker on the clock axis";
    frame.mode = 0;
    view->TrackDropMarker(at.x + 1);
    EXPECT_EQ(view->GetDropMarkerX(), -1) << "no axis: the marker is cleared";
    CItemDataSource items(kCatalogItemIdsFormat);
    items.Add(LastTrackCatalogItem());
    COleDataSource source;
    ASSERT_TRUE(items.CacheInDataSource(source));
    const DragSeen seen = DragOver(source, at, false);
    EXPECT_EQ(seen.lineOver, -1) << "no axis: no line";
    EXPECT_EQ(view->GetDropMarkerX(), -1);
    EXPECT_EQ(TrackIds(), before) << "no axis";
}

}  // namespace
