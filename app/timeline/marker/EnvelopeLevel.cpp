/*
 * Converts between an envelope level, in hundredths of a dB, and a y in a track row, using two
 * linear pieces that meet at the 0 dB dead band. EnvelopeYToLevel inverts EnvelopeLevelToY up to
 * truncation.
 */
#include "app/timeline/marker/EnvelopeLevel.h"

namespace {

constexpr int kInset = 4;  // also half the dead band around 0 dB

struct Row {
    int top;     // T: where +10 dB lies
    int bottom;  // B: where -50 dB lies
    int height;  // D
    int zero;    // E: the height of 0 dB above B
};

// Example row from 0 to 108: top 4, bottom 104, height 100 and zero 80, so 0 dB lies at y 24.
Row RowOf(int rowTop, int rowBottom)
{
    Row row{rowTop + kInset, rowBottom - kInset, 0, 0};
    row.height = row.bottom - row.top;
    row.zero = static_cast<int>(0.8 * row.height);
    return row;
}

}  // namespace

int EnvelopeLevelToY(int level, int rowTop, int rowBottom)
{
    const Row r = RowOf(rowTop, rowBottom);
    if (level == 0)
        return r.bottom - r.zero;
    if (level < 0)
        return level < kLevelMuted ? r.bottom : r.bottom - level * (r.zero - kInset) / -kLevelMuted - r.zero + kInset;
    if (level > kLevelHighest)
        return r.top;
    // Positive levels start 4 pixels above 0 dB. In the 0–108 row, level 500 gives 104 - 8 - 84 =
    // 12, and level 1 gives 20.
    return r.bottom - (r.height - r.zero - kInset) * level / kLevelHighest - (r.zero + kInset);
}

int EnvelopeYToLevel(int y, int rowTop, int rowBottom)
{
    const Row r = RowOf(rowTop, rowBottom);
    if (y >= r.bottom)
        return kLevelMuted;
    if (y <= r.top)
        return kLevelHighest;
    const int h = r.bottom - y;
    if (h > r.zero + kInset) {
        const int range = r.height - r.zero - kInset;
        return range == 0 ? 0 : (h - r.zero - kInset) * kLevelHighest / range;
    }
    // The r.zero != kInset test keeps the divisor nonzero. Heights inside the dead band, 76 to 84
    // in the example row, fall through to 0.
    if (r.zero != 0 && r.zero != kInset && h < r.zero - kInset)
        return (h + kInset - r.zero) * -kLevelMuted / (r.zero - kInset);
    return 0;
}
