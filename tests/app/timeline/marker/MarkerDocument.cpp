/*
 * Writes a click-track WAV for each plan into the folder, adds a hand-laid track for each one with
 * its tempo, length, intro and outro points and mixing mode, and saves the document to the path.
 */
#include "tests/app/timeline/marker/MarkerDocument.h"

#include <vector>

#include "engine/core/mix/MixDocument.h"
#include "engine/core/track/TrackInfo.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/MixFixture.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"

namespace {

constexpr LONGLONG kSecond = 1000000;

// The intro and outro points are in microseconds, and seconds is the track's length.
struct TrackPlan {
    double bpm;
    double seconds;
    std::vector<LONGLONG> intro;
    std::vector<LONGLONG> outro;
    DWORD mixing;
};

}  // namespace

bool WriteMarkerDocument(const std::wstring& folder, const std::wstring& path)
{
    const TrackPlan plans[] = {
        {120.0, 60.0, {0, 40 * kSecond}, {44 * kSecond, 52 * kSecond}, kMixingBeat},
        {126.0, 30.0, {0, 4 * kSecond}, {22 * kSecond, 26 * kSecond}, kMixingStandard},
    };
    mixtest::Mix document;
    for (const TrackPlan& plan : plans) {
        // The name uses the tempo truncated to an int, giving "click120.wav" and "click126.wav".
        // Two plans with the same whole tempo would write to the same file.
        const std::wstring file = folder + L"\\click" + std::to_wstring(static_cast<int>(plan.bpm)) + L".wav";
        // Stops at the first file that fails to write. Files written before it stay in the folder,
        // and no document is written.
        if (!fixtures::WriteWav16(file, fixtures::ClickTrack(plan.bpm, plan.seconds, 44100, 2), 44100, 2))
            return false;
        CTrackInfo* track =
            mixtest::AddManualTrack(document, static_cast<float>(plan.bpm),
                                    static_cast<LONGLONG>(plan.seconds * kSecond), plan.intro, plan.outro, plan.mixing);
        track->SetFilePath(file.c_str());
    }
    CFVR_RECORD record{sizeof(CFVR_RECORD), 0, kMixVersionCurrent, 0x40000};
    return WriteMixFile(nullptr, &record, path.c_str(), document.tracks, CMixGlobals(), FALSE) != FALSE;
}
