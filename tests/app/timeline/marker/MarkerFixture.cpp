/*
 * Builds the marker tests' shared document once per suite and gives helpers that read and add a
 * track's markers and place mix times on either axis. The suite setup writes the marker document
 * and keeps its path. Each test's setup turns snapping off after the base setup. Markers lists
 * markers by index, and AddMarker and MixTime build on that list. MusicalContext and the two X
 * helpers give the context and the x values the layout tests compare pixels against.
 */
#include "tests/app/timeline/marker/MarkerFixture.h"

#include "tests/app/timeline/marker/MarkerDocument.h"

namespace timelinetest {

void MarkerTest::SetUpTestSuite()
{
    TimelineEngineTest::SetUpTestSuite();
    const std::wstring path = s_folder->File(L"markers.cfp");
    // When writing fails, the path is left empty.
    s_document = WriteMarkerDocument(s_folder->File(L""), path) ? path : L"";
}

void MarkerTest::SetUp()
{
    TimelineEngineTest::SetUp();
    // Snapping is switched on where a case needs it.
    beats->SetSnapEnabled(FALSE);
}

std::vector<ComPtr<ITrackMarker>> MarkerTest::Markers(ITrackEditItem* track, DWORD mask)
{
    std::vector<ComPtr<ITrackMarker>> markers;
    // Stops at the first index the engine refuses or answers with no marker; no count is asked for
    // first.
    for (int i = 0;; ++i) {
        ComPtr<ITrackMarker> marker;
        if (FAILED(track->GetMarker(i, mask, marker.put())) || !marker)
            return markers;
        markers.push_back(marker);
    }
}

LONGLONG MarkerTest::MixTime(ITrackEditItem* track, ITrackMarker* marker)
{
    LONGLONG trackTime = 0;
    LONGLONG mixTime = -1;
    marker->GetPosition(&trackTime);
    track->TrackTimeToMixTime(trackTime, &mixTime);
    return mixTime;
}

ComPtr<ITrackMarker> MarkerTest::AddMarker(ITrackEditItem* track, LONGLONG mixTime, DWORD type)
{
    const size_t before = Markers(track, type).size();
    if (FAILED(track->AddMarker(mixTime, type)))
        return {};
    for (const auto& marker : Markers(track, type))
        if (MixTime(track, marker.get()) == mixTime)
            return Markers(track, type).size() > before ? marker : ComPtr<ITrackMarker>();
    return {};
}

CTimelineDrawContext MarkerTest::MusicalContext(CDC& dc, const RECT& clip, LONGLONG scroll, LONGLONG ticksPerPixel,
                                                DWORD microsecondsPerPixel)
{
    CTimelineDrawContext context = Context(dc, kClient, clip, scroll, microsecondsPerPixel);
    context.timeDisplayMode = kMusicalTimeMode;
    context.displayType = kMusicalTimeMode;
    context.hasBeatMap = true;
    context.ticksPerPixel = CMusicTime(ticksPerPixel);
    context.leftMusicTime = CMusicTime(scroll * ticksPerPixel);
    context.rightMusicTime = CMusicTime((scroll + context.content.Width()) * ticksPerPixel);
    return context;
}

int MarkerTest::ClockX(LONGLONG mixTime, DWORD scale, LONGLONG scroll) const
{
    // The division truncates: 40 s at 100,000 microseconds per pixel with scroll 0 gives 100 + 400
    // = 500.
    return static_cast<int>(100 + mixTime / scale - scroll);
}

int MarkerTest::MusicalX(LONGLONG mixTime, LONGLONG ticksPerPixel, LONGLONG scroll)
{
    CMusicTime music;
    beats->TimeToMusicTime(mixTime, &music);
    const LONGLONG ticks = music.GetTicks();
    // Rounds half away from zero: with 2000 ticks per pixel, 2999 ticks gives (2999 + 1000) / 2000
    // = 1, and -2999 ticks gives -1.
    const LONGLONG rounded = (ticks + (ticks >= 0 ? ticksPerPixel / 2 : -ticksPerPixel / 2)) / ticksPerPixel;
    return static_cast<int>(100 + rounded - scroll);
}

}  // namespace timelinetest
