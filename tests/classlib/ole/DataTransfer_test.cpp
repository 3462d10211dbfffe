/*
 * Checks that byte blocks cached on a COleDataSource reach the clipboard, and that a
 * COleDataObject attached to the clipboard reads them back, both as a global memory block and as a
 * file. It also checks that the clipboard deletes the source it was handed, and that bytes cross
 * to and from an outside xclip process under the registered format name. The helpers copy byte
 * vectors into moveable global blocks and back, under CGlobalLock. Tests that need xclip are
 * skipped when it is not installed.
 */
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classlib/core/Archive.h"
#include "classlib/ole/GlobalLock.h"
#include "classlib/ole/OleDataObject.h"
#include "classlib/ole/OleDataSource.h"
#include "tests/support/OleThreadTest.h"
#include "tests/support/XClip.h"
#include "tests/support/ToolSkip.h"

namespace {

constexpr char kFormatName[] = "Carrowfold Ole Test Bytes";

CLIPFORMAT TestFormat()
{
    // Registering the same name again gives the same id, so every call here names one format, and
    // the outside tool finds it through kFormatName.
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kFormatName));
}

std::vector<BYTE> Pattern(size_t size)
{
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + 3);
    return bytes;
}

HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    CGlobalLock lock(block);
    // A zero-size block skips the copy, so nothing is written through a pointer to no bytes.
    if (!bytes.empty())
        std::memcpy(lock.Data(), bytes.data(), bytes.size());
    return block;
}

std::vector<BYTE> BytesOf(HGLOBAL block)
{
    CGlobalLock lock(block);
    const BYTE* data = static_cast<const BYTE*>(lock.Data());
    // A null pointer from the lock gives an empty vector instead of a range built from null.
    return data ? std::vector<BYTE>(data, data + lock.Size()) : std::vector<BYTE>();
}

// Counts its deletion: the clipboard must delete a source it was handed, exactly once.
class CountedSource : public COleDataSource {
public:
    explicit CountedSource(int* deleted) : m_deleted(deleted) {}
    ~CountedSource() override { ++*m_deleted; }

private:
    int* m_deleted;
};

class DataTransferTest : public OleThreadTest {};

TEST_F(DataTransferTest, CachedBlocksComeBackFromTheClipboardAsMemoryAndAsFile)
{
    // The sizes are an empty block, one byte, and a block larger than 65536 bytes.
    for (size_t size : {size_t{0}, size_t{1}, size_t{70000}}) {
        SCOPED_TRACE(size);
        const std::vector<BYTE> bytes = Pattern(size);
        auto* source = new COleDataSource;
        // The first block is 5 bytes longer, so if it came back, the size checks below would fail.
        source->CacheGlobalData(TestFormat(), BlockOf(Pattern(size + 5)));
        source->CacheGlobalData(TestFormat(), BlockOf(bytes));  // replaces the first block
        // The clipboard takes the source from here on; the test never deletes it (the next test
        // counts that deletion).
        ASSERT_EQ(S_OK, source->SetClipboard());

        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        EXPECT_TRUE(data.IsDataAvailable(TestFormat()));
        // CF_HDROP was never cached, so the availability check and both getters must give nothing
        // for it.
        EXPECT_FALSE(data.IsDataAvailable(CF_HDROP));
        EXPECT_EQ(nullptr, data.GetGlobalData(CF_HDROP));
        EXPECT_EQ(nullptr, data.GetFileData(CF_HDROP));

        UniqueGlobal block(data.GetGlobalData(TestFormat()));
        ASSERT_TRUE(block);
        EXPECT_EQ(bytes, BytesOf(block.get()));

        std::unique_ptr<CFile> file = data.GetFileData(TestFormat());
        ASSERT_TRUE(file);
        // The file's length must equal the cached size exactly.
        ASSERT_EQ(size, file->GetLength());
        // One byte more than the data is asked for, so Read must stop at the end of the data and
        // return just `size`.
        std::vector<BYTE> read(size + 1);
        EXPECT_EQ(size, file->Read(read.data(), static_cast<UINT>(read.size())));
        read.resize(size);
        EXPECT_EQ(bytes, read);
    }
}

TEST_F(DataTransferTest, TheClipboardDeletesTheSourceItWasHandedWhenReplaced)
{
    int deleted = 0;
    auto* source = new CountedSource(&deleted);
    source->CacheGlobalData(TestFormat(), BlockOf(Pattern(4)));
    ASSERT_EQ(S_OK, source->SetClipboard());
    // Handing the source to the clipboard does not delete it.
    EXPECT_EQ(0, deleted);
    // Emptying the clipboard's contents releases the previous source, which must be deleted
    // exactly once.
    ASSERT_EQ(S_OK, OleSetClipboard(nullptr));
    EXPECT_EQ(1, deleted);
}

TEST_F(DataTransferTest, AnOutsideReaderGetsTheCachedBytes)
{
    if (!fixtures::HaveXClip())
        SKIP_FOR_MISSING_TOOL() << "xclip is not installed";
    const std::vector<BYTE> bytes = Pattern(1000);
    auto* source = new COleDataSource;
    source->CacheGlobalData(TestFormat(), BlockOf(bytes));
    ASSERT_EQ(S_OK, source->SetClipboard());
    EXPECT_EQ(bytes, fixtures::XClipRead(kFormatName));
}

TEST_F(DataTransferTest, BytesAnOutsideWriterOffersArriveUnderTheRegisteredFormat)
{
    if (!fixtures::HaveXClip())
        SKIP_FOR_MISSING_TOOL() << "xclip is not installed";
    const std::vector<BYTE> bytes = Pattern(300);
    ASSERT_TRUE(fixtures::XClipWrite(kFormatName, bytes));
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    ASSERT_TRUE(data.IsDataAvailable(TestFormat()));
    std::unique_ptr<CFile> file = data.GetFileData(TestFormat());
    ASSERT_TRUE(file);
    std::vector<BYTE> read(bytes.size());
    // Reading through a CArchive over the file shows the file holds exactly the 300 bytes:
    // ReadExactly gets them all and nothing is left available after them.
    CArchive archive(file.get(), CArchive::load);
    archive.ReadExactly(read.data(), static_cast<UINT>(read.size()));
    EXPECT_EQ(bytes, read);
    EXPECT_EQ(0u, archive.GetAvailable());
}

}  // namespace
