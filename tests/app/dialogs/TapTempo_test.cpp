#include "app/dialogs/catalog/BpmText.h"
#include "app/dialogs/catalog/TapTempo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr uint64_t kSecond = 10000000;

// The tempo shown after each tap (none when the tap changes nothing).
std::vector<std::optional<double>> TapAt(const std::vector<uint64_t>& times)
{
    TapTempo taps;
    std::vector<std::optional<double>> shown;
    for (uint64_t t : times) {
        double bpm = 0;
        shown.push_back(taps.Tap(t, bpm) ? std::optional<double>(bpm) : std::nullopt);
    }
    return shown;
}

TEST(TapTempo, IntervalsBetweenTheLimitsAverage)
{
    const uint64_t start = 130000000000000000ULL;
    const auto half = TapAt({start, start + kSecond / 2, start + kSecond, start + 3 * kSecond / 2});
    EXPECT_FALSE(half[0].has_value()) << "the first tap shows nothing";
    for (size_t i = 1; i < half.size(); ++i) {
        ASSERT_TRUE(half[i].has_value()) << i;
        EXPECT_DOUBLE_EQ(*half[i], 120.0) << i;
    }
    const uint64_t fast = 3 * kSecond / 20;  // 0.15 s
    for (const auto& shown : TapAt({start, start + fast, start + 2 * fast, start + 3 * fast}))
        EXPECT_FALSE(shown.has_value()) << "taps 0.15 s apart change nothing";

    // 0.5 s, then a pause of 3 s, then 0.4 s: the pause is left out, the rest averages 0.45 s.
    const auto paused = TapAt({start, start + kSecond / 2, start + 7 * kSecond / 2, start + 39 * kSecond / 10});
    ASSERT_TRUE(paused[2].has_value());
    EXPECT_DOUBLE_EQ(*paused[2], 120.0) << "the pause alone changes nothing but keeps the older interval";
    ASSERT_TRUE(paused[3].has_value());
    EXPECT_NEAR(*paused[3], 600000000.0 / 4500000.0, 1e-9);

    // The limits themselves are excluded; the average is clamped to the engine's range.
    EXPECT_FALSE(TapAt({start, start + 2000000})[1].has_value());
    EXPECT_FALSE(TapAt({start, start + 17000000})[1].has_value());
    EXPECT_DOUBLE_EQ(*TapAt({start, start + 16900000})[1], 40.0);
    EXPECT_DOUBLE_EQ(*TapAt({start, start + 2000001})[1], 250.0);
}

// A tempo field's text scaled, clamped and shown; an empty one stays empty; one that is no plain
// number gives nothing (refused), never the lowest tempo.
TEST(BpmText, NormalisedScaledAndClamped)
{
    struct Case {
        const wchar_t* text;
        double factor;
        const wchar_t* shown;  // null: refused
    } cases[] = {
        {L"128", 1.0, L"128.0"}, {L"150.0", 2.0, L"250.0"}, {L"60.0", 0.5, L"40.0"},   {L"100", 2.0, L"200.0"},
        {L"abc", 1.0, nullptr},  {L"300", 1.0, L"250.0"},   {L"20", 1.0, L"40.0"},     {L"", 1.0, L""},
        {L"   ", 2.0, L""},      {L"", 0.5, L""},           {L"125.5x", 1.0, nullptr}, {L"1e2", 1.0, nullptr},
        {L"-5", 1.0, L"40.0"},   {L"99999", 1.0, L"250.0"}, {L"abc", 2.0, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<CString> shown = NormalizeBpmText(c.text, c.factor);
        EXPECT_EQ(shown.has_value(), c.shown != nullptr) << c.text << " x" << c.factor;
        if (shown && c.shown) {
            EXPECT_EQ(shown->str(), c.shown) << c.text << " x" << c.factor;
        }
    }
}

}  // namespace
