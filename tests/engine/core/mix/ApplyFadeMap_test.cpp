// Applying a fade map to blocks of samples: properties of whole renders (silence where no region
// plays, fades rise and fall, joined regions sum to unity, the cut into blocks changes nothing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/mix/ApplyFadeMap.h"
#include "engine/core/mix/FadeCurve.h"
#include "engine/core/mix/SampleFadeMap.h"

namespace applyfademaptest {
namespace {

// Tests ApplyFadeMap by rendering whole stretches of output and checking properties of the result
// rather than single values. Source holds interleaved stereo frames starting at a given source
// sample, and AddRegion and BuildChain fill a CSampleFadeMap with regions that read it. Render
// cuts the requested output into blocks, fills each block with kGarbage, applies the map to it and
// copies the frames into one output vector. The tests compare that output with the source samples,
// with entries of the FadeCurve table, with silence, or with a render made in other block sizes.
constexpr DWORD kRate = 44100;
// No Source used here holds 7, so a 7 left in the output marks a frame that was never written.
constexpr float kGarbage = 7.0f;  // what a render buffer holds before a block is applied

// Stereo source frames for source samples sourceStart .. sourceStart + frames - 1.
struct Source {
    // The source sample held by frames[0] and frames[1]; it may be negative, as in Tone(-1000,
    // ...).
    LONGLONG start = 0;
    // Left and right interleaved, so the size is twice Count().
    std::vector<float> frames;
    int Count() const { return static_cast<int>(frames.size() / 2); }
};

Source Constant(LONGLONG start, int count, float value)
{
    // The cast to size_t comes before the multiply, so count * 2 is not worked out in int.
    Source source{start, std::vector<float>(static_cast<size_t>(count) * 2, value)};
    return source;
}

// A signal whose every sample differs, so that a sample read from the wrong place shows.
Source Tone(LONGLONG start, int count)
{
    // Each value is computed from the absolute sample start + i, so two Tones over overlapping
    // ranges hold equal values at the same sample; the split-source test relies on this.
    Source source{start, std::vector<float>(static_cast<size_t>(count) * 2)};
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(start + i);
        source.frames[static_cast<size_t>(i) * 2] =
            static_cast<float>(0.8 * std::sin(t * 0.0123) + 0.1 * std::sin(t * 0.7));
        source.frames[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(0.5 * std::cos(t * 0.031));
    }
    return source;
}

// No bounds check: sample must lie in start .. start + Count() - 1. For example, with start -1000,
// sample 70000 is frame 71000, float 142000 + channel.
float SourceAt(const Source& source, LONGLONG sample, int channel)
{
    return source.frames[static_cast<size_t>(sample - source.start) * 2 + static_cast<size_t>(channel)];
}

// The region starts with zero length at origin; callers widen it by setting end or through
// JoinRegions, and its source position is stored in microseconds at kRate.
FADE_REGION* AddRegion(CSampleFadeMap& map, LONGLONG origin, LONGLONG sourceSample)
{
    FADE_REGION* region = nullptr;
    EXPECT_TRUE(map.NewRegion(&region, -1));
    region->start = origin;
    region->end = origin;
    region->origin = origin;
    region->sourcePosition = SamplesToMicroseconds(sourceSample, kRate);
    return region;
}

// Regions at the given origins playing the source without a bend (source sample = output sample
// + offset), each joined to the next with the given fade length.
void BuildChain(CSampleFadeMap& map, const std::vector<LONGLONG>& origins, const std::vector<LONGLONG>& fades,
                LONGLONG offset = 0)
{
    // All regions are added before any join, and the indices used below assume the map held no
    // regions before this call.
    for (LONGLONG origin : origins)
        AddRegion(map, origin, origin + offset);
    for (size_t i = 0; i + 1 < origins.size(); ++i) {
        FADE_REGION* a = nullptr;
        FADE_REGION* b = nullptr;
        map.GetRegion(static_cast<int>(i), &a);
        map.GetRegion(static_cast<int>(i) + 1, &b);
        // Fade lengths repeat in turn: with {1024, 100}, the joins 0-1, 1-2 and 2-3 take 1024, 100
        // and 1024.
        JoinRegions(*a, *b, fades[i % fades.size()]);
    }
}

// Output samples first .. first + count - 1 rendered in blocks of blockSize, each block's buffer
// holding garbage before it is applied.
std::vector<float> Render(const CSampleFadeMap& map, const Source& source, LONGLONG first, int count, int blockSize)
{
    std::vector<float> out(static_cast<size_t>(count) * 2);
    std::vector<float> block(static_cast<size_t>(blockSize) * 2);
    for (int done = 0; done < count; done += blockSize) {
        // The last block may be shorter: 10000 frames in blocks of 4096 are 4096, 4096 and 1808.
        const int frames = std::min(blockSize, count - done);
        // The whole block is refilled for every call, so a frame that the call leaves unwritten
        // shows as kGarbage.
        std::fill(block.begin(), block.end(), kGarbage);
        // first + done is the output sample at which this block begins.
        EXPECT_TRUE(ApplyFadeMap(block.data(), frames, first + done, source.frames.data(), source.start, source.Count(),
                                 kRate, map, TRUE));
        // Only the frames this block rendered are copied, which matters for a short last block.
        std::copy_n(block.begin(), frames * 2, out.begin() + done * 2);
    }
    return out;
}

TEST(ApplyFadeMap, BlocksCoveredByNoRegionAreSilent)
{
    CSampleFadeMap map;
    BuildChain(map, {10000, 14000}, {1024});
    // This region is not joined to the chain, so samples 14001 .. 29999 lie between regions that
    // do not touch.
    FADE_REGION* later = AddRegion(map, 30000, 30000);
    later->end = 32000;
    const Source source = Tone(0, 40000);
    struct Case {
        const char* name;
        const CSampleFadeMap* map;
        LONGLONG first;
        int frames;
    };
    CSampleFadeMap empty;
    const Case cases[] = {
        {"before the first region", &map, 0, 10000},
        {"between regions that do not touch", &map, 14001, 30000 - 14001},
        {"after the last region", &map, 32001, 4096},
        {"empty map", &empty, 10000, 4096},
    };
    for (const Case& c : cases) {
        // Each case is rendered three ways, because a gap must stay silent wherever the block
        // edges fall.
        for (int blockSize : {1, 441, 4096}) {
            const std::vector<float> out = Render(*c.map, source, c.first, c.frames, blockSize);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0.0f) << c.name << ", blocks of " << blockSize << ", float " << i;
        }
    }
}

TEST(ApplyFadeMap, PartlyCoveredBlockIsSilentOutsideAndSourceInside)
{
    CSampleFadeMap map;
    // A region with no fades has a gain of exactly 1, so inside it the output must equal the
    // source exactly.
    FADE_REGION* region = AddRegion(map, 1000, 1000);
    region->end = 1999;
    const Source source = Tone(0, 4000);
    // One block of 3000 frames covers the silence, the whole region and the silence after it.
    const std::vector<float> out = Render(map, source, 0, 3000, 3000);
    for (LONGLONG s = 0; s < 3000; ++s) {
        for (int ch = 0; ch < 2; ++ch) {
            const float expected = (s >= 1000 && s <= 1999) ? SourceAt(source, s, ch) : 0.0f;
            ASSERT_EQ(out[static_cast<size_t>(s) * 2 + ch], expected) << "sample " << s << " channel " << ch;
        }
    }
}

TEST(ApplyFadeMap, FadesRiseAndFallMonotonically)
{
    for (LONGLONG n : {100, 512, 1024, 1500, 4000}) {
        CSampleFadeMap map;
        FADE_REGION* region = AddRegion(map, 0, 0);
        // The region has 3n samples: fade-in on the first n, full level on the next n, fade-out on
        // the last n. With n = 100 these are 0..99, 100..199 and 200..299.
        region->end = 3 * n - 1;
        region->fadeIn = n;
        region->fadeOut = n;
        // A constant source of 1 makes each output sample equal to its gain.
        const Source source = Constant(0, static_cast<int>(3 * n), 1.0f);
        const std::vector<float> out = Render(map, source, 0, static_cast<int>(3 * n), 441);
        auto gain = [&](LONGLONG s) { return out[static_cast<size_t>(s) * 2]; };
        EXPECT_LT(gain(0), 0.0001f) << "fade-in starts near silence, length " << n;
        for (LONGLONG s = 1; s < n; ++s)
            ASSERT_GE(gain(s), gain(s - 1)) << "fade-in rises, length " << n << " sample " << s;
        EXPECT_GT(gain(n - 1), 0.99f) << "length " << n;
        for (LONGLONG s = n; s < 2 * n; ++s)
            ASSERT_EQ(gain(s), 1.0f) << "full level, length " << n << " sample " << s;
        EXPECT_EQ(gain(2 * n), 1.0f) << "fade-out starts at full level, length " << n;
        for (LONGLONG s = 2 * n + 1; s < 3 * n; ++s)
            ASSERT_LE(gain(s), gain(s - 1)) << "fade-out falls, length " << n << " sample " << s;
        EXPECT_LT(gain(3 * n - 1), 0.01f) << "length " << n;
        // The right channel must carry the same gain as the left.
        for (LONGLONG s = 0; s < 3 * n; ++s)
            ASSERT_EQ(out[static_cast<size_t>(s) * 2 + 1], gain(s)) << "both channels take one gain";
    }
}

TEST(ApplyFadeMap, HalfLengthFadeStepsThroughTheTableTwoEntriesAtATime)
{
    CSampleFadeMap map;
    FADE_REGION* region = AddRegion(map, 0, 0);
    region->end = 1023;
    region->fadeIn = 512;
    region->fadeOut = 512;
    const Source source = Constant(0, 1024, 1.0f);
    const std::vector<float> out = Render(map, source, 0, 1024, 1024);
    const float* curve = FadeCurve();
    // With a 512-sample fade each output sample moves two table entries: fade-in sample j reads
    // curve[1023 - 2j] (j = 0 reads 1023, j = 511 reads 1), and fade-out reads curve[2j] upwards.
    for (int j = 0; j < 512; ++j) {
        ASSERT_EQ(out[static_cast<size_t>(j) * 2], curve[1023 - 2 * j]) << "fade-in sample " << j;
        ASSERT_EQ(out[static_cast<size_t>(512 + j) * 2], curve[2 * j]) << "fade-out sample " << j;
    }
}

TEST(ApplyFadeMap, JoinedRegionsSumToUnity)
{
    // Regions along an unbent track read the same source sample where they overlap, so the
    // output is the source times the sum of the two gains.
    struct Case {
        const char* name;
        std::vector<LONGLONG> fades;
    };
    const Case cases[] = {
        {"1024", {1024}},
        {"512", {512}},
        {"2048", {2048}},
        {"1500", {1500}},
        {"100 (edges)", {100}},
        {"1 sample", {1}},
        {"mixed", {1024, 100, 3000, 777, 512}},
    };
    std::vector<LONGLONG> origins;
    // Origins 5000, 10512, and so on in steps of 5512; ten of them, the last 54608, so count is
    // 49609.
    for (LONGLONG origin = 5000; origin <= 60000; origin += 5512)
        origins.push_back(origin);
    const Source ones = Constant(0, 70000, 1.0f);
    const Source tone = Tone(0, 70000);
    for (const Case& c : cases) {
        CSampleFadeMap map;
        BuildChain(map, origins, c.fades);
        const int count = static_cast<int>(origins.back() - origins.front() + 1);
        // Rendering ones gives the summed gain at each sample; rendering the tone checks that the
        // same sum is applied to real material.
        const std::vector<float> gains = Render(map, ones, origins.front(), count, 4096);
        const std::vector<float> out = Render(map, tone, origins.front(), count, 4096);
        float lowest = 2.0f;
        float highest = 0.0f;
        for (int i = 0; i < count; ++i) {
            const float g = gains[static_cast<size_t>(i) * 2];
            lowest = std::min(lowest, g);
            highest = std::max(highest, g);
            for (int ch = 0; ch < 2; ++ch) {
                const float src = SourceAt(tone, origins.front() + i, ch);
                // The allowed error is 0.0016 of the source value plus a small absolute term, so
                // samples near zero are not held to a relative bound.
                ASSERT_NEAR(out[static_cast<size_t>(i) * 2 + ch], src, 0.0016f * std::fabs(src) + 1e-6f)
                    << c.name << " sample " << origins.front() + i;
            }
        }
        EXPECT_GE(lowest, 1.0f - 0.0016f) << c.name;
        EXPECT_LE(highest, 1.0f + 0.0016f) << c.name;
    }
}

TEST(ApplyFadeMap, CrossFadeIsEarlierTimesFadeOutPlusLaterTimesFadeIn)
{
    // Two regions reading different material: a constant 1 and a constant 3 further on the file.
    CSampleFadeMap map;
    AddRegion(map, 0, 0);
    // The second region reads 100000 samples further on, where the source holds 3.
    AddRegion(map, 4000, 104000);
    FADE_REGION* a = nullptr;
    FADE_REGION* b = nullptr;
    map.GetRegion(0, &a);
    map.GetRegion(1, &b);
    JoinRegions(*a, *b, 1024);
    Source source = Constant(0, 110000, 1.0f);
    // Source samples from 100000 to the end hold 3; those before it hold 1.
    std::fill(source.frames.begin() + 100000 * 2, source.frames.end(), 3.0f);
    const std::vector<float> out = Render(map, source, 0, 4001, 441);
    const float* curve = FadeCurve();
    for (LONGLONG j = 0; j < 1024; ++j) {
        const LONGLONG s = b->start + j;
        // Inside the fade the earlier region's gain reads the table upwards and the later one's
        // downwards; before b->start only the 1 plays, and after a->end only the 3.
        const float expected = 1.0f * curve[j] + 3.0f * curve[1023 - j];
        ASSERT_FLOAT_EQ(out[static_cast<size_t>(s) * 2], expected) << "sample " << j << " of the fade";
    }
    EXPECT_EQ(out[static_cast<size_t>(b->start - 1) * 2], 1.0f);
    EXPECT_EQ(out[static_cast<size_t>(a->end + 1) * 2], 3.0f);
}

// A map with most of what the builder makes: joins of several lengths, an edge region with a
// short fade at a cut, a reversed stretch, a gap, a bent stretch whose source runs faster than
// the output, and fade lengths whose high bits must be ignored.
void BuildBusyMap(CSampleFadeMap& map)
{
    std::vector<LONGLONG> origins;
    for (LONGLONG origin = 2000; origin <= 40000; origin += 3001)
        origins.push_back(origin);
    BuildChain(map, origins, {1024, 512, 2000, 100});

    // The origin reads source 45004, and the start is moved 4 samples before the origin.
    FADE_REGION* edge = AddRegion(map, 45000, 45004);
    edge->start = 44996;
    edge->end = 47000;
    edge->fadeIn = 100;
    // A value is set above the low 32 bits, and only the low 300 may count as the fade.
    edge->fadeOut = (static_cast<LONGLONG>(0x12345) << 32) | 300;

    // It starts at 46701, inside the edge region, which ends at 47000.
    FADE_REGION* reversed = AddRegion(map, 47500, 60000);
    reversed->start = 46701;
    reversed->end = 49000;
    reversed->fadeIn = 300;
    reversed->fadeOut = 1024;
    reversed->reversed = 1;

    for (int i = 0; i < 8; ++i) {
        // Every region 3000 output samples apart but 3300 source samples: the tempo is bent.
        FADE_REGION* bent = AddRegion(map, 52000 + i * 3000, 70000 + i * 3300);
        (void)bent;
    }
    for (int i = 0; i < 7; ++i) {
        FADE_REGION* a = nullptr;
        FADE_REGION* b = nullptr;
        // The index of the first of the eight bent regions, which were added last.
        const int first = map.GetRegionCount() - 8 + i;
        map.GetRegion(first, &a);
        map.GetRegion(first + 1, &b);
        JoinRegions(*a, *b, 1024);
    }
}

TEST(ApplyFadeMap, BlockSizeDoesNotChangeTheOutput)
{
    CSampleFadeMap map;
    BuildBusyMap(map);
    // The source covers samples -1000 .. 98999, far enough for the bent regions, which read from
    // 70000 to 93100 at their origins.
    const Source source = Tone(-1000, 100000);
    const LONGLONG first = 0;
    const int count = 80000;
    // The reference is rendered in a single block of all 80000 frames.
    const std::vector<float> reference = Render(map, source, first, count, count);
    for (int blockSize : {1, 441, 4096, 8192}) {
        const std::vector<float> out = Render(map, source, first, count, blockSize);
        ASSERT_EQ(out.size(), reference.size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], reference[i]) << "blocks of " << blockSize << ", sample " << i / 2;
    }
    // The render really holds the material: nothing of the garbage is left and a bent stretch
    // reads the source at its own positions.
    for (float value : reference)
        ASSERT_NE(value, kGarbage);
    // A bent region at output 52000 reads source 70000, and the one at 55000 reads 73300, not
    // 73000.
    EXPECT_EQ(reference[static_cast<size_t>(52000) * 2], SourceAt(source, 70000, 0));
    EXPECT_EQ(reference[static_cast<size_t>(55000) * 2], SourceAt(source, 73300, 0));
}

TEST(ApplyFadeMap, ReversedRegionReadsTheSourceBackwards)
{
    CSampleFadeMap map;
    // Output sample s reads source 5000 - (s - 1000); for example, 2000 reads 4000.
    FADE_REGION* region = AddRegion(map, 1000, 5000);
    region->end = 2000;
    region->reversed = 1;
    const Source source = Tone(0, 6000);
    const std::vector<float> out = Render(map, source, 1000, 1001, 441);
    for (LONGLONG s = 1000; s <= 2000; ++s)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(out[static_cast<size_t>(s - 1000) * 2 + ch], SourceAt(source, 5000 - (s - 1000), ch)) << s;
}

TEST(ApplyFadeMap, BlockStartingInsideAFadeInWithNothingBelowIsNotAddedToOldContent)
{
    CSampleFadeMap map;
    FADE_REGION* region = AddRegion(map, 1000, 1000);
    region->end = 5000;
    region->fadeIn = 1024;
    const Source source = Constant(0, 6000, 1.0f);
    // The block covers output 1500 .. 1599, 500 samples into the 1024-sample fade-in, so sample j
    // must be the table entry alone, with no garbage added: j = 0 reads curve[523].
    const std::vector<float> out = Render(map, source, 1500, 100, 100);
    const float* curve = FadeCurve();
    for (int j = 0; j < 100; ++j)
        ASSERT_EQ(out[static_cast<size_t>(j) * 2], curve[1023 - (500 + j)]) << "sample " << j;
}

TEST(ApplyFadeMap, SourceSplitOverTwoCallsGivesTheSameBlock)
{
    // An overlay that wraps: the second region reads the start of the file, far from the first.
    CSampleFadeMap map;
    AddRegion(map, 0, 50000);
    // The first region reads source 50000 onwards and the second reads source 3000 onwards, so the
    // block needs two source ranges far apart.
    AddRegion(map, 3000, 3000);
    FADE_REGION* a = nullptr;
    FADE_REGION* b = nullptr;
    map.GetRegion(0, &a);
    map.GetRegion(1, &b);
    JoinRegions(*a, *b, 1024);
    // Extending the second region to 6000 makes the block frames 0 .. 6000, which is the 6001
    // frames below.
    b->end = 6000;

    const Source whole = Tone(0, 60000);
    const int frames = 6001;
    std::vector<float> once(static_cast<size_t>(frames) * 2, kGarbage);
    // The reference applies the map once, with the whole source in one buffer.
    ASSERT_TRUE(ApplyFadeMap(once.data(), frames, 0, whole.frames.data(), 0, whole.Count(), kRate, map, TRUE));

    std::vector<LONGLONG> starts;
    std::vector<LONGLONG> ends;
    // The ranges come back in microseconds and are converted to samples below.
    ASSERT_TRUE(map.GetSourceRanges(0, frames - 1, kRate, starts, ends, 0));
    ASSERT_EQ(starts.size(), 2u);
    std::vector<float> twice(static_cast<size_t>(frames) * 2, kGarbage);
    for (size_t i = 0; i < starts.size(); ++i) {
        // Each part is widened by 16 samples before its range and 1 after it, and is built by
        // Tone, so it holds the same values as the whole source.
        const LONGLONG from = MicrosecondsToSamples(starts[i], kRate) - 16;
        const LONGLONG to = MicrosecondsToSamples(ends[i], kRate) + 1;
        const Source part = Tone(from, static_cast<int>(to - from + 1));
        // TRUE is passed only on the first call; the second call works on what the first left, and
        // together they must equal the single call exactly.
        ASSERT_TRUE(ApplyFadeMap(twice.data(), frames, 0, part.frames.data(), part.start, part.Count(), kRate, map,
                                 i == 0 ? TRUE : FALSE));
    }
    for (size_t i = 0; i < once.size(); ++i)
        ASSERT_EQ(twice[i], once[i]) << "sample " << i / 2;
}

TEST(ApplyFadeMap, SourceOutsideTheBufferAndOverrunningFadesAreHandledSafely)
{
    CSampleFadeMap map;
    FADE_REGION* region = AddRegion(map, 0, 0);
    region->end = 999;
    region->fadeIn = 900;
    region->fadeOut = 900;  // overruns the region: cut to the 100 samples left
    FADE_REGION* negative = AddRegion(map, 1000, 1000);
    negative->end = 1999;
    negative->fadeIn = -5;
    negative->fadeOut = 0xFFFFFFFF;                   // low 32 bits: -1
    const Source source = Constant(500, 1000, 1.0f);  // source samples 500 .. 1499 only
    const std::vector<float> out = Render(map, source, 0, 2000, 441);
    for (LONGLONG s = 0; s < 2000; ++s) {
        const float value = out[static_cast<size_t>(s) * 2];
        // Outside source samples 500 .. 1499 there is no material, so the output is silent even
        // where a region covers it.
        if (s < 500 || s >= 1500)
            ASSERT_EQ(value, 0.0f) << "no source for sample " << s;
        else
            ASSERT_LE(value, 1.0f) << "sample " << s;
    }
    // Sample 1200 lies in the region with negative fades, so it plays at full level.
    EXPECT_EQ(out[static_cast<size_t>(1200) * 2], 1.0f) << "negative fades count as none";
}

TEST(ApplyFadeMap, RefusesInvalidArguments)
{
    CSampleFadeMap map;
    AddRegion(map, 0, 0);
    // 64 floats are 32 stereo frames.
    std::vector<float> block(64, kGarbage);
    const Source source = Constant(0, 32, 1.0f);
    struct Case {
        const char* name;
        float* destination;
        int frames;
        const float* source;
        int sourceFrames;
        DWORD rate;
        BOOL result;
    };
    // The two empty cases succeed: zero frames to render, and zero source frames even with no
    // source buffer.
    const Case cases[] = {
        {"no destination", nullptr, 32, source.frames.data(), 32, kRate, FALSE},
        {"negative frames", block.data(), -1, source.frames.data(), 32, kRate, FALSE},
        {"no source", block.data(), 32, nullptr, 32, kRate, FALSE},
        {"negative source frames", block.data(), 32, source.frames.data(), -3, kRate, FALSE},
        {"rate 0", block.data(), 32, source.frames.data(), 32, 0, FALSE},
        {"empty block", block.data(), 0, source.frames.data(), 32, kRate, TRUE},
        {"empty source", block.data(), 32, nullptr, 0, kRate, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyFadeMap(c.destination, c.frames, 0, c.source, 0, c.sourceFrames, c.rate, map, TRUE), c.result)
            << c.name;
}

TEST(ClearFrames, ZeroesOnlyAValidRange)
{
    struct Case {
        const char* name;
        LONGLONG last;
        LONGLONG first;
        int zeroFrom;  // -1: nothing zeroed
        int zeroTo;
    };
    const Case cases[] = {
        {"middle", 5, 2, 2, 5},
        {"whole", 9, 0, 0, 9},
        {"one frame", 4, 4, 4, 4},
        {"first below 0", 5, -1, -1, -1},
        {"last past the end", 10, 0, -1, -1},
        {"reversed", 2, 5, -1, -1},
    };
    for (const Case& c : cases) {
        std::vector<float> buffer(20, kGarbage);
        // The last frame is passed before the first; the buffer holds 10 frames, so any frame
        // above 9 or below 0, or first after last, leaves the whole buffer untouched.
        ClearFrames(c.last, c.first, buffer.data(), 10);
        for (int frame = 0; frame < 10; ++frame) {
            // A zeroFrom of -1 means that no frame is expected to be zeroed.
            const float expected = (frame >= c.zeroFrom && frame <= c.zeroTo && c.zeroFrom >= 0) ? 0.0f : kGarbage;
            EXPECT_EQ(buffer[static_cast<size_t>(frame) * 2], expected) << c.name << " frame " << frame;
            EXPECT_EQ(buffer[static_cast<size_t>(frame) * 2 + 1], expected) << c.name << " frame " << frame;
        }
    }
}

}  // namespace
}  // namespace applyfademaptest
