// The engine and the mix the timeline view's engine tests and gallery use, kept apart from the
// view's headers (the engine has a musical-time class of the same name as the program's).
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"

#include <string>

// Click tracks at 120, 126 and 100 BPM (tl120.wav ... in `folder`, `seconds` long) with a pause of
// `pause` microseconds after the first (none when 0: the second mixes into the first), laid out by hand as a user's
// document (intro and outro markers, standard mixing), written to `path`. False when a file was not written.
bool WriteClickMix(const std::wstring& folder, const std::wstring& path, double seconds, LONGLONG pause);
// `tracks` tracks over `files` click files (tempos 100 to 128 BPM, `seconds` long) repeated in turn,
// laid out by hand like the above: the benchmark's long mix.
bool WriteRepeatedClickMix(const std::wstring& folder, const std::wstring& path, int files, int tracks, double seconds);
// A 5 s first track of a steady 1 kHz tone (short.wav), then a 30 s track at the same 120 BPM
// (long.wav) whose first second carries a 440 Hz tone over its clicks and a quiet 150 Hz hum
// throughout, met by its 4 s intro at the first track's outro; written to `path`. False when a
// file was not written.
bool WriteShortFirstTrackMix(const std::wstring& folder, const std::wstring& path);
// Two beat-mixed tracks at 120 BPM: a 40 s steady 1 kHz tone (tone.wav; intro 0 to 4 s, outro
// 28 to 36 s) and a 30 s 440 Hz tone (next.wav; intro 0 to 8 s, outro 22 to 26 s), the second's
// intro linked to the first's outro; written to `path`. False when a file was not written.
bool WriteOutroPairMix(const std::wstring& folder, const std::wstring& path);
