// Short pieces in a known key for the key detection: a four-chord cadence (I-IV-V-I in major,
// i-iv-V-i in minor, the minor's V with its raised leading note) repeated for the whole piece, or
// a stretch on the chords the key shares with its relative before each cadence; chords from the
// octave below middle C and a bass line under them, one note a beat. Two timbres: held organ
// chords over a bass that plays each chord's root for two beats, then its third and fifth; and
// struck, decaying chords over a plucked bass that walks root, third, fifth and the scale step
// below the next chord's root, with a kick on the beat and hi-hats between. Either bass can walk
// instead: root, third, fifth, then the semitone below the next chord's root. Shared by the
// analysis tests and the analysis benchmark.
#pragma once

#include <cstdint>
#include <vector>

namespace analysis_fixtures {

enum class KeyTimbre { Organ, Plucked };

// What the chords play: the cadence throughout, or each cadence after four measures on the
// chords the key shares with its relative (i-VI-III-VII in minor; vi-IV-I-V, the same chords, in
// major).
enum class KeyHarmony { Cadence, RelativeStretch };

struct KeyPiece {
    int tonic = 0;  // pitch class, 0 = C
    int mode = 2;   // 1 minor, 2 major, as the analysis results name them
    KeyTimbre timbre = KeyTimbre::Organ;
    // The organ's bass walks root, third and fifth; without thirds it plays root, fifth, octave
    // and fifth, and nothing in the bass tells major from minor.
    bool thirdsInBass = true;
    KeyHarmony harmony = KeyHarmony::Cadence;
    // A walking bass in either timbre: root, third, fifth and a chromatic step up to the next
    // chord's root (in a minor cadence's last measure, the raised leading note).
    bool walkingBass = false;
    double bpm = 100.0;
    double seconds = 24.0;
    unsigned rate = 44100;
};

// The bass note (MIDI number) the piece plays on its beat `beat` (0 = the first beat); every
// note lasts most of its beat.
int BassNoteOnBeat(const KeyPiece& piece, int beat);

// Interleaved 16-bit stereo.
std::vector<int16_t> RenderKeyPiece(const KeyPiece& piece);

}  // namespace analysis_fixtures
