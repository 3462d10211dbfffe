// The object container's time edits as tables of cases, its filtered access, its archive and
// chunk forms.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "classlib/core/ArchiveException.h"
#include "engine/core/track/Marker.h"
#include "engine/core/track/Segment.h"
#include "engine/core/track/TrackObjContainer.h"
#include "TrackModelBytes.h"

namespace {

// The two ends of the signed 64-bit time axis; rows that touch them check that splitting, moving
// and clipping near the ends neither overflow nor wrap.
constexpr long long kLatestTime = std::numeric_limits<long long>::max();
constexpr long long kEarliestTime = std::numeric_limits<long long>::min();

// One object as the tables describe it: 'S' segment or 'M' marker, span, id (and tag).
struct Obj {
    char kind;
    long long start;
    long long end;
    long id;
    DWORD tag = kTrackObjDefaultTag;
    // Equality leaves the tag out, and so does Describe, so the tables compare kind, span and id
    // only; Contents never reads a tag back.
    bool operator==(const Obj& o) const { return kind == o.kind && start == o.start && end == o.end && id == o.id; }
};

// Renders each object as kind[start,end]#id followed by a space, in container order, so a failed
// comparison prints both lists and a difference in order alone also fails; {'S',1,2,3} becomes
// "S[1,2]#3 ".
std::string Describe(const std::vector<Obj>& objects)
{
    std::string s;
    for (const Obj& o : objects)
        s += std::string(1, o.kind) + "[" + std::to_string(o.start) + "," + std::to_string(o.end) + "]#" +
             std::to_string(o.id) + " ";
    return s;
}

// Builds each table object, sets its id and tag, then appends it, so the container's indices
// follow the table's order.
void Fill(CTrackObjContainer& c, const std::vector<Obj>& objects)
{
    for (const Obj& o : objects) {
        CTrackObj* created = nullptr;
        if (o.kind == 'S')
            created = new CSegment(kSegmentPlain, o.start, o.end, 0);
        else
            created = new CMarker(0x8000, o.start);
        created->SetId(o.id);
        created->SetTag(o.tag);
        c.Append(created);
    }
}

// Reads the objects back by index; any class other than kTrackObjSegment is reported as 'M', and
// the tag stays at its default.
std::vector<Obj> Contents(const CTrackObjContainer& c)
{
    std::vector<Obj> out;
    for (int i = 0; i < c.GetCount(); ++i) {
        const CTrackObj* o = c.GetAt(i);
        out.push_back({o->GetClass() == kTrackObjSegment ? 'S' : 'M', o->GetStart(), o->GetEnd(), o->GetId()});
    }
    return out;
}

}  // namespace

// Each row starts from a fresh container, so rows cannot affect each other. The deleted range is
// inclusive at both ends: cutting [100,200] from [90,210] leaves [90,99] and [201,210]. When a
// segment is split in two, the head keeps the id and the tail is a new object with id -1, placed
// directly after the head; a segment that only loses its head keeps its id on the tail.
TEST(TrackObjContainer, DeleteRangeTable)
{
    struct Row {
        const char* name;
        std::vector<Obj> before;
        long long from, to;
        DWORD classMask;
        std::vector<Obj> after;
    };
    // A range with from = to + 1 deletes nothing but still splits a segment at that boundary:
    // [0,1000] with from 501 becomes [0,500] and [501,1000], while the marker at 500 stays. The
    // whole-axis row gives a range whose length does not fit in a long long.
    const std::vector<Row> rows = {
        {"exact cover disappears", {{'S', 100, 200, 1}}, 100, 200, kAllMask, {}},
        {"wider segment becomes two pieces",
         {{'S', 90, 210, 1}},
         100,
         200,
         kAllMask,
         {{'S', 90, 99, 1}, {'S', 201, 210, -1}}},
        {"left overlap keeps its head", {{'S', 50, 150, 2}}, 100, 200, kAllMask, {{'S', 50, 99, 2}}},
        {"right overlap keeps its tail with its id", {{'S', 150, 250, 3}}, 100, 200, kAllMask, {{'S', 201, 250, 3}}},
        {"marker inside goes, marker outside stays",
         {{'M', 150, 150, 4}, {'M', 201, 201, 5}},
         100,
         200,
         kAllMask,
         {{'M', 201, 201, 5}}},
        {"from = to + 1 splits what covers both",
         {{'S', 0, 1000, 6}, {'M', 500, 500, 7}},
         501,
         500,
         kAllMask,
         {{'S', 0, 500, 6}, {'S', 501, 1000, -1}, {'M', 500, 500, 7}}},
        {"class mask spares markers",
         {{'M', 150, 150, 8}, {'S', 100, 300, 9}},
         100,
         200,
         kTrackObjSegment,
         {{'M', 150, 150, 8}, {'S', 201, 300, 9}}},
        {"range up to the top of the axis",
         {{'S', kLatestTime - 10, kLatestTime, 10}},
         kLatestTime - 5,
         kLatestTime,
         kAllMask,
         {{'S', kLatestTime - 10, kLatestTime - 6, 10}}},
        {"range from the bottom of the axis",
         {{'S', kEarliestTime, kEarliestTime + 10, 11}},
         kEarliestTime,
         kEarliestTime + 4,
         kAllMask,
         {{'S', kEarliestTime + 5, kEarliestTime + 10, 11}}},
        {"whole axis empties",
         {{'S', kEarliestTime, kLatestTime, 12}, {'M', 0, 0, 13}},
         kEarliestTime,
         kLatestTime,
         kAllMask,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackObjContainer c;
        Fill(c, row.before);
        // The third argument picks the classes that are cut; with kTrackObjSegment the marker at
        // 150 inside the range survives.
        c.DeleteRange(row.from, row.to, row.classMask, kAllMask);
        EXPECT_EQ(Describe(Contents(c)), Describe(row.after));
    }
}

// RemoveTimeRange deletes [from,to] and pulls everything after it down by to - from + 1: cutting
// [100,199] from [0,999] leaves [0,99] and [100,899], and the marker at 1500 lands on 1400.
// InsertTimeAt(50, 1000) splits [0,100] after 50 and moves what lies after the position up by
// 1000, so the tail [51,100] becomes [1051,1100] and the marker at 80 becomes 1080 while the one
// at 20 stays.
TEST(TrackObjContainer, RemoveTimeRangeAndInsertTimeTable)
{
    struct Row {
        const char* name;
        std::vector<Obj> before;
        bool insert;
        long long a, b;  // remove: from, to; insert: position, length
        std::vector<Obj> after;
    };
    // In the near-whole-axis cut the span removed is kLatestTime - kEarliestTime - 10, too large
    // for a long long, yet the marker at kLatestTime must land on exactly kEarliestTime + 10.
    // Inserting past the top clamps to kLatestTime, and inserting at kLatestTime itself leaves the
    // marker where it is.
    const std::vector<Row> rows = {
        {"cut closes the gap",
         {{'S', 0, 999, 1}, {'M', 1500, 1500, 2}},
         false,
         100,
         199,
         {{'S', 0, 99, 1}, {'S', 100, 899, -1}, {'M', 1400, 1400, 2}}},
        {"cut at the start of the axis",
         {{'S', kEarliestTime, kEarliestTime + 100, 1}},
         false,
         kEarliestTime,
         kEarliestTime + 9,
         {{'S', kEarliestTime, kEarliestTime + 90, 1}}},
        {"cut to the top moves nothing", {{'S', 0, kLatestTime, 1}}, false, 1000, kLatestTime, {{'S', 0, 999, 1}}},
        {"cut of nearly the whole axis moves the rest without wrapping",
         {{'M', kEarliestTime + 5, kEarliestTime + 5, 1}, {'M', kLatestTime, kLatestTime, 2}},
         false,
         kEarliestTime + 10,
         kLatestTime - 1,
         {{'M', kEarliestTime + 5, kEarliestTime + 5, 1}, {'M', kEarliestTime + 10, kEarliestTime + 10, 2}}},
        {"from = to + 1 only splits", {{'S', 0, 100, 1}}, false, 51, 50, {{'S', 0, 50, 1}, {'S', 51, 100, -1}}},
        {"insert splits and moves the rest",
         {{'S', 0, 100, 1}, {'M', 20, 20, 2}, {'M', 80, 80, 3}},
         true,
         50,
         1000,
         {{'S', 0, 50, 1}, {'S', 1051, 1100, -1}, {'M', 20, 20, 2}, {'M', 1080, 1080, 3}}},
        {"insert near the top saturates instead of wrapping",
         {{'M', kLatestTime - 1, kLatestTime - 1, 1}},
         true,
         0,
         100,
         {{'M', kLatestTime, kLatestTime, 1}}},
        {"insert at the top does nothing",
         {{'M', kLatestTime, kLatestTime, 1}},
         true,
         kLatestTime,
         100,
         {{'M', kLatestTime, kLatestTime, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackObjContainer c;
        Fill(c, row.before);
        if (row.insert)
            c.InsertTimeAt(row.a, row.b);
        else
            c.RemoveTimeRange(row.a, row.b);
        EXPECT_EQ(Describe(Contents(c)), Describe(row.after));
    }
}

// CopyRange adds clipped copies of the source objects that meet [from,to], keeping their ids and
// source order; a segment meeting the range at one point comes back as a one-point span, such as
// [999,999].
TEST(TrackObjContainer, CopyRangeTable)
{
    const std::vector<Obj> source = {
        {'S', kEarliestTime, -1, 1}, {'S', 0, 999, 2}, {'M', 500, 500, 3}, {'S', 1000, kLatestTime, 4}};
    struct Row {
        const char* name;
        long long from, to;
        std::vector<Obj> after;
    };
    const std::vector<Row> rows = {
        {"middle", 100, 1099, {{'S', 100, 999, 2}, {'M', 500, 500, 3}, {'S', 1000, 1099, 4}}},
        {"up to the top", 999, kLatestTime, {{'S', 999, 999, 2}, {'S', 1000, kLatestTime, 4}}},
        {"from the bottom", kEarliestTime, 0, {{'S', kEarliestTime, -1, 1}, {'S', 0, 0, 2}}},
        {"the whole axis", kEarliestTime, kLatestTime, source},
    };
    // One source serves every row, each copying into a fresh container; the last row expects the
    // source unchanged, which holds only if the earlier copies left it untouched.
    CTrackObjContainer src;
    Fill(src, source);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackObjContainer c;
        c.CopyRange(src, row.from, row.to, kAllMask, kAllMask);
        EXPECT_EQ(Describe(Contents(c)), Describe(row.after));
    }
}

// ResolveOverlaps trims overlapping segments so that the one with the lower tag stays whole and
// the other loses the shared span; with tags 9 and 3 on [0,100] and [50,150], the first shrinks to
// [0,49]. With equal tags the earlier-added one wins, and the table also fixes the resulting
// order, the trimmed [101,150] ahead of [0,100]. Rows without a tag use kTrackObjDefaultTag.
TEST(TrackObjContainer, ResolveOverlapsKeepsTheLowerTagWhole)
{
    struct Row {
        const char* name;
        std::vector<Obj> before;
        std::vector<Obj> after;
    };
    const std::vector<Row> rows = {
        // Ids of -1 everywhere: the objects themselves must come back, not "the first with id -1".
        {"equal tags: the earlier-added one stays whole",
         {{'S', 0, 100, -1}, {'S', 50, 150, -1}},
         {{'S', 101, 150, -1}, {'S', 0, 100, -1}}},
        {"lower tag wins", {{'S', 0, 100, -1, 9}, {'S', 50, 150, -1, 3}}, {{'S', 0, 49, -1}, {'S', 50, 150, -1}}},
        {"markers are not touched",
         {{'M', 60, 60, 5}, {'S', 0, 100, -1}, {'S', 50, 150, -1}},
         {{'M', 60, 60, 5}, {'S', 101, 150, -1}, {'S', 0, 100, -1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackObjContainer c;
        Fill(c, row.before);
        // Only segments take part; the marker at 60, inside both segments, stays as it was.
        c.ResolveOverlaps(kTrackObjSegment, kAllMask);
        EXPECT_EQ(Describe(Contents(c)), Describe(row.after));
    }
}

// Checks that indexed access counts only the objects matching the mask, and that the counts and
// time bounds include the start and end markers.
TEST(TrackObjContainer, FilteredAccessAndLookups)
{
    CTrackObjContainer c;
    // An empty container reports 0 for both bounds rather than failing.
    EXPECT_EQ(c.GetEarliestStart(), 0);
    EXPECT_EQ(c.GetLatestEnd(), 0);
    Fill(c, {{'S', 100, 200, 1}, {'M', 50, 50, 2}, {'S', 300, 400, 3}});
    c.AddStartMarker(70);
    c.AddStartMarker(20);
    c.AddEndMarker(900);

    ITrackRange* range = nullptr;
    // Out-of-range indices, negative or past the two segments, return false.
    EXPECT_FALSE(c.GetRange(-1, kAllMask, &range, nullptr));
    EXPECT_FALSE(c.GetRange(2, kAllMask, &range, nullptr));
    // Index 1 among segments skips the marker at 50 and gives the segment starting at 300.
    ASSERT_TRUE(c.GetRange(1, kSegmentTypeMask, &range, nullptr));
    LONGLONG start = 0;
    range->GetStart(&start);
    EXPECT_EQ(start, 300);
    ITrackMarker* marker = nullptr;
    EXPECT_FALSE(c.GetMarker(-5, kAllMask, &marker, nullptr));
    // Start markers are indexed in the order they were added, not by time: 70 came first, so index
    // 1 is the one at 20.
    ASSERT_TRUE(c.GetMarker(1, kMarkerStart, &marker, nullptr));
    LONGLONG position = 0;
    marker->GetPosition(&position);
    EXPECT_EQ(position, 20);
    // A change of content invalidates the cached index.
    c.RemoveById(1);
    // With the segment of id 1 gone, index 0 among segments is the one at 300.
    ASSERT_TRUE(c.GetRange(0, kSegmentTypeMask, &range, nullptr));
    range->GetStart(&start);
    EXPECT_EQ(start, 300);

    // Four markers: the one at 50, the two start markers and the end marker; the start marker at
    // 20 and the end marker at 900 set the bounds.
    EXPECT_EQ(c.CountObjects(kTrackObjMarker, kAllMask), 4);
    EXPECT_EQ(c.CountSegments(), 1);
    EXPECT_EQ(c.GetEarliestStart(), 20);
    EXPECT_EQ(c.GetLatestEnd(), 900);
    LONGLONG t = -1;
    EXPECT_TRUE(c.GetEarliestStartMarker(&t));
    EXPECT_EQ(t, 20);
    EXPECT_TRUE(c.GetLatestStartMarker(&t));
    EXPECT_EQ(t, 70);
    EXPECT_TRUE(c.GetLatestEndMarker(&t));
    EXPECT_EQ(t, 900);
    c.RemoveStartEndMarkers();
    t = -1;
    // With the start and end markers removed the lookup fails and leaves t as it was.
    EXPECT_FALSE(c.GetEarliestEndMarker(&t));
    EXPECT_EQ(t, -1);

    LONG counter = 10;
    // Only objects without an id take one from the counter; the two remaining objects have ids 2
    // and 3, so the counter stays 10, and after ClearIds each takes one, ending at 12.
    c.AssignIds(&counter);
    EXPECT_EQ(counter, 10);  // every object already had an id
    c.ClearIds();
    c.AssignIds(&counter);
    EXPECT_EQ(counter, 12);
}

// A segment built with 5000 as its last argument maps track time to file position by its offset
// from the segment's start: 2500 in [2000,3000] gives 5000 + 500 = 5500, while 1500 lies between
// the segments. Both segments cover file position 5500, so the reverse mapping gives 500 with 0 as
// second argument and 2500 with 600; 4000 lies below both segments' file positions.
TEST(TrackObjContainer, FilePositionsThroughSegments)
{
    CTrackObjContainer c;
    c.Append(new CSegment(kSegmentPlain, 0, 1000, 5000));
    c.Append(new CSegment(kSegmentPlain, 2000, 3000, 5000));
    LONGLONG p = -1;
    EXPECT_TRUE(c.TrackTimeToFilePosition(2500, &p));
    EXPECT_EQ(p, 5500);
    EXPECT_FALSE(c.TrackTimeToFilePosition(1500, &p));
    LONGLONG t = -1;
    EXPECT_TRUE(c.FilePositionToTrackTime(5500, 0, &t));
    EXPECT_EQ(t, 500);
    EXPECT_TRUE(c.FilePositionToTrackTime(5500, 600, &t));
    EXPECT_EQ(t, 2500);
    EXPECT_FALSE(c.FilePositionToTrackTime(4000, 0, &t));
}

// The archive form is a 32-bit count, then each entry's class word and object; byte 0 is read as
// the count and byte 4 as the first entry's class word.
TEST(TrackObjContainer, ArchiveRoundTripAndBadClassWord)
{
    CTrackObjContainer c;
    Fill(c, {{'S', 1, 2, 3}, {'M', 4, 4, 5}});
    const Bytes stored = StoreArchive([&](CArchive& a) { c.Serialize(a); });
    // Count, then class word and object per entry.
    ASSERT_GE(stored.size(), 8u);
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(stored[4], 2);
    CTrackObjContainer back;
    LoadArchive(stored, [&](CArchive& a) { back.Serialize(a); });
    EXPECT_TRUE(back.IsEqualTo(c));
    EXPECT_TRUE(back.EqualsOnMasks(c, kAllMask, kAllMask));

    // A third entry of class 9: the load fails with the archive exception, the two before stay.
    Bytes bad = stored;
    // Raising the count to 3 and appending a class word of 9 makes the loader read the two good
    // entries before failing on the third.
    bad[0] = 3;
    Put32(bad, 9);
    CTrackObjContainer partial;
    EXPECT_THROW(LoadArchive(bad, [&](CArchive& a) { partial.Serialize(a); }), CArchiveException);
    EXPECT_EQ(partial.GetCount(), 2);

    // A count far beyond the data fails before anything is read.
    Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F};
    // The four bytes read little-endian as a count of 0x7FFFFFFF.
    CTrackObjContainer none;
    EXPECT_THROW(LoadArchive(huge, [&](CArchive& a) { none.Serialize(a); }), CArchiveException);
    EXPECT_EQ(none.GetCount(), 0);
}

// After the round trip, back holds two objects; reading a form with only an unknown chunk and an
// unknown list leaves it with none, so ReadChunks replaces what the container held and passes over
// children it does not know.
TEST(TrackObjContainer, ChunksRoundTripAndUnknownChildrenAreSkipped)
{
    CTrackObjContainer c;
    Fill(c, {{'S', 1, 2, -1}, {'M', 4, 4, -1}});
    Bytes form = WriteForm("TEST", [&](IRiffStream* s) { c.WriteChunks(s); });
    CTrackObjContainer back;
    {
        CRiffFile riff;
        ASSERT_TRUE(riff.OpenFromMemory(form.data(), static_cast<int>(form.size())));
        back.ReadChunks(&riff);
    }
    EXPECT_TRUE(back.IsEqualTo(c));

    Bytes unknown = Form("TEST", {Chunk("XXXX", {1, 2, 3}), List("TREL", {Chunk("ABCD", {})})});
    CRiffFile riff;
    ASSERT_TRUE(riff.OpenFromMemory(unknown.data(), static_cast<int>(unknown.size())));
    back.ReadChunks(&riff);
    EXPECT_EQ(back.GetCount(), 0);
}
