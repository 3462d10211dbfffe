// The polyline's clipping, drawn into a memory bitmap and read back: segments far outside the
// clip range (products past 32 bits), vertical segments, backward segments, and the archive form.
#include "app/timeline/panes/Polyline.h"

#include "classlib/core/Archive.h"
#include "classlib/core/ArchiveException.h"
#include "classlib/core/MemFile.h"
#include "tests/app/look/Pixels.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLine = RGB(200, 0, 0);

looktest::PixelTarget Blank()
{
    return looktest::PixelTarget(200, 200, [](int, int) { return kWhite; });
}

// The rows of column x that the line covers.
std::vector<int> RowsAt(const looktest::PixelTarget& target, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < target.Height(); ++y)
        if (target.Pixel(x, y) == kLine)
            rows.push_back(y);
    return rows;
}

TEST(Polyline, FarSegmentsAreClippedWithoutOverflow)
{
    // From far left to far right of the clip range: (y1 - y0) x (x1 - left) is 1e11, past 32 bits.
    const RECT clip{50, 0, 150, 200};
    struct Case {
        const char* name;
        POINT from, to;
        int yAtLeft, yAtRight;
    };
    const Case cases[] = {
        // 200 - 200 x (1e9 - 50) / 2e9 truncates to 101.
        {"rising through the range", {-1000000000, 0}, {1000000000, 200}, 101, 100},
        {"ending far right", {50, 20}, {2000000050, 180}, 20, 20},
        {"starting far left", {-2000000000, 180}, {100, 40}, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Blank();
        CPolyline line(kLine, clip);
        line.Add(c.from);
        line.Add(c.to);
        line.Draw(target.DC(), true);
        EXPECT_EQ(RowsAt(target, 50), std::vector<int>{c.yAtLeft});
        EXPECT_EQ(RowsAt(target, 149), std::vector<int>{c.yAtRight});
        EXPECT_TRUE(RowsAt(target, 151).empty());
        EXPECT_TRUE(RowsAt(target, 49).empty());
    }
}

TEST(Polyline, VerticalSegmentsAndTheEdgeRuns)
{
    const RECT clip{20, 0, 180, 200};
    auto target = Blank();
    CPolyline line(kLine, clip);
    line.Add(POINT{100, 30});
    line.Add(POINT{100, 170});  // vertical: no division
    line.Draw(target.DC(), true);
    // From the left edge at the first point's height, down the vertical, on to the right edge.
    EXPECT_EQ(RowsAt(target, 20), std::vector<int>{30});
    EXPECT_EQ(RowsAt(target, 99), std::vector<int>{30});
    EXPECT_EQ(RowsAt(target, 100).size(), 141u);
    EXPECT_EQ(RowsAt(target, 101), std::vector<int>{170});
    EXPECT_EQ(RowsAt(target, 179), std::vector<int>{170});
    EXPECT_TRUE(RowsAt(target, 180).empty());
}

TEST(Polyline, BackwardSegmentsOnlyWithTheFlag)
{
    const RECT clip{0, 0, 200, 200};
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        auto target = Blank();
        CPolyline line(kLine, clip);
        line.Add(POINT{150, 50});
        line.Add(POINT{60, 120});  // runs right to left
        line.Draw(target.DC(), all);
        // Column 100 crosses both edge runs, and the backward segment only with the flag.
        EXPECT_EQ(RowsAt(target, 100).size(), all ? 3u : 2u);
        // The edge runs are drawn either way.
        EXPECT_EQ(RowsAt(target, 10), std::vector<int>{50});
        EXPECT_EQ(RowsAt(target, 190), std::vector<int>{120});
    }
    auto target = Blank();
    CPolyline empty(kLine, clip);
    empty.Draw(target.DC(), true);
    for (int x = 0; x < 200; x += 20)
        EXPECT_TRUE(RowsAt(target, x).empty());
}

TEST(Polyline, SegmentsOutsideTheRangeAreSkippedAndTheLineGoesOnFromTheirEnds)
{
    const RECT clip{100, 0, 200, 200};
    auto target = Blank();
    CPolyline line(kLine, clip);
    line.Add(POINT{10, 10});
    line.Add(POINT{50, 190});  // wholly left of the range
    line.Add(POINT{150, 190});
    line.Draw(target.DC(), true);
    EXPECT_EQ(RowsAt(target, 100), std::vector<int>{190});
    EXPECT_EQ(RowsAt(target, 199), std::vector<int>{190});
}

TEST(Polyline, SetAtGrowsAndTheArchiveKeepsThePoints)
{
    const RECT clip{0, 0, 10, 10};
    CPolyline line(kLine, clip);
    line.SetAt(3, POINT{7, 8});
    ASSERT_EQ(line.GetCount(), 4);
    EXPECT_EQ(line.GetAt(0).x, 0);
    EXPECT_EQ(line.GetAt(3).y, 8);
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(line.Add(POINT{i, -i}), 4 + i);

    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        line.Serialize(store);
    }
    EXPECT_EQ(file.GetLength(), 2u + 2004u * 8u);
    file.SeekToBegin();
    CPolyline back(kLine, clip);
    {
        CArchive load(&file, CArchive::load);
        back.Serialize(load);
    }
    ASSERT_EQ(back.GetCount(), 2004);
    EXPECT_EQ(back.GetAt(2003).y, -1999);

    // A damaged count that claims more points than the data holds fails without taking the
    // points in, and leaves the line as it was.
    CMemFile damaged;
    const WORD count = 1000;
    damaged.Write(&count, sizeof(count));
    damaged.Write("12345678", 8);
    damaged.SeekToBegin();
    CArchive load(&damaged, CArchive::load);
    EXPECT_THROW(back.Serialize(load), CArchiveException);
    EXPECT_EQ(back.GetCount(), 2004);
}

}  // namespace
