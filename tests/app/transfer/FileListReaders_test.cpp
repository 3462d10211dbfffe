/*
 * Tests reading a dropped or copied list of files. Each DROPFILES block is built by hand in global
 * memory, cached in a COleDataSource and read through a COleDataObject. The tests check the call's
 * result and that the list it fills keeps its earlier entry, gaining only the names of a
 * well-formed block. A source that answers CF_HDROP only as a stream shows that other media are
 * refused. A text/uri-list written to the clipboard through xclip must come back as the same two
 * files in order.
 */
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/transfer/FileListReaders.h"
#include "classlib/ole/GlobalLock.h"
#include "classlib/ole/OleDataSource.h"
#include "tests/support/OleThreadTest.h"
#include "tests/support/TextFiles.h"
#include "tests/support/UnixTools.h"
#include "tests/support/XClip.h"
#include "tests/support/ToolSkip.h"

namespace {

// Copies the list's paths into a vector so that EXPECT_EQ can compare whole lists and print them
// on failure.
std::vector<std::wstring> PathsOf(const CPathList& list)
{
    std::vector<std::wstring> paths;
    for (INT_PTR i = 0; i < list.m_paths.GetCount(); ++i)
        paths.push_back(list.m_paths.GetAt(i).GetString());
    return paths;
}

// A DROPFILES block with the names at `offset` (wide) as the given characters, taken as they are.
HGLOBAL DropBlock(DWORD offset, const std::wstring& names, SIZE_T extra = 0)
{
    // The names are always copied straight after the header, whatever `offset` says, so an offset
    // other than sizeof(DROPFILES) points at bytes other than the names; GMEM_ZEROINIT leaves
    // everything not written as zero.
    const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t) + extra;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    CGlobalLock lock(block);
    auto* header = static_cast<DROPFILES*>(lock.Data());
    // The offset is stored unchecked, so a case can point it far outside the block, as "names past
    // the block" does with 0x7FFFFFF0.
    header->pFiles = offset;
    header->fWide = TRUE;
    // The names go in character for character, embedded NULs included, since callers build the
    // std::wstring with an explicit length.
    std::memcpy(static_cast<BYTE*>(lock.Data()) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    return block;
}

// Offers CF_HDROP, but as a stream, whatever medium it is asked for.
class StreamDropData : public COleDataSource {
public:
    // Answers CF_HDROP with a stream over a fresh, well-formed block; CreateStreamOnHGlobal with
    // TRUE makes the stream free that block when it is released.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format->cfFormat != CF_HDROP)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_ISTREAM;
        medium->pUnkForRelease = nullptr;
        // Ten characters: the eight of the name, its terminator and the empty name that ends the
        // list.
        return CreateStreamOnHGlobal(DropBlock(sizeof(DROPFILES), std::wstring(L"C:\\a.mp3\0\0", 10)), TRUE,
                                     &medium->pstm);
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
};

class FileListReadersTest : public OleThreadTest {};

TEST_F(FileListReadersTest, DroppedListsAreReadWhenWellFormed)
{
    // The explicit length keeps the embedded NULs, which the pointer-only constructor would stop
    // at; 31 counts every character of the literal, its own terminator included.
    const std::wstring twoNames(L"C:\\a.mp3\0D:\\with blank\\b.wav\0\0", 31);
    struct Case {
        const char* name;
        HGLOBAL block;
        bool read;
        std::vector<std::wstring> paths;
    };
    // The two empty NULs of "no names" end the list at once, while "no empty name at the end"
    // sizes the block to end right after the last name's characters.
    const Case cases[] = {
        {"two names", DropBlock(sizeof(DROPFILES), twoNames), true, {L"C:\\a.mp3", L"D:\\with blank\\b.wav"}},
        {"no names", DropBlock(sizeof(DROPFILES), std::wstring(L"\0\0", 2)), true, {}},
        {"names past the block", DropBlock(0x7FFFFFF0, twoNames), false, {}},
        {"no empty name at the end", DropBlock(sizeof(DROPFILES), std::wstring(L"C:\\a.mp3", 8)), false, {}},
        {"block shorter than its header", GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COleDataSource source;
        source.CacheGlobalData(CF_HDROP, c.block);
        COleDataObject data;
        data.Attach(&source, FALSE);
        CPathList paths;
        // The entry already in the list shows that a read appends to it, and that a refused block
        // adds nothing and removes nothing.
        paths.m_paths.Add(L"kept");
        // !! turns the returned BOOL into a bool so it compares with the case's expectation.
        EXPECT_EQ(c.read, !!ReadDroppedFileList(data, paths));
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), c.paths.begin(), c.paths.end());
        EXPECT_EQ(expected, PathsOf(paths));
    }
}

// The only medium offered is TYMED_ISTREAM, so the reader must refuse it and leave the list empty.
TEST_F(FileListReadersTest, ADropNotInGlobalMemoryIsIgnored)
{
    StreamDropData source;
    COleDataObject data;
    data.Attach(&source, FALSE);
    CPathList paths;
    EXPECT_FALSE(ReadDroppedFileList(data, paths));
    EXPECT_EQ(0, paths.m_paths.GetCount());
}

TEST_F(FileListReadersTest, ADataObjectWithoutAFileListIsNotRead)
{
    COleDataSource source;
    // The source offers text only, so there is no CF_HDROP to read.
    source.CacheGlobalData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4));
    COleDataObject data;
    data.Attach(&source, FALSE);
    CPathList paths;
    EXPECT_FALSE(ReadDroppedFileList(data, paths));
}

TEST_F(FileListReadersTest, FilesAnOutsideProgramCopiesArriveInOrder)
{
    if (!fixtures::HaveXClip())
        SKIP_FOR_MISSING_TOOL() << "xclip is not installed";
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // One name has blanks, to check that %20 is decoded, and the other has hyphens, which stay as
    // they are.
    const std::wstring first = std::wstring(folder) + L"carrowfold list one.mp3";
    const std::wstring second = std::wstring(folder) + L"carrowfold-list-two.wav";
    fixtures::WriteFileText(first, "1");
    fixtures::WriteFileText(second, "2");
    std::string uris;
    for (const std::wstring& path : {first, second}) {
        std::string unix = fixtures::UnixPath(path);
        std::string escaped;
        // Only blanks are escaped; the rest of the Unix path goes into the URI unchanged, and each
        // line ends with CR LF as in a uri-list.
        for (char ch : unix)
            escaped += ch == ' ' ? std::string("%20") : std::string(1, ch);
        uris += "file://" + escaped + "\r\n";
    }
    // Written under the MIME type from outside the program, so the clipboard must translate it
    // into a file list the reader accepts.
    ASSERT_TRUE(fixtures::XClipWrite("text/uri-list", std::vector<BYTE>(uris.begin(), uris.end())));

    EXPECT_TRUE(IsFileListOnClipboard());
    CPathList paths;
    ASSERT_TRUE(ReadFileListFromClipboard(paths));
    const std::vector<std::wstring> read = PathsOf(paths);
    ASSERT_EQ(2u, read.size());
    // Wine names the files through the drive that holds them: the same files, whatever their
    // folders' short names.
    EXPECT_EQ(fixtures::UnixPath(first), fixtures::UnixPath(read[0]));
    EXPECT_EQ(fixtures::UnixPath(second), fixtures::UnixPath(read[1]));
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
}

}  // namespace
