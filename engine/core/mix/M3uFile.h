// CM3uFile: reads a playlist that is not a mix document as a list of music-file paths, one per
// line, in the M3U manner. Lines beginning with "#" (the extended-M3U header and information
// lines) are comments and never reach the caller; blank lines and any run of CR and LF between
// lines are skipped. The last line counts even without a line end, and the end of the file ends
// the list.
//
// Lines are bytes: UTF-8 for certain when the file starts with the UTF-8 byte-order mark (which is
// skipped) or is named ".m3u8" (IsUtf8). Otherwise the caller decides: many players write UTF-8
// without a mark, so a list whose lines are all valid UTF-8 is read as UTF-8, any other in the
// system's ANSI code page. A file that starts with a UTF-16 byte-order mark (what Notepad saves
// as "Unicode") is read in that order and its lines handed out as UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "classlib/core/File.h"

class CM3uFile {
public:
    // A line of this many bytes or more is no path: it is skipped whole. A path up to the
    // system's long-path limit (32767 characters) fits even at three UTF-8 bytes a character.
    static constexpr unsigned kMaxLine = 3 * 32767 + 1;

    CM3uFile();
    CM3uFile(const CM3uFile&) = delete;
    CM3uFile& operator=(const CM3uFile&) = delete;

    // Opens the file for reading; FALSE when it cannot be opened.
    BOOL Open(LPCWSTR path);
    // The next line that is neither blank nor a comment, without its line end, as a
    // NUL-terminated byte string in line (size bytes, normally kMaxLine). A line that does not
    // fit (with its NUL) is skipped, and counted (SkippedLongLines). FALSE when no line is left
    // or the file cannot be read.
    BOOL ReadLine(char* line, unsigned size);
    int SkippedLongLines() const { return m_longLines; }
    bool IsUtf8() const { return m_utf8; }
    // Whether the reading ended at a read error rather than at the end of the file: the lines
    // read so far are then not the whole list.
    bool HasFailed() const { return m_failed; }

private:
    // The next byte of the file, or -1 at its end (a read error ends it too, and is noted).
    int NextByte();
    // The next character of a UTF-16 file, or -1 at its end (an odd last byte is dropped).
    int NextUnit();
    // ReadLine over a UTF-16 file: a line as UTF-8 bytes.
    BOOL ReadWideLine(char* line, unsigned size);

    CFile m_file;
    std::vector<char> m_buffer;
    size_t m_current = 0;
    size_t m_filled = 0;
    bool m_end = true;
    bool m_utf8 = false;
    enum class Wide { kNo, kLittleEndian, kBigEndian } m_wide = Wide::kNo;
    bool m_failed = false;
    int m_longLines = 0;
};
