#include "engine/catalog/analysis/PfNoteDetector.h"

#include <gtest/gtest.h>

#include <vector>

#include "DrumPattern.h"
#include "KeyPieces.h"
#include "MemoryPcmReader.h"
#include "ProfileRun.h"
#include "classlib/com/ComPtr.h"
#include "engine/catalog/analysis/ProfileResults.h"

namespace {

using analysis_fixtures::CMemoryPcmReader;
using analysis_fixtures::KeyPiece;
using analysis_fixtures::KeyTimbre;
using analysis_fixtures::MonoSine;

constexpr unsigned kDetectorRate = 44100;

// Feeds `samples` in 256-sample blocks, as the spectrum engine does, then finishes.
void Feed(CPfNoteDetector& detector, const std::vector<float>& samples)
{
    for (size_t i = 0; i + 256 <= samples.size(); i += 256)
        ASSERT_EQ(detector.AddBlock(samples.data() + i, 256), S_OK);
    ASSERT_EQ(detector.Finish(nullptr), S_OK);
}

ComPtr<IPcmReader> Reader(unsigned frames, unsigned rate = kDetectorRate)
{
    return ComPtr<IPcmReader>::attach(new CMemoryPcmReader(std::vector<int16_t>(2 * frames, 0), rate, 2));
}

TEST(NoteDetector, PeriodsFollowTheSourceRate)
{
    auto reader = Reader(1000);
    CPfPcmThumbnail bass;
    CPfNoteDetector detector;
    ASSERT_TRUE(detector.Create(reader.get(), &bass));
    EXPECT_EQ(detector.GetPeriods()[0], 1348);  // 0.030578051 x 44100
    EXPECT_EQ(detector.GetPeriods()[9], 801);   // A1: 0.018181818 x 44100 = 801.8
    EXPECT_EQ(detector.GetPeriods()[23], 357);
}

TEST(NoteDetector, A55HzSineIsNoteA1AndKeyOfOneFilledBin)
{
    const unsigned frames = 10 * kDetectorRate;
    auto reader = Reader(frames);
    CPfPcmThumbnail bass;
    CPfNoteDetector detector;
    ASSERT_TRUE(detector.Create(reader.get(), &bass));
    Feed(detector, MonoSine(55.0, frames, kDetectorRate, 20000.0));

    const CPfNoteMap& notes = detector.GetNoteMap();
    // One kept detection per half second or so, all of them A1.
    ASSERT_GE(notes.GetCount(), 10);
    EXPECT_LE(notes.GetCount(), 21);
    for (INT_PTR i = 0; i < notes.GetCount(); ++i) {
        EXPECT_EQ(notes.GetAt(i).note, 9) << i;
        EXPECT_GT(notes.GetAt(i).confidence, 0.9f) << i;
        if (i > 0) {
            EXPECT_GE(notes.GetAt(i - 1).confidence, notes.GetAt(i).confidence) << i;
        }
    }
    // One filled bin (A): the minor template's tonic stands furthest above its mean.
    const PfKey key = DetectKey(notes);
    EXPECT_EQ(key.keyIndex, 9);
    EXPECT_EQ(key.mode, 1);
    // The bass thumbnail holds the filtered level, well above zero after the filter settles.
    ASSERT_EQ(bass.GetCount(), static_cast<LONG>(frames / 256));
    EXPECT_GT(bass.GetValue(bass.GetCount() / 2), 5000.0f);
}

TEST(NoteDetector, SilenceGivesNoNotesAndModeZero)
{
    const unsigned frames = 3 * kDetectorRate;
    auto reader = Reader(frames);
    CPfPcmThumbnail bass;
    CPfNoteDetector detector;
    ASSERT_TRUE(detector.Create(reader.get(), &bass));
    Feed(detector, std::vector<float>(frames, 0.0f));
    EXPECT_EQ(detector.GetNoteMap().GetCount(), 0);
    CProfileResults results;
    results.SetKey(5, 2);
    DetectKey(nullptr, detector.GetNoteMap(), results);
    WORD index = 99, mode = 99;
    results.GetKey(&index, &mode);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(bass.Maximum(), 0.0f);
}

TEST(NoteDetector, WithoutARateTheDetectorIsNotReady)
{
    auto reader = Reader(1000, 0);
    CPfPcmThumbnail bass;
    CPfNoteDetector detector;
    EXPECT_FALSE(detector.Create(reader.get(), &bass));
    const float block[256] = {};
    EXPECT_EQ(detector.AddBlock(block, 256), E_FAIL);
    EXPECT_EQ(detector.Finish(nullptr), E_FAIL);
    EXPECT_EQ(DetectKey(detector.GetNoteMap()).mode, 0);
}

TEST(NoteDetector, AnAbsurdRateFromADamagedFileFindsNothingQuickly)
{
    // Every period is longer than the buffer: no crossing can be compared.
    auto reader = Reader(1000, 0x7FFFFFFF);
    CPfPcmThumbnail bass;
    CPfNoteDetector detector;
    ASSERT_TRUE(detector.Create(reader.get(), &bass));
    Feed(detector, MonoSine(55.0, 4 * kDetectorRate, kDetectorRate, 20000.0));
    EXPECT_EQ(detector.GetNoteMap().GetCount(), 0);
}

TEST(NoteMap, DetectionsCloserThanHalfASecondKeepOnlyTheMoreConfident)
{
    struct Row {
        const char* name;
        LONGLONG distance;
        INT_PTR kept;
    } rows[] = {{"499,999 us", 499999, 1}, {"500,000 us (inclusive)", 500000, 1}, {"500,001 us", 500001, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPfNoteMap map;
        map.Insert({1000000, 3, 0.7f});
        map.Insert({1000000 + row.distance, 5, 0.9f});
        map.KeepSpaced(CPfNoteDetector::kMinimumSpacing);
        ASSERT_EQ(map.GetCount(), row.kept);
        EXPECT_EQ(map.GetAt(0).note, 5);
        EXPECT_FLOAT_EQ(map.GetSmallestConfidence(), row.kept == 1 ? 0.9f : 0.7f);
    }
}

TEST(NoteMap, EqualConfidencesKeepTheirOrder)
{
    CPfNoteMap map;
    map.Insert({0, 1, 0.5f});
    map.Insert({10, 2, 0.8f});
    map.Insert({20, 3, 0.5f});
    map.Insert({30, 4, 0.8f});
    ASSERT_EQ(map.GetCount(), 4);
    const WORD expected[] = {2, 4, 1, 3};
    for (INT_PTR i = 0; i < 4; ++i)
        EXPECT_EQ(map.GetAt(i).note, expected[i]) << i;
    EXPECT_FLOAT_EQ(map.GetSmallestConfidence(), 0.5f);
}

TEST(KeyDetection, TemplatesPickTonicAndMode)
{
    auto mapOf = [](std::vector<WORD> notes) {
        CPfNoteMap map;
        LONGLONG t = 0;
        for (WORD n : notes)
            map.Insert({t += 1000000, n, 0.9f});
        return map;
    };
    struct Row {
        const char* name;
        std::vector<WORD> notes;
        WORD key, mode;
    } rows[] = {
        // Only D: the minor tonic stands furthest above its template's mean.
        {"D alone is D minor", {2, 14, 2}, 2, 1},
        {"A, C, E, G with A twice as often is A minor", {9, 0, 4, 9, 7, 21}, 9, 1},
        // I-IV-V-I roots and thirds: a plain dot product, which favours the template with the
        // larger sum, once named this A minor.
        {"C, E, G, C, F, A, G, B is C major", {0, 4, 7, 0, 5, 9, 7, 11}, 0, 2},
        // A cadence whose roots are heard far more often than the thirds and sevenths that name
        // the mode: C major, not C minor.
        {"C eight times, F and G three, then E, D and B once is C major",
         {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 7, 7, 7, 4, 2, 11},
         0,
         2},
        // The music keeps coming back to A, though C and E are heard nearly as often.
        {"A five times, C and E four, D, G, G# twice, F and B once is A minor",
         {9, 9, 9, 9, 9, 0, 0, 0, 0, 4, 4, 4, 4, 2, 2, 7, 7, 8, 8, 5, 11},
         9,
         1},
        // A bass walking the harmonic minor: tonic, third, fifth and raised leading note equally
        // often. The leading note belongs to the minor key as much as to the major one.
        {"A, C, E, G# equally often is A minor", {9, 0, 4, 8, 21, 12, 16, 20}, 9, 1},
        {"C, E, G, B equally often is C major", {0, 4, 7, 11, 12, 16, 19, 23}, 0, 2},
        // The cadence under a walking bass as played: each chord's root, third and fifth, then the
        // semitone below the next root (in minor the last is the raised leading note).
        {"A C E C#, D F A D#, E G# B G#, A C E G# is A minor", {9, 0, 4, 1, 2, 5, 9, 3, 4, 8, 11, 8, 9, 0, 4, 8}, 9, 1},
        {"E G B G#, A C E A#, B D# F# D#, E G B D# is E minor",
         {4, 7, 11, 8, 9, 0, 4, 10, 11, 3, 6, 3, 4, 7, 11, 3},
         4,
         1},
        {"C E G E, F A C F#, G B D B, C E G B is C major", {0, 4, 7, 4, 5, 9, 0, 6, 7, 11, 2, 11, 0, 4, 7, 11}, 0, 2},
        {"F A C A, Bb D F B, C E G E, F A C E is F major", {5, 9, 0, 9, 10, 2, 5, 11, 0, 4, 7, 4, 5, 9, 0, 4}, 5, 2},
        {"every pitch class equally often is no key", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PfKey key = DetectKey(mapOf(row.notes));
        EXPECT_EQ(key.keyIndex, row.key);
        EXPECT_EQ(key.mode, row.mode);
    }
}

// Rendered cadences through the whole analysis a catalog item gets: major pieces come out major
// (they all came out minor once) and minor pieces stay minor.
TEST(KeyDetection, RenderedCadencesKeepTheirMode)
{
    struct Row {
        const char* name;
        int tonic, mode;
        KeyTimbre timbre;
        bool walkingBass = false;
    } rows[] = {
        {"D major, organ", 2, 2, KeyTimbre::Organ},
        {"Eb major, plucked with drums", 3, 2, KeyTimbre::Plucked},
        {"A major, plucked with drums", 9, 2, KeyTimbre::Plucked},
        {"C minor, organ", 0, 1, KeyTimbre::Organ},
        {"D minor, plucked with drums", 2, 1, KeyTimbre::Plucked},
        // Walking basses: root, third, fifth and a semitone up to the next root, so that a minor
        // piece's bass walks its harmonic minor (tonic, third, fifth, raised leading note).
        {"D minor, organ, walking bass", 2, 1, KeyTimbre::Organ, true},
        {"F# minor, plucked, walking bass", 6, 1, KeyTimbre::Plucked, true},
        {"G minor, organ, walking bass", 7, 1, KeyTimbre::Organ, true},
        {"A major, organ, walking bass", 9, 2, KeyTimbre::Organ, true},
        {"F major, plucked, walking bass", 5, 2, KeyTimbre::Plucked, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeyPiece piece;
        piece.tonic = row.tonic;
        piece.mode = row.mode;
        piece.timbre = row.timbre;
        piece.walkingBass = row.walkingBass;
        piece.bpm = 90.0 + 2.0 * row.tonic;
        auto reader = ComPtr<IPcmReader>::attach(new CMemoryPcmReader(RenderKeyPiece(piece), piece.rate, 2));
        const analysis_fixtures::ProfileRun run = analysis_fixtures::Profile(reader.get());
        ASSERT_TRUE(run.completed);
        WORD key = 99, mode = 99;
        run.results.GetKey(&key, &mode);
        EXPECT_EQ(key, row.tonic);
        EXPECT_EQ(mode, row.mode);
    }
}

}  // namespace
