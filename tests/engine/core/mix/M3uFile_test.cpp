// The M3U playlist reader: line ends, comments, the byte-order mark, lines too long for a path,
// the text encoding it reports, and an HLS playlist written by ffmpeg.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "classlib/core/File.h"
#include "engine/core/mix/FileNamePlaylist.h"
#include "engine/core/mix/M3uFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/support/ToolSkip.h"

namespace {

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    CFile out;
    // modeCreate truncates, so rewriting list.m3u in a loop replaces the previous row's bytes. The
    // ASSERT only returns from this helper.
    ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

std::vector<std::string> ReadAllLines(CM3uFile& file)
{
    // The 100,000-line cap ends the loop even if ReadLine kept answering true, so a fault shows up
    // as a failed comparison, not a hang.
    std::vector<std::string> lines;
    // A buffer of kMaxLine bytes matches what the reader allows for a line plus its terminator.
    char line[CM3uFile::kMaxLine];
    while (file.ReadLine(line, sizeof(line)) && lines.size() < 100000)
        lines.emplace_back(line);
    return lines;
}

std::vector<std::string> ReadAllLines(const std::wstring& path)
{
    CM3uFile file;
    // This is an EXPECT, not an ASSERT, so a failed Open still reads on, where every ReadLine must
    // answer false.
    EXPECT_TRUE(file.Open(path.c_str()));
    return ReadAllLines(file);
}

std::string Encode(UINT codePage, const std::wstring& text)
{
    // With length -1, the first call returns the size including the terminator: "ab" gives 3.
    // pop_back below drops that terminator.
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, bytes.data(), n, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

std::wstring Decode(UINT codePage, const std::string& bytes)
{
    // Same sizing as Encode: the count includes the terminator, which pop_back removes.
    const int n = MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, text.data(), n);
    text.pop_back();
    return text;
}

TEST(M3uFile, LinesOfEveryKindOfFile)
{
    // This 312-byte comment must be skipped whole, not split into lines.
    const std::string longComment = "#EXTINF:123," + std::string(300, 'x');
    // A path past the old 260-byte limit, as long folder trees give, and a line too long for
    // any path.
    const std::string longPath = "C:\\" + std::string(1000, 'p');
    // kMaxLine bytes leave no room for a terminator in a kMaxLine buffer, so this line can never
    // be returned.
    const std::string tooLong(CM3uFile::kMaxLine, 'q');
    const std::vector<std::string> ab = {"a.mp3", "b.mp3"};
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } rows[] = {
        {"CR LF", "a.mp3\r\nb.mp3\r\n", ab},
        {"LF", "a.mp3\nb.mp3\n", ab},
        {"CR", "a.mp3\rb.mp3\r", ab},
        {"blank lines", "\r\n\r\na.mp3\r\n\n\n\r\nb.mp3\r\n\r\n", ab},
        {"extended M3U", "#EXTM3U\r\n#EXTINF:201,Artist - Title\r\na.mp3\r\n#EXTINF:-1,\r\nb.mp3\r\n", ab},
        {"byte-order mark", "\xEF\xBB\xBF#EXTM3U\r\na.mp3\r\nb.mp3\r\n", ab},
        {"long comment", "#EXTM3U\n" + longComment + "\na.mp3\nb.mp3\n", ab},
        {"line of 1003 bytes kept", "a.mp3\n" + longPath + "\nb.mp3\n", {"a.mp3", longPath, "b.mp3"}},
        {"line longer than any path skipped", "a.mp3\n" + tooLong + "\nb.mp3\n", ab},
        {"no final line end", "a.mp3\r\nb.mp3", ab},
        {"line ends longer than a path", "a.mp3" + std::string(600, '\n') + "b.mp3\n", ab},
        {"only a comment", "#EXTM3U", {}},
        {"empty file", "", {}},
        {"only line ends", "\r\n\n\r", {}},
        {"spaces kept", " a b.mp3 \n", {" a b.mp3 "}},
    };
    fixtures::TempDir dir(L"m3u");
    for (const Row& row : rows) {
        // Every row reuses one file, which WriteBytes truncates.
        const std::wstring path = dir.File(L"list.m3u");
        WriteBytes(path, row.bytes);
        EXPECT_EQ(ReadAllLines(path), row.lines) << row.name;
    }
}

TEST(M3uFile, AfterTheEndEveryReadAnswersFalse)
{
    fixtures::TempDir dir(L"m3u");
    WriteBytes(dir.File(L"a.m3u"), "a.mp3\n");
    CM3uFile file;
    ASSERT_TRUE(file.Open(dir.File(L"a.m3u").c_str()));
    char line[CM3uFile::kMaxLine];
    ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
    EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
    EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
    // A read past the end also clears the caller's buffer to an empty string.
    EXPECT_STREQ(line, "");
}

TEST(M3uFile, ALineLongerThanTheCallersBufferIsSkipped)
{
    fixtures::TempDir dir(L"m3u");
    WriteBytes(dir.File(L"a.m3u"), "abcdefghij.mp3\nk.mp3\n");
    CM3uFile file;
    ASSERT_TRUE(file.Open(dir.File(L"a.m3u").c_str()));
    // "abcdefghij.mp3" needs 15 bytes with its terminator and is dropped. "k.mp3" needs 6 and fits
    // in 8.
    char line[8];
    ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "k.mp3");
}

// Serves the bytes once through a new named pipe, then breaks it: the read after them fails
// (ERROR_BROKEN_PIPE), as a read from a failing disk or a lost network share would.
class BreakingPipe {
public:
    // The process id and counter give each pipe its own name across instances and test processes.
    // The pipe is outbound, has one instance and 64 KiB buffers. The writer thread blocks in
    // ConnectNamedPipe until Open connects. It writes every byte, then FlushFileBuffers waits
    // until the client has read them all, so the disconnect breaks the pipe only after the data is
    // gone.
    explicit BreakingPipe(std::string bytes)
        : m_name(L"\\\\.\\pipe\\carrowfold m3u " + std::to_wstring(GetCurrentProcessId()) + L" " +
                 std::to_wstring(++s_count)),
          m_server(CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16,
                                    1 << 16, 0, nullptr)),
          m_writer([this, bytes = std::move(bytes)] {
              ConnectNamedPipe(m_server, nullptr);
              DWORD written = 0;
              WriteFile(m_server, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
              FlushFileBuffers(m_server);
              DisconnectNamedPipe(m_server);
          })
    {}
    ~BreakingPipe()
    {
        // The join happens before the handle is closed, so the thread never uses a closed handle.
        m_writer.join();
        CloseHandle(m_server);
    }
    const std::wstring& Name() const { return m_name; }

private:
    static inline int s_count = 0;
    std::wstring m_name;
    // Members are initialized in declaration order, so m_name and m_server exist before the thread
    // starting in m_writer uses them; m_writer must stay declared last.
    HANDLE m_server;
    std::thread m_writer;
};

TEST(M3uFile, AReadErrorPartWayIsAFailureNotTheEndOfTheList)
{
    // 5,000 lines (over 64 KiB), after a byte-order mark; the pipe breaks after 70,000 bytes.
    std::string bytes = "\xEF\xBB\xBF";
    // Each line is 26 bytes, so the whole list is 3 + 5,000 × 26 = 130,003 bytes. The first 70,000
    // bytes give 2,692 whole lines and part of the next.
    for (int i = 0; i < 5000; ++i)
        bytes += "C:\\Music\\track " + std::to_string(10000 + i) + ".mp3\r\n";
    const std::string part = bytes.substr(0, 70000);
    {
        BreakingPipe pipe(part);
        CM3uFile file;
        ASSERT_TRUE(file.Open(pipe.Name().c_str()));
        EXPECT_LT(ReadAllLines(file).size(), 5000u);
        EXPECT_TRUE(file.HasFailed());
    }
    {
        // This second pipe gets a new name from s_count, since the first one's writer has already
        // disconnected.
        BreakingPipe pipe(part);
        std::vector<CString> paths;
        // The playlist reader must report the failure and hand back nothing, not the 2,692 lines
        // it saw.
        EXPECT_TRUE(FAILED(ReadFileNamePlaylist(pipe.Name().c_str(), paths)));
        EXPECT_TRUE(paths.empty()) << "no part of a list cut short is taken";
    }
    // The same bytes in a file are read whole.
    fixtures::TempDir dir(L"m3u");
    const std::wstring path = dir.File(L"whole.m3u");
    WriteBytes(path, bytes);
    std::vector<CString> paths;
    ASSERT_EQ(ReadFileNamePlaylist(path.c_str(), paths), S_OK);
    EXPECT_EQ(paths.size(), 5000u);
    CM3uFile whole;
    ASSERT_TRUE(whole.Open(path.c_str()));
    EXPECT_EQ(ReadAllLines(whole).size(), 5000u);
    EXPECT_FALSE(whole.HasFailed());
}

TEST(M3uFile, MissingFileDoesNotOpen)
{
    fixtures::TempDir dir(L"m3u");
    CM3uFile file;
    EXPECT_FALSE(file.Open(dir.File(L"absent.m3u").c_str()));
    char line[CM3uFile::kMaxLine];
    // ReadLine on a file that failed to open answers false, with no crash.
    EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
}

TEST(M3uFile, NonAsciiNamesInAnsiAndUtf8)
{
    const std::wstring name = L"C:\\Musik\\Caf\u00e9 M\u00fcller.mp3";
    const std::string bom = "\xEF\xBB\xBF";
    struct Row {
        const wchar_t* file;
        std::string bytes;
        bool utf8;
    } rows[] = {
        {L"ansi.m3u", Encode(CP_ACP, name) + "\r\n", false},
        {L"named.m3u8", Encode(CP_UTF8, name) + "\r\n", true},
        {L"NAMED.M3U8", Encode(CP_UTF8, name) + "\r\n", true},
        {L"marked.m3u", bom + Encode(CP_UTF8, name) + "\r\n", true},
        {L"marked.m3u8", bom + "#EXTM3U\n" + Encode(CP_UTF8, name), true},
    };
    fixtures::TempDir dir(L"m3u");
    for (const Row& row : rows) {
        WriteBytes(dir.File(row.file), row.bytes);
        CM3uFile file;
        ASSERT_TRUE(file.Open(dir.File(row.file).c_str()));
        EXPECT_EQ(file.IsUtf8(), row.utf8);
        char line[CM3uFile::kMaxLine];
        ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
        // The bytes are decoded by the encoding the reader reports, so a wrong IsUtf8 also shows
        // up as a wrong name.
        EXPECT_EQ(Decode(file.IsUtf8() ? CP_UTF8 : CP_ACP, line), name);
        EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
    }
}

// A list without a mark is UTF-8 when all of it is (many players write it so), else the system
// code page; what cannot be a file is left out and named with its reason.
TEST(FileNamePlaylist, EncodingByContentAndTheLinesLeftOut)
{
    const std::wstring accented = L"C:\\Musik\\Caf\u00e9 M\u00fcller.mp3";
    const std::wstring plain = L"C:\\Musik\\plain.mp3";
    // 3 + 300 + 9 = 312 characters, past the 260 limit, and it must still come through.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\deep.mp3";
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> paths;
        std::vector<std::wstring> reasons;
    } rows[] = {
        {"UTF-8 without a mark",
         Encode(CP_UTF8, accented) + "\r\n" + Encode(CP_UTF8, plain) + "\r\n",
         {accented, plain},
         {}},
        {"code page", Encode(CP_ACP, accented) + "\r\n" + Encode(CP_ACP, plain) + "\r\n", {accented, plain}, {}},
        {"a path past 260 characters", Encode(CP_UTF8, deep) + "\n", {deep}, {}},
        {"web addresses and garbage",
         "#EXTM3U\nhttp://radio.example/stream.mp3\n" + Encode(CP_UTF8, plain) + "\nC:\\a|b.mp3\n",
         {plain},
         {L"a web address, not a file", L"not a file path"}},
    };
    fixtures::TempDir dir(L"m3u");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring path = dir.File(L"list.m3u");
        WriteBytes(path, row.bytes);
        std::vector<CString> paths;
        std::vector<LeftOutFile> skipped;
        ASSERT_EQ(ReadFileNamePlaylist(path.c_str(), paths, &skipped), S_OK);
        std::vector<std::wstring> got;
        for (const CString& p : paths)
            got.emplace_back(p.GetString());
        EXPECT_EQ(got, row.paths);
        std::vector<std::wstring> reasons;
        for (const LeftOutFile& s : skipped)
            reasons.emplace_back(s.reason.GetString());
        EXPECT_EQ(reasons, row.reasons);
    }
}

// Music and other binary files are no lists: read as one, an MP3 gave hundreds of garbage "paths".
TEST(FileNamePlaylist, OnlyTextCanBeAList)
{
    const std::string mp3Start("\xFF\xFB\x90\x44\x00\x00", 6);
    const std::string riff = std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    const std::string text = "#EXTM3U\r\nC:\\a.mp3\r\n\tb.mp3\n";
    EXPECT_FALSE(CanBeFileNameList(reinterpret_cast<const unsigned char*>(mp3Start.data()), mp3Start.size()));
    EXPECT_FALSE(CanBeFileNameList(reinterpret_cast<const unsigned char*>(riff.data()), riff.size()));
    EXPECT_TRUE(CanBeFileNameList(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    // An empty buffer still counts as a possible list.
    EXPECT_TRUE(CanBeFileNameList(nullptr, 0));
}

TEST(M3uFile, HlsPlaylistWrittenByFfmpegYieldsItsSegmentNames)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "ffmpeg is not available";
    fixtures::TempDir dir(L"m3u");
    const std::string folder = fixtures::UnixPath(dir.Path());
    ASSERT_EQ(
        fixtures::RunUnixTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=7",
                                         "-c:a", "aac", "-f", "hls", "-hls_time", "2", "-hls_list_size", "0",
                                         "-hls_segment_filename", folder + "/part%03d.ts", folder + "/list.m3u8"}),
        0);
    std::vector<std::string> segments;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(dir.File(L"*.ts").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        // File names are encoded to UTF-8, the encoding the reader reports for .m3u8, so they
        // compare directly with the lines read.
        segments.push_back(Encode(CP_UTF8, found.cFileName));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // The %03d zero padding makes sorted order the same as segment order, which is the order the
    // list names them in.
    std::sort(segments.begin(), segments.end());
    ASSERT_GE(segments.size(), 3u);
    CM3uFile file;
    ASSERT_TRUE(file.Open(dir.File(L"list.m3u8").c_str()));
    EXPECT_TRUE(file.IsUtf8());
    EXPECT_EQ(ReadAllLines(file), segments);
}

}  // namespace
