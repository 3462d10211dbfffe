// The video montage library double ("Saltcombe.DLL", built for the video tests only, in a folder of
// its own): one object answering the library's three interfaces, a small montage of clips made
// from catalog item ids, one monitor, and a log with one line per call naming the operation that
// ran, so that a call the engine or the program makes in the wrong slot shows.
#pragma once

#include <windows.h>

// The calls in order, one per line, as "<operation> <arguments>"; cleared by VideoDoubleClearLog.
using VideoDoubleGetLogFn = void(__cdecl*)(char* buffer, int size);
using VideoDoubleClearLogFn = void(__cdecl*)();

// What the double answers, for the tests to compare.
inline constexpr wchar_t kVideoDoubleMonitorName[] = L"Video Double Monitor";
inline constexpr RECT kVideoDoubleMonitorRect = {0, 0, 640, 480};
inline constexpr int kVideoDoubleMonitorNumber = 7;
inline constexpr DWORD kVideoDoubleFirstClipId = 500;
inline constexpr LONGLONG kVideoDoubleClipLength = 2000000;  // each clip lasts two seconds of the mix
