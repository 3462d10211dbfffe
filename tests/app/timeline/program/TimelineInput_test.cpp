// What a person does on the timeline of the real program, by real input only (SendInput), over the
// real engine, watched from outside: keys on a clicked segment (V, Ctrl+Z, Left, Right), a block's
// context menu read off the screen while open and a command chosen in it by key, the global effect
// added from the Effects menu with the test effect registered, the clip lane drawing the
// montage double's picture at its clip's x, and a drag cancelled by Escape with Wine's windows
// managed and unmanaged. What the program did is read back from the document it
// saved, opened by the engine in the test's own process after the program has gone.
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/ITrackRange.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/app/timeline/clips/ClipCatalog.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/video/SearchPathInFront.h"
#include "tests/app/video/windows/VideoDoubleSetup.h"
#include "tests/effects-host/dmo/TestEffect.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kVolumeMarker = 0x8000;
// The first track's caption, ten seconds into the mix, in the content and the client.
constexpr int kCaptionX = 400;
constexpr int kCaptionY = 27;

// The mix times of the first track's volume markers in a saved mix, in order.
std::vector<LONGLONG> VolumeMarkerTimes(const std::wstring& document)
{
    std::vector<LONGLONG> times;
    ReadSavedTrack(document, 0, [&](IMixManager&, ITrackEditItem& track) {
        for (int i = 0; const std::optional<LONGLONG> time = MarkerMixTime(track, i, kVolumeMarker); ++i)
            times.push_back(*time);
    });
    return times;
}

// The one time of `after` that `before` lacks (within a millisecond); -1 unless exactly one is new.
LONGLONG NewTime(const std::vector<LONGLONG>& before, const std::vector<LONGLONG>& after)
{
    std::vector<LONGLONG> added;
    for (const LONGLONG time : after)
        if (std::none_of(before.begin(), before.end(), [&](LONGLONG old) { return std::llabs(old - time) <= 1000; }))
            added.push_back(time);
    return added.size() == 1 ? added[0] : -1;
}

// The saved mix's snap steps from `time`: `steps` forward (negative: back) as the engine's master
// beat map gives them; -1 when it cannot be read.
LONGLONG SnapSteps(const std::wstring& document, LONGLONG time, int steps)
{
    LONGLONG result = -1;
    ReadSavedMix(document, [&](IMixManager& mix) {
        ComPtr<IMasterBeatMap> beats;
        if (FAILED(mix.QueryInterface(IID_IMasterBeatMap, beats.put_void())))
            return;
        LONGLONG at = time;
        for (int step = 0; step < std::abs(steps); ++step)
            if (FAILED(steps > 0 ? beats->AddSnapDuration(at, &at) : beats->SubtractSnapDuration(at, &at)))
                return;
        result = at;
    });
    return result;
}

}  // namespace

// A click on the first track's segment selects it and moves the edit cursor there; V adds a volume
// marker at the cursor; Right moves the cursor a snap length on and two Lefts two back, each time
// where the next V puts its marker. Each V is one undo step: Ctrl+Z three times gives back, one
// after the other, the bytes saved after the second V, after the first and before them.
TEST_F(TimelineProgram, KeysOnAClickedSegmentAddMarkersAtTheEditCursorAndUndoThemOneByOne)
{
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    const struct {
        const char* name;
        std::vector<WORD> moves;
        std::wstring copy;
    } kSteps[] = {
        {"at the click", {}, m_folder.File(L"marker-click.cfp")},
        {"Right", {VK_RIGHT}, m_folder.File(L"marker-right.cfp")},
        {"Left twice", {VK_LEFT, VK_LEFT}, m_folder.File(L"marker-left.cfp")},
    };
    {
        TimelineRun run;
        ASSERT_NO_FATAL_FAILURE(StartOnTheClockAxis(run));
        const HWND main = run.main;
        const HWND view = run.view;
        std::vector<std::vector<BYTE>> saved{SaveAndRead(main, Document())};
        ASSERT_FALSE(saved[0].empty()) << "Ctrl+S wrote nothing";
        session::ClickAt(ViewPoint(view, kCaptionX, kCaptionY));
        for (const auto& step : kSteps) {
            for (const WORD key : step.moves)
                PressKey(key);
            PressKey('V');
            const std::vector<BYTE> last = saved.back();
            saved.push_back(SaveUntil(main, Document(),
                                      [&](const std::vector<BYTE>& bytes) { return !bytes.empty() && bytes != last; }));
            EXPECT_NE(saved.back(), saved[saved.size() - 2]) << step.name << ": V changed nothing";
            mixtest::WriteFileBytes(step.copy, saved.back());
        }
        for (size_t undo = saved.size() - 1; undo-- > 0;) {
            PressCtrlKey(main, 'Z');
            EXPECT_TRUE(SaveUntil(main, Document(),
                                  [&](const std::vector<BYTE>& bytes) { return bytes == saved[undo]; }) == saved[undo])
                << "Ctrl+Z did not give back the bytes saved before V " << undo + 1;
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(run.program->WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }
    const LONGLONG atClick = NewTime(VolumeMarkerTimes(Document()), VolumeMarkerTimes(kSteps[0].copy));
    ASSERT_GE(atClick, 0) << "V added no one volume marker to the clicked track";
    EXPECT_NEAR(static_cast<double>(atClick), kCaptionX * kMicrosecondsPerPixel, 500000.0)
        << "the marker is not where the click was";
    const LONGLONG onRight = NewTime(VolumeMarkerTimes(kSteps[0].copy), VolumeMarkerTimes(kSteps[1].copy));
    EXPECT_NEAR(static_cast<double>(onRight), static_cast<double>(SnapSteps(Document(), atClick, 1)), 1000.0)
        << "Right did not move the cursor a snap length on";
    EXPECT_NEAR(static_cast<double>(NewTime(VolumeMarkerTimes(kSteps[1].copy), VolumeMarkerTimes(kSteps[2].copy))),
                static_cast<double>(SnapSteps(Document(), onRight, -2)), 1000.0)
        << "two Lefts did not move it two snap lengths back";
}

namespace {

// The items of the track block's menu, in order (the separators left out), and where Split is.
constexpr int kBlockMenuItems = 18;
constexpr int kCutItem = 0;
constexpr int kCopyItem = 1;
constexpr int kPasteItem = 2;
constexpr int kDeleteItem = 3;
constexpr int kStandardMixingItem = 4;
constexpr int kBeatMixingItem = 5;
constexpr int kPrimaryTrackItem = 6;
constexpr int kSplitItem = 12;
constexpr int kSnapToBeatItem = 16;
constexpr int kPropertiesItem = 17;
// The body of the first track's segment, 6 s into the mix, below its caption and envelope line.
constexpr int kBodyX = 240;
constexpr int kBodyY = 80;

// The popup menu window of the process on the screen, or null.
HWND FindPopupMenu(DWORD pid)
{
    struct Search {
        DWORD pid;
        HWND found = nullptr;
    } search{pid};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t name[16] = L"";
            GetClassNameW(hwnd, name, 16);
            if (owner == search->pid && IsWindowVisible(hwnd) && std::wstring(name) == L"#32768") {
                search->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// An item of an open menu as the screen shows it: its text black (enabled) or only grey (disabled),
// and a black mark left of the text (checked).
struct ShownItem {
    bool enabled = false;
    bool checked = false;
};

bool Black(COLORREF colour)
{
    return GetRValue(colour) < 40 && GetGValue(colour) < 40 && GetBValue(colour) < 40;
}

bool Dark(COLORREF colour)
{
    return GetRValue(colour) < 176 && GetGValue(colour) < 176 && GetBValue(colour) < 176;
}

// The items of the menu window read off the screen: the bands of rows with dark pixels right of
// the check marks' column are the items' texts (a mnemonic's underline, a row or two below its
// text, belongs to it), except a separator's line, dark across the whole width.
std::vector<ShownItem> ShownItems(HWND menu)
{
    RECT rect{};
    GetWindowRect(menu, &rect);
    const looktest::PixelDump pixels = looktest::ScreenPixels(rect);
    constexpr int kBorder = 4;
    constexpr int kTextLeft = 17;
    constexpr int kMostGap = 2;
    const int textWidth = pixels.width - kBorder - kTextLeft;
    std::vector<ShownItem> items;
    int lastText = -kMostGap - 2;
    for (int y = kBorder; y < pixels.height - kBorder; ++y) {
        int dark = 0;
        bool black = false;
        for (int x = kTextLeft; x < pixels.width - kBorder; ++x) {
            const COLORREF colour = pixels.At(x, y);
            dark += Dark(colour) ? 1 : 0;
            black = black || Black(colour);
        }
        if (dark == 0 || dark > textWidth * 8 / 10)
            continue;
        if (y - lastText > kMostGap + 1)
            items.emplace_back();
        lastText = y;
        items.back().enabled = items.back().enabled || black;
        for (int x = kBorder; x < kTextLeft; ++x)
            items.back().checked = items.back().checked || Black(pixels.At(x, y));
    }
    return items;
}

// The first track's segments (the ranges of its first layer) in a saved mix; -1 when it cannot be
// read.
int FirstTrackSegments(const std::wstring& document)
{
    int count = -1;
    ReadSavedTrack(document, 0, [&](IMixManager&, ITrackEditItem& track) {
        ComPtr<ITrackLayer> layer;
        if (FAILED(track.GetLayer(0, layer.put())))
            return;
        count = 0;
        for (ComPtr<ITrackRange> range; SUCCEEDED(layer->GetRange(count, 3, range.put())) && range;)
            ++count;
    });
    return count;
}

void EmptyTheClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

}  // namespace

// A click and a right click on the body of the first track's segment open the block's menu, read off the
// screen while it is open: the segment's edits enabled, Paste grey (the clipboard is empty), the
// track's standard mixing and primary place ticked, and Snap To Beat ticked (snapping is on in a
// fresh profile); S chooses "&Split Segment at Cursor", and the saved mix's first track has two
// segments where it had one.
TEST_F(TimelineProgram, BlockMenuShowsItsStatesAndSplitsBySKey)
{
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    const int segments = FirstTrackSegments(Document());
    ASSERT_GE(segments, 1);
    EmptyTheClipboard();
    {
        TimelineRun run;
        ASSERT_NO_FATAL_FAILURE(StartOnTheClockAxis(run));
        const HWND main = run.main;
        const HWND view = run.view;
        const std::vector<BYTE> before = SaveAndRead(main, Document());
        ASSERT_FALSE(before.empty()) << "Ctrl+S wrote nothing";
        // The segment selected by a click first, as a person points at what a menu is to act on.
        const POINT at = ViewPoint(view, kBodyX, kBodyY);
        session::ClickAt(at);
        fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, at.x, at.y);
        fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, at.x, at.y);
        HWND menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (menu = FindPopupMenu(run.program->ProcessId())) != nullptr; }))
            << "no menu opened";
        // The menu draws itself once shown: two reads that agree.
        std::vector<ShownItem> items;
        WaitUntil([&] {
            Sleep(100);
            const std::vector<ShownItem> again = ShownItems(menu);
            const bool same = again.size() == items.size() &&
                              std::equal(again.begin(), again.end(), items.begin(), [](auto& a, auto& b) {
                                  return a.enabled == b.enabled && a.checked == b.checked;
                              });
            items = again;
            return same && !items.empty();
        });
        SaveScreenshot(L"timeline-program-block-menu");
        ASSERT_EQ(items.size(), static_cast<size_t>(kBlockMenuItems)) << "the block's menu did not show its items";
        const struct {
            const char* name;
            int item;
            bool enabled;
            bool checked;
        } kShown[] = {
            {"Cut", kCutItem, true, false},
            {"Copy: the selected segment", kCopyItem, true, false},
            {"Paste: the clipboard is empty", kPasteItem, false, false},
            {"Delete", kDeleteItem, true, false},
            {"Standard Mixing", kStandardMixingItem, true, true},
            {"Beat Mixing", kBeatMixingItem, true, false},
            {"Primary Track", kPrimaryTrackItem, true, true},
            {"Split Segment at Cursor", kSplitItem, true, false},
            {"Snap To Beat", kSnapToBeatItem, true, true},
            {"Properties", kPropertiesItem, true, false},
        };
        for (const auto& shown : kShown) {
            EXPECT_EQ(items[shown.item].enabled, shown.enabled) << shown.name;
            EXPECT_EQ(items[shown.item].checked, shown.checked) << shown.name;
        }
        PressKey('S');
        EXPECT_TRUE(WaitUntil([&] { return FindPopupMenu(run.program->ProcessId()) == nullptr; })) << "the menu stayed";
        SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return !bytes.empty() && bytes != before; });
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(run.program->WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }
    EXPECT_EQ(FirstTrackSegments(Document()), segments + 1) << "S in the menu did not split the segment";
}

namespace {

constexpr WORD kEffectsMenuKey = 'C';
constexpr WORD kAddGlobalEffectKey = 'A';
constexpr int kPlugInListId = 20067;

// The master effects a saved mix holds of the plug-in `clsid`: its "EFXI" chunks (the chunk's id
// and length, then a header of 28 bytes that begins with its length and the plug-in's CLSID).
int EffectChunks(const std::vector<BYTE>& document, const CLSID& clsid)
{
    const BYTE id[] = {'E', 'F', 'X', 'I'};
    const BYTE length[] = {28, 0, 0, 0};
    const auto* guid = reinterpret_cast<const BYTE*>(&clsid);
    int count = 0;
    for (size_t at = 0; at + 8 + 4 + sizeof(CLSID) <= document.size(); ++at)
        count += std::equal(id, id + 4, document.begin() + at) &&
                 std::equal(length, length + 4, document.begin() + at + 8) &&
                 std::equal(guid, guid + sizeof(CLSID), document.begin() + at + 12);
    return count;
}

// The row of the list naming `name` in its one column; -1 when none does.
int RowNamed(HWND list, const std::wstring& name)
{
    for (int row = 0; row < session::RowCount(list); ++row)
        if (session::CellText(list, row, L"") == name)
            return row;
    return -1;
}

}  // namespace

// Effects > "&Add Global Effects Plug-in..." by keys lists the registered test effect; a click on
// it and Enter add it to the master chain, and the mix saved by Ctrl+S holds it once.
TEST_F(TimelineProgram, GlobalEffectChosenFromTheEffectsMenuIsSavedInTheMix)
{
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"");
        ASSERT_TRUE(run.Started());
        const HWND main = WaitForOpenMix(run);
        ASSERT_NE(main, nullptr) << "the mix did not open";
        const std::vector<BYTE> before = SaveAndRead(main, Document());
        ASSERT_FALSE(before.empty()) << "Ctrl+S wrote nothing";
        BringToFront(main);
        ASSERT_TRUE(ChooseFromMenu(run.ProcessId(), main, kEffectsMenuKey, kAddGlobalEffectKey));
        const HWND dialog = WaitForDialogTitled(run.ProcessId(), L"Add Effects Plug-in", 10000);
        ASSERT_NE(dialog, nullptr) << "the dialog did not open";
        const HWND list = GetDlgItem(dialog, kPlugInListId);
        const int row = RowNamed(list, kTestEffectName);
        SaveScreenshot(L"timeline-program-add-effect");
        ASSERT_GE(row, 0) << "the test effect is not listed";
        const RECT rowRect = session::RowRect(list, row);
        session::ClickAt({rowRect.left + 20, (rowRect.top + rowRect.bottom) / 2});
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << "the dialog stayed";
        EXPECT_EQ(EffectChunks(before, CLSID_TestEffectDmo), 0) << "the mix starts with the effect";
        const std::vector<BYTE> saved = SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) {
            return EffectChunks(bytes, CLSID_TestEffectDmo) > 0;
        });
        EXPECT_EQ(EffectChunks(saved, CLSID_TestEffectDmo), 1) << "the saved mix does not hold the effect once";
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }
}

namespace {

constexpr int kClipLaneHeight = 60;
constexpr COLORREF kPictureLeft = RGB(200, 30, 30);
constexpr COLORREF kPictureRight = RGB(30, 30, 200);
constexpr int kPictureWidth = 80;

// A "video file" of the library's double made a catalog item by the engine in this process, with
// the double as its outer object (the catalog takes the item's picture from it); -1 when it failed.
LONG ImportVideoFile(const std::wstring& path)
{
    const ComPtr<IUnknown> library = CreateVideoLibraryDouble();
    ComPtr<IBrennock> engine = CreateEngineInProcess(library.get());
    if (!engine)
        return -1;
    const LONG id = AddCatalogItemWithPicture(engine.get(), path);
    engine->Shutdown();
    return id;
}

}  // namespace

// With the library's double on the program's search path and its montage's one clip placed 3 s
// into the mix, the clip lane at the foot of the timeline shows the item's picture from the clip's
// x on the clock axis at 25,000 microseconds per pixel: its left half, then its right half 40
// pixels on, and nothing of it left of the clip.
TEST_F(TimelineProgram, ClipLaneShowsTheDoublesPictureAtTheClipsX)
{
    constexpr LONGLONG kStart = 3000000;
    const std::wstring video = m_folder.File(L"lane.cfvid");
    ASSERT_TRUE(WriteBytes(video, PackedDib(kPictureWidth, 60, 24, kPictureLeft, kPictureRight)));
    VideoDoubleSetup setup;
    // Made an item here, the file leaves the catalog again after the program's run.
    const struct Forget {
        std::wstring path;
        ~Forget() { ForgetCatalogFiles({path}); }
    } forget{video};
    const LONG item = ImportVideoFile(video);
    ASSERT_GE(item, 0) << "the catalog took no picture from the double";
    setup.SetTimeline({{item, kStart, kStart + 4000000}});
    {
        const SearchPathInFront path(VideoDoubleFolder());
        TimelineRun run;
        ASSERT_NO_FATAL_FAILURE(StartOnTheClockAxis(run));
        const HWND main = run.main;
        const HWND view = run.view;
        RECT client{};
        GetClientRect(view, &client);
        const POINT corner =
            ViewPoint(view, static_cast<int>(kStart / kMicrosecondsPerPixel), client.bottom - kClipLaneHeight + 1);
        const bool drawn = WaitUntil([&] {
            const looktest::PixelDump now =
                looktest::ScreenPixels({corner.x - 2, corner.y, corner.x + kPictureWidth + 2, corner.y + 1});
            return now.At(2, 0) == kPictureLeft;
        });
        SaveScreenshot(L"timeline-program-clip-lane");
        EXPECT_TRUE(drawn) << "no picture at the clip's corner";
        const looktest::PixelDump shown =
            looktest::ScreenPixels({corner.x - 2, corner.y, corner.x + kPictureWidth + 2, corner.y + 1});
        EXPECT_EQ(shown.At(2 + kPictureWidth / 2 - 1, 0), kPictureLeft);
        EXPECT_EQ(shown.At(2 + kPictureWidth / 2, 0), kPictureRight);
        EXPECT_EQ(shown.At(2 + kPictureWidth - 1, 0), kPictureRight);
        EXPECT_NE(shown.At(1, 0), kPictureLeft) << "the picture starts left of the clip";
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(run.program->WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }
}

namespace {

// The first track's segment carried by its caption by real input, grabbed a second into the mix
// (left of its markers, the one V puts at the clicked caption too), Escape pressed while the button
// is still down, carried on and let go.
void DragAndEscape(HWND view)
{
    constexpr int kGrabX = 40;
    constexpr int kCarryPixels = 80;
    const POINT from = ViewPoint(view, kGrabX, kCaptionY);
    fixtures::SendMouse(0, from.x, from.y);
    Sleep(100);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
    Sleep(150);
    for (int step = 1; step <= 10; ++step) {
        fixtures::SendMouse(0, from.x + kCarryPixels * step / 10, from.y);
        Sleep(60);
    }
    fixtures::PressEscape();
    Sleep(200);
    for (int step = 1; step <= 3; ++step) {
        fixtures::SendMouse(0, from.x + kCarryPixels + 10 * step, from.y);
        Sleep(60);
    }
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, from.x + kCarryPixels + 30, from.y);
    Sleep(200);
}

class EscapeDuringADrag : public TimelineProgram, public testing::WithParamInterface<ProgramWindows> {};

}  // namespace

// With Wine's windows left to no window manager (the tests' default) and to one (as a person runs
// the program): a volume marker added with V (one undo step), then the segment dragged and Escape
// pressed during the drag. The saved mix stays as it was before the drag, and one Ctrl+Z takes
// back the marker: the cancelled drag left no undo step of its own.
TEST_P(EscapeDuringADrag, LeavesTheMixAndTheUndoStepsAsTheyWere)
{
    TimelineRun run;
    ASSERT_NO_FATAL_FAILURE(StartAnalysedOnTheClockAxis(run, Files(), GetParam()));
    const HWND main = run.main;
    const HWND view = run.view;
    const std::vector<BYTE> opened = SaveAndRead(main, Document());
    ASSERT_FALSE(opened.empty()) << "Ctrl+S wrote nothing";
    session::ClickAt(ViewPoint(view, kCaptionX, kCaptionY));
    PressKey('V');
    const std::vector<BYTE> marked =
        SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return !bytes.empty() && bytes != opened; });
    ASSERT_NE(marked, opened) << "V changed nothing";

    DragAndEscape(view);
    SaveScreenshot(GetParam() == ProgramWindows::Managed ? L"timeline-escape-managed" : L"timeline-escape-unmanaged");
    EXPECT_TRUE(SaveUntil(
                    main, Document(), [&](const std::vector<BYTE>& bytes) { return bytes != marked; }, 3000) == marked)
        << "the drag cancelled by Escape changed the mix";
    PressCtrlKey(main, 'Z');
    EXPECT_TRUE(SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return bytes == opened; }) == opened)
        << "one Ctrl+Z after the cancelled drag did not take back the marker";
    run.program->Kill();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, EscapeDuringADrag,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());
