// The document of the marker panes' tests and gallery, kept apart from the timeline's headers (the
// engine has a musical-time class of the same name as the program's): "click120.wav" (60 s, beat
// mixing) with intro points at 0 and 40 s (20 measures apart) and outro points at 44 and 52 s, and
// "click126.wav" (30 s) with intro points at 0 and 4 s and outro points at 22 and 26 s, both
// written into `folder`, laid out by hand as a user's document. False when a file was not written.
#pragma once

#include <windows.h>

#include <string>

bool WriteMarkerDocument(const std::wstring& folder, const std::wstring& path);
