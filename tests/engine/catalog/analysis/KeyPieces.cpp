#include "KeyPieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace analysis_fixtures {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Chord {
    int root;   // semitones above the tonic
    int third;  // semitones above the chord's root
};

// One chord a measure.
constexpr Chord kMajorCadence[4] = {{0, 4}, {5, 4}, {7, 4}, {0, 4}};
constexpr Chord kMinorCadence[4] = {{0, 3}, {5, 3}, {7, 4}, {0, 3}};
// Four measures on the relative's chords, then the cadence.
constexpr Chord kMajorStretch[8] = {{9, 3}, {5, 4}, {0, 4}, {7, 4}, {0, 4}, {5, 4}, {7, 4}, {0, 4}};
constexpr Chord kMinorStretch[8] = {{0, 3}, {8, 4}, {3, 4}, {10, 4}, {0, 3}, {5, 3}, {7, 4}, {0, 3}};

struct Progression {
    const Chord* chords;
    int count;
    Chord At(int measure) const { return chords[measure % count]; }
};

Progression ProgressionOf(const KeyPiece& piece)
{
    if (piece.harmony == KeyHarmony::RelativeStretch)
        return {piece.mode == 1 ? kMinorStretch : kMajorStretch, 8};
    return {piece.mode == 1 ? kMinorCadence : kMajorCadence, 4};
}

// Semitones from the scale degree `degree` down to the scale's next lower note (major, or
// harmonic minor with its raised seventh).
int StepBelow(int mode, int degree)
{
    constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    constexpr int kHarmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};
    const int* scale = mode == 1 ? kHarmonicMinor : kMajor;
    for (int i = 6; i >= 0; --i) {
        if (scale[i] < degree)
            return degree - scale[i];
    }
    return degree + 12 - scale[6];
}

double Frequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The lowest note of pitch class `pitch` at or above `lowest`.
int NoteFrom(int lowest, int pitch)
{
    return lowest + ((pitch - lowest) % 12 + 12) % 12;
}

// Deterministic noise for the hi-hats.
struct Lcg {
    uint32_t state = 4711;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// Adds a tone of a few harmonics (amplitudes given) with a 10 ms attack; it decays with time
// constant `decay` seconds (0: held) and ends with a 10 ms release.
void AddNote(std::vector<double>& mix, unsigned rate, size_t start, size_t length, double frequency, double level,
             const std::vector<double>& harmonics, double decay)
{
    const double ramp = 0.01 * rate;
    for (size_t i = 0; i < length && start + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double edge = std::min({1.0, i / ramp, (length - i) / ramp});
        if (decay > 0.0)
            edge *= std::exp(-t / decay);
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(kTwoPi * frequency * static_cast<double>(h + 1) * t);
        mix[start + i] += level * edge * v;
    }
}

int16_t ToInt16(double v)
{
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 32767.0 / 32768.0) * 32767.0));
}

}  // namespace

int BassNoteOnBeat(const KeyPiece& piece, int beat)
{
    const Progression progression = ProgressionOf(piece);
    const Chord chord = progression.At(beat / 4);
    const Chord next = progression.At(beat / 4 + 1);
    // The chord's root from E1 .. D#2.
    const int root = NoteFrom(28, piece.tonic + chord.root);
    if (piece.timbre == KeyTimbre::Organ && !piece.walkingBass) {
        const int rootsAndFifths[4] = {0, 7, 12, 7};
        const int withThird[4] = {0, 0, chord.third, 7};
        return root + (piece.thirdsInBass ? withThird : rootsAndFifths)[beat % 4];
    }
    // Root, third, fifth, then a step up to the next chord's root.
    const int steps[3] = {0, chord.third, 7};
    if (beat % 4 < 3)
        return root + steps[beat % 4];
    const int below = piece.walkingBass ? 1 : StepBelow(piece.mode, next.root);
    return NoteFrom(28, piece.tonic + next.root) - below;
}

std::vector<int16_t> RenderKeyPiece(const KeyPiece& piece)
{
    const unsigned rate = piece.rate;
    const auto frames = static_cast<size_t>(piece.seconds * rate);
    std::vector<double> mix(frames, 0.0);
    const double beat = 60.0 / piece.bpm * rate;
    const auto beats = static_cast<int>(piece.seconds * piece.bpm / 60.0);
    const Progression progression = ProgressionOf(piece);
    const bool organ = piece.timbre == KeyTimbre::Organ;
    const std::vector<double> organTone = {1.0, 0.5, 0.3, 0.2};
    const std::vector<double> organBass = {1.0, 0.3};
    const std::vector<double> struckTone = {1.0, 0.35, 0.19, 0.125, 0.09, 0.07};
    const std::vector<double> pluckedBass = {1.0, 0.5, 0.33, 0.25, 0.2, 0.17, 0.14, 0.125};
    Lcg noise;
    for (int n = 0; n < beats; ++n) {
        const Chord chord = progression.At(n / 4);
        const int root = piece.tonic + chord.root;
        const auto start = static_cast<size_t>(std::lround(n * beat));
        // Chords: root position from the octave below middle C (C3 .. B3) up.
        const int chordRoot = NoteFrom(48, root);
        const int chordNotes[3] = {chordRoot, chordRoot + chord.third, chordRoot + 7};
        if (organ && n % 4 == 0) {
            for (int note : chordNotes)
                AddNote(mix, rate, start, static_cast<size_t>(4 * beat), Frequency(note), 0.06, organTone, 0.0);
        } else if (!organ && n % 2 == 0) {
            for (int note : chordNotes)
                AddNote(mix, rate, start, static_cast<size_t>(2 * beat), Frequency(note), 0.08, struckTone, 0.6);
        }
        const int bass = BassNoteOnBeat(piece, n);
        if (organ)
            AddNote(mix, rate, start, static_cast<size_t>(0.95 * beat), Frequency(bass), 0.25, organBass, 0.0);
        else
            AddNote(mix, rate, start, static_cast<size_t>(0.95 * beat), Frequency(bass), 0.18, pluckedBass, 0.4);
        if (!organ) {
            // Kick: a falling sine from 150 to 50 Hz; hi-hat: 40 ms of noise on the off beat.
            double phase = 0.0;
            const auto kick = static_cast<size_t>(0.15 * rate);
            for (size_t i = 0; i < kick && start + i < frames; ++i) {
                const double t = static_cast<double>(i) / rate;
                phase += kTwoPi * (50.0 + 100.0 * std::exp(-t * 30.0)) / rate;
                mix[start + i] += 0.3 * std::exp(-t * 20.0) * std::sin(phase);
            }
            const auto off = static_cast<size_t>(std::lround((n + 0.5) * beat));
            const auto hat = static_cast<size_t>(0.04 * rate);
            for (size_t i = 0; i < hat && off + i < frames; ++i)
                mix[off + i] += 0.08 * std::exp(-static_cast<double>(i) / rate * 90.0) * noise.Next();
        }
    }
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = ToInt16(mix[i]);
    return out;
}

}  // namespace analysis_fixtures
