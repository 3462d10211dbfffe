// The timeline's clip lane in a test frame, read from the window's pixels:
// - over the real engine with the video library's double as its outer object, the real catalog
//   taking each item's picture from the double's media services (IHostMedia): the lane's room in
//   the layout with and without clips, the thumbnail at each clip's corner on both axes, a clip
//   that starts left of the window, two clips of one item;
// - over the app tests' engine stand-in, whose catalog items carry the blobs a test writes: a
//   table of damaged pictures, none of which becomes a thumbnail or brings the view down.
// The main thread is the program's single-threaded apartment (APARTMENT_MAIN).
#include "app/look/ColorScheme.h"
#include "app/timeline/view/TimelineLayout.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/double/FakeEngine.h"
#include "tests/app/timeline/clips/ClipCatalog.h"
#include "tests/app/timeline/clips/ClipLaneFixture.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/app/video/windows/PackedDib.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 300;
constexpr int kContentLeft = kTimelineHeaderWidth;
constexpr LONGLONG kSecond = 1000000;
constexpr COLORREF kLeft = RGB(200, 30, 30);
constexpr COLORREF kRight = RGB(30, 30, 200);
constexpr COLORREF kPlain = RGB(40, 176, 72);

// The real engine with the library's double, two "video files" of the double in the real catalog
// (one whose picture is red on the left half and blue on the right, one plain green) and a mix of
// click tracks for the musical axis.
class ClipLaneCatalogTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_colorScheme.Load(L"");
        s_setup = new VideoDoubleSetup;
        s_folder = new fixtures::TempDir(L"cliplane");
        s_library = new ComPtr<IUnknown>(CreateVideoLibraryDouble());
        s_engine = new ComPtr<IBrennock>(CreateEngineInProcess(s_library->get()));
        s_split = Import(L"split.cfvid", PackedDib(80, 60, 24, kLeft, kRight));
        s_plain = Import(L"plain.cfvid", PackedDib(80, 60, kPlain));
        const std::wstring mix = s_folder->File(L"clicks.cfp");
        s_mix = WriteClickMix(s_folder->File(L""), mix, 40.0, 5000000) ? mix : L"";
    }
    static void TearDownTestSuite()
    {
        if (*s_engine)
            (*s_engine)->Shutdown();
        delete s_engine;
        delete s_library;
        const std::wstring files = s_folder->File(L"");
        ForgetCatalogFiles({s_folder->File(L"split.cfvid"), s_folder->File(L"plain.cfvid"), files + L"\\tl120.wav",
                            files + L"\\tl126.wav", files + L"\\tl100.wav"});
        delete s_folder;
        delete s_setup;
    }
    // The "video file" made of the picture, as a catalog item; -1 when the catalog took no picture.
    static LONG Import(const wchar_t* name, const std::vector<BYTE>& picture)
    {
        const std::wstring path = s_folder->File(name);
        return WriteBytes(path, picture) ? AddCatalogItemWithPicture(s_engine->get(), path) : -1;
    }

    void SetUp() override
    {
        ASSERT_TRUE(*s_engine);
        ASSERT_NE(s_split, -1) << "the catalog took the double's picture";
        ASSERT_NE(s_plain, -1);
        lane = std::make_unique<ClipLaneView>(s_engine->get(), kWidth, kHeight);
        ASSERT_NE(lane->View(), nullptr);
    }
    void TearDown() override
    {
        lane.reset();
        s_setup->SetTimeline({});
    }

    // The top row of the lane.
    int LaneTop() const { return lane->View()->GetLayout().clipLane.top; }
    // The pixel of a time on the musical axis, as the engine's own beat map puts it.
    int MusicalPixel(LONGLONG time)
    {
        ComPtr<IMasterBeatMap> beats;
        CMusicTime musicTime;
        EXPECT_TRUE(SUCCEEDED((*s_engine)->QueryInterface(IID_IMasterBeatMap, beats.put_void())) &&
                    SUCCEEDED(beats->TimeToMusicTime(time, &musicTime)));
        CTestTimelineView* view = lane->View();
        const LONGLONG x = CMusicTime::DivideRounded(CMusicTime(view->GetZoom().GetTicksPerPixel()), musicTime);
        return static_cast<int>(kContentLeft + x - view->GetOrigin() - view->GetScrollX());
    }

    static VideoDoubleSetup* s_setup;
    static fixtures::TempDir* s_folder;
    static ComPtr<IUnknown>* s_library;
    static ComPtr<IBrennock>* s_engine;
    static LONG s_split;
    static LONG s_plain;
    static std::wstring s_mix;
    std::unique_ptr<ClipLaneView> lane;
};

VideoDoubleSetup* ClipLaneCatalogTest::s_setup = nullptr;
fixtures::TempDir* ClipLaneCatalogTest::s_folder = nullptr;
ComPtr<IUnknown>* ClipLaneCatalogTest::s_library = nullptr;
ComPtr<IBrennock>* ClipLaneCatalogTest::s_engine = nullptr;
LONG ClipLaneCatalogTest::s_split = -1;
LONG ClipLaneCatalogTest::s_plain = -1;
std::wstring ClipLaneCatalogTest::s_mix;

// Without clips the view keeps no room for the lane; the montage's first clip gives it its 60
// pixels under the tempo graph, and taking the clips away takes the room back.
TEST_F(ClipLaneCatalogTest, TheLaneTakesItsRoomOnlyWhileTheMontageHasClips)
{
    const struct {
        const char* name;
        std::vector<DoubleTimelineClip> clips;
        int clipCount;
    } kSteps[] = {
        {"no clips", {}, 0},
        {"two clips", {{s_split, 2 * kSecond, 6 * kSecond}, {s_plain, 7 * kSecond, 9 * kSecond}}, 2},
        {"none again", {}, 0},
    };
    CRect client;
    lane->View()->GetClientRect(&client);
    for (const auto& step : kSteps) {
        lane->ShowTimeline(*s_setup, step.clips);
        const TimelineLayout& layout = lane->View()->GetLayout();
        EXPECT_EQ(lane->View()->GetClipLane().GetClipCount(), step.clipCount) << step.name;
        if (step.clipCount == 0) {
            EXPECT_TRUE(layout.clipLane.IsRectEmpty()) << step.name;
            EXPECT_EQ(layout.margins.bottom, kTimelineTempoGraphHeight) << step.name;
            EXPECT_EQ(layout.tempoGraph.bottom, client.bottom) << step.name;
        } else {
            const CRect expected(0, client.bottom - kTimelineClipLaneHeight + 1, client.right, client.bottom);
            EXPECT_TRUE(EqualRect(&layout.clipLane, &expected)) << step.name;
            EXPECT_EQ(layout.margins.bottom, kTimelineClipLaneHeight + kTimelineTempoGraphHeight) << step.name;
            EXPECT_EQ(layout.tempoGraph.bottom, layout.clipLane.top - 1) << step.name;
        }
    }
}

// Over a mix of click tracks at 120, 126 and 100 BPM, a clip at 100 s (in the 100 BPM track, where
// the two axes part): the picture's top-left pixel lies at the clip's start on either axis, its
// right half 40 pixels on, and the picture ends at its own width inside the wider clip.
TEST_F(ClipLaneCatalogTest, TheThumbnailStandsAtTheClipsCornerOnBothAxes)
{
    ASSERT_FALSE(s_mix.empty());
    ASSERT_EQ((*s_engine)->LoadPlaylist(UniqueBstr(s_mix.c_str()).get(), FALSE), S_OK);
    // The mix is built in the background: its length tells when the view can scroll to the clip.
    ComPtr<IMixManager> mix;
    ASSERT_TRUE(SUCCEEDED((*s_engine)->QueryInterface(IID_IMixManager, mix.put_void())));
    LONGLONG length = 0;
    for (int step = 0; step < 200 && (FAILED(mix->GetMixLength(&length)) || length < 110 * kSecond); ++step)
        Sleep(50);
    ASSERT_GE(length, 110 * kSecond);
    constexpr LONGLONG kStart = 100 * kSecond;
    int clockX = 0;
    for (const int mode : {kClockTimeMode, kMusicalTimeMode}) {
        lane.reset();
        lane = std::make_unique<ClipLaneView>(s_engine->get(), kWidth, kHeight);
        lane->Frame().mode = mode;
        lane->ShowTimeline(*s_setup, {{s_split, kStart, kStart + 25 * kSecond}});
        // At 200,000 microseconds per pixel the whole mix is in view and the clip 125 pixels wide.
        CTestTimelineView* view = lane->View();
        view->ZoomIn();
        ASSERT_EQ(view->GetZoom().GetMicrosecondsPerPixel(), 200000u);
        ASSERT_TRUE(view->TimeToPixel(kStart));
        const int x = mode == kClockTimeMode ? *view->TimeToPixel(kStart) : MusicalPixel(kStart);
        const int top = LaneTop();
        const int bottom = view->GetLayout().clipLane.bottom - 1;
        const char* axis = mode == kClockTimeMode ? "clock" : "musical";
        if (mode == kClockTimeMode)
            clockX = x;
        else
            EXPECT_GT(std::abs(x - clockX), 4) << "the axes part here";
        EXPECT_EQ(lane->Pixel(x, top), kLeft) << axis << " at " << x;
        EXPECT_EQ(lane->Pixel(x + 39, bottom), kLeft) << axis;
        EXPECT_EQ(lane->Pixel(x + 40, top), kRight) << axis;
        EXPECT_EQ(lane->Pixel(x + 79, bottom), kRight) << axis;
        EXPECT_NE(lane->Pixel(x - 1, top), kLeft) << axis << ": nothing before the clip";
        EXPECT_NE(lane->Pixel(x + 80, top), kRight) << axis << ": the picture's own width";
    }
    lane.reset();
    (*s_engine)->NewMix();
}

// A clip that starts a second before the window's left edge is drawn from the edge, with its
// picture's left part there; drawn from its true start, the edge would show the picture's right
// half (40 pixels in at 25,000 microseconds per pixel).
TEST_F(ClipLaneCatalogTest, AClipStartingLeftOfTheWindowShowsItsLeftPartAtTheEdge)
{
    lane->ZoomToClipWidth();
    const LONGLONG left = *lane->View()->PixelToTime(kContentLeft);
    lane->ShowTimeline(*s_setup, {{s_split, left - kSecond, left + 3 * kSecond}});
    const int top = LaneTop();
    EXPECT_EQ(lane->Pixel(kContentLeft, top), kLeft);
    EXPECT_EQ(lane->Pixel(kContentLeft + 39, top), kLeft);
    EXPECT_EQ(lane->Pixel(kContentLeft + 40, top), kRight);
    EXPECT_NE(lane->Pixel(kContentLeft - 1, top), kLeft) << "nothing in the header column";
}

// Two clips of one item show the same picture from one cache entry; a third item adds one.
TEST_F(ClipLaneCatalogTest, TwoClipsOfOneItemShareOneThumbnail)
{
    lane->ZoomToClipWidth();
    lane->ShowTimeline(
        *s_setup,
        {{s_split, 0, 2 * kSecond}, {s_plain, 3 * kSecond, 5 * kSecond}, {s_split, 6 * kSecond, 8 * kSecond}});
    const int top = LaneTop();
    for (const LONGLONG start : {0LL, 6 * kSecond}) {
        EXPECT_EQ(lane->Pixel(*lane->View()->TimeToPixel(start), top), kLeft) << start;
    }
    EXPECT_EQ(lane->Pixel(*lane->View()->TimeToPixel(3 * kSecond), top), kPlain);
    EXPECT_EQ(lane->View()->GetClipLane().GetThumbnailCount(), 2u);
}

// The engine stand-in's catalog with the library double's montage attached: each clip shows one
// catalog item whose blob the test wrote.
class ClipLaneBlobTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_colorScheme.Load(L"");
        library = CreateVideoLibraryDouble();
        ASSERT_TRUE(library);
        engine.attached = library.get();
    }
    void TearDown() override
    {
        lane.reset();
        setup.SetTimeline({});
        for (CatItemDouble* item : engine.catalog.items)
            delete item;
    }

    VideoDoubleSetup setup;
    ComPtr<IUnknown> library;
    CFakeEngine engine;
    std::unique_ptr<ClipLaneView> lane;
};

std::vector<BYTE> Field(std::vector<BYTE> dib, size_t offset, LONG value, size_t width = 4)
{
    memcpy(dib.data() + offset, &value, width);
    return dib;
}

std::vector<BYTE> Cut(std::vector<BYTE> dib, size_t size)
{
    dib.resize(size);
    return dib;
}

// Only a whole picture of 16, 24 or 32 bits becomes a thumbnail; every other blob leaves its clip
// empty, and the view paints on.
TEST_F(ClipLaneBlobTest, OnlyWholeSupportedPicturesBecomeThumbnails)
{
    const std::vector<BYTE> good = PackedDib(40, 30, kPlain);
    const struct {
        const char* name;
        std::vector<BYTE> blob;
        bool shown;
    } kCases[] = {
        {"24 bits", good, true},
        {"32 bits", PackedDib(40, 30, 32, kPlain, kPlain), true},
        {"16 bits", PackedDib(40, 30, 16, kPlain, kPlain), true},
        {"a colour count, but no table follows", Field(good, 32, 200), true},
        {"no blob", {}, false},
        {"39 bytes: less than the header", Cut(good, 39), false},
        {"a 12-byte header", Field(good, 0, 12), false},
        {"8 bits would need a colour table", Field(good, 14, 8, 2), false},
        {"compressed (bit fields)", Field(good, 16, BI_BITFIELDS), false},
        {"zero width", Field(good, 4, 0), false},
        {"negative height", Field(good, 8, -30), false},
        {"a side past 4096", Field(good, 4, 0x40000000), false},
        {"the last row cut short", Cut(good, good.size() - 1), false},
    };
    std::vector<DoubleTimelineClip> clips;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        auto* item = new CatItemDouble(static_cast<DWORD>(100 + i), L"clip", L"", kSecond);
        item->blob = kCases[i].blob;
        engine.catalog.items.push_back(item);
        const auto start = static_cast<LONGLONG>(i) * 1600000;
        clips.push_back({static_cast<LONG>(100 + i), start, start + 1500000});
    }
    lane = std::make_unique<ClipLaneView>(&engine, kWidth, kHeight);
    ASSERT_NE(lane->View(), nullptr);
    lane->ZoomToClipWidth();
    lane->ShowTimeline(setup, clips);
    ASSERT_EQ(lane->View()->GetClipLane().GetClipCount(), static_cast<int>(std::size(kCases)));
    const int top = lane->View()->GetLayout().clipLane.top;
    size_t shown = 0;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        // 64 pixels a clip at 25,000 microseconds per pixel.
        const int x = kContentLeft + static_cast<int>(i) * 64;
        EXPECT_EQ(NearColour(lane->Pixel(x + 2, top + 2), kPlain), kCases[i].shown) << kCases[i].name;
        EXPECT_FALSE(NearColour(lane->Pixel(x + 45, top + 2), kPlain)) << kCases[i].name << ": the picture's own width";
        shown += kCases[i].shown ? 1 : 0;
    }
    EXPECT_EQ(lane->View()->GetClipLane().GetThumbnailCount(), shown);
}

}  // namespace
