/*
 * Reads a preview of the mix from the sound sink and the timeline from the screen.
 * PreviewFromTheBeginning trims the sink to the preview's first sound, and ReadClicks splits that
 * sound into clicks at silence gaps. MiddleOfColour finds a marker drawn in one pixel column.
 * OpenWideAtTheStart moves, zooms, scrolls and saves the program before any drag.
 */
#include "tests/app/timeline/view/HeardPreview.h"

#include "tests/app/look/Pixels.h"
#include "tests/engine/playback/output/OutputTestSupport.h"
#include "tests/support/SoundSink.h"

#include <algorithm>
#include <cmath>

LONGLONG FramesOf(LONGLONG microseconds)
{
    return microseconds * kSinkRate / 1000000;
}

float Level(const std::vector<float>& sink, LONGLONG frame)
{
    // The sink interleaves two channels, so frame n is samples 2n and 2n+1; nothing is
    // bounds-checked, so callers keep frame below size/2.
    return std::max(std::abs(sink[frame * 2]), std::abs(sink[frame * 2 + 1]));
}

std::optional<std::vector<float>> PreviewFromTheBeginning(HWND main, LONGLONG microseconds)
{
    // The sink also holds what earlier runs played, so the byte count before the click marks where
    // this preview's sound can begin.
    const LONGLONG before = fixtures::SinkBytes();
    if (!ClickPlayControl(main, kPlayFromStart))
        return std::nullopt;
    // What the device wrote before the preview began comes on top: a few seconds of it.
    const bool played =
        outputtest::WaitForSinkBytes(before + FramesOf(microseconds + 4000000) * kSinkFrameBytes, kProgramMs * 2);
    // Stop is clicked whether or not the wait succeeded, so a failed preview does not keep
    // playing.
    ClickPlayControl(main, kPlayStop);
    if (!played)
        return std::nullopt;
    const std::vector<float> sink = outputtest::ReadSink(true);
    // Silence in the sink is exact: DirectSound's own, and the mix of a click file between its clicks.
    size_t first = std::min(sink.size(), static_cast<size_t>(before / sizeof(float)) / 2 * 2);
    // The start index was rounded down to an even sample, so skipping whole zero frames leaves the
    // result starting on a frame boundary at the first sound.
    while (first + 1 < sink.size() && sink[first] == 0.0f && sink[first + 1] == 0.0f)
        first += 2;
    if (static_cast<LONGLONG>((sink.size() - first) / 2) < FramesOf(microseconds))
        return std::nullopt;
    return std::vector<float>(sink.begin() + static_cast<std::ptrdiff_t>(first), sink.end());
}

std::vector<Click> ReadClicks(const std::vector<float>& sound, LONGLONG microseconds)
{
    std::vector<Click> clicks;
    const LONGLONG frames = std::min(static_cast<LONGLONG>(sound.size() / 2), FramesOf(microseconds));
    // Starting the silence count at a full gap lets the very first loud frame open a click, so
    // clicks.back() never runs on an empty vector.
    LONGLONG silent = FramesOf(kClickGap);
    for (LONGLONG frame = 0; frame < frames; ++frame) {
        const float level = Level(sound, frame);
        if (level < kSilence) {
            ++silent;
            continue;
        }
        // A loud frame opens a new click only after at least kClickGap of silence; shorter dips
        // stay part of the current click and only raise its peak.
        if (silent >= FramesOf(kClickGap))
            clicks.push_back({frame * 1000000 / kSinkRate, 0.0f});
        silent = 0;
        clicks.back().peak = std::max(clicks.back().peak, level);
    }
    return clicks;
}

int MiddleOfColour(HWND view, int x, int top, int bottom, COLORREF colour)
{
    POINT origin{x, top};
    ClientToScreen(view, &origin);
    const looktest::PixelDump pixels =
        looktest::ScreenPixels({origin.x, origin.y, origin.x + 1, origin.y + bottom - top});
    int first = -1;
    int last = -1;
    for (int y = 0; y < pixels.height; ++y)
        if (pixels.At(0, y) == colour) {
            first = first < 0 ? y : first;
            last = y;
        }
    // This is the midpoint of the first and last matching rows, with any gaps between them
    // ignored; for example, rows 10 and 14 give top + 12.
    return first < 0 ? -1 : top + (first + last) / 2;
}

HWND OpenWideAtTheStart(ProgramRun& run, const std::wstring& document, std::vector<BYTE>& opened)
{
    const HWND main = OpenOnTheClockAxis(run);
    if (!main)
        return nullptr;
    RECT frame{};
    GetWindowRect(main, &frame);
    // Moving the frame 80 pixels right leaves screen room for a release left of the view.
    SetWindowPos(main, nullptr, frame.left + 80, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int zoom = 0; zoom < kZoomOuts; ++zoom)
        PressCtrlKey(main, VK_PRIOR);
    ClickScrollBarPageLeft(FindTimelineView(main), kPageLeftClicks);
    // The bytes of this save are kept so that later saves can be told apart by their content.
    opened = SaveAndRead(main, document);
    return opened.empty() ? nullptr : main;
}
