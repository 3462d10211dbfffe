// Why a file could not be taken in, in words a person can act on: every import and playlist load
// ends by naming the files it left out, each with its reason. Asked only once a file has failed,
// so the success path pays nothing for it.
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/core/String.h"

struct LeftOutFile {
    CString path;  // the file's path, or the playlist line as written
    CString reason;
};

// The reason a music file at `path` could not be read: "file not found", "empty file", "not a
// music file the program reads: 24-bit WAV", "not an MP3 file", ... Looks at the file's first
// bytes and its format record; never fails (an unknown cause reads "the file could not be read").
CString UnreadableFileReason(const CString& path);

// Whether a folder walk names a file it found though the catalog does not read its extension:
// its name ends in a dot or a space (which hides the extension from the system), or its first
// bytes are music. Other files under such extensions (pictures, notes) pass without a word.
bool IsUnreadMusicFile(const CString& path);

// What the first bytes of a file hold, by their signature alone.
enum class MusicBytes { kNone, kWav, kRf64Wav, kMp3, kWindowsMedia };
MusicBytes SniffMusicBytes(const unsigned char* bytes, size_t count);
// The audio such bytes hold, in words ("WAV", "MP3"); nullptr for kNone.
const wchar_t* MusicBytesName(MusicBytes held);
// The file's first bytes (up to `count`); empty when it cannot be read.
std::vector<unsigned char> ReadFileStart(const CString& path, size_t count);
