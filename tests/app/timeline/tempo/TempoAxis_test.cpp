// The tempo graph's axis on its own: which points set the range, and the mapping between a tempo
// and a y of the graph at its edges.
#include "app/timeline/tempo/TempoAxis.h"

#include <gtest/gtest.h>

namespace {

using enum TempoPlace;

struct AxisCase {
    const char* name;
    std::vector<TempoAxisPoint> points;
    float lowest;
    float highest;
};

// Only the first point past the right edge and the last one before the left edge count among
// those out of view; every point in view counts.
TEST(TempoAxisTest, RangeFromThePoints)
{
    const AxisCase cases[] = {
        {"one point in view at 120", {{Within, 120}}, 110, 130},
        {"no points", {}, 240, 50},
        {"in view and the nearest after", {{Within, 120}, {After, 140}, {After, 200}}, 110, 150},
        {"the nearest before is the last", {{Before, 60}, {Before, 90}, {Within, 120}}, 80, 130},
        {"only out of view", {{Before, 100}, {After, 130}}, 90, 140},
        {"every point in view", {{Within, 126}, {Within, 100}, {Within, 120}}, 90, 136},
    };
    for (const AxisCase& c : cases) {
        const TempoAxis axis = ComputeTempoAxis(c.points);
        EXPECT_FLOAT_EQ(axis.lowest, c.lowest) << c.name;
        EXPECT_FLOAT_EQ(axis.highest, c.highest) << c.name;
    }
}

struct YCase {
    const char* name;
    float tempo;
    int top;
    int bottom;
    int y;
};

TEST(TempoAxisTest, TempoToY)
{
    const TempoAxis axis{110, 130};
    const YCase cases[] = {
        {"lowest at the bottom", 110, 200, 240, 240},
        {"highest at the top", 130, 200, 240, 200},
        {"middle", 120, 200, 240, 220},
        {"below the range", 100, 200, 240, 240},
        {"above the range", 140, 200, 240, 200},
        {"truncated", 120.3f, 200, 240, 219},
        {"no height", 120, 200, 200, 200},
    };
    for (const YCase& c : cases)
        EXPECT_EQ(TempoToY(c.tempo, axis, c.top, c.bottom), c.y) << c.name;
    EXPECT_EQ(TempoToY(120, TempoAxis{120, 120}, 200, 240), 240) << "an empty range";
}

TEST(TempoAxisTest, YToTempo)
{
    const RECT graph{0, 200, 500, 240};
    const TempoAxis axis{110, 130};
    ASSERT_TRUE(YToTempo({50, 220}, graph, axis));
    EXPECT_FLOAT_EQ(*YToTempo({50, 220}, graph, axis), 120);
    EXPECT_FLOAT_EQ(*YToTempo({50, 200}, graph, axis), 130);
    EXPECT_FLOAT_EQ(*YToTempo({50, 239}, graph, axis), 110.5f);
    EXPECT_FALSE(YToTempo({50, 240}, graph, axis)) << "below the graph";
    EXPECT_FALSE(YToTempo({500, 220}, graph, axis)) << "right of the graph";
    EXPECT_FALSE(YToTempo({50, 220}, graph, TempoAxis{120, 120})) << "an empty range";
}

}  // namespace
