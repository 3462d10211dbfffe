/*
 * Reads a playlist as a sequence of non-blank, non-comment lines, handed out one per ReadLine
 * call. Open must come first: it resets all state, finds the encoding from the extension and the
 * first bytes, and leaves the file positioned after any byte-order mark. ReadLine then pulls bytes
 * through NextByte, which refills one shared buffer in kReadSize pieces. UTF-16 files go through
 * ReadWideLine, which pairs bytes with NextUnit and turns each line into UTF-8.
 */
#include "engine/core/mix/M3uFile.h"

#include <shlwapi.h>

#include <cstring>

namespace {

// Reading in large pieces: under Wine every system call costs microseconds, and a playlist of
// ten thousand paths would otherwise pay two of them per line.
constexpr size_t kReadSize = 0x10000;
constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

bool IsLineEnd(int c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

CM3uFile::CM3uFile() : m_buffer(kReadSize) {}

BOOL CM3uFile::Open(LPCWSTR path)
{
    // Abort drops any file left open by an earlier Open, so one object can be opened again.
    m_file.Abort();
    m_current = m_filled = 0;
    // Left true until the open succeeds, so that after a failed Open, ReadLine finds no bytes and
    // returns FALSE.
    m_end = true;
    m_utf8 = false;
    m_wide = Wide::kNo;
    m_failed = false;
    m_longLines = 0;
    if (!path || !m_file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    m_end = false;
    m_utf8 = lstrcmpiW(PathFindExtensionW(path), L".m3u8") == 0;
    unsigned char start[3] = {};
    try {
        const UINT got = m_file.Read(start, 3);
        if (got >= 2 && start[0] == 0xFF && start[1] == 0xFE)
            m_wide = Wide::kLittleEndian;
        else if (got >= 2 && start[0] == 0xFE && start[1] == 0xFF)
            m_wide = Wide::kBigEndian;
        // Past the mark, if any: the lines start after it.
        if (got == 3 && std::memcmp(start, kByteOrderMark, 3) == 0)
            m_utf8 = true;
        else
            m_file.Seek(m_wide != Wide::kNo ? 2 : 0, CFile::begin);
        // UTF-16 lines leave ReadWideLine as UTF-8, so IsUtf8 must report true for them as well.
        m_utf8 = m_utf8 || m_wide != Wide::kNo;
    } catch (const CFileException&) {
        m_file.Abort();
        m_end = true;
        return FALSE;
    }
    return TRUE;
}

int CM3uFile::NextByte()
{
    if (m_current == m_filled) {
        if (m_end)
            return -1;
        m_current = m_filled = 0;
        try {
            m_filled = m_file.Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        } catch (const CFileException&) {
            // A read error ends the lines like the end of the file would, but HasFailed lets the
            // caller tell the two apart.
            m_filled = 0;
            m_failed = true;
        }
        if (m_filled == 0) {
            m_end = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(m_buffer[m_current++]);
}

int CM3uFile::NextUnit()
{
    const int first = NextByte();
    const int second = first < 0 ? -1 : NextByte();
    if (second < 0)
        return -1;
    // For example, the little-endian bytes 0x41 0x00 give 0x0041.
    return m_wide == Wide::kLittleEndian ? first | second << 8 : first << 8 | second;
}

BOOL CM3uFile::ReadWideLine(char* line, unsigned size)
{
    const unsigned limit = size < kMaxLine ? size : kMaxLine;
    std::wstring text;
    for (;;) {
        int c = NextUnit();
        while (IsLineEnd(c))
            c = NextUnit();
        if (c < 0) {
            line[0] = '\0';
            return FALSE;
        }
        text.clear();
        bool fits = true;
        // Characters past the limit are still read and dropped, so the next call starts after this
        // line's end and not in its middle.
        for (; c >= 0 && !IsLineEnd(c); c = NextUnit()) {
            if (text.size() + 1 < limit)
                text.push_back(static_cast<wchar_t>(c));
            else
                fits = false;
        }
        // WideCharToMultiByte returns 0 when the UTF-8 form needs more than limit - 1 bytes, so
        // such a line is counted as too long.
        const int length = fits ? WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), line,
                                                      static_cast<int>(limit - 1), nullptr, nullptr)
                                : 0;
        fits = length > 0;
        line[length] = '\0';
        // A comment line is skipped whether or not it fits, and is never counted as a long line.
        if (!fits && text[0] != L'#')
            ++m_longLines;
        if (fits && text[0] != L'#')
            return TRUE;
    }
}

BOOL CM3uFile::ReadLine(char* line, unsigned size)
{
    if (!line || size == 0)
        return FALSE;
    if (m_wide != Wide::kNo)
        return ReadWideLine(line, size);
    for (;;) {
        int c = NextByte();
        while (IsLineEnd(c))
            c = NextByte();
        if (c < 0) {
            line[0] = '\0';
            return FALSE;
        }
        const unsigned limit = size < kMaxLine ? size : kMaxLine;
        unsigned length = 0;
        bool fits = true;
        for (; c >= 0 && !IsLineEnd(c); c = NextByte()) {
            // With size 10, a 9-byte line fits: bytes are stored while length + 1 < 10, and
            // line[9] takes the NUL. A tenth byte clears fits.
            if (length + 1 < limit)
                line[length++] = static_cast<char>(c);
            else
                fits = false;
        }
        line[length] = '\0';
        if (!fits && line[0] != '#')
            ++m_longLines;
        if (fits && line[0] != '#')
            return TRUE;
    }
}
