#include "engine/core/mix/FileNamePlaylist.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "engine/core/mix/M3uFile.h"

namespace {

// The system's long-path limit, in characters.
constexpr size_t kLongestPath = 32767;
// How much of a line the report quotes.
constexpr int kQuotedLineChars = 120;

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// A drive path ("C:\..."), a UNC or rooted path.
bool IsFullPath(const std::wstring& path)
{
    if (!path.empty() && IsSeparator(path[0]))
        return true;
    return path.size() >= 2 && path[1] == L':' && std::iswalpha(path[0]);
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* start)
{
    const size_t length = wcslen(start);
    return text.size() >= length && CompareStringOrdinal(text.data(), static_cast<int>(length), start,
                                                         static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The local path a "file:" URL names ("file:///C:/a%20b.mp3", "file://localhost/C:/..."), with
// its escapes decoded as UTF-8; FALSE for any other text, and for a URL of another host.
bool LocalPathFromFileUrl(const std::wstring& url, std::wstring& path)
{
    if (!StartsWithNoCase(url, L"file:"))
        return false;
    std::wstring rest = url.substr(5);
    if (rest.rfind(L"//", 0) == 0) {
        const size_t slash = rest.find(L'/', 2);
        const std::wstring host = rest.substr(2, slash == std::wstring::npos ? std::wstring::npos : slash - 2);
        if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, L"localhost")))
            return false;
        rest = slash == std::wstring::npos ? std::wstring() : rest.substr(slash);
    }
    // "/C:/..." names drive C.
    if (rest.size() >= 3 && rest[0] == L'/' && rest[2] == L':')
        rest.erase(0, 1);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, rest.data(), static_cast<int>(rest.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, rest.data(), static_cast<int>(rest.size()), bytes.data(), size, nullptr,
                            nullptr);
    std::string decoded;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = bytes[i] == '%' && i + 2 < bytes.size() ? HexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(bytes[i + 2]) : -1;
        if (low >= 0) {
            decoded.push_back(static_cast<char>(high << 4 | low));
            i += 2;
        } else {
            decoded.push_back(bytes[i]);
        }
    }
    const int length =
        decoded.empty() ? 0
                        : MultiByteToWideChar(CP_UTF8, 0, decoded.data(), static_cast<int>(decoded.size()), nullptr, 0);
    path.assign(static_cast<size_t>(length), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, decoded.data(), static_cast<int>(decoded.size()), path.data(), length);
    // Only a drive path is a file of this machine.
    return path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && (path[2] == L'/' || path[2] == L'\\');
}

// Empty when the text can be a file path, else why not.
const wchar_t* NotAFilePath(const std::wstring& path)
{
    if (path.find(L"://") != std::wstring::npos)
        return L"a web address, not a file";
    for (size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i];
        if (c < 0x20 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*')
            return L"not a file path";
        // A colon only after a drive letter.
        if (c == L':' && i != 1)
            return L"not a file path";
    }
    if (path.size() > kLongestPath)
        return L"a line longer than the longest path";
    return nullptr;
}

// The line as it names a file: a name may begin or end with a space, so spaces stay; only what
// no path holds goes. False for a line of blanks, which names nothing.
bool KeepAsWritten(std::wstring& line)
{
    const size_t start = line.find_first_not_of(L" \t");
    if (start == std::wstring::npos)
        return false;
    // Tabs around a line are an editor's, never a name's; so are blanks before a drive path or a
    // URL, where they would make no path at all.
    const std::wstring rest = line.substr(start);
    const bool drive = rest.size() >= 2 && rest[1] == L':' && std::iswalpha(rest[0]);
    if (drive || StartsWithNoCase(rest, L"file:") || rest.find(L"://") != std::wstring::npos)
        line = rest;
    line.erase(line.find_last_not_of(L'\t') + 1);
    line.erase(0, line.find_first_not_of(L'\t'));
    return true;
}

bool IsValidUtf8(const std::string& line)
{
    return line.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(),
                                               static_cast<int>(line.size()), nullptr, 0) > 0;
}

bool Decode(const std::string& line, bool utf8, std::wstring& text)
{
    const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    const DWORD flags = utf8 ? MB_ERR_INVALID_CHARS : 0;
    const int size = static_cast<int>(line.size());
    const int length = MultiByteToWideChar(codePage, flags, line.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    text.assign(static_cast<size_t>(length), L'\0');
    return MultiByteToWideChar(codePage, flags, line.data(), size, text.data(), length) == length;
}

CString Quoted(const std::wstring& line)
{
    if (line.size() <= static_cast<size_t>(kQuotedLineChars))
        return CString(line.c_str());
    return CString(line.substr(0, kQuotedLineChars).c_str()) + L"...";
}

}  // namespace

HRESULT ReadFileNamePlaylist(const wchar_t* path, std::vector<CString>& paths, std::vector<LeftOutFile>* skipped)
{
    CM3uFile file;
    if (!file.Open(path)) {
        const DWORD error = GetLastError();
        return HRESULT_FROM_WIN32(error ? error : ERROR_OPEN_FAILED);
    }
    std::wstring folder(path);
    const size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? L"" : folder.substr(0, slash + 1);
    // The lines are read first: whether an unmarked list is UTF-8 is known only from all of them.
    std::vector<std::string> lines;
    std::vector<char> line(CM3uFile::kMaxLine);
    bool utf8 = true;
    while (file.ReadLine(line.data(), static_cast<unsigned>(line.size()))) {
        lines.emplace_back(line.data());
        utf8 = utf8 && IsValidUtf8(lines.back());
    }
    // A list cut short by a read error is not the list: none of it is taken.
    if (file.HasFailed())
        return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    utf8 = utf8 || file.IsUtf8();
    auto leaveOut = [&](const CString& text, const wchar_t* reason) {
        if (skipped)
            skipped->push_back({text, reason});
    };
    for (int i = 0; i < file.SkippedLongLines(); ++i)
        leaveOut(L"", L"a line longer than the longest path");
    for (const std::string& bytes : lines) {
        std::wstring entry;
        if (!Decode(bytes, utf8, entry)) {
            leaveOut(L"", L"a line that is not text in the list's encoding");
            continue;
        }
        if (!KeepAsWritten(entry))
            continue;
        std::wstring local;
        if (LocalPathFromFileUrl(entry, local))
            entry = local;
        if (const wchar_t* reason = NotAFilePath(entry)) {
            leaveOut(Quoted(entry), reason);
            continue;
        }
        for (wchar_t& c : entry)
            if (c == L'/')
                c = L'\\';
        if (!IsFullPath(entry))
            entry = folder + entry;
        paths.emplace_back(entry.c_str());
    }
    return S_OK;
}

bool HasUtf16Mark(const unsigned char* bytes, size_t count)
{
    return count >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

bool CanBeFileNameList(const unsigned char* bytes, size_t count)
{
    const auto isText = [](unsigned c) {
        return c >= 0x20 || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0x1A;
    };
    if (HasUtf16Mark(bytes, count)) {
        const bool little = bytes[0] == 0xFF;
        for (size_t i = 2; i + 1 < count; i += 2)
            if (!isText(little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1]))
                return false;
        return true;
    }
    for (size_t i = 0; i < count; ++i)
        if (!isText(bytes[i]))
            return false;
    return true;
}
