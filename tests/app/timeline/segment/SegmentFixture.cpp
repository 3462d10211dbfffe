/*
 * Sets up, once per suite, a colour scheme, a temporary folder holding a written segment mix and
 * an in-process engine; each test then loads that mix, takes the engine's mix and beat-map
 * interfaces, and builds a timeline view in a frame over an engine document. Helpers map a row to
 * its track block, pane and range, turn mix times into view x, zoom and scroll a time into view,
 * paint and read pixels, and wait for a plot. SetUp relies on SetUpTestSuite having made the
 * engine and the document path.
 */
#include "tests/app/timeline/segment/SegmentFixture.h"

#include "app/look/ColorScheme.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/ITrackLayer.h"
#include "interfaces/ITrackPlot.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/timeline/segment/SegmentMix.h"

#include <algorithm>

namespace segmenttest {

void SegmentTest::SetUpTestSuite()
{
    g_colorScheme.Load(L"");
    s_folder = new fixtures::TempDir(L"timelinesegments");
    s_engine = CreateEngineInProcess();
    // When the mix cannot be written the path stays empty, and every test then fails on SetUp's
    // empty check.
    s_document =
        WriteSegmentMix(s_folder->File(L""), s_folder->File(L"segments.cfp")) ? s_folder->File(L"segments.cfp") : L"";
}

void SegmentTest::TearDownTestSuite()
{
    // The engine is shut down before its pointer is dropped.
    if (s_engine)
        s_engine->Shutdown();
    s_engine.reset();
    ForgetCatalogFiles(SegmentMixFiles(s_folder->File(L"")));
    delete s_folder;
}

void SegmentTest::SetUp()
{
    ASSERT_TRUE(s_engine);
    ASSERT_FALSE(s_document.empty());
    ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
    // These results are not checked here; the assertion below fails the test if either interface
    // is missing.
    s_engine->QueryInterface(IID_IMixManager, mix.put_void());
    s_engine->QueryInterface(IID_IMasterBeatMap, beats.put_void());
    ASSERT_TRUE(mix && beats);
    // Each test starts unsnapped; tests that turn snapping on set it off again.
    beats->SetSnapEnabled(FALSE);
    doc = new CEngineDoc;
    doc->SetEngine(s_engine.get());
    frame = std::make_unique<CModesFrame>();
    view = MakeTimelineView(*frame, *doc, 1000, 400);
    ASSERT_NE(view, nullptr);
    Rebuild();
    ASSERT_EQ(view->GetTrackList().GetCount(), 4);
}

void SegmentTest::TearDown()
{
    if (frame)
        frame->DestroyWindow();
    frame.reset();
    delete doc;
    doc = nullptr;
}

void SegmentTest::Rebuild()
{
    // Sends the document an engine update and pumps messages so the view rebuilds its track list
    // before callers look up rows.
    SendEngineUpdate(*doc, 8, 0);
    PumpMessages();
}

CTrackBlock* SegmentTest::Block(int index)
{
    CTrackBlock* block = nullptr;
    EXPECT_TRUE(view->GetTrackList().GetAt(index, &block)) << "row " << index;
    return block;
}

CSegmentPane* SegmentTest::Pane(int index)
{
    CTrackSegmentBase* segment = nullptr;
    CTrackBlock* block = Block(index);
    if (!block || !block->GetSegment(0, &segment))
        return nullptr;
    // Null when the block's first segment is not a CSegmentPane.
    return dynamic_cast<CSegmentPane*>(segment);
}

ComPtr<ITrackRange> SegmentTest::Range(int index)
{
    ComPtr<ITrackLayer> layer;
    ComPtr<ITrackRange> range;
    if (CTrackBlock* block = Block(index); block && SUCCEEDED(block->GetTrack()->GetLayer(0, layer.put())))
        layer->GetRange(0, 3, range.put());
    return range;
}

void SegmentTest::MixSpan(int index, LONGLONG* start, LONGLONG* end)
{
    ComPtr<ITrackRange> range = Range(index);
    ASSERT_TRUE(range);
    ITrackEditItem* track = Block(index)->GetTrack();
    LONGLONG trackStart = 0;
    LONGLONG trackEnd = 0;
    ASSERT_EQ(range->GetStart(&trackStart), S_OK);
    ASSERT_EQ(range->GetEnd(&trackEnd), S_OK);
    ASSERT_EQ(track->TrackTimeToMixTime(trackStart, start), S_OK);
    ASSERT_EQ(track->TrackTimeToMixTime(trackEnd, end), S_OK);
}

int SegmentTest::XOf(LONGLONG mixTime)
{
    // For example, with origin 0, scroll 0 and 100,000 microseconds per pixel, mix time 5,000,000
    // gives x 100 + 50 = 150.
    const LONGLONG shift = 100 - view->GetOrigin() - view->GetScrollX();
    if (frame->mode == kClockTimeMode)
        return static_cast<int>(shift + mixTime / view->GetZoom().GetMicrosecondsPerPixel());
    CMusicTime musicTime;
    EXPECT_TRUE(SUCCEEDED(beats->TimeToMusicTime(mixTime, &musicTime)));
    return static_cast<int>(shift +
                            CMusicTime::DivideRounded(CMusicTime(view->GetZoom().GetTicksPerPixel()), musicTime));
}

void SegmentTest::Show(int mode, uint32_t microseconds, LONGLONG mixTime)
{
    frame->mode = mode;
    // Following is switched off so that playback cannot scroll the view away from the time shown.
    if (view->IsFollowingPlayPosition())
        view->ToggleFollowPlayPosition();
    const auto us = [&] { return view->GetZoom().GetMicrosecondsPerPixel(); };
    // Each loop stops when a step leaves the zoom unchanged, so the target is reached exactly only
    // if a zoom step lands on it.
    for (uint32_t before = 0; us() < microseconds && us() != before;) {
        before = us();
        view->ZoomOut();
    }
    for (uint32_t before = 0; us() > microseconds && us() != before;) {
        before = us();
        view->ZoomIn();
    }
    // Scroll is zeroed first so that XOf measures the unscrolled x; the time then lands 300 pixels
    // in, e.g. an unscrolled x of 800 gives scroll 500, while early times clamp to scroll 0.
    view->ScrollToTime(false, 0);
    view->SetScrollX(0);
    view->SetScrollX(std::max<LONGLONG>(0, XOf(mixTime) - 300));
    Paint(0, 0);
}

COLORREF SegmentTest::Pixel(int x, int y)
{
    HDC dc = GetDC(view->GetSafeHwnd());
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(view->GetSafeHwnd(), dc);
    return pixel;
}

COLORREF SegmentTest::Paint(int x, int y, const RECT* part)
{
    // A null part repaints the whole client area; UpdateWindow paints at once, so the pixel read
    // afterwards is current.
    InvalidateRect(view->GetSafeHwnd(), part, FALSE);
    view->UpdateWindow();
    return Pixel(x, y);
}

int SegmentTest::SegmentY(int index, int x, bool drawn)
{
    const CRect rect = Block(index)->GetRect();
    // Scans below the caption band for the first y whose hit test gives a drawn pane (any kind but
    // kCursorMove) or, otherwise, a pane of kind 5 or more; -1 when none.
    for (int y = rect.top + 1 + 12 + 2; y < rect.bottom - 2; ++y) {
        CTimelinePane* pane = nullptr;
        if (Block(index)->HitTest(x, y, &pane) && pane &&
            (drawn ? pane->GetKind() != kCursorMove : pane->GetKind() >= 5))
            return y;
    }
    return -1;
}

bool SegmentTest::WaitForBurstPlot()
{
    ITrackPlot* plot = Block(kBurstRow)->GetPlot();
    // Polls every 50 ms, for at most 60 s, for a nonzero peak in a 100 ms window starting half a
    // second after the burst, pumping messages between polls.
    for (DWORD waited = 0; plot && waited < 60000; waited += 50) {
        BYTE peak = 0;
        BOOL crosses = FALSE;
        if (SUCCEEDED(plot->GetPeak(kBurstStart + 500000, kBurstStart + 600000, FALSE, &peak, &crosses)) && peak > 0)
            return true;
        PumpMessages();
        Sleep(50);
    }
    return false;
}

}  // namespace segmenttest
