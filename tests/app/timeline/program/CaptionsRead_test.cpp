// Segment captions in the real program, read off the screen: what a person puts on or near them
// by real input, and a 40-track mix's low rows, never hide the caption's start or the label a
// person wrote over it.
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/marker/MarkerColors.h"
#include "app/timeline/panes/PaneFonts.h"
#include "app/timeline/segment/SegmentColors.h"
#include "classlib/ui/Gdi.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr DWORD kLabelMarker = 0x4000000;
// The caption's icon takes its first 12 pixels; the text keeps right of them.
constexpr int kIconSpace = 12;
// A label's box: 2 pixels below its row's top, its text's width and 10 pixels wide.
constexpr int kLabelTopInset = 2;
constexpr int kLabelPadding = 10;

bool IsCaption(COLORREF pixel)
{
    return pixel == SegmentColor(SegmentColorRole::InactiveCaption) ||
           pixel == SegmentColor(SegmentColorRole::ActiveCaption);
}

// The first client row, from the top, at which column `x` shows a caption; none when none does.
std::optional<int> CaptionTop(const looktest::PixelDump& pixels, int x)
{
    for (int y = 0; y < pixels.height; ++y)
        if (IsCaption(pixels.At(x, y)))
            return y;
    return std::nullopt;
}

// The client x of the content's left edge: the column right of the header's separator, on client
// row `y`; -1 when no separator shows there.
int ContentLeft(const looktest::PixelDump& pixels, int y)
{
    for (int x = kHeaderWidth - 4; x < kHeaderWidth + 4; ++x)
        if (pixels.At(x, y) == TimelineColor(TimelineColorRole::Grid))
            return x + 1;
    return -1;
}

// The colours the program computes from the system's, as the test's process has them too.
class CaptionColours : public testing::Environment {
public:
    void SetUp() override { g_colorScheme.ComputeColors(); }
};
const testing::Environment* const kColours = testing::AddGlobalTestEnvironment(new CaptionColours);

bool WriteFortyTracks(const std::wstring& folder, const std::wstring& path)
{
    return WriteRepeatedClickMix(folder, path, 10, 40, 30.0);
}

constexpr const wchar_t* kFortyTrackFiles[] = {L"bench0.wav", L"bench1.wav", L"bench2.wav", L"bench3.wav",
                                               L"bench4.wav", L"bench5.wav", L"bench6.wav", L"bench7.wav",
                                               L"bench8.wav", L"bench9.wav"};
// 40 tracks over ten 30-s click files, the first at the mix's start.
constexpr TestMix kFortyTracks{WriteFortyTracks, L"clicks40.cfp", kFortyTrackFiles};
using FortyTracks = OwnMixProgram<kFortyTracks>;

// The click mix, the program's windows as the parameter says: keys go their own ways with Wine's
// windows managed and unmanaged.
class LabelOverCaption : public TimelineProgram, public testing::WithParamInterface<ProgramWindows> {};

}  // namespace

// The 40-track mix opened as it is saved: the whole mix in view, rows lower than a caption. The
// first track's caption starts at the content's left edge, where its fade-in starts: the caption's
// first pixels, its icon's place, show neither the envelope (its line or its marker's box) nor a mix
// point's line or band. (They were drawn over it: the fade-in's box and the intro's lines stood
// where the caption begins.)
TEST_F(FortyTracks, TheFirstCaptionsStartShowsNoMarkerOverIt)
{
    ASSERT_TRUE(AnalyseBeforeTheRun(OwnMix(), OwnMixFiles())) << "the click files' analysis was not stored";
    ProgramRun program(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + OwnMix() + L"\"");
    ASSERT_TRUE(program.Started());
    const HWND main = WaitForOpenMix(program);
    ASSERT_NE(main, nullptr) << "the mix did not open";
    const HWND view = FindTimelineView(main);
    ASSERT_NE(view, nullptr);
    // Right of the icon's place and short of the first segment's end (about 55 pixels at this zoom).
    constexpr int kInside = kHeaderWidth + 24;
    looktest::PixelDump pixels;
    std::optional<int> top;
    ASSERT_TRUE(WaitUntil(
        [&] {
            pixels = ViewPixels(view);
            return (top = CaptionTop(pixels, kInside)).has_value();
        },
        kProgramMs))
        << "no caption shows";
    int bottom = *top;
    while (bottom + 1 < pixels.height &&
           (IsCaption(pixels.At(kInside, bottom + 1)) ||
            pixels.At(kInside, bottom + 1) == TimelineColor(TimelineColorRole::VolumeEnvelope)))
        ++bottom;
    ASSERT_LT(bottom - *top, 12) << "the rows are a caption's height or more: not the low rows of 40 tracks";
    const int left = ContentLeft(pixels, *top);
    ASSERT_GT(left, 0);
    const COLORREF over[] = {TimelineColor(TimelineColorRole::VolumeEnvelope), MarkerColor(MarkerColorRole::Sprocket)};
    int covered = 0;
    for (int y = *top; y <= bottom; ++y)
        for (int x = left + 1; x < left + kIconSpace; ++x)
            covered += std::find(std::begin(over), std::end(over), pixels.At(x, y)) != std::end(over) ? 1 : 0;
    if (covered > 0)
        SaveScreenshot(L"forty-tracks-caption-start");
    EXPECT_EQ(covered, 0) << "markers cover " << covered << " pixels of the first caption's start (rows " << *top
                          << " to " << bottom << ")";
    program.Kill();
}

// The click mix on the clock axis at 25,000 microseconds per pixel: the first track's measures 80
// pixels apart from the content's left edge. A click on the first track's caption at a measure
// start where its text runs, L, a right click on the new label's box, "&Rename", "Drop here" typed
// and Enter: the label's box reads whole on the screen, no caption colour inside it and half of its
// columns inked. (Under the caption's text backing it read "here".)
TEST_P(LabelOverCaption, ALabelRenamedWhereTheCaptionRunsReadsWhole)
{
    constexpr int kMeasure = 80;
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    TimelineRun run;
    ASSERT_NO_FATAL_FAILURE(StartOnTheClockAxis(run, GetParam()));
    const HWND main = run.main;
    const HWND view = run.view;
    const COLORREF ink = SegmentColor(SegmentColorRole::CaptionText);
    // The first track's caption and the left end of its text, once the zooms are shown: the same
    // in two looks half a second apart.
    looktest::PixelDump pixels;
    std::optional<int> top;
    int left = -1;
    int textLeft = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int before = textLeft;
            Sleep(500);
            textLeft = -1;
            pixels = ViewPixels(view);
            if (!(top = CaptionTop(pixels, kHeaderWidth + 20)) || (left = ContentLeft(pixels, *top + 1)) < 0)
                return false;
            for (int x = left + kIconSpace; x < pixels.width && textLeft < 0; ++x)
                for (int y = *top; y < *top + 11 && textLeft < 0; ++y)
                    textLeft = pixels.At(x, y) == ink ? x : -1;
            return textLeft >= 0 && textLeft == before;
        },
        kProgramMs))
        << "the first track's caption shows no text";
    // The first measure start 4 pixels or more inside the text: the edit cursor snaps to it.
    const int measureX = (textLeft - left + 4 + kMeasure - 1) / kMeasure * kMeasure;
    const int lineX = left + measureX;
    const int boxTop = *top - 1 + kLabelTopInset;
    POINT onCaption{lineX, *top + 4};
    ClientToScreen(view, &onCaption);
    session::ClickAt(onCaption);
    PressKey('L');
    POINT onBox{lineX + 4, boxTop + 3};
    ClientToScreen(view, &onBox);
    HWND editor = nullptr;
    // The label shows once the engine has taken it: until then the click finds the caption.
    ASSERT_TRUE(WaitUntil([&] {
        fixtures::SendMouse(0, onBox.x, onBox.y);
        fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, onBox.x, onBox.y);
        fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, onBox.x, onBox.y);
        if (!WaitForPopupMenu(run.program->ProcessId(), 5000))
            return false;
        PressKey('R');
        WaitUntil(
            [&] {
                editor = FindChildById(view, IDC_TIMELINE_INPLACE_EDIT);
                return editor && IsWindowVisible(editor);
            },
            2000);
        if (editor && IsWindowVisible(editor))
            return true;
        PressKey(VK_ESCAPE);
        return false;
    })) << "a right click on the label and R opened no editor";
    PressKey(VK_END);
    PressShiftKeyWhereTheFocusIs(VK_HOME);
    TypeText(L"Drop here");
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); })) << "Enter left the editor open";

    // The box the program draws: the text's width and the padding, from the label's line. Its inside
    // is looked at less a column on the right, where the frame stands when the two processes' text
    // widths differ by a pixel.
    SIZE extent{};
    {
        CClientDC measure(nullptr);
        CSelectedObject font(measure, PaneArialFont(measure, 8, ANSI_CHARSET));
        GetTextExtentPoint32W(measure, L"Drop here", 9, &extent);
    }
    const RECT box{lineX, boxTop, lineX + extent.cx + kLabelPadding, boxTop + extent.cy};
    int shownThrough = 0;
    int textColumns = 0;
    WaitUntil([&] {
        pixels = ViewPixels(view);
        shownThrough = 0;
        textColumns = 0;
        for (int x = box.left + 1; x < box.right - 2; ++x) {
            bool inked = false;
            for (int y = box.top + 1; y < box.bottom - 1; ++y) {
                const COLORREF pixel = pixels.At(x, y);
                shownThrough += IsCaption(pixel) ? 1 : 0;
                inked = inked || (GetRValue(pixel) < 0x80 && GetGValue(pixel) < 0x80 && GetBValue(pixel) < 0x80);
            }
            textColumns += inked ? 1 : 0;
        }
        return shownThrough == 0 && textColumns >= (box.right - box.left - kLabelPadding) / 2;
    });
    if (shownThrough > 0 || textColumns < (box.right - box.left - kLabelPadding) / 2)
        SaveScreenshot(L"timeline-label-over-caption");

    EXPECT_EQ(shownThrough, 0) << "the caption shows through the label's box in " << shownThrough << " pixels";
    EXPECT_GE(textColumns, (box.right - box.left - kLabelPadding) / 2) << "\"Drop here\" is not written out";
    // The label stands where the box was looked for, and took the name typed.
    const std::vector<BYTE> saved = SaveAndRead(main, Document());
    run.program->Kill();
    ASSERT_FALSE(saved.empty()) << "Ctrl+S wrote nothing";
    std::optional<LONGLONG> at;
    ReadSavedTrack(Document(), 0,
                   [&](IMixManager&, ITrackEditItem& track) { at = MarkerMixTime(track, 0, kLabelMarker); });
    ASSERT_TRUE(at) << "the saved mix holds no label on the first track";
    EXPECT_NEAR(static_cast<double>(*at) / kMicrosecondsPerPixel, measureX, 1.0)
        << "the label is not at the measure clicked";
}

INSTANTIATE_TEST_SUITE_P(WineWindows, LabelOverCaption,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());
