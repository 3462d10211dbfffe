// The click mix in the real program, previewed and read off the screen from the test's process:
// where the timeline draws the first track's start tempo point and its fade-out start, and what a
// preview from the mix's beginning put into the sound sink.
#pragma once

#include "tests/app/timeline/program/ProgramTimeline.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The time ruler above the rows and the tempo graph below them.
inline constexpr int kRulerRoom = 20;
inline constexpr int kTempoGraphRoom = 40;
// The first track's start tempo point (at the mix's time 0, its tempo BPM x 1000 in value 2): a
// client x in its box right of its label.
inline constexpr DWORD kStartTempo = 0x100000;
inline constexpr int kTempoValue = 2;
inline constexpr int kTempoPointX = kHeaderWidth + 14;
// The first track's fade-out start: the engine's volume marker at 0 dB where its outro begins.
inline constexpr DWORD kFadeOutStart = 0x200;
// How they are drawn: the volume envelope's colour, the tempo points' fill.
inline constexpr COLORREF kVolumeColour = RGB(66, 170, 255);
inline constexpr COLORREF kTempoPointColour = RGB(206, 82, 41);
// Clicks are parted by more silence than this; quieter than this is silence (the clicks an
// envelope holds lowest are near 0.0025).
inline constexpr LONGLONG kClickGap = 50000;
inline constexpr float kSilence = 1e-5f;

LONGLONG FramesOf(LONGLONG microseconds);
// The louder channel of a stereo frame of the sink.
float Level(const std::vector<float>& sink, LONGLONG frame);

// "Preview from Beginning" clicked, heard for `microseconds`, "Stop Preview" clicked: what the sink
// received from the preview's first sound (the first track's first click, at the mix's time 0) on,
// at least `microseconds` of it; none when the preview was not heard that far.
std::optional<std::vector<float>> PreviewFromTheBeginning(HWND main, LONGLONG microseconds);

// One click as the sink holds it, from the preview's first sound.
struct Click {
    LONGLONG at = 0;  // microseconds
    float peak = 0.0f;
};
// The clicks of a preview's first `microseconds`.
std::vector<Click> ReadClicks(const std::vector<float>& sound, LONGLONG microseconds);

// The middle of the pixels of `colour` that the screen shows in the view's client column `x` from
// `top` to `bottom`; -1 when there are none.
int MiddleOfColour(HWND view, int x, int top, int bottom, COLORREF colour);

// The mix opened at 100,000 microseconds per pixel from its start, the program's frame moved from the
// screen's left edge first, so that there is room left of the view, and saved with Ctrl+S as it
// opened (the bytes written in `opened`); null when it did not open or nothing was written.
HWND OpenWideAtTheStart(ProgramRun& run, const std::wstring& document, std::vector<BYTE>& opened);
