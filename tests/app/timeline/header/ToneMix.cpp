/*
 * Builds the header tests' mix. It writes two stereo 16-bit WAV files, each made by joining tones
 * end to end, and then a mix document with one hand-laid track per file followed by a pause.
 * WriteToneMix takes the file order from ToneMixFiles, so the first name gets the 440 Hz tones and
 * the second the 550 and 660 Hz ones.
 */
#include "tests/app/timeline/header/ToneMix.h"

#include "engine/core/mix/MixDocument.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/MixFixture.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"

#include <cmath>

namespace {

constexpr unsigned kChannels = 2;

double Amplitude(double dBFS)
{
    // Converts dBFS to a linear amplitude: -6 gives about 0.501, and -20 gives 0.1.
    return std::pow(10.0, dBFS / 20.0);
}

// Tones one after the other: {pitch, seconds, dBFS}.
struct Part {
    double pitch;
    double seconds;
    double dBFS;
};

bool WriteTones(const std::wstring& file, std::initializer_list<Part> parts)
{
    std::vector<int16_t> samples;
    for (const Part& part : parts) {
        const std::vector<int16_t> tone =
            fixtures::Tone(part.pitch, part.seconds, mixtest::kRate, kChannels, Amplitude(part.dBFS));
        samples.insert(samples.end(), tone.begin(), tone.end());
    }
    return fixtures::WriteWav16(file, samples, mixtest::kRate, kChannels);
}

}  // namespace

std::vector<std::wstring> ToneMixFiles(const std::wstring& folder)
{
    return {folder + L"\\header440.wav", folder + L"\\header660.wav"};
}

bool WriteToneMix(const std::wstring& folder, const std::wstring& path)
{
    const std::vector<std::wstring> files = ToneMixFiles(folder);
    // Both files come to kToneSeconds in total: 7 s plus 13 s for the first, and 1.5 s plus 18.5 s
    // for the second. If the second file fails, the first may already be on disk.
    if (!WriteTones(files[0], {{kFirstPitch, kLoudSeconds, -6.0}, {kFirstPitch, kToneSeconds - kLoudSeconds, -20.0}}) ||
        !WriteTones(files[1], {{kSecondStartPitch, 1.5, -6.0}, {kSecondPitch, kToneSeconds - 1.5, -6.0}}))
        return false;
    mixtest::Mix document;
    const auto length = static_cast<LONGLONG>(kToneSeconds * 1000000);
    for (const std::wstring& file : files) {
        // With a length of 20,000,000 microseconds, the intro points fall at 0 and 1 s and the
        // outro points at 18 and 19 s.
        CTrackInfo* track = mixtest::AddManualTrack(document, 120.0f, length, {0, 1000000},
                                                    {length - 2000000, length - 1000000}, kMixingStandard);
        track->SetFilePath(file.c_str());
    }
    mixtest::AddPause(document, 5000000);
    CFVR_RECORD record{sizeof(CFVR_RECORD), 0, kMixVersionCurrent, 0x40000};
    return WriteMixFile(nullptr, &record, path.c_str(), document.tracks, CMixGlobals(), FALSE) != FALSE;
}
