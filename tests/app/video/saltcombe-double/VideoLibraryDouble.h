// The video montage library double ("Saltcombe.DLL", built for the video tests only, in a folder of
// its own): one object answering the library's interfaces, a small montage of clips made from
// catalog item ids, a log with one line per call naming the operation that ran (so that a call the
// engine or the program makes in the wrong slot shows), and, for the video windows:
// - it paints kVideoDoubleColour into the window and rectangle it was last given;
// - it lists the monitors the test chooses (CARROWFOLD_VIDEO_DOUBLE_MONITORS), one by default;
// - its clip catalog (ICatDisplayItemMgr on the library's object) holds the video items the test
//   lists (CARROWFOLD_VIDEO_DOUBLE_CLIPS), each with blob 0 read from a file the test made;
// - its update queue (IUiUpdateQueue on the library's object) gets code 40 after every montage
//   change;
// - its montage lies on the mix's timeline as the test places it (CARROWFOLD_VIDEO_DOUBLE_TIMELINE,
//   read at each question), else each clip for two seconds, one after the other from 0;
// - as the engine's media library it reads "video files" (kVideoDoubleMediaExtension) whose
//   bytes are a packed picture: every frame is that picture, so the catalog takes it as the
//   item's thumbnail;
// - the log also goes to the file named by CARROWFOLD_VIDEO_DOUBLE_LOG, for tests of the real
//   program, and its last line at unload tells how many of its objects are still referenced.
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
inline constexpr COLORREF kVideoDoubleColour = RGB(0x20, 0xC0, 0x40);

// "number,left,top,right,bottom" per monitor, separated by ';'.
inline constexpr wchar_t kVideoDoubleMonitorsVariable[] = L"CARROWFOLD_VIDEO_DOUBLE_MONITORS";
// A text file (UTF-8) of clips, one a line: "id|title|blob file". An empty blob file gives an item
// without blob 0; "huge" one whose blob 0 claims 4 GiB less 16 bytes and reads nothing.
inline constexpr wchar_t kVideoDoubleClipsVariable[] = L"CARROWFOLD_VIDEO_DOUBLE_CLIPS";
inline constexpr wchar_t kVideoDoubleLogVariable[] = L"CARROWFOLD_VIDEO_DOUBLE_LOG";
// "catalog item id,start,end" per timeline clip (mix microseconds), separated by ';'.
inline constexpr wchar_t kVideoDoubleTimelineVariable[] = L"CARROWFOLD_VIDEO_DOUBLE_TIMELINE";
// The files the double reads as video (ten seconds each), without the dot.
inline constexpr wchar_t kVideoDoubleMediaExtension[] = L"cfvid";
inline constexpr LONGLONG kVideoDoubleMediaSamples = 441000;
inline constexpr int kVideoDoubleMediaRate = 44100;
// The log's line when the library's object goes: "Library released, <n> objects alive".
inline constexpr char kVideoDoubleReleasedLine[] = "Library released, 0 objects alive";
