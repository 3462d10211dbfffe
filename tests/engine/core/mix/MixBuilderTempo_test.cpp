// Tempo markers and rate points: the outgoing track bends toward the next track's tempo, user
// tempos survive rebuilds and win.
#include <gtest/gtest.h>

#include "MixFixture.h"
#include "engine/core/mix/MixBuilder.h"
#include "engine/core/time/TimeMap.h"

using namespace mixtest;

namespace {

// Returns the first time map in the track's layers. The pointer is dereferenced without a check,
// so call this only on a track whose layers hold a time map, such as one after a rebuild.
const CTimeMap& MapOf(CTrackInfo& track)
{
    CTimeMap* map = nullptr;
    track.Layers().GetFirstTimeMap(&map);
    return *map;
}

// The rate of the map point at a track time; 0 when there is none.
double RateAtPoint(CTrackInfo& track, LONGLONG trackTime)
{
    // Searches the points in order and matches the track time exactly, so a time that falls
    // between points gives 0 rather than an interpolated rate.
    const CTimeMap& map = MapOf(track);
    for (int i = 0; i < map.GetPointCount(); ++i)
        if (map.GetPoint(i).trackTime == trackTime)
            return map.GetPoint(i).rate;
    return 0;
}

// Uses the latest end among the main objects as the track's end, where the time map's last point
// is expected to sit.
LONGLONG SegmentEnd(CTrackInfo& track)
{
    return track.MainObjects().GetLatestEnd();
}

}  // namespace

// Covers one tempo pair that speeds up, one that slows down and one that climbs back. The rate
// steps from 1 toward the target in thirds: at the outro start it is q1, and from the outro end on
// it is q2.
TEST(TempoMarkers, OutgoingTrackBendsAThirdAndTwoThirdsTowardTheNextTempo)
{
    struct Row {
        float from, to;
    } rows[] = {{120, 126}, {126, 100}, {100, 120}};
    for (const Row& row : rows) {
        Mix mix;
        AddTrack(mix, Beat(row.from));
        AddTrack(mix, Beat(row.to));
        Rebuild(mix);
        CTrackInfo& track = *mix.tracks.GetAt(0);
        // Measures 50 to 58 of the first track are its outro, and measures 2 to 10 of the second
        // are its intro; both spans are eight measures long.
        const LONGLONG outroStart = MeasureStartTime(mix.analyses[0], 50);
        const LONGLONG outroEnd = MeasureStartTime(mix.analyses[0], 58);
        const LONGLONG inStart = MeasureStartTime(mix.analyses[1], 2);
        const LONGLONG inEnd = MeasureStartTime(mix.analyses[1], 10);
        // Outro measures at the target rate last as long as the incoming intro measures.
        const double target =
            static_cast<double>((outroEnd - outroStart) / 8) / static_cast<double>((inEnd - inStart) / 8);
        // For 120 to 126 the target is about 126/120 = 1.05, so q1 is about 1.0167 and q2 about
        // 1.0333. The /8 divides in integers, so the measure lengths are truncated before the
        // ratio is taken.
        const double q1 = 1 - (1 - target) / 3;
        const double q2 = 1 - 2 * (1 - target) / 3;
        const std::string name = std::to_string(row.from) + "->" + std::to_string(row.to);
        // The expected marker type, its position in track time and its BPM, which is the track's
        // own tempo scaled by the rate in force there.
        struct Expected {
            DWORD type;
            LONGLONG position;
            double bpm;
        } expected[] = {
            {kTempoMarkerStart, 0, row.from},
            {kTempoMarkerBodyEnd, outroStart - 30000000, row.from},
            {kTempoMarkerOutroStart, outroStart, row.from * q1},
            {kTempoMarkerOutroEnd, outroEnd, row.from * q2},
        };
        for (const Expected& e : expected) {
            LONGLONG position = -1;
            double bpm = 0;
            // FindTempoMarker reports whether the marker exists and writes its position and tempo
            // through the pointers.
            ASSERT_TRUE(CMixBuilder::FindTempoMarker(track, e.type, &position, &bpm)) << name << " type " << e.type;
            EXPECT_EQ(position, e.position) << name << " type " << e.type;
            // The tolerance is just over a thousandth of a BPM; the marker tests further down
            // store tempo as BPM times 1000.
            EXPECT_NEAR(bpm, e.bpm, 0.0011) << name << " type " << e.type;
        }
        EXPECT_NEAR(RateAtPoint(track, outroStart), q1, 1e-12) << name;
        EXPECT_NEAR(RateAtPoint(track, outroEnd), q2, 1e-12) << name;
        // The rate holds at q2 from the outro end to the end of the track.
        EXPECT_NEAR(RateAtPoint(track, SegmentEnd(track)), q2, 1e-12) << name;
        // The incoming track returns to its own tempo in its body.
        CTrackInfo& incoming = *mix.tracks.GetAt(1);
        LONGLONG body = 0;
        ASSERT_TRUE(CMixBuilder::FindTempoMarker(incoming, kTempoMarkerStart, &body, nullptr)) << name;
        // The incoming track's body starts 30 s after its intro end, and there its rate returns to
        // exactly 1.
        EXPECT_EQ(body, inEnd + 30000000) << name;
        EXPECT_EQ(RateAtPoint(incoming, body), 1.0) << name;
    }
}

// With no next track there is nothing to bend toward: the rate stays 1 up to the end, the body-end
// marker sits at the end, and no outro-start marker exists.
TEST(TempoMarkers, LastTrackEndsAtItsOwnTempoWithABodyEndMarkerAtItsEnd)
{
    Mix mix;
    AddTrack(mix, Beat(120));
    Rebuild(mix);
    CTrackInfo& track = *mix.tracks.GetAt(0);
    const CTimeMap& map = MapOf(track);
    const TIMEMAP_POINT& last = map.GetPoint(map.GetPointCount() - 1);
    EXPECT_EQ(last.trackTime, SegmentEnd(track));
    EXPECT_EQ(last.rate, 1.0);
    LONGLONG position = 0;
    double bpm = 0;
    ASSERT_TRUE(CMixBuilder::FindTempoMarker(track, kTempoMarkerBodyEnd, &position, &bpm));
    EXPECT_EQ(position, SegmentEnd(track));
    EXPECT_NEAR(bpm, 120.0, 1e-9);
    // FindTempoMarker also accepts null output pointers when only the presence of a marker is
    // needed.
    EXPECT_FALSE(CMixBuilder::FindTempoMarker(track, kTempoMarkerOutroStart, nullptr, nullptr));
}

// The body-start marker sits half-way into the gap between the intro end and the outro start, and
// never more than 30 s in. An odd gap rounds down: 59999999 gives 29999999, 10000001 gives
// 5000000, and 90 s is capped at 30 s.
TEST(TempoMarkers, BodyHalfGapIsCappedAtThirtySeconds)
{
    struct Row {
        LONGLONG gap;
        LONGLONG half;
    } rows[] = {{60000000, 30000000}, {59999999, 29999999}, {90000000, 30000000}, {10000001, 5000000}};
    for (const Row& row : rows) {
        Mix mix;
        // The arguments are tempo, length, intro marker positions, outro marker positions and
        // mixing kind, with times in microseconds.
        AddManualTrack(mix, 120, 200000000, {0, 2000000}, {20000000, 36000000}, kMixingBeat);
        const LONGLONG introEnd = 20000000;
        std::vector<LONGLONG> intro;
        // Intro markers every 2 s from 4 s to the 20 s intro end.
        for (LONGLONG t = 4000000; t <= introEnd; t += 2000000)
            intro.push_back(t);
        AddManualTrack(mix, 120, 200000000, intro, {introEnd + row.gap, introEnd + row.gap + 16000000}, kMixingBeat);
        CMixBuilder::BuildMix(mix.tracks);
        LONGLONG body = 0;
        ASSERT_TRUE(CMixBuilder::FindTempoMarker(*mix.tracks.GetAt(1), kTempoMarkerStart, &body, nullptr)) << row.gap;
        EXPECT_EQ(body, introEnd + row.half) << row.gap;
    }
}

// The start marker stores 130000 (130 BPM). After two rebuilds it keeps its value and position, so
// a user adjustment is neither reset nor drifted by repeated builds.
TEST(TempoMarkers, UserStartTempoSurvivesRebuildAndWins)
{
    Mix mix;
    AddTrack(mix, Beat(120));
    AddTrack(mix, Beat(126));
    AddTrack(mix, Beat(100));
    Rebuild(mix);
    CTrackInfo& incoming = *mix.tracks.GetAt(1);
    CMarker* marker = FindMarker(incoming, kTempoMarkerStart);
    ASSERT_NE(marker, nullptr);
    const LONGLONG position = marker->GetPositionValue();
    marker->SetMainValue(130000);
    marker->SetUserAdjusted(TRUE);
    Rebuild(mix);
    Rebuild(mix);
    marker = FindMarker(incoming, kTempoMarkerStart);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetMainValue(), 130000);
    EXPECT_EQ(marker->GetPositionValue(), position);
    // The rate at the marker is the user's tempo over the track's own: 130/126.
    EXPECT_NEAR(RateAtPoint(incoming, position), 130.0 / 126.0, 1e-6);
    // The outgoing track aims at the user's tempo: its outro measures at the target rate last
    // as long as the incoming intro measures played at 130 BPM.
    CTrackInfo& outgoing = *mix.tracks.GetAt(0);
    double target = 0;
    // ComputeOutroTargetRate takes the next track first and the outgoing track second, and writes
    // the rate through the pointer.
    ASSERT_TRUE(CMixBuilder::ComputeOutroTargetRate(&incoming, outgoing, &target));
    const double inMeasure =
        static_cast<double>((MeasureStartTime(mix.analyses[1], 10) - MeasureStartTime(mix.analyses[1], 2)) / 8);
    const double outMeasure =
        static_cast<double>((MeasureStartTime(mix.analyses[0], 58) - MeasureStartTime(mix.analyses[0], 50)) / 8);
    // At 130 BPM the incoming measure shrinks by 126/130. The expectation truncates that scaled
    // measure to whole microseconds before dividing.
    EXPECT_NEAR(target, outMeasure / static_cast<LONGLONG>(inMeasure / (130.0 / 126.0)), 1e-9);
}

// A user tempo of 123 BPM on a 120 BPM track fixes the rate at 123/120 = 1.025 from the outro end
// to the end of the segment.
TEST(TempoMarkers, UserOutroEndTempoFixesTheRateToTheTrackEnd)
{
    Mix mix;
    AddTrack(mix, Beat(120));
    AddTrack(mix, Beat(126));
    Rebuild(mix);
    CTrackInfo& outgoing = *mix.tracks.GetAt(0);
    CMarker* marker = FindMarker(outgoing, kTempoMarkerOutroEnd);
    ASSERT_NE(marker, nullptr);
    marker->SetMainValue(123000);
    marker->SetUserAdjusted(TRUE);
    Rebuild(mix);
    const LONGLONG outroEnd = MeasureStartTime(mix.analyses[0], 58);
    EXPECT_EQ(FindMarker(outgoing, kTempoMarkerOutroEnd)->GetMainValue(), 123000);
    EXPECT_NEAR(RateAtPoint(outgoing, outroEnd), 123.0 / 120.0, 1e-12);
    EXPECT_NEAR(RateAtPoint(outgoing, SegmentEnd(outgoing)), 123.0 / 120.0, 1e-12);
    // The incoming track's link follows the rates it meets: beats still coincide.
    CTrackInfo& incoming = *mix.tracks.GetAt(1);
    // Compares nine measure starts, 50 to 58 against 2 to 10, in mix time to within 1 µs.
    for (int m = 0; m <= 8; ++m)
        EXPECT_NEAR(MixTimeOf(outgoing, MeasureStartTime(mix.analyses[0], 50 + m)),
                    MixTimeOf(incoming, MeasureStartTime(mix.analyses[1], 2 + m)), 1)
            << "measure " << m;
}

TEST(TempoMarkers, ZeroUserStartTempoPlaysAtTheTracksOwnSpeed)
{
    // A start tempo of 0 BPM would stop the track (and a rate of 0 cannot enter a time map).
    Mix mix;
    AddTrack(mix, Beat(120));
    CTrackInfo& track = *mix.tracks.GetAt(0);
    // AddTempoMarker takes track, marker type, position and BPM.
    CMixBuilder::AddTempoMarker(track, kTempoMarkerStart, 0, 0.0);
    FindMarker(track, kTempoMarkerStart)->SetUserAdjusted(TRUE);
    Rebuild(mix);
    ASSERT_GE(MapOf(track).GetPointCount(), 2);
    // The first map point uses rate 1 in place of the zero tempo.
    EXPECT_EQ(MapOf(track).GetPoint(0).rate, 1.0);
}

// The flat track's intro markers coincide, so its intro spans no measures. A null next track and a
// flat next track both give false. With the tempos equal at 120 BPM, the reverse pairing gives a
// rate of exactly 1.
TEST(TempoMarkers, TargetRateNeedsANextTrackAndMeasures)
{
    Mix mix;
    CTrackInfo* outgoing = AddManualTrack(mix, 120, 100000000, {0, 8000000}, {80000000, 96000000}, kMixingBeat);
    CTrackInfo* flat = AddManualTrack(mix, 120, 100000000, {0, 0}, {80000000, 96000000}, kMixingBeat);
    double rate = -1;
    EXPECT_FALSE(CMixBuilder::ComputeOutroTargetRate(nullptr, *outgoing, &rate));
    EXPECT_FALSE(CMixBuilder::ComputeOutroTargetRate(flat, *outgoing, &rate));
    EXPECT_TRUE(CMixBuilder::ComputeOutroTargetRate(outgoing, *flat, &rate));
    EXPECT_DOUBLE_EQ(rate, 1.0);
}
