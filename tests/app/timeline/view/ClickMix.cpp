/*
 * Builds small mix documents for the timeline tests out of generated audio: each public writer
 * makes its WAV files with the fixtures' generators, adds one manual track per file (a tempo, a
 * length in microseconds and two hand-set ranges), and then writes the whole track list with
 * WriteDocument. A writer returns false as soon as any WAV fails to write, and in that case the
 * document is never written.
 */
#include "tests/app/timeline/view/ClickMix.h"

#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/MixFixture.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"

#include <algorithm>

namespace {

// A click file of `bpm` (written when `write`, with a quiet tone of `tone` Hz unless it is 0) and its
// track laid out by hand.
bool AddClickTrack(mixtest::Mix& document, const std::wstring& file, double bpm, double seconds, bool write,
                   double tone = 0.0)
{
    // When `write` is false, the samples stay empty and no file is written, but the track is still
    // added with this path, so it reuses a file that an earlier call wrote.
    std::vector<int16_t> samples;
    if (write) {
        samples = fixtures::ClickTrack(bpm, seconds, 44100, 2);
        if (tone != 0.0)
            fixtures::AddTone(samples, tone, 44100, 2, 0.01);
    }
    if (write && !fixtures::WriteWav16(file, samples, 44100, 2))
        return false;
    // Seconds become microseconds, and both ranges are measured from that length: 60 s gives
    // 60000000, so the second range runs from 52 s to 56 s.
    const auto length = static_cast<LONGLONG>(seconds * 1000000);
    CTrackInfo* track = mixtest::AddManualTrack(document, static_cast<float>(bpm), length, {0, 4000000},
                                                {length - 8000000, length - 4000000}, kMixingStandard);
    track->SetFilePath(file.c_str());
    return true;
}

bool WriteDocument(const mixtest::Mix& document, const std::wstring& path)
{
    CFVR_RECORD record{sizeof(CFVR_RECORD), 0, kMixVersionCurrent, 0x40000};
    // The BOOL result is turned into a bool, so any nonzero return counts as written.
    return WriteMixFile(nullptr, &record, path.c_str(), document.tracks, CMixGlobals(), FALSE) != FALSE;
}

}  // namespace

bool WriteClickMix(const std::wstring& folder, const std::wstring& path, double seconds, LONGLONG pause)
{
    mixtest::Mix document;
    // The 0.0 entry marks where the pause goes, between the 120 and 126 BPM tracks, and it adds no
    // file; `tl` plus the whole tempo names each file, for example tl126.wav.
    for (const double bpm : {120.0, 0.0, 126.0, 100.0}) {
        if (bpm == 0.0) {
            if (pause > 0)
                mixtest::AddPause(document, pause);
        } else if (!AddClickTrack(document, folder + L"\\tl" + std::to_wstring(static_cast<int>(bpm)) + L".wav", bpm,
                                  seconds, true))
            return false;
    }
    return WriteDocument(document, path);
}

bool WriteRepeatedClickMix(const std::wstring& folder, const std::wstring& path, int files, int tracks, double seconds)
{
    mixtest::Mix document;
    for (int i = 0; i < tracks; ++i) {
        // For example, with files = 4 and i = 5, i % files is 1, so the tempo is 100 + 28/4 = 107
        // BPM and the tone is 347 Hz.
        const double bpm = 100.0 + (i % files) * 28.0 / files;
        // Each file's own quiet tone gives it an identity of its own, so that it is analysed and its
        // level plot made (the clicks alone may leave both identity samples silent).
        if (!AddClickTrack(document, folder + L"\\bench" + std::to_wstring(i % files) + L".wav", bpm, seconds,
                           i < files, 330.0 + 17.0 * (i % files)))
            return false;
    }
    return WriteDocument(document, path);
}

bool WriteShortFirstTrackMix(const std::wstring& folder, const std::wstring& path)
{
    constexpr unsigned kRate = 44100;
    constexpr LONGLONG kShort = 5000000;
    constexpr LONGLONG kLong = 30000000;
    std::vector<int16_t> tone = fixtures::Tone(1000.0, kShort / 1000000.0, kRate, 2);
    std::vector<int16_t> clicks = fixtures::ClickTrack(120.0, kLong / 1000000.0, kRate, 2);
    fixtures::AddTone(clicks, 150.0, kRate, 2, 0.01);
    const std::vector<int16_t> opening = fixtures::Tone(440.0, 1.0, kRate, 2, 0.3);
    // The 1 s 440 Hz opening is added to the start of the clicks. The sum is taken as int and
    // clamped to the int16 range, so loud peaks saturate instead of wrapping.
    for (size_t i = 0; i < opening.size(); ++i)
        clicks[i] = static_cast<int16_t>(std::clamp(clicks[i] + opening[i], -32768, 32767));
    const std::wstring shortFile = folder + L"\\short.wav";
    const std::wstring longFile = folder + L"\\long.wav";
    if (!fixtures::WriteWav16(shortFile, tone, kRate, 2) || !fixtures::WriteWav16(longFile, clicks, kRate, 2))
        return false;
    mixtest::Mix document;
    mixtest::AddManualTrack(document, 120.0f, kShort, {0, 1000000}, {1000000, kShort}, kMixingStandard)
        ->SetFilePath(shortFile.c_str());
    mixtest::AddManualTrack(document, 120.0f, kLong, {0, 4000000}, {kLong - 8000000, kLong - 4000000}, kMixingStandard)
        ->SetFilePath(longFile.c_str());
    return WriteDocument(document, path);
}

bool WriteOutroPairMix(const std::wstring& folder, const std::wstring& path)
{
    constexpr unsigned kRate = 44100;
    constexpr LONGLONG kFirst = 40000000;
    constexpr LONGLONG kNext = 30000000;
    const std::wstring first = folder + L"\\tone.wav";
    const std::wstring next = folder + L"\\next.wav";
    if (!fixtures::WriteWav16(first, fixtures::Tone(1000.0, kFirst / 1000000.0, kRate, 2), kRate, 2) ||
        !fixtures::WriteWav16(next, fixtures::Tone(440.0, kNext / 1000000.0, kRate, 2), kRate, 2))
        return false;
    mixtest::Mix document;
    // Both tracks here use beat mixing, while the other writers use standard mixing.
    mixtest::AddManualTrack(document, 120.0f, kFirst, {0, 4000000}, {28000000, 36000000}, kMixingBeat)
        ->SetFilePath(first.c_str());
    mixtest::AddManualTrack(document, 120.0f, kNext, {0, 8000000}, {22000000, 26000000}, kMixingBeat)
        ->SetFilePath(next.c_str());
    return WriteDocument(document, path);
}
