/*
 * Tests CProfileResults: its stored byte layout, round trips, refusal of damaged or older records,
 * validity, mix point lookup and fade level interpolation. Store serializes an object to bytes
 * through a memory file, and Load reads bytes back while turning an archive exception into false.
 * Sample fills every stored field with a distinct value so that each one can be found at its
 * offset. The layout test pins those offsets, and the damage tests reuse them: offset 64 is the
 * first list's count word and the last four bytes are the key words.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"
#include "engine/catalog/analysis/ProfileResults.h"

namespace {

// Byte i is first + i, wrapping at 256; SequentialId(1) gives 1 to 16, which is why the layout
// test expects 1 at offset 24 and 16 at offset 39.
CMusicFileId SequentialId(BYTE first)
{
    BYTE bytes[16] = {};
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<BYTE>(first + i);
    CMusicFileId id;
    id.SetBytes(bytes);
    return id;
}

std::vector<BYTE> Store(CProfileResults& results)
{
    // The archive sits in its own scope and is closed before the memory file is read, so every
    // byte it buffered has reached the file when GetData is taken.
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        results.Serialize(archive);
        archive.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Loads bytes into `results`; false when the archive refused them.
bool Load(const std::vector<BYTE>& bytes, CProfileResults& results)
{
    CMemFile file;
    // An empty vector is not written at all, so the archive reads from a file of length zero and
    // must refuse it.
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing left the position at the end; without the seek the archive would start reading past
    // the data.
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    // Only CArchiveException means "refused"; any other exception escapes and fails the test.
    try {
        results.Serialize(archive);
        return true;
    } catch (const CArchiveException&) {
    }
    return false;
}

// Values chosen to be distinct and easy to find in the bytes: lists of 2, 1, 1 and 3 entries, and
// loud positions that double as the default mix points in MixPointIndexesRunOverInThenOut.
CProfileResults Sample()
{
    CProfileResults results;
    results.SetSampleRate(44100);
    results.SetTempo(127.5f);
    results.SetPeakLevel(0.25f);
    results.SetMusicFileId(SequentialId(1));
    results.SetLoudPositions(1000, 2000000);
    results.SetSampleCount(2500000);
    results.AddMixInPoint(10);
    results.AddMixInPoint(20);
    results.AddMixOutPoint(30);
    results.AddFadeStep(40);
    const LONGLONG marks[] = {5, 6, 7};
    results.SetMeasureStarts(marks, 3);
    results.SetKey(9, 2);
    return results;
}

// memcpy reads at any offset, including unaligned ones such as 66, and in host byte order; the
// layout checks hold where the archive stores values in the same order.
template <typename T>
T At(const std::vector<BYTE>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

}  // namespace

// Versions 6 to 8 have the layout of version 5; each new number tells keys of the current key
// rule from those of an older one.
TEST(ProfileResults, StoredFormIsVersionEightInFieldOrder)
{
    CProfileResults results = Sample();
    // The expected size works out to 64 + 18 + 10 + 10 + 26 + 4 = 132 bytes.
    const std::vector<BYTE> bytes = Store(results);
    // 2 + 2 + 4 + 4 * 4 + 16 + 3 * 8, then the lists (count word + values), then the key words.
    ASSERT_EQ(bytes.size(), 64u + (2 + 16) + (2 + 8) + (2 + 8) + (2 + 24) + 4);
    EXPECT_EQ(At<WORD>(bytes, 0), 8);
    EXPECT_EQ(At<WORD>(bytes, 2), 0);
    EXPECT_EQ(At<DWORD>(bytes, 4), 44100u);
    EXPECT_EQ(At<float>(bytes, 8), 127.5f);
    EXPECT_EQ(At<float>(bytes, 12), 0.25f);
    // Sample sets neither of these two float fields, so both are stored as zero.
    EXPECT_EQ(At<float>(bytes, 16), 0.0f);
    EXPECT_EQ(At<float>(bytes, 20), 0.0f);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[39], 16);
    EXPECT_EQ(At<LONGLONG>(bytes, 40), 1000);
    EXPECT_EQ(At<LONGLONG>(bytes, 48), 2000000);
    EXPECT_EQ(At<LONGLONG>(bytes, 56), 2500000);
    // Each list is a WORD count followed by 8-byte values: the mix-in list takes offsets 64 to 81,
    // with 10 at 66 and 20 at 74.
    EXPECT_EQ(At<WORD>(bytes, 64), 2);
    EXPECT_EQ(At<LONGLONG>(bytes, 66), 10);
    EXPECT_EQ(At<LONGLONG>(bytes, 74), 20);
    EXPECT_EQ(At<WORD>(bytes, 82), 1);
    EXPECT_EQ(At<LONGLONG>(bytes, 84), 30);
    EXPECT_EQ(At<WORD>(bytes, 92), 1);
    EXPECT_EQ(At<LONGLONG>(bytes, 94), 40);
    // Measure starts: count 3 at 102, then values at 104, 112 and 120, so 120 holds the last one,
    // 7.
    EXPECT_EQ(At<WORD>(bytes, 102), 3);
    EXPECT_EQ(At<LONGLONG>(bytes, 120), 7);
    EXPECT_EQ(At<WORD>(bytes, 128), 9);
    EXPECT_EQ(At<WORD>(bytes, 130), 2);
}

TEST(ProfileResults, RoundTripKeepsEveryStoredField)
{
    CProfileResults results = Sample();
    CProfileResults loaded;
    // Comparing the reloaded object's stored bytes with the original's catches any field the
    // loader skips or reads into the wrong member.
    ASSERT_TRUE(Load(Store(results), loaded));
    EXPECT_EQ(Store(loaded), Store(results));
    EXPECT_TRUE(loaded.IsValid());
    WORD key = 0, mode = 0;
    loaded.GetKey(&key, &mode);
    EXPECT_EQ(key, 9);
    EXPECT_EQ(mode, 2);
}

TEST(ProfileResults, OlderVersionsEndBeforeTheKeyWords)
{
    CProfileResults results = Sample();
    std::vector<BYTE> bytes = Store(results);
    // Only the low byte of the version word changes, so it becomes 4; removing the last four bytes
    // drops the key words that such a record lacks.
    bytes[0] = 4;
    bytes.resize(bytes.size() - 4);
    CProfileResults loaded;
    ASSERT_TRUE(Load(bytes, loaded));
    // The outputs start at 1 so that a GetKey that wrote nothing would fail; the key of an older
    // record must read back as 0 and 0.
    WORD key = 1, mode = 1;
    loaded.GetKey(&key, &mode);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(mode, 0);
    // The measure starts are still loaded, so the loader stops only at the key words.
    EXPECT_EQ(loaded.GetMeasureStarts().size(), 3u);
}

TEST(ProfileResults, DamagedRecordsAreRefusedAndLeaveTheObjectAsItWas)
{
    CProfileResults results = Sample();
    const std::vector<BYTE> good = Store(results);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    // Cuts: empty, inside the header, inside the identity, just before the first count word,
    // inside the first list's values, and one byte short of the end.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{30}, size_t{64}, size_t{70}, good.size() - 1})
        cases.push_back({"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(cut))});
    // The count word at 64 becomes 0xFFFF and four bytes are inserted after it, giving the count
    // the case name describes, far more points than the remaining bytes could hold.
    std::vector<BYTE> hugeCount = good;
    hugeCount[64] = 0xFF;
    hugeCount[65] = 0xFF;
    hugeCount.insert(hugeCount.begin() + 66, {0xFE, 0xFF, 0xFF, 0x7F});
    cases.push_back({"count of two billion points", hugeCount});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.bytes.size()));
        // The target is filled and its tempo changed to 99 first, so a loader that assigned fields
        // while reading and then failed would leave a changed tempo or mix-in list behind.
        CProfileResults target = Sample();
        target.SetTempo(99.0f);
        EXPECT_FALSE(Load(c.bytes, target));
        EXPECT_EQ(target.GetTempo(), 99.0f);
        EXPECT_EQ(target.GetMixInPoints().size(), 2u);
    }
}

// Each failing case removes exactly one of the three requirements: a nonzero sample rate, a
// nonzero sample count, or a set identity.
TEST(ProfileResults, ValidNeedsRateCountAndIdentity)
{
    struct Case {
        const char* name;
        DWORD rate;
        LONGLONG count;
        bool id;
        BOOL valid;
    } cases[] = {
        {"complete", 44100, 10, true, TRUE},
        {"sample count 0", 44100, 0, true, FALSE},
        {"rate 0", 0, 10, true, FALSE},
        {"no identity", 44100, 10, false, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProfileResults results;
        results.SetSampleRate(c.rate);
        results.SetSampleCount(c.count);
        // Without this call the identity stays as default-constructed, which IsValid treats as
        // missing.
        if (c.id)
            results.SetMusicFileId(SequentialId(3));
        EXPECT_EQ(results.IsValid(), c.valid);
    }
}

TEST(ProfileResults, MixPointIndexesRunOverInThenOut)
{
    // Sample holds mix-in points 10 and 20 and mix-out point 30: indexes 0 and 1 are the in points
    // in the order added, 2 is the out point, and 3 and -1 are out of range.
    CProfileResults results = Sample();
    struct Case {
        int index;
        BOOL found;
        LONGLONG position;
        BOOL out;
    } cases[] = {
        {0, TRUE, 10, FALSE}, {1, TRUE, 20, FALSE}, {2, TRUE, 30, TRUE}, {3, FALSE, 0, FALSE}, {-1, FALSE, 0, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LONGLONG position = 0;
        // out starts at 7 so the comparison shows that GetMixPoint writes exactly TRUE or FALSE.
        BOOL out = 7;
        EXPECT_EQ(results.GetMixPoint(c.index, &position, &out), c.found);
        if (c.found) {
            EXPECT_EQ(position, c.position);
            EXPECT_EQ(out, c.out);
        }
    }
    LONGLONG position = 0;
    BOOL out = TRUE;
    // Default mix points come from the loud positions: index 0 is the first (1000, an in point),
    // index 1 the last (2000000, an out point), and there is no index 2.
    EXPECT_TRUE(results.GetDefaultMixPoint(0, &position, &out));
    EXPECT_EQ(position, 1000);
    EXPECT_FALSE(out);
    EXPECT_TRUE(results.GetDefaultMixPoint(1, &position, &out));
    EXPECT_EQ(position, 2000000);
    EXPECT_TRUE(out);
    EXPECT_FALSE(results.GetDefaultMixPoint(2, &position, &out));
    results.ClearMixPoints();
    EXPECT_EQ(results.GetMixPointCount(), 0);
}

TEST(ProfileResults, LastLoudPositionIsNeverBeforeTheFirst)
{
    CProfileResults results;
    // A last position before the first is raised to the first, so both read 500.
    results.SetLoudPositions(500, 100);
    EXPECT_EQ(results.GetFirstLoudPosition(), 500);
    EXPECT_EQ(results.GetLastLoudPosition(), 500);
}

// Rate 1000: one sample per millisecond. Steps at 1000, 2000, 4000, 4000, 6000.
TEST(ProfileResults, FadeLevelInterpolatesBetweenSteps)
{
    CProfileResults results;
    results.SetSampleRate(1000);
    for (LONGLONG step : {1000, 2000, 4000, 4000, 6000})
        results.AddFadeStep(step);
    // Each step lowers the level by 600, linearly between steps, with 0 before the first step.
    // 1500000 µs is sample 1500, halfway from step 0 (0) to step 1 (-600), giving -300. At sample
    // 4000 the duplicate steps give -1200, the earlier one's level, and 5000000 µs lies halfway
    // from -1800 to -2400, giving -2100. Sample 6001 is past the last step, so the call fails.
    struct Case {
        LONGLONG microseconds;
        BOOL ok;
        int level;
    } cases[] = {
        {-1, FALSE, 0},         {0, TRUE, 0},           {999999, TRUE, 0},     {1000000, TRUE, 0},
        {1500000, TRUE, -300},  {2000000, TRUE, -600},  {3000000, TRUE, -900}, {4000000, TRUE, -1200},
        {5000000, TRUE, -2100}, {6000000, TRUE, -2400}, {6001000, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microseconds);
        int level = 1;
        EXPECT_EQ(results.GetFadeLevelAt(c.microseconds, &level), c.ok);
        if (c.ok) {
            EXPECT_EQ(level, c.level);
        }
    }
}

TEST(ProfileResults, FadeTimeForLevelInvertsTheFadeLevel)
{
    CProfileResults results;
    LONGLONG microseconds = 0;
    // With no sample rate a level cannot be turned into a time, so the call fails.
    EXPECT_FALSE(results.GetFadeTimeForLevel(0, &microseconds)) << "no rate";
    results.SetSampleRate(1000);
    for (LONGLONG step : {1000, 2000, 4000, 4000, 6000})
        results.AddFadeStep(step);
    // Levels above 0 map to the first step's time, as 0 does; -2100 lands at sample 5000 in the
    // segment after the duplicate steps, and -2401 is below the last step's -2400, so it fails.
    struct Case {
        int level;
        BOOL ok;
        LONGLONG microseconds;
    } cases[] = {
        {100, TRUE, 1000000},  {0, TRUE, 1000000},     {-300, TRUE, 1500000},  {-600, TRUE, 2000000},
        {-900, TRUE, 3000000}, {-2100, TRUE, 5000000}, {-2400, TRUE, 6000000}, {-2401, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(results.GetFadeTimeForLevel(c.level, &microseconds), c.ok);
        if (c.ok) {
            EXPECT_EQ(microseconds, c.microseconds);
            int level = 1;
            ASSERT_TRUE(results.GetFadeLevelAt(microseconds, &level));
            // Only levels at or below 0 map back exactly; 100 comes back as 0.
            if (c.level <= 0) {
                EXPECT_EQ(level, c.level);
            }
        }
    }
}

TEST(ProfileResults, FadeLevelSurvivesExtremeStoredSteps)
{
    CProfileResults results;
    // At 192000 Hz, INT64_MAX / 2 microseconds times the rate is far beyond LONGLONG; the test
    // asks only that the level lands within the single segment's range, 0 to -600.
    results.SetSampleRate(192000);
    results.AddFadeStep(0);
    results.AddFadeStep(INT64_MAX);
    int level = 1;
    EXPECT_TRUE(results.GetFadeLevelAt(INT64_MAX / 2, &level));
    EXPECT_LE(level, 0);
    EXPECT_GE(level, -600);
}

// Damaged stored results (fixed seed): loading either refuses the record or gives lists no longer
// than the bytes could hold; the fade queries stay within their bounds whatever was loaded.
TEST(ProfileResults, RandomlyDamagedRecordsNeverCrashTheLoader)
{
    CProfileResults results = Sample();
    for (LONGLONG step : {100, 200, 400, 800})
        results.AddFadeStep(step);
    const std::vector<BYTE> good = Store(results);
    // A fixed seed makes every round repeat from run to run.
    std::mt19937 random(5150);
    int loaded = 0;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        std::vector<BYTE> data = good;
        // Each round overwrites one to six bytes with random values, and one round in three also
        // truncates the data to a random length from zero up to the full size.
        for (int flips = 1 + random() % 6; flips > 0; --flips)
            data[random() % data.size()] = static_cast<BYTE>(random());
        if (random() % 3 == 0)
            data.resize(random() % (data.size() + 1));
        CProfileResults target;
        if (!Load(data, target))
            continue;
        ++loaded;
        const size_t points = target.GetMixInPoints().size() + target.GetMixOutPoints().size() +
                              target.GetFadeSteps().size() + target.GetMeasureStarts().size();
        // Every list entry is an 8-byte value, so a loaded record can never hold more entries than
        // its byte count divided by 8.
        EXPECT_LE(points * 8, data.size());
        int level = 1;
        for (LONGLONG t : {LONGLONG{0}, LONGLONG{1000000}, LONGLONG{INT64_MAX}}) {
            if (target.GetFadeLevelAt(t, &level)) {
                EXPECT_LE(level, 0);
            }
        }
        LONGLONG microseconds = 0;
        // The results are ignored: the calls must only return, even for INT32_MIN and for steps
        // taken from damaged bytes.
        for (int wanted : {0, -300, -600, -6600, INT32_MIN})
            target.GetFadeTimeForLevel(wanted, &microseconds);
    }
    // Makes sure that some damaged records were accepted, so the checks above ran at least once.
    EXPECT_GT(loaded, 0);
}
