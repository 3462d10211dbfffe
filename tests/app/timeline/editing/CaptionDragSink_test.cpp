// A caption dragged by SendInput on the musical axis with snapping, over the real engine, the
// editing play manager playing into a sound sink of this binary's own (wave-out, 16-bit stereo at
// 44100 Hz): the new start lies on the master beat map's snap grid, the track's transition follows
// while the button is still down, the edit is one undo step, and its first click is heard where
// the segment now starts.
#include "tests/app/WaveOutOutput.h"
#include "tests/app/timeline/editing/MouseFixture.h"
#include "tests/support/SoundSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace timelinetest {
namespace {

// The second click track's row (126 BPM), after the first and the pause.
constexpr int kRow = 2;
// The default transitions' first fade-in marker, which lies at the track's first segment start.
constexpr DWORD kFadeInStart = 0x10;
constexpr LONGLONG kRate = 44100;

LONGLONG FadeInStart(ITrackEditItem* track)
{
    ComPtr<ITrackMarker> marker;
    LONGLONG position = -1;
    if (track && SUCCEEDED(track->GetMarker(0, kFadeInStart, marker.put())) && marker)
        marker->GetPosition(&position);
    return position;
}

// The sink's 16-bit samples (the file is made anew when the wave-out device opens).
std::vector<int16_t> SinkSamples()
{
    std::ifstream file(fixtures::SinkPath().c_str(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

class CaptionDragSinkTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        if (HasFatalFailure())
            return;
        waveOut = std::make_unique<CWaveOutOutput>(s_engine.get());
        ASSERT_TRUE(waveOut->IsSet());
    }
    void TearDown() override
    {
        if (play)
            play->Stop();
        waveOut.reset();
        MouseTest::TearDown();
    }

    std::unique_ptr<CWaveOutOutput> waveOut;
};

// The second click track's caption dragged 83 pixels to the right on the musical axis with
// snapping. While the button is down the segment stands on the snap grid and its track's first
// fade-in marker (a default transition) has followed its start. The release makes one undo step;
// the engine keeps the segment's start in the mix and begins its source that much later, so the
// file's first click lies where the drag put it and is heard there. Undo gives back a
// mix equal to copies taken before the drag; Redo the edit.
TEST_F(CaptionDragSinkTest, SnappedCaptionDragIsHeardAtItsNewPlace)
{
    frame.mode = kMusicalTimeMode;
    ASSERT_EQ(beats->SetSnapPositionType(10), S_OK);
    ASSERT_EQ(beats->SetSnapDurationType(10), S_OK);
    ASSERT_EQ(beats->SetSnapEnabled(TRUE), S_OK);
    int code = 0;
    ASSERT_EQ(beats->GetSnapPositionType(&code), S_OK);
    CMusicTime unit;
    unit.SetUnit(code);
    ASSERT_GT(unit.GetTicks(), 0);
    const auto onGrid = [&](LONGLONG mixTime) {
        CMusicTime music;
        if (FAILED(beats->TimeToMusicTime(mixTime, &music)))
            return false;
        const LONGLONG rest = ((music.GetTicks() % unit.GetTicks()) + unit.GetTicks()) % unit.GetTicks();
        return std::min(rest, unit.GetTicks() - rest) <= 1;
    };
    // The mix time of the segment's source position 0: the click file's first click.
    const auto firstClick = [&] {
        LONGLONG start = 0;
        LONGLONG source = 0;
        LONGLONG mixTime = -1;
        segment->GetRange()->GetStart(&start);
        segment->GetRange()->GetTime(1, &source);
        block->GetTrack()->TrackTimeToMixTime(start - source, &mixTime);
        return mixTime;
    };
    const LONGLONG before = RowStart(kRow);
    ASSERT_NE(segment, nullptr);
    const LONGLONG clickBefore = firstClick();
    shown->ScrollToTime(false, clickBefore);
    RowStart(kRow);
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(FadeInStart(block->GetTrack()), before);
    const int undosBefore = Undos();
    std::vector<ComPtr<ITrackEditItem>> kept(3);
    for (int i = 0; i < 3; ++i) {
        DWORD id = 0;
        ASSERT_EQ(mix->GetTrackIdAt(i, &id), S_OK);
        ASSERT_EQ(mix->BeginTrackEdit(id, kept[static_cast<size_t>(i)].put()), S_OK);
    }
    struct EndEdits {
        IMixManager* mix;
        std::vector<ComPtr<ITrackEditItem>>& copies;
        ~EndEdits()
        {
            for (const auto& copy : copies)
                if (copy)
                    mix->EndTrackEdit(copy.get());
        }
    } endEdits{mix.get(), kept};

    const POINT at = CaptionPoint();
    Input(0, at.x, at.y);
    Press(at.x, at.y);
    Input(0, at.x + 40, at.y);
    Input(0, at.x + 83, at.y);
    LONGLONG dragged = -1;
    ASSERT_EQ(segment->GetRange()->GetStart(&dragged), S_OK);
    EXPECT_GT(dragged, before) << "the drag shows while the button is down";
    EXPECT_EQ(FadeInStart(block->GetTrack()), dragged) << "the transition follows the drag";
    const LONGLONG placed = firstClick();
    EXPECT_TRUE(onGrid(placed)) << placed;
    Input(MOUSEEVENTF_LEFTUP, at.x + 83, at.y);
    WaitForRelease();
    PumpMessages();
    EXPECT_EQ(Undos(), undosBefore + 1) << "one undo step";

    RowStart(kRow);
    ASSERT_NE(segment, nullptr);
    const LONGLONG clickAfter = firstClick();
    EXPECT_GT(clickAfter, clickBefore);
    // The engine's commit moves the source by a track time converted back from the mix (2
    // microseconds off the grid's point, a tenth of a sample).
    EXPECT_NEAR(clickAfter, placed, 10) << "where the drag put it";

    // Half a second before it, then the click: the device makes the sink anew when it opens.
    constexpr LONGLONG kLead = 500000;
    DeleteFileW(fixtures::SinkPath().c_str());
    ASSERT_EQ(play->PlayFromPosition(clickAfter - kLead), S_OK);
    constexpr LONGLONG kWanted = kRate * 4;  // a second of 16-bit stereo
    for (DWORD start = GetTickCount(); fixtures::SinkBytes() < kWanted && GetTickCount() - start < 20000; Sleep(20))
        PumpMessages();
    play->Stop();
    const std::vector<int16_t> heard = SinkSamples();
    ASSERT_GE(heard.size(), static_cast<size_t>(kRate)) << "too little was heard";
    size_t first = 0;
    while (first < heard.size() && std::abs(heard[first]) < 1000)
        ++first;
    const double onset = static_cast<double>(first / 2) * 1000.0 / kRate;
    EXPECT_NEAR(onset, kLead / 1000.0, 2.0) << "the first click, in milliseconds after the play position";

    ASSERT_EQ(mix->Undo(), S_OK);
    for (int i = 0; i < 3; ++i) {
        LONG editId = -1;
        ASSERT_EQ(kept[static_cast<size_t>(i)]->GetEditCopyId(&editId), S_OK);
        EXPECT_EQ(mix->IsEditCopyUnchanged(static_cast<DWORD>(editId), i), S_OK) << "track " << i << " after Undo";
    }
    ASSERT_EQ(mix->Redo(), S_OK);
    RowStart(kRow);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(firstClick(), clickAfter);
}

}  // namespace
}  // namespace timelinetest
