// The timeline view of the real program, driven from outside as a person drives it: what the
// whole-program tests share. The program runs over the real engine; the test's own process reads
// what it saved with the engine in process, never while the program runs.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IMixManager.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The view's header column, left of the content.
inline constexpr int kHeaderWidth = 100;
// The items of the "T&imeline" menu: "Lay Out in &Clock Time" and "Ruler in M&easures".
inline constexpr WORD kTimelineMenuKey = 'I';
inline constexpr WORD kClockAxisKey = 'C';
inline constexpr WORD kMeasureLabelsKey = 'E';
// More clicks left of the thumb than the zoomed mix has pages (about 5,000 pixels of content).
inline constexpr int kPageLeftClicks = 25;
// Four zooms in from 400,000 microseconds per pixel.
inline constexpr int kZoomIns = 4;
inline constexpr LONGLONG kMicrosecondsPerPixel = 400000 >> kZoomIns;
// The same four zooms out again: the whole click mix (about 122 s) in view.
inline constexpr LONGLONG kWholeMixMicrosecondsPerPixel = kMicrosecondsPerPixel << kZoomIns;
// The first row's body, under its caption: a track's crop handles lie there, and past the track's
// end a click there is a click on the time, not on a track object.
inline constexpr int kFirstRowBodyY = 39;

// Two zooms out from there: 100,000 microseconds per pixel, the first track's end and the next
// track's start in view.
inline constexpr int kZoomOuts = 2;
inline constexpr LONGLONG kWideMicrosecondsPerPixel = kMicrosecondsPerPixel << kZoomOuts;
// The Play Control bar, its "Preview from Beginning" and "Stop Preview".
inline constexpr UINT kPlayControlBar = 59500;
inline constexpr UINT kPlayFromStart = 224;
inline constexpr UINT kPlayStop = 211;
// Wine's mixer format, in which DirectSound (the program's default output) reaches the sink: 48 kHz
// stereo 32-bit float.
inline constexpr unsigned kSinkRate = 48000;
inline constexpr LONGLONG kSinkFrameBytes = 2 * 4;

// The lower left pane of the splitters: the one of the two first panes that lies lower.
HWND FindTimelineView(HWND frame);
// The screen point of the view's content x `x` (from the content's left edge) and client y `y`.
POINT ViewPoint(HWND view, int x, int y);
// What the screen shows of the view's client area.
looktest::PixelDump ViewPixels(HWND view);
// A left-button drag by real input in another process's window: pressed, carried over in steps
// with pauses (the program takes each move before the next is sent) once the program holds the
// capture the press gave it, and released; false when the program took no capture.
bool DragInProgram(POINT from, POINT to);
// A real click on the Play Control bar's button of `command`; false when the bar has no such button.
bool ClickPlayControl(HWND main, UINT command);
// Alt and the menu's letter, then the item's letter, as real keys; false when no menu opened or it
// stayed open.
bool ChooseFromMenu(DWORD pid, HWND main, WORD menuKey, WORD itemKey);
// Real left clicks on the view's horizontal scroll bar just right of its left arrow: each pages
// left until the thumb reaches the arrow, after which the clicks land on the thumb and move
// nothing.
void ClickScrollBarPageLeft(HWND view, int clicks);
// Ctrl+PgDn `steps` times, or Ctrl+PgUp -`steps` times when it is negative: each zoom in halves
// the microseconds a pixel stands for and keeps the view's centre.
void Zoom(HWND main, int steps);
// Zoom, then the view paged back to the mix's start (ClickScrollBarPageLeft).
void ZoomAtTheMixStart(HWND main, HWND view, int steps);
// The program's main window once the splash has gone and the document it was started on (a title
// naming "clicks") is open; null when either did not show.
HWND WaitForOpenMix(ProgramRun& run);
// The program's main window once the document it was started on (a title naming "clicks") is open,
// its timeline put on the clock axis at 25,000 microseconds per pixel from the mix's start by real
// keys and clicks; null when the window, the document or the timeline did not show.
HWND OpenOnTheClockAxis(ProgramRun& run);

// Opens a saved mix with the engine in this process (its files become catalog items) and hands
// its mix manager to `read`; false when the mix could not be opened.
bool ReadSavedMix(const std::wstring& document, const std::function<void(IMixManager&)>& read);
// The track at row `row` of an opened mix; empty when it has none there.
ComPtr<ITrackEditItem> TrackAt(IMixManager& mix, int row);
// Opens a saved mix as ReadSavedMix does and hands `read` the mix and its track at row `row`; false
// when the mix could not be opened or has no track there.
bool ReadSavedTrack(const std::wstring& document, int row,
                    const std::function<void(IMixManager&, ITrackEditItem&)>& read);
// The mix time of a track's marker `index` of the types in `typeMask`; none when the track has no
// such marker or its time cannot be read.
std::optional<LONGLONG> MarkerMixTime(ITrackEditItem& track, int index, DWORD typeMask);
// Opens the saved mix in this process, so that its files become catalog items, and waits until
// their analysis is stored: the program's run then analyses nothing (a finished analysis would
// refresh the catalog list under a drag, or lay measure markers into the tracks between two saves).
// Waits `ms` at most (a loaded machine analyses many files slowly).
bool AnalyseBeforeTheRun(const std::wstring& document, const std::vector<std::wstring>& files, DWORD ms = kProgramMs);
// Saves with Ctrl+S and gives the bytes written; empty when nothing was written.
std::vector<BYTE> SaveAndRead(HWND main, const std::wstring& document);
// Saves with Ctrl+S until the bytes written satisfy `done` (the engine carries an edit into the mix
// it saves once its rebuild has run), for up to `ms`; the last bytes written.
std::vector<BYTE> SaveUntil(HWND main, const std::wstring& document,
                            const std::function<bool(const std::vector<BYTE>&)>& done, DWORD ms = 10000);
// Alt, F, down to "&Export Playlist to Mixed File(s)..." and Enter; the path typed into the dialog's
// target box, Enter exports. True once the file is there and no dialog of the program shows any
// more (the progress has ended without a message).
bool ExportThroughTheDialog(DWORD pid, HWND main, const std::wstring& path);

// The program started on a document, with its timeline on the clock axis (OpenOnTheClockAxis).
struct TimelineRun {
    std::optional<ProgramRun> program;
    HWND main = nullptr;  // the program's main window
    HWND view = nullptr;  // the timeline view in it
};

// A saved mix of click tracks at 120, 126 and 100 BPM, 40 s each with a 2 s pause after the first,
// in a folder of the test's own, none of its files a catalog item before or after; a fresh profile
// in which the view stays where it is while playing, so that a pixel's time is the zoom's product.
class TimelineProgram : public testing::Test {
protected:
    void SetUp() override
    {
        DeleteProgramProfile();
        // The view stays where it is, so that a pixel's time is the zoom's product.
        WriteSettingsDword(L"Automatically Follow Play Position", 0);
        ASSERT_TRUE(WriteClickMix(m_folder.File(L""), Document(), 40.0, 2000000));
        ForgetCatalogFiles(Files());
    }
    void TearDown() override
    {
        ForgetCatalogFiles(Files());
        DeleteProgramProfile();
    }
    std::wstring Document() { return m_folder.File(L"clicks.cfp"); }
    // Starts the program on the document, its windows as `windows` says, and puts its timeline on
    // the clock axis; a fatal failure when it did not start or the timeline did not show.
    void StartOnTheClockAxis(TimelineRun& run, ProgramWindows windows = ProgramWindows::Unmanaged);
    // Waits until the analysis of `files` is stored (AnalyseBeforeTheRun), then starts as
    // StartOnTheClockAxis does; a fatal failure when it was not stored.
    void StartAnalysedOnTheClockAxis(TimelineRun& run, const std::vector<std::wstring>& files, ProgramWindows windows);
    // The catalog keeps each track by the path the document names (the folder's own, then the name).
    std::vector<std::wstring> Files()
    {
        const std::wstring named = m_folder.File(L"");
        return {named + L"\\tl120.wav", named + L"\\tl126.wav", named + L"\\tl100.wav"};
    }

    fixtures::TempDir m_folder{L"timeline program"};
};

// A mix of the test's own: what writes it (into the test's folder, given first), the document's
// name there (the click mix's name puts it in the click mix's place, so that the program starts on
// it) and its files' names there.
struct TestMix {
    bool (*write)(const std::wstring& folder, const std::wstring& path);
    const wchar_t* document;
    std::span<const wchar_t* const> files;
};
inline constexpr const wchar_t* kShortFirstTrackFiles[] = {L"short.wav", L"long.wav"};
// WriteShortFirstTrackMix's mix, started on.
inline constexpr TestMix kShortFirstTrackMix{WriteShortFirstTrackMix, L"clicks.cfp", kShortFirstTrackFiles};
// The same beside the click mix, to be opened in the running program.
inline constexpr TestMix kShortFirstTrackMixBeside{WriteShortFirstTrackMix, L"short mix.cfp", kShortFirstTrackFiles};
inline constexpr const wchar_t* kOutroPairFiles[] = {L"tone.wav", L"next.wav"};
// WriteOutroPairMix's mix of two beat-mixed tones, started on.
inline constexpr TestMix kOutroPairMix{WriteOutroPairMix, L"clicks.cfp", kOutroPairFiles};

// The timeline program with a mix of the test's own written before each test, its files forgotten
// by the catalog before and after; the program's windows as the parameter says.
class OwnMixTimelineProgram : public TimelineProgram, public testing::WithParamInterface<ProgramWindows> {
protected:
    explicit OwnMixTimelineProgram(const TestMix& mix) : m_mix(mix) {}
    void SetUp() override;
    void TearDown() override;
    std::wstring OwnMix() { return m_folder.File(m_mix.document); }
    // The own mix's files, as the catalog keeps them (by the path the document names).
    std::vector<std::wstring> OwnMixFiles();

private:
    const TestMix& m_mix;
};

// The fixture of the tests on one own mix: `using Fixture = OwnMixProgram<kMix>;`.
template <const TestMix& kMix>
class OwnMixProgram : public OwnMixTimelineProgram {
protected:
    OwnMixProgram() : OwnMixTimelineProgram(kMix) {}
};
