// The timeline view over the real engine in this process, in a test frame that sets the axis and
// the ruler's labels: a mix of click tracks at 120, 126 and 100 BPM with a pause between the first
// two. The mapping at every zoom on both axes (the musical one against the engine's own
// conversions), the ruler's marks, separators and the pause line in full and partial paints, the
// rows in view after scrolling, the rebuild rules, the play cursor while the editing play manager
// plays into the sound sink, the hatch while the live one performs, and the ruler's double click
// heard through wave-out against the engine's offline render.
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/track/TrackBlock.h"
#include "app/timeline/ruler/RulerScale.h"
#include "app/timeline/ruler/TimeRuler.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IProgressStatus.h"
#include "tests/app/InProcessFrame.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/WaveOutOutput.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/app/timeline/view/ClickMixEngine.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/DragInput.h"
#include "tests/support/SoundSink.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 40.0;
constexpr LONGLONG kPause = 5000000;

// The 16-bit samples of a file: a WAV file's data chunk, or (no RIFF header) the whole file as the
// sink's raw wave-out samples.
std::vector<int16_t> ReadSamples(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    size_t begin = 0;
    size_t end = bytes.size();
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        end = 0;
        for (size_t at = 12; at + 8 <= bytes.size();) {
            uint32_t size = 0;
            std::memcpy(&size, bytes.data() + at + 4, 4);
            if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
                begin = at + 8;
                end = std::min(bytes.size(), begin + size);
                break;
            }
            at += 8 + size + (size & 1);
        }
    }
    std::vector<int16_t> samples((end - begin) / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data() + begin, samples.size() * 2);
    return samples;
}

class TimelineViewEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_mix = new CClickMixEngine(L"timelineview", kSeconds, kPause);
        s_engine = s_mix->Engine();
        s_document = s_mix->Document();
    }
    static void TearDownTestSuite()
    {
        s_engine = nullptr;
        delete s_mix;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_engine);
        ASSERT_FALSE(s_document.empty());
        ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
        s_engine->QueryInterface(IID_IMixManager, mix.put_void());
        s_engine->QueryInterface(IID_IPlayManager, play.put_void());
        s_engine->QueryInterface(IID_IMasterBeatMap, beats.put_void());
        doc = new CTestDoc;
        doc->UseEngine(s_engine);
        view = MakeTimelineView(frame, *doc, 1000, 300);
        ASSERT_NE(view, nullptr);
        SendEngineUpdate(*doc, 8, 0);
        PumpMessages();
        ASSERT_EQ(view->GetTrackList().GetCount(), 4);
    }
    void TearDown() override
    {
        if (play)
            play->Stop();
        frame.DestroyWindow();
        delete doc;
    }

    LONGLONG TrackStart(int index)
    {
        ComPtr<ITrackEditItem> track;
        LONGLONG start = -1;
        if (SUCCEEDED(mix->GetVisibleTrack(index, track.put())) && track)
            track->GetStartTime(&start);
        return start;
    }
    // The pixel of a time as the engine's own beat map puts it on the musical axis.
    int MusicalPixel(LONGLONG time)
    {
        CMusicTime musicTime;
        EXPECT_TRUE(SUCCEEDED(beats->TimeToMusicTime(time, &musicTime)));
        const LONGLONG x = CMusicTime::DivideRounded(CMusicTime(view->GetZoom().GetTicksPerPixel()), musicTime);
        return static_cast<int>(100 + x - view->GetOrigin() - view->GetScrollX());
    }
    // Paints the whole view, or only `part` of it, and reads the window's pixel.
    COLORREF Paint(int x, int y, const RECT* part = nullptr)
    {
        InvalidateRect(view->GetSafeHwnd(), part, FALSE);
        view->UpdateWindow();
        HDC dc = GetDC(view->GetSafeHwnd());
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(view->GetSafeHwnd(), dc);
        return pixel;
    }
    // The window's pixels of `part`, row by row.
    std::vector<COLORREF> ReadPart(const RECT& part)
    {
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(view->GetSafeHwnd());
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(view->GetSafeHwnd(), dc);
        return pixels;
    }
    // Zooms until the step at or past `microseconds`, or the end of the range (zooming back out
    // from 390 reaches 6,389,760, not 6,400,000: the halving lost the odd microsecond).
    void ZoomTo(uint32_t microseconds)
    {
        const auto us = [&] { return view->GetZoom().GetMicrosecondsPerPixel(); };
        for (uint32_t before = 0; us() < microseconds && us() != before;) {
            before = us();
            view->ZoomOut();
        }
        for (uint32_t before = 0; us() > microseconds && us() != before;) {
            before = us();
            view->ZoomIn();
        }
    }

    // The clock axis at `microseconds` per pixel from the mix's start, painted, not following.
    void StillFromTheStart(uint32_t microseconds)
    {
        frame.mode = kClockTimeMode;
        if (view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        ZoomTo(microseconds);
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        Paint(0, 0);
    }

    static inline CClickMixEngine* s_mix = nullptr;
    static inline IBrennock* s_engine = nullptr;
    static inline std::wstring s_document;
    ComPtr<IMixManager> mix;
    ComPtr<IPlayManager> play;
    ComPtr<IMasterBeatMap> beats;
    CTestDoc* doc = nullptr;
    CModesFrame frame;
    CTestTimelineView* view = nullptr;
};

// Every zoom from 6,400,000 down to 390 microseconds per pixel on both axes, scrolled a third into
// the mix: a pixel's time maps back to the same pixel (within one), the clock axis by the formula,
// the musical axis by the engine's conversion rounded at the zoom's ticks per pixel.
TEST_F(TimelineViewEngineTest, MappingAtEveryZoomAndMode)
{
    for (const int mode : {kClockTimeMode, kMusicalTimeMode}) {
        frame.mode = mode;
        ZoomTo(6400000);
        for (;;) {
            const uint32_t us = view->GetZoom().GetMicrosecondsPerPixel();
            view->ScrollToTime(false, 0);
            view->SetScrollX(view->GetScroll().GetScrollRange() / 3);
            for (const int x : {100, 101, 350, 777, 1000}) {
                const std::optional<LONGLONG> time = view->PixelToTime(x);
                ASSERT_TRUE(time) << "mode " << mode << " at " << us << " x " << x;
                const std::optional<int> back = view->TimeToPixel(*time);
                ASSERT_TRUE(back) << "mode " << mode << " at " << us << " x " << x;
                EXPECT_LE(std::abs(*back - x), 1) << "mode " << mode << " at " << us << " x " << x;
                const int expected = mode == kClockTimeMode
                                         ? static_cast<int>(100 + *time / us - view->GetOrigin() - view->GetScrollX())
                                         : MusicalPixel(*time);
                EXPECT_EQ(*back, expected) << "mode " << mode << " at " << us << " x " << x;
            }
            EXPECT_FALSE(view->PixelToTime(99)) << us;
            if (us <= 390)
                break;
            view->ZoomIn();
        }
        EXPECT_EQ(view->GetZoom().GetTicksPerPixel(), 27);
    }
}

// Clock axis at 400,000 microseconds per pixel from the mix's start: the ruler's major marks every
// 30 s at their x, the content's framing lines, the pause line at its track's start alike in a
// full and a partial paint, and the row separators.
TEST_F(TimelineViewEngineTest, RulerMarksSeparatorsAndPauseLine)
{
    frame.mode = kClockTimeMode;
    view->ScrollToTime(false, 0);
    view->SetScrollX(0);
    ASSERT_EQ(view->GetOrigin(), 0);
    const COLORREF line = TimelineColor(TimelineColorRole::RulerBorder);
    const COLORREF unplayed = TimelineColor(TimelineColorRole::RulerUnplayed);
    for (int seconds = 30; seconds <= 300; seconds += 30) {
        const int x = 100 + seconds * 1000000 / 400000;
        if (x >= 1000)
            break;
        EXPECT_EQ(Paint(x, 15), line) << seconds << " s";
        EXPECT_EQ(Paint(x + 1, 15), unplayed) << seconds << " s";
    }
    // Below the rows (the edit cursor at 0 covers the line above).
    EXPECT_EQ(Paint(100, 280), TimelineColor(TimelineColorRole::ContentSeparator));
    // The pause is the second track: its line sits at its start's pixel in its row.
    const LONGLONG pauseStart = TrackStart(1);
    ASSERT_GT(pauseStart, 0);
    const int pauseX = 100 + static_cast<int>(pauseStart / 400000);
    CTrackBlock* pause = nullptr;
    ASSERT_TRUE(view->GetTrackList().GetAt(1, &pause));
    Paint(0, 0);
    const int pauseY = (pause->GetRect().top + pause->GetRect().bottom) / 2;
    const COLORREF pauseColor = TimelineColor(TimelineColorRole::PauseLine);
    EXPECT_EQ(Paint(pauseX, pauseY), pauseColor);
    const RECT part{pauseX - 3, pauseY - 3, pauseX + 5, pauseY + 3};
    EXPECT_EQ(Paint(pauseX, pauseY, &part), pauseColor) << "partial paint";
    EXPECT_NE(Paint(pauseX - 2, pauseY, &part), pauseColor) << "partial paint";
    // A separator under every row but the last: the pixel above the next row's top.
    for (int row = 0; row + 1 < view->GetTrackList().GetVisibleCount(); ++row) {
        CTrackBlock* next = nullptr;
        ASSERT_TRUE(view->GetTrackList().GetVisibleAt(row + 1, &next));
        EXPECT_EQ(Paint(500, next->GetRect().top - 1), TimelineColor(TimelineColorRole::RowSeparator)) << "row " << row;
    }
}

// A paint of a part only (as a play-position tick asks for two narrow strips) shows in that part
// what a whole paint shows, though the picture kept from the paint before showed another place:
// a column through the ruler and every row, and a band across them.
TEST_F(TimelineViewEngineTest, APartPaintedShowsWhatAWholePaintShowsThere)
{
    StillFromTheStart(25000);
    const int shown = view->GetScrollX();
    const RECT parts[] = {{437, 0, 441, 290}, {0, 120, 1000, 131}};
    for (const RECT& part : parts) {
        Paint(0, 0);
        const std::vector<COLORREF> whole = ReadPart(part);
        view->SetScrollX(shown + 3000);
        Paint(0, 0);
        ASSERT_NE(ReadPart(part), whole) << "the other place looks the same: nothing would be told apart";
        view->SetScrollX(shown);
        ValidateRect(view->GetSafeHwnd(), nullptr);
        Paint(part.left, part.top, &part);
        EXPECT_EQ(ReadPart(part), whole) << "part " << part.left << "," << part.top;
    }
}

// The 40-track mix on both axes, at the whole mix's zoom (every row in view, too low for the
// headers' texts) and scrolled a third into it at two finer zooms: a part painted alone (the play
// line's strip through every row, a narrow strip over a few rows, a box over rows and headers, a
// band across the view) shows what the whole paint before it showed there, though the window's
// pixels there were wiped first and the paint reaches only some panes of each row.
TEST_F(TimelineViewEngineTest, PartsOfFortyRowsShowWhatAWholePaintShowsThere)
{
    const std::wstring forty = s_mix->WriteLongMix(L"forty.cfp", 4, 40);
    ASSERT_FALSE(forty.empty());
    ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(forty.c_str()).get(), FALSE), S_OK);
    SendEngineUpdate(*doc, 8, 0);
    PumpMessages();
    ASSERT_EQ(view->GetTrackList().GetCount(), 40);
    if (view->IsFollowingPlayPosition())
        view->ToggleFollowPlayPosition();
    const RECT parts[] = {
        {437, 0, 439, 300}, {702, 0, 704, 300}, {520, 90, 522, 160}, {60, 40, 480, 130}, {0, 150, 1000, 153}};
    const auto wipe = [&](const RECT& part) {
        HDC dc = GetDC(view->GetSafeHwnd());
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &part, brush);
        DeleteObject(brush);
        ReleaseDC(view->GetSafeHwnd(), dc);
    };
    for (const int mode : {kClockTimeMode, kMusicalTimeMode}) {
        frame.mode = mode;
        for (const uint32_t zoom : {6400000u, 400000u, 25000u}) {
            ZoomTo(zoom);
            view->ScrollToTime(false, 0);
            view->SetScrollX(view->GetScroll().GetScrollRange() / 3);
            Paint(0, 0);
            if (zoom == 6400000u) {
                ASSERT_EQ(view->GetTrackList().GetVisibleCount(), 40) << "mode " << mode;
            }
            for (const RECT& part : parts) {
                Paint(0, 0);
                const std::vector<COLORREF> whole = ReadPart(part);
                wipe(part);
                ASSERT_NE(ReadPart(part), whole) << "the wiped part looks the same: nothing would be told apart";
                ValidateRect(view->GetSafeHwnd(), nullptr);
                Paint(part.left, part.top, &part);
                const std::vector<COLORREF> painted = ReadPart(part);
                const auto differs = std::mismatch(painted.begin(), painted.end(), whole.begin()).first;
                const int at = static_cast<int>(differs - painted.begin());
                const int width = part.right - part.left;
                EXPECT_TRUE(differs == painted.end())
                    << "mode " << mode << " at " << zoom << " us/px, part " << part.left << "," << part.top << "-"
                    << part.right << "," << part.bottom << ": first at " << part.left + at % width << ","
                    << part.top + at / width << " " << std::hex << *differs << " against " << whole[at] << std::dec
                    << ", "
                    << std::inner_product(painted.begin(), painted.end(), whole.begin(), 0, std::plus<>(),
                                          std::not_equal_to<>())
                    << " pixels";
            }
        }
    }
}

// Scrolled to three windows at 25,000 microseconds per pixel, the rows are exactly the tracks that
// overlap each window.
TEST_F(TimelineViewEngineTest, RowsAreTheTracksInTheWindow)
{
    frame.mode = kClockTimeMode;
    ZoomTo(25000);
    for (const LONGLONG centre : {10000000LL, TrackStart(2) + 1000000, TrackStart(3) + 30000000}) {
        view->ScrollToTime(false, 0);
        view->SetScrollX(centre / 25000 - 450 - view->GetOrigin());
        Paint(0, 0);
        const LONGLONG left = *view->PixelToTime(100);
        const LONGLONG right = *view->PixelToTime(1000);
        std::vector<LONG> expected;
        for (int i = 0; i < 4; ++i) {
            ComPtr<ITrackEditItem> track;
            LONGLONG start = 0;
            LONGLONG end = 0;
            LONG id = 0;
            ASSERT_TRUE(SUCCEEDED(mix->GetVisibleTrack(i, track.put())));
            track->GetStartTime(&start);
            track->GetEndTime(&end);
            track->GetTrackId(&id);
            if (end >= left && start <= right)
                expected.push_back(id);
        }
        std::vector<LONG> shown;
        for (int row = 0; row < view->GetTrackList().GetVisibleCount(); ++row) {
            CTrackBlock* block = nullptr;
            view->GetTrackList().GetVisibleAt(row, &block);
            shown.push_back(block->GetTrackId());
        }
        EXPECT_EQ(shown, expected) << "window at " << centre;
    }
}

// A rebuild keeps the blocks of unchanged tracks, replaces a changed one, drops a removed one and
// follows a move; the alternate display hint rebuilds every block.
TEST_F(TimelineViewEngineTest, RebuildKeepsUnchangedBlocks)
{
    const auto blocks = [&] {
        std::vector<CTrackBlock*> all;
        for (int i = 0; i < view->GetTrackList().GetCount(); ++i) {
            CTrackBlock* block = nullptr;
            view->GetTrackList().GetAt(i, &block);
            all.push_back(block);
        }
        return all;
    };
    const std::vector<CTrackBlock*> before = blocks();
    std::vector<LONG> ids;
    for (CTrackBlock* block : before)
        ids.push_back(block->GetTrackId());
    for (CTrackBlock* block : before)
        block->SetListIndex(1000);
    SendEngineUpdate(*doc, 8, 0);
    EXPECT_EQ(blocks(), before) << "nothing changed";
    for (CTrackBlock* block : blocks())
        EXPECT_EQ(block->GetListIndex(), 1000) << "the same blocks";

    CItemDataSource last(kTrackIdsFormat);
    last.Add(static_cast<DWORD>(ids[3]));
    ASSERT_EQ(mix->MoveTracks(&last, 0), S_OK);
    SendEngineUpdate(*doc, 8, 0);
    const std::vector<CTrackBlock*> moved = blocks();
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[0]->GetTrackId(), ids[3]);
    for (int i = 0; i < 4; ++i) {
        DWORD id = 0;
        ASSERT_EQ(mix->GetTrackIdAt(i, &id), S_OK);
        EXPECT_EQ(moved[static_cast<size_t>(i)]->GetTrackId(), static_cast<LONG>(id)) << "index " << i;
    }

    CItemDataSource pause(kTrackIdsFormat);
    pause.Add(static_cast<DWORD>(ids[1]));
    ASSERT_EQ(mix->RemoveTracks(&pause), S_OK);
    SendEngineUpdate(*doc, 8, 0);
    EXPECT_EQ(view->GetTrackList().GetCount(), 3);
    CTrackBlock* found = nullptr;
    EXPECT_FALSE(view->GetTrackList().FindByTrackId(ids[1], &found));

    // Blocks made anew may take the old ones' addresses: the old ones carry a mark of the test's.
    for (CTrackBlock* block : blocks())
        block->SetListIndex(1000);
    doc->UpdateAllViews(nullptr, HINT_ALT_DISPLAY);
    const std::vector<CTrackBlock*> fresh = blocks();
    ASSERT_EQ(fresh.size(), 3u);
    for (size_t i = 0; i < fresh.size(); ++i)
        EXPECT_NE(fresh[i]->GetListIndex(), 1000) << "block " << i << " made anew";
}

// The editing play manager plays into the sink: at each play-position tick the green line lies at
// the pixel of its play position (within one) and moves right; following keeps it in view at
// 3125 microseconds per pixel.
TEST_F(TimelineViewEngineTest, PlayCursorFollowsThePlayPosition)
{
    frame.mode = kClockTimeMode;
    if (!view->IsFollowingPlayPosition())
        view->ToggleFollowPlayPosition();
    ZoomTo(3125);
    view->ScrollToTime(false, 0);
    ASSERT_EQ(play->PlayFromPosition(0), S_OK);
    int lastX = -1;
    int ticks = 0;
    const DWORD start = GetTickCount();
    while (ticks < 40 && GetTickCount() - start < 15000) {
        SendEngineUpdate(*doc, 10, 0);
        const LONGLONG position = view->GetPlayCursor().GetTime();
        LONGLONG now = 0;
        ASSERT_TRUE(SUCCEEDED(play->GetPlayPosition(&now)));
        if (play->IsPlaying() != S_OK || position <= 0) {
            Sleep(20);
            continue;
        }
        EXPECT_GE(now, position);
        const CRect line = view->GetPlayCursor().GetRect();
        ASSERT_FALSE(line.IsRectEmpty()) << "tick " << ticks << " at " << position;
        const std::optional<int> x = view->TimeToPixel(position);
        ASSERT_TRUE(x) << "the followed cursor stays in view, tick " << ticks;
        EXPECT_LE(std::abs(line.left - *x), 1);
        EXPECT_LE(std::abs(static_cast<LONGLONG>(line.left) -
                           (100 + position / 3125 - view->GetOrigin() - view->GetScrollX())),
                  1);
        EXPECT_GE(line.left, 100);
        EXPECT_LE(line.left, 1000 - 100) << "following keeps a lead of 100 pixels";
        EXPECT_EQ(Paint(line.left, 150), TimelineColor(TimelineColorRole::PlayCursor)) << "tick " << ticks;
        const int absolute = static_cast<int>(position / 3125);
        EXPECT_GE(absolute, lastX) << "tick " << ticks;
        lastX = absolute;
        ++ticks;
        Sleep(25);
    }
    EXPECT_GE(ticks, 20);
    EXPECT_GT(view->GetScrollX(), 0) << "following scrolled the view";
}

// While the live play manager performs, the rows' played part is hatched (grey diagonals combined
// by AND): every column from the content's left edge up to the live position's pixel differs from
// the picture before the performance, and no column right of it does.
TEST_F(TimelineViewEngineTest, LiveHatchEndsAtTheLivePosition)
{
    StillFromTheStart(25000);
    CTrackBlock* first = nullptr;
    ASSERT_TRUE(view->GetTrackList().GetVisibleAt(0, &first));
    const int top = first->GetRect().top + 4;
    // Eight rows of the first track: the hatch's diagonals repeat every four pixels.
    const auto capture = [&] {
        Paint(0, 0);
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(view->GetSafeHwnd());
        for (int y = top; y < top + 8; ++y)
            for (int x = 0; x < 1000; ++x)
                pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(view->GetSafeHwnd(), dc);
        return pixels;
    };
    const std::vector<COLORREF> before = capture();

    ComPtr<IPlayManager> live;
    ASSERT_TRUE(SUCCEEDED(s_engine->QueryInterface(IID_IPlayManagerLive, live.put_void())));
    ASSERT_EQ(live->StartPerformance(), S_OK);
    LONGLONG held = 0;
    const DWORD start = GetTickCount();
    while ((live->IsPerforming() != S_OK || held < 3000000) && GetTickCount() - start < 15000) {
        Sleep(20);
        live->GetHeldPosition(&held);
    }
    ASSERT_EQ(live->IsPerforming(), S_OK);
    ASSERT_GE(held, 3000000) << "the performance did not move on";
    SendEngineUpdate(*doc, 10, 0);
    const LONGLONG time = view->GetLivePosition().GetTime();
    const std::vector<COLORREF> during = capture();
    live->StopPerformance();
    ASSERT_GE(time, 3000000);
    const std::optional<int> end = view->TimeToPixel(time);
    ASSERT_TRUE(end);
    int lastHatched = -1;
    // From the pixel after the content's edge, where the edit cursor at 0 stands black.
    for (int x = 101; x < 1000; ++x) {
        bool changed = false;
        for (size_t row = 0; row < 8; ++row)
            changed = changed || before[row * 1000 + x] != during[row * 1000 + x];
        if (changed)
            lastHatched = x;
        else
            EXPECT_GE(x, *end - 1) << "a column left of the live position is not hatched";
    }
    EXPECT_LE(std::abs(lastHatched - (*end - 1)), 1)
        << "the hatch ends at " << lastHatched << ", the live position at " << *end;
}

// Through wave-out (our own 16-bit samples, bit for bit), a double click on the ruler by real input
// plays the mix from the time under the pointer: the capture starts with the engine's offline render
// of the mix (its export) from that time, within a millisecond.
TEST_F(TimelineViewEngineTest, RulerDoubleClickIsHeardAsTheRenderFromThere)
{
    const CWaveOutOutput waveOut(s_engine);
    ASSERT_TRUE(waveOut.IsSet());

    const std::wstring rendered = s_mix->File(L"render.wav");
    const MixExportOptions wav{1, 1, FALSE};
    ComPtr<IProgressStatus> progress;
    ASSERT_EQ(play->ExportMix(UniqueBstr(rendered.c_str()).get(), &wav, progress.put()), S_OK);
    HRESULT completion = S_FALSE;
    for (DWORD start = GetTickCount(); completion == S_FALSE && GetTickCount() - start < 120000; Sleep(25)) {
        PumpMessages();
        completion = progress->GetCompletion();
    }
    ASSERT_EQ(completion, S_OK) << "the export did not complete";
    for (DWORD start = GetTickCount(); play->IsPlaying() == S_OK && GetTickCount() - start < 5000; Sleep(25))
        PumpMessages();
    const std::vector<int16_t> render = ReadSamples(rendered);

    StillFromTheStart(25000);
    const std::optional<LONGLONG> time = view->PixelToTime(500);
    ASSERT_TRUE(time);
    POINT point{500, 10};
    ClientToScreen(view->GetSafeHwnd(), &point);
    for (int click = 0; click < 2; ++click) {
        fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, point.x, point.y);
    }
    // Three seconds of 16-bit stereo at 44100 Hz.
    constexpr LONGLONG kWanted = 3LL * 44100 * 4;
    for (DWORD start = GetTickCount(); fixtures::SinkBytes() < kWanted && GetTickCount() - start < 20000; Sleep(20))
        PumpMessages();
    play->Stop();
    const std::vector<int16_t> heard = ReadSamples(fixtures::SinkPath());
    ASSERT_GE(heard.size(), static_cast<size_t>(2 * 44100 * 2)) << "too little was heard";

    // The capture from 0.1 s on (after any ramp at the start) against the render from the clicked
    // time, moved by up to a millisecond either way: the closest match.
    const auto expected = static_cast<LONGLONG>(*time * 44100 / 1000000);
    constexpr LONGLONG kSkip = 4410;
    constexpr LONGLONG kCompared = 44100;
    ASSERT_GE(render.size(), static_cast<size_t>(2 * (expected + 44 + kSkip + kCompared)));
    int loudest = 0;
    for (LONGLONG i = 2 * (expected + kSkip); i < 2 * (expected + kSkip + kCompared); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(render[static_cast<size_t>(i)])));
    ASSERT_GT(loudest, 3277) << "the compared second of the render holds no click";
    int best = INT_MAX;
    LONGLONG bestShift = 0;
    for (LONGLONG shift = -44; shift <= 44; ++shift) {
        int worst = 0;
        for (LONGLONG frame = kSkip; frame < kSkip + kCompared && worst < best; ++frame)
            for (LONGLONG channel = 0; channel < 2; ++channel)
                worst =
                    std::max(worst, std::abs(heard[static_cast<size_t>(2 * frame + channel)] -
                                             render[static_cast<size_t>(2 * (expected + shift + frame) + channel)]));
        if (worst < best) {
            best = worst;
            bestShift = shift;
        }
    }
    EXPECT_LE(best, 1) << "the capture is not the render from " << *time << " us (closest at " << bestShift
                       << " frames)";
}

// While playing with following on, a click on the scroll bar's arrow by real input stops the
// following: the view stays where the user put it for 39 timer ticks and follows the play cursor
// again after the 40th.
TEST_F(TimelineViewEngineTest, ScrollBarClickPausesFollowingForFortyTicks)
{
    frame.mode = kClockTimeMode;
    if (!view->IsFollowingPlayPosition())
        view->ToggleFollowPlayPosition();
    ZoomTo(3125);
    view->ScrollToTime(false, 0);
    ASSERT_EQ(play->PlayFromPosition(0), S_OK);
    view->SetScrollX(view->GetScroll().GetScrollRange() - 100);
    const int64_t left = view->GetScrollX();
    RECT window{};
    GetWindowRect(view->GetSafeHwnd(), &window);
    const int x = window.right - GetSystemMetrics(SM_CXHSCROLL) / 2;
    const int y = window.bottom - GetSystemMetrics(SM_CYHSCROLL) / 2;
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    const DWORD start = GetTickCount();
    while (view->GetScrollX() == left && GetTickCount() - start < 2000) {
        PumpMessages();
        Sleep(10);
    }
    const int64_t clicked = view->GetScrollX();
    EXPECT_EQ(clicked, left + view->GetScroll().GetHalfPage() / 10) << "one line right";
    EXPECT_FALSE(view->IsAutoScrolling());
    SCROLLINFO info{sizeof(info), SIF_POS | SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(view->GetSafeHwnd(), SB_HORZ, &info));
    EXPECT_EQ(info.nMax, 32768);
    EXPECT_EQ(info.nPos, static_cast<int>(clicked * 32768 / view->GetScroll().GetContentWidth()));
    for (int tick = 1; tick < 40; ++tick) {
        SendEngineUpdate(*doc, 10, 0);
        view->SendMessage(WM_TIMER, kTimelineTimer, 0);
        ASSERT_EQ(view->GetScrollX(), clicked) << "tick " << tick;
    }
    view->SendMessage(WM_TIMER, kTimelineTimer, 0);
    EXPECT_TRUE(view->IsAutoScrolling());
    SendEngineUpdate(*doc, 10, 0);
    EXPECT_LT(view->GetScrollX(), clicked) << "back at the play cursor";
    EXPECT_TRUE(view->TimeToPixel(view->GetPlayCursor().GetTime()));
}

// After playback ends (a stop, an export), following comes back on by itself 40 timer ticks later;
// the hidden play cursor is then no reason to move the view. The edit cursor at 8 s, the play
// cursor left at about 21 s by the stop (the export after it leaves it there): four zooms in from
// 100,000 microseconds per pixel keep the edit cursor in view, each one centring on it.
TEST_F(TimelineViewEngineTest, ZoomAfterPlaybackEndsKeepsTheEditCursorInView)
{
    struct Case {
        const char* name;
        std::function<void()> playAndEnd;
    };
    const auto tick = [&] {
        SendEngineUpdate(*doc, 10, 0);
        PumpMessages();
    };
    const Case cases[] = {
        {"stop",
         [&] {
             ASSERT_EQ(play->PlayFromPosition(20000000), S_OK);
             for (DWORD start = GetTickCount(); GetTickCount() - start < 1500; Sleep(25))
                 tick();
             play->Stop();
         }},
        {"export",
         [&] {
             const MixExportOptions wav{1, 1, FALSE};
             ComPtr<IProgressStatus> progress;
             ASSERT_EQ(play->ExportMix(UniqueBstr(s_mix->File(L"zoom.wav").c_str()).get(), &wav, progress.put()), S_OK);
             for (DWORD start = GetTickCount(); progress->GetCompletion() == S_FALSE && GetTickCount() - start < 120000;
                  Sleep(25))
                 tick();
             ASSERT_EQ(progress->GetCompletion(), S_OK) << "the export did not complete";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.mode = kClockTimeMode;
        if (!view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        ZoomTo(100000);
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        ASSERT_EQ(play->SetCursorPosition(8000000, FALSE), S_OK);
        SendEngineUpdate(*doc, 11, 0);
        Paint(0, 0);
        ASSERT_TRUE(view->TimeToPixel(view->GetEditCursor().GetTime())) << "the edit cursor starts in view";
        c.playAndEnd();
        for (DWORD start = GetTickCount(); play->IsPlaying() == S_OK && GetTickCount() - start < 5000; Sleep(25))
            tick();
        tick();
        ASSERT_NE(play->IsPlaying(), S_OK);
        EXPECT_GT(view->GetPlayCursor().GetTime(), 20000000) << "where playback ended";
        // Twenty seconds and more of the view's timer: following is back on.
        for (int i = 0; i < 50; ++i)
            view->SendMessage(WM_TIMER, kTimelineTimer, 0);
        ASSERT_TRUE(view->IsAutoScrolling());
        for (int zoom = 0; zoom < 4; ++zoom) {
            view->SendMessage(WM_COMMAND, ID_TIMELINE_ZOOM_IN);
            Paint(0, 0);
            const std::optional<int> x = view->TimeToPixel(view->GetEditCursor().GetTime());
            ASSERT_TRUE(x) << "zoom " << zoom + 1 << " lost the edit cursor";
            // Centred, unless the view cannot scroll left of the mix's start to centre it.
            if (view->GetScrollX() > 0) {
                EXPECT_LE(std::abs(*x - 550), 2) << "centred, zoom " << zoom + 1;
            }
            EXPECT_FALSE(view->GetEditCursor().GetRect().IsRectEmpty()) << "drawn, zoom " << zoom + 1;
        }
        EXPECT_EQ(view->GetZoom().GetMicrosecondsPerPixel(), 6250u);
        EXPECT_GT(view->GetScrollX(), 0) << "the last zoom centred the edit cursor";
    }
}

// A double click on the ruler by real input plays the mix from the time under the pointer; at
// 6,400,000 microseconds per pixel 336 pixels are past 2^31 microseconds, and in musical mode the
// time comes through the beat map.
TEST_F(TimelineViewEngineTest, RulerDoubleClickPlaysFromThere)
{
    struct Row {
        int mode;
        uint32_t zoom;
        int x;
    };
    // Times well inside the mix (about 60, 50 and 20 s), away from its end, where the engine stops.
    const Row rows[] = {{kClockTimeMode, 400000, 250}, {kMusicalTimeMode, 100000, 600}, {kClockTimeMode, 25000, 900}};
    for (const Row& row : rows) {
        frame.mode = row.mode;
        ZoomTo(row.zoom);
        view->ScrollToTime(false, 0);
        view->SetScrollX(0);
        Paint(0, 0);
        const std::optional<LONGLONG> time = view->PixelToTime(row.x);
        ASSERT_TRUE(time);
        POINT point{row.x, 10};
        ClientToScreen(view->GetSafeHwnd(), &point);
        for (int click = 0; click < 2; ++click) {
            fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
            fixtures::SendMouse(MOUSEEVENTF_LEFTUP, point.x, point.y);
        }
        const DWORD start = GetTickCount();
        while (play->IsPlaying() != S_OK && GetTickCount() - start < 3000) {
            PumpMessages();
            Sleep(10);
        }
        ASSERT_EQ(play->IsPlaying(), S_OK) << "mode " << row.mode << " x " << row.x;
        // The position is read once the stream has moved it (two reads that differ).
        LONGLONG first = 0;
        LONGLONG position = 0;
        ASSERT_TRUE(SUCCEEDED(play->GetPlayPosition(&first)));
        for (position = first; position == first && GetTickCount() - start < 5000; Sleep(10))
            ASSERT_TRUE(SUCCEEDED(play->GetPlayPosition(&position)));
        EXPECT_GE(position, *time - 1000) << "mode " << row.mode;
        EXPECT_LT(position, *time + 2000000) << "mode " << row.mode;
        play->Stop();
    }
    // The ruler's own arithmetic far out: 336 pixels at 6,400,000 microseconds per pixel.
    CTimelineDrawContext wide;
    wide.content = CRect(100, 20, 1000, 260);
    wide.timeDisplayMode = kClockTimeMode;
    wide.microsecondsPerPixel = 6400000;
    wide.leftTime = 0;
    CTimeRuler ruler;
    ruler.SetRect(100, 0, 1000, 19);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(memory, 1000, 20);
    CSelectedObject selected(memory, bitmap);
    wide.dc = &memory;
    ruler.Draw(wide);
    EXPECT_EQ(ruler.TimeAt(436), 336LL * 6400000);
}

}  // namespace

// A mix opened in the document is shown from its start, not at the scroll position the view had
// for the mix before it (at its end, the opened mix showed only its last part).
TEST_F(TimelineViewEngineTest, AnOpenedMixIsShownFromItsStart)
{
    StillFromTheStart(25000);
    view->SetScrollX(view->GetScroll().GetScrollRange());
    ASSERT_GT(view->GetScrollX(), 0);
    ASSERT_TRUE(doc->OnOpenDocument(s_document.c_str()));
    // The engine's rebuild, as the frame's pump carries it.
    SendEngineUpdate(*doc, 8, 0);
    PumpMessages();
    EXPECT_EQ(view->GetScrollX(), 0);
    const std::optional<LONGLONG> left = view->PixelToTime(100);
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, TrackStart(0)) << "the first track does not begin at the content's left edge";
}
