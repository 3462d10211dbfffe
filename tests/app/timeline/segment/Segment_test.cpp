// What the segment panes draw, read from the view's pixels over the real engine: the edges at the
// x of their mix times on both axes at three zooms (partial paints too), the caption's row image
// for each kind of track, and the level waveform of a quiet track with one full-scale burst,
// forwards and reversed; the caption's text read whole across a mix point's line, and down to its
// baseline or not at all in rows lower than the caption.
#include "app/look/BitmapCell.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "app/timeline/panes/PaneFonts.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/segment/SegmentColors.h"
#include "interfaces/ITrackDisplayItem.h"
#include "interfaces/ITrackMarker.h"
#include "interfaces/ITrackPlot.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/TextStamp.h"
#include "tests/app/timeline/segment/SegmentFixture.h"
#include "tests/app/timeline/segment/SegmentMix.h"

#include <functional>
#include <optional>
#include <vector>

namespace segmenttest {
namespace {

// The intro, outro and middle mix points: the markers the block draws as sprocket lines.
constexpr DWORD kMixPointTypes = 0x1 | 0x2 | 0x4;

bool IsOneOf(COLORREF colour, std::initializer_list<COLORREF> colours)
{
    return std::find(colours.begin(), colours.end(), colour) != colours.end();
}

// What a window's client area shows, read once.
looktest::PixelDump WindowPixels(CWnd& window)
{
    CRect client;
    window.GetClientRect(&client);
    HDC dc = GetDC(window.GetSafeHwnd());
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.Width(), client.Height());
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    looktest::PixelDump pixels = looktest::ReadPixels(bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window.GetSafeHwnd(), dc);
    return pixels;
}

// The caption's text of a segment as the caption writes it, in its ink on an unselected caption:
// "name tempo BPM"; none when the track has no tempo.
std::optional<timelinetest::TextStamp> CaptionStamp(CWnd& view, CTrackBlock& block, CSegmentPane& pane)
{
    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    if (block.GetTrack()->GetInfo(&info) != S_OK || info.tempo == 0.0f)
        return std::nullopt;
    CString format;
    format.LoadString(IDS_SEGMENT_CAPTION_TEMPO);
    CString text;
    text.Format(format, pane.GetDisplayName().GetString(), static_cast<double>(info.tempo));
    CClientDC measure(&view);
    return timelinetest::StampText(PaneArialFont(measure, 8, DEFAULT_CHARSET),
                                   SegmentColor(SegmentColorRole::CaptionText),
                                   SegmentColor(SegmentColorRole::InactiveCaption), text);
}

// Rows of the body that `test` reads in a column: the topmost that is drawn in `colours`.
std::optional<int> TopOf(const std::function<COLORREF(int)>& pixelAt, int from, int to,
                         std::initializer_list<COLORREF> colours)
{
    for (int y = from; y < to; ++y)
        if (IsOneOf(pixelAt(y), colours))
            return y;
    return std::nullopt;
}

TEST_F(SegmentTest, EdgesLieAtTheirMixTimesOnBothAxesAtThreeZooms)
{
    const COLORREF outline = SegmentColor(SegmentColorRole::InactiveOutline);
    for (const int mode : {kClockTimeMode, kMusicalTimeMode}) {
        for (const uint32_t zoom : {25000u, 100000u, 400000u}) {
            for (const int row : {kClick126Row, kClick100Row}) {
                LONGLONG start = 0;
                LONGLONG end = 0;
                MixSpan(row, &start, &end);
                Show(mode, zoom, start);
                const CRect rect = Block(row)->GetRect();
                ASSERT_FALSE(rect.IsRectEmpty()) << "row " << row;
                const auto outlineAt = [&](int x, const RECT* part) {
                    // The envelope markers take their hit rectangles from the last paint's clip
                    // box: a full paint lays them all out before the row is chosen.
                    Paint(0, 0);
                    const int y = SegmentY(row, x, true);
                    if (y < 0)
                        return false;
                    Paint(0, 0, part);
                    for (int dx = -1; dx <= 1; ++dx)
                        if (Pixel(x + dx, y) == outline)
                            return true;
                    return false;
                };
                const std::string where =
                    "mode " + std::to_string(mode) + " at " + std::to_string(zoom) + " row " + std::to_string(row);
                const int left = XOf(start);
                if (left > 102 && left < 998) {
                    EXPECT_TRUE(outlineAt(left, nullptr)) << where << " start x " << left;
                    const RECT part{left - 4, rect.top, left + 4, rect.bottom};
                    EXPECT_TRUE(outlineAt(left, &part)) << where << " start x " << left << " (partial paint)";
                }
                const int right = XOf(end) - 1;
                if (right > 102 && right < 998) {
                    EXPECT_TRUE(outlineAt(right, nullptr)) << where << " end x " << right;
                    const RECT part{right - 4, rect.top, right + 4, rect.bottom};
                    EXPECT_TRUE(outlineAt(right, &part)) << where << " end x " << right << " (partial paint)";
                }
            }
        }
    }
}

// The row image at the caption's top-left corner: primary 0 (standard) or 2 (beat), overlay 4,
// one more when the segment is selected and the view has the focus.
TEST_F(SegmentTest, CaptionShowsTheRowImageOfItsKind)
{
    struct Case {
        const char* name;
        int row;
        std::function<void(IItemIdList*)> make;
        bool selected;
    };
    const auto none = [](IItemIdList*) {};
    const auto beat = [&](IItemIdList* ids) { ASSERT_EQ(mix->SetBeatMixing(ids), S_OK); };
    const auto overlay = [&](IItemIdList* ids) { ASSERT_EQ(mix->MakeOverlayTracks(ids), S_OK); };
    const Case cases[] = {
        {"primary, standard", kClick126Row, none, false},
        {"primary, standard, selected", kClick126Row, none, true},
        {"primary, beat", kClick126Row, beat, false},
        {"primary, beat, selected", kClick126Row, beat, true},
        {"overlay, standard", kClick100Row, overlay, false},
        {"overlay, standard, selected", kClick100Row, overlay, true},
    };
    for (const Case& test : cases) {
        Reopen();
        CItemDataSource ids(kTrackIdsFormat);
        ids.Add(static_cast<DWORD>(Block(test.row)->GetTrackId()));
        test.make(&ids);
        Rebuild();
        LONGLONG start = 0;
        LONGLONG end = 0;
        MixSpan(test.row, &start, &end);
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        ASSERT_EQ(Block(test.row)->GetTrack()->GetInfo(&info), S_OK) << test.name;
        int index = (info.trackType & 0x10000) ? 0 : 4;
        index += (info.mixingKind & 2) ? 2 : 0;
        if (test.selected) {
            view->SetFocus();
            Block(test.row)->MarkObject(Pane(test.row)->GetObjectId());
            index += 1;
        }
        Show(kClockTimeMode, 100000, start);
        CBitmapCell* cell = nullptr;
        ASSERT_TRUE(g_colorScheme.GetCellBitmap(index, &cell)) << test.name;
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CSelectedObject selectedCell(memory, cell->bitmap);
        const int left = XOf(start) - 2;
        const int top = Block(test.row)->GetRect().top + 1 - 2;
        // Beat mixing lays a mix point on the file's first beats: its sprocket line, drawn over the
        // segments, hides the image's column there, which is left out of the comparison.
        std::vector<int> sprocketColumns;
        ITrackEditItem* track = Block(test.row)->GetTrack();
        for (int i = 0;; ++i) {
            ComPtr<ITrackMarker> marker;
            LONGLONG position = 0;
            LONGLONG mixTime = 0;
            if (FAILED(track->GetMarker(i, kMixPointTypes, marker.put())) || !marker)
                break;
            if (SUCCEEDED(marker->GetPosition(&position)) && SUCCEEDED(track->TrackTimeToMixTime(position, &mixTime)))
                sprocketColumns.push_back(XOf(mixTime));
        }
        // Inside the caption, clear of the bracket's left edge and bottom line.
        int best = INT_MAX;
        for (int dx = -1; dx <= 1; ++dx) {
            int mismatches = 0;
            int compared = 0;
            for (int i = 3; i < 14; ++i)
                for (int j = 2; j < 13; ++j) {
                    const COLORREF expected = memory.GetPixel(i, j);
                    if (expected == RGB(255, 255, 255) || std::find(sprocketColumns.begin(), sprocketColumns.end(),
                                                                    left + dx + i) != sprocketColumns.end())
                        continue;
                    ++compared;
                    mismatches += Pixel(left + dx + i, top + j) != expected ? 1 : 0;
                }
            ASSERT_GT(compared, 10) << test.name;
            best = std::min(best, mismatches);
        }
        EXPECT_EQ(best, 0) << test.name << ": image " << index;
    }
}

// A mix point's line runs through the caption's text (the view scrolled so that it does): the
// text is read whole all the same, and the line is still drawn in the caption beside the text and
// in the body (before: the line cut the text, "unkrown ]00.0 BPM").
TEST_F(SegmentTest, CaptionTextReadsWholeAcrossAMixPointsLine)
{
    const int row = kClick126Row;
    ITrackEditItem* track = Block(row)->GetTrack();
    LONGLONG start = 0;
    LONGLONG end = 0;
    MixSpan(row, &start, &end);
    // A mix point inside the segment, a second clear of its edges.
    LONGLONG point = -1;
    for (int i = 0; point < 0; ++i) {
        ComPtr<ITrackMarker> marker;
        LONGLONG position = 0;
        LONGLONG mixTime = 0;
        ASSERT_TRUE(SUCCEEDED(track->GetMarker(i, kMixPointTypes, marker.put())) && marker) << "no mix point inside";
        if (SUCCEEDED(marker->GetPosition(&position)) && SUCCEEDED(track->TrackTimeToMixTime(position, &mixTime)) &&
            mixTime > start + 1000000 && mixTime < end - 1000000)
            point = mixTime;
    }
    const COLORREF ink = SegmentColor(SegmentColorRole::CaptionText);
    const std::optional<timelinetest::TextStamp> shown = CaptionStamp(*view, *Block(row), *Pane(row));
    ASSERT_TRUE(shown) << "the track has no tempo";
    const timelinetest::TextStamp& stamp = *shown;

    // The segment wider than the view, so that its caption spans the content and centres its text
    // there; the line is carried across the text three pixels at a time.
    Show(kClockTimeMode, 10000, point);
    const CRect& caption = Pane(row)->GetCaptionRect();
    const int textCentre = caption.left + 12 + (caption.Width() - 12) / 2;
    std::vector<int> cut;
    for (int dx = -stamp.width / 2 - 2; dx <= stamp.width / 2 + 2; dx += 3) {
        view->SetScrollX(view->GetScrollX() + XOf(point) - (textCentre + dx));
        Paint(0, 0);
        ASSERT_EQ(XOf(point), textCentre + dx);
        ASSERT_TRUE(Pane(row)->GetCaptionRect().left < XOf(point) - stamp.width) << "the segment spans the view";
        if (!timelinetest::FindText(
                [&](int x, int y) { return Pixel(x, y); }, ink, stamp,
                RECT{caption.left, caption.top - 2, caption.right - stamp.width, caption.bottom - 1}))
            cut.push_back(dx);
    }
    EXPECT_TRUE(cut.empty()) << cut.size() << " places of the line cut the caption's text, the first "
                             << (cut.empty() ? 0 : cut.front()) << " pixels from its middle";
    // The line itself: in the body below the caption, a column of a colour other than the body's.
    const int y = (Pane(row)->GetRect().bottom + caption.bottom) / 2;
    const COLORREF body =
        SegmentColor(Block(row)->IsBeatMixed() ? SegmentColorRole::BeatBody : SegmentColorRole::StandardBody);
    EXPECT_NE(Pixel(XOf(point), y), body) << "the mix point's line is drawn";
}

// Many tracks in view make the rows lower than the caption strip. A caption shows its text down
// to the letters' baseline, where a whole caption puts it, or no text at all: with the view's rows
// 5 to 30 pixels high, the caption's pixels are the text as a tall row shows it, cut at the row's
// bottom only, where the row has room down to the baseline, and carry no ink right of the icon
// elsewhere (before: the text was centred in what the row left, and a low row showed a slice of
// the letters, the tops of "bench0" reading "be", over every track of a 40-track mix).
TEST_F(SegmentTest, CaptionShowsItsTextDownToTheBaselineOrNotAtAll)
{
    constexpr int kIconSpace = 12;
    const int row = kClick126Row;
    const std::optional<timelinetest::TextStamp> stamp = CaptionStamp(*view, *Block(row), *Pane(row));
    ASSERT_TRUE(stamp) << "the track has no tempo";
    const COLORREF ink = SegmentColor(SegmentColorRole::CaptionText);
    TEXTMETRICW metrics{};
    {
        CClientDC measure(view);
        CSelectedObject font(measure, PaneArialFont(measure, 8, DEFAULT_CHARSET));
        ASSERT_TRUE(GetTextMetricsW(measure, &metrics));
    }
    // The whole mix in view, every segment wide enough for its text; where a tall row writes it.
    Show(kClockTimeMode, 100000, 0);
    ASSERT_EQ(view->GetTrackList().GetVisibleCount(), 4);
    CRect tall = Pane(row)->GetCaptionRect();
    const looktest::PixelDump tallPixels = WindowPixels(*view);
    const std::optional<CRect> text =
        timelinetest::FindText([&](int x, int y) { return tallPixels.At(x, y); }, ink, *stamp,
                               RECT{tall.left, tall.top - 2, tall.right - stamp->width, tall.bottom - 1});
    ASSERT_TRUE(text) << "a tall row does not show the caption's text whole";
    // From the caption's top: the ink's top and the baseline.
    const int inkTop = text->top - tall.top;
    const int baseline = text->top - stamp->top + metrics.tmAscent - tall.top;

    CRect window;
    view->GetWindowRect(&window);
    // The window's frame, and the ruler, tempo graph and scroll bar around the rows.
    const int around = window.Height() - view->GetContentRect().Height();
    std::vector<int> wrong;
    int shown = 0;
    for (int height = 5; height <= 30; ++height) {
        ::SetWindowPos(view->GetSafeHwnd(), nullptr, 0, 0, window.Width(), around + 4 * height,
                       SWP_NOMOVE | SWP_NOZORDER);
        Paint(0, 0);
        ASSERT_EQ(view->GetContentRect().Height(), 4 * height);
        const CRect caption = Pane(row)->GetCaptionRect();
        ASSERT_FALSE(caption.IsRectEmpty()) << "rows " << height << " pixels high";
        const looktest::PixelDump pixels = WindowPixels(*view);
        // The caption's outline takes its bottom row.
        const int bottom = caption.bottom - 1;
        bool right = true;
        if (caption.top + baseline <= bottom) {
            for (int y = 0; y < stamp->height && caption.top + inkTop + y < bottom; ++y)
                for (int x = 0; x < stamp->width; ++x)
                    right = right && (pixels.At(text->left + x, caption.top + inkTop + y) == ink) == stamp->At(x, y);
            shown += right ? 1 : 0;
        } else {
            for (int y = caption.top; y < bottom; ++y)
                for (int x = caption.left + kIconSpace; x < caption.right; ++x)
                    right = right && pixels.At(x, y) != ink;
        }
        if (!right)
            wrong.push_back(height);
    }
    EXPECT_TRUE(wrong.empty()) << "rows of " << testing::PrintToString(wrong)
                               << " pixels show the caption's text otherwise";
    EXPECT_GT(shown, 0);
}

// A quiet track with one full-scale burst: the burst's columns rise to the plot's level over their
// span (near the body's top), the quiet ones are one pixel high (on the outline's bottom line); reversed, the burst
// shows at the mirrored place.
TEST_F(SegmentTest, WaveformRisesWithTheBurstAndMirrorsWhenReversed)
{
    ASSERT_TRUE(WaitForBurstPlot()) << "the burst track's level plot";
    LONGLONG start = 0;
    LONGLONG end = 0;
    MixSpan(kBurstRow, &start, &end);
    const COLORREF core = SegmentColor(SegmentColorRole::PrimaryCore);
    const COLORREF peak = SegmentColor(SegmentColorRole::PrimaryPeak);
    const LONGLONG length = end - start;
    struct Column {
        const char* name;
        bool reversed;
        LONGLONG at;  // mix time after the segment's start
        bool loud;
    };
    const Column columns[] = {
        {"burst", false, 9000000, true},
        {"quiet before", false, 6000000, false},  // past the intro range and its last point (4 s)
        {"quiet after", false, 14000000, false},
        {"reversed burst", true, length - 9000000, true},
        {"reversed quiet (the forward burst's place)", true, 9000000, false},
    };
    for (const int mode : {kClockTimeMode, kMusicalTimeMode}) {
        for (const Column& column : columns) {
            ComPtr<ITrackRange> range = Range(kBurstRow);
            ASSERT_EQ(range->SetFlags(column.reversed ? 1 : 0), S_OK);
            Show(mode, 25000, start + column.at);
            const CRect rect = Block(kBurstRow)->GetRect();
            const int bodyTop = rect.top + 1 + 12;
            const int bottom = rect.bottom - 2;  // above the outline
            const int x = XOf(start + column.at);
            const std::string where = std::string(column.name) + " mode " + std::to_string(mode);
            for (const bool partial : {false, true}) {
                const RECT part{x - 2, bodyTop - 3, x + 3, bottom + 1};
                Paint(0, 0, partial ? &part : nullptr);
                const std::optional<int> top =
                    TopOf([&](int y) { return Pixel(x, y); }, bodyTop - 2, bottom + 1, {core, peak});
                // The plot's level over the column's file span: its maximum (255) lies at the
                // burst's onset, the steady burst reads a little lower.
                const LONGLONG a = *view->PixelToTime(x) - start;
                const LONGLONG b = *view->PixelToTime(x + 1) - start;
                const LONGLONG from = column.reversed ? length - b : a;
                const LONGLONG to = column.reversed ? length - a : b;
                BYTE level = 0;
                BOOL crosses = FALSE;
                ASSERT_EQ(Block(kBurstRow)->GetPlot()->GetPeak(from, to, FALSE, &level, &crosses), S_OK);
                ASSERT_TRUE(top) << where << " partial " << partial;
                if (column.loud) {
                    EXPECT_GE(level, 200) << where;
                    const int height = bottom - bodyTop + 1;
                    EXPECT_LE(std::abs(*top - (bottom - height * level / 255)), 1)
                        << where << " partial " << partial << " level " << int(level) << " top " << *top;
                } else
                    EXPECT_EQ(*top, bottom) << where << " partial " << partial;
            }
        }
    }
}

}  // namespace
}  // namespace segmenttest
