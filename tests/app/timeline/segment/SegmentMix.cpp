#include "tests/app/timeline/segment/SegmentMix.h"

#include "engine/core/mix/MixDocument.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/engine/core/mix/MixFixture.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"

#include <algorithm>

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kChannels = 2;
// Each file's intro points, microseconds. The first stands 2 s in, not at the file's start: a
// sprocket there would lie over the segment's start edge, caption and crop handle, since the
// track block draws the markers over the segments and hit-tests them first.
constexpr LONGLONG kIntroFirst = 2000000;
constexpr LONGLONG kIntroLast = 4000000;

// Quiet throughout (a tone of its own pitch gives the file an identity of its own), full scale
// from kBurstStart to kBurstEnd.
std::vector<int16_t> BurstSamples()
{
    std::vector<int16_t> samples = fixtures::Tone(587.0, kBurstTrackSeconds, kRate, kChannels, 0.001);
    const auto first = static_cast<size_t>(kBurstStart * kRate / 1000000 * kChannels);
    const auto last = static_cast<size_t>(kBurstEnd * kRate / 1000000 * kChannels);
    const std::vector<int16_t> loud =
        fixtures::Tone(220.0, static_cast<double>(kBurstEnd - kBurstStart) / 1e6, kRate, kChannels, 32767.0 / 32768.0);
    for (size_t i = first; i < last && i < samples.size() && i - first < loud.size(); ++i)
        samples[i] = loud[i - first];
    return samples;
}

bool AddTrack(mixtest::Mix& document, const std::wstring& file, const std::vector<int16_t>& samples, double bpm)
{
    if (!fixtures::WriteWav16(file, samples, kRate, kChannels))
        return false;
    const auto length = static_cast<LONGLONG>(samples.size() / kChannels) * 1000000 / kRate;
    CTrackInfo* track = mixtest::AddManualTrack(document, static_cast<float>(bpm), length, {kIntroFirst, kIntroLast},
                                                {length - 8000000, length - 4000000}, kMixingStandard);
    track->SetFilePath(file.c_str());
    return true;
}

std::vector<int16_t> Clicks(double bpm, double seconds, double pitch)
{
    std::vector<int16_t> samples = fixtures::ClickTrack(bpm, seconds, kRate, kChannels);
    fixtures::AddTone(samples, pitch, kRate, kChannels, 0.01);
    return samples;
}

}  // namespace

std::vector<std::wstring> SegmentMixFiles(const std::wstring& folder)
{
    return {folder + L"\\segburst.wav", folder + L"\\seg126.wav", folder + L"\\seg100.wav"};
}

bool WriteSegmentMix(const std::wstring& folder, const std::wstring& path)
{
    const std::vector<std::wstring> files = SegmentMixFiles(folder);
    mixtest::Mix document;
    if (!AddTrack(document, files[0], BurstSamples(), 120.0) ||
        !AddTrack(document, files[1], Clicks(126.0, 30.0, 613.0), 126.0))
        return false;
    mixtest::AddPause(document, 3000000);
    if (!AddTrack(document, files[2], Clicks(100.0, 30.0, 641.0), 100.0))
        return false;
    CFVR_RECORD record{sizeof(CFVR_RECORD), 0, kMixVersionCurrent, 0x40000};
    return WriteMixFile(nullptr, &record, path.c_str(), document.tracks, CMixGlobals(), FALSE) != FALSE;
}
