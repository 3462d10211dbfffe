#include "tests/app/session/HeardClicks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace session {

namespace {

constexpr size_t kWindow = 256;  // frames of each look at the spectrum
constexpr size_t kHop = 16;      // frames between looks: well under a millisecond
constexpr double kApart = 0.15;  // seconds: clicks of one track lie a beat apart, 0.47 s or more
// A click's own pitch carries at least this share of the strongest pitch's level where it sounds;
// a click of another pitch leaks less than that into it.
constexpr double kDominance = 0.35;

// The level of one frequency over a Hann window of the mono mix, as a tone of that amplitude.
class PitchLevel {
public:
    PitchLevel(double frequency, unsigned rate) : m_cos(kWindow), m_sin(kWindow)
    {
        const double w = 2.0 * std::numbers::pi * frequency / rate;
        for (size_t k = 0; k < kWindow; ++k) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / kWindow);
            m_cos[k] = hann * std::cos(w * static_cast<double>(k));
            m_sin[k] = hann * std::sin(w * static_cast<double>(k));
        }
    }
    double At(const std::vector<float>& stereo, size_t frame) const
    {
        double re = 0.0;
        double im = 0.0;
        for (size_t k = 0; k < kWindow; ++k) {
            const double x = 0.5 * (stereo[(frame + k) * 2] + stereo[(frame + k) * 2 + 1]);
            re += x * m_cos[k];
            im += x * m_sin[k];
        }
        return 4.0 * std::hypot(re, im) / kWindow;
    }

private:
    std::vector<double> m_cos;
    std::vector<double> m_sin;
};

}  // namespace

std::vector<HeardClick> FindClicks(const std::vector<float>& stereo, unsigned rate, const std::vector<double>& pitches,
                                   double floor)
{
    const size_t frames = stereo.size() / 2;
    if (frames < kWindow || pitches.empty())
        return {};
    const size_t looks = (frames - kWindow) / kHop + 1;
    std::vector<std::vector<double>> levels(pitches.size(), std::vector<double>(looks));
    for (size_t p = 0; p < pitches.size(); ++p) {
        const PitchLevel pitch(pitches[p], rate);
        for (size_t j = 0; j < looks; ++j)
            levels[p][j] = pitch.At(stereo, j * kHop);
    }

    const auto reach = static_cast<size_t>(kApart * rate / kHop);
    std::vector<HeardClick> clicks;
    for (size_t p = 0; p < pitches.size(); ++p) {
        const std::vector<double>& level = levels[p];
        for (size_t j = 0; j < looks; ++j) {
            if (level[j] <= floor)
                continue;
            const size_t from = j > reach ? j - reach : 0;
            const size_t to = std::min(looks, j + reach + 1);
            // The peak of its neighbourhood (the first of equal ones).
            const auto peak = std::max_element(level.begin() + static_cast<std::ptrdiff_t>(from),
                                               level.begin() + static_cast<std::ptrdiff_t>(to));
            if (static_cast<size_t>(peak - level.begin()) != j)
                continue;
            double strongest = 0.0;
            for (size_t q = 0; q < pitches.size(); ++q)
                strongest = std::max(strongest, levels[q][j]);
            if (level[j] >= kDominance * strongest)
                clicks.push_back({static_cast<double>(j * kHop + kWindow / 2) / rate, p});
        }
    }
    std::sort(clicks.begin(), clicks.end(),
              [](const HeardClick& a, const HeardClick& b) { return a.second < b.second; });
    return clicks;
}

double FirstClick(const std::vector<HeardClick>& clicks, size_t pitch, double from)
{
    for (const HeardClick& click : clicks)
        if (click.pitch == pitch && click.second >= from)
            return click.second;
    return -1.0;
}

std::vector<double> SharedBeatOffsets(const std::vector<HeardClick>& clicks, size_t first, size_t second, double within)
{
    std::vector<double> offsets;
    for (const HeardClick& a : clicks) {
        if (a.pitch != first)
            continue;
        double best = within;
        bool found = false;
        for (const HeardClick& b : clicks) {
            if (b.pitch == second && std::abs(b.second - a.second) < std::abs(best)) {
                best = b.second - a.second;
                found = true;
            }
        }
        if (found)
            offsets.push_back(best);
    }
    return offsets;
}

}  // namespace session
