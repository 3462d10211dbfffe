/*
 * Reads and writes RIFF forms through one stream, either a disk file or a CMemFile, together with
 * a flat index of RIFF_CHUNKITEM entries kept in file order. Opening for reading checks the RIFF
 * tag, and BuildIndex then walks the whole tree once. After that, FindChild, OpenChunk and Descend
 * navigate by depth within that index, and m_current names the current list. Writing appends each
 * header at the end with size 0 and adds an index entry; CloseOpenChunk and Ascend rewrite the
 * sizes later, and Close ascends every remaining level itself. Any exception clears m_open through
 * Fail, so Close treats the write as failed and deletes the written file.
 */
#include "engine/core/storage/RiffFile.h"

#include <algorithm>
#include <cstring>

#include "classlib/core/MemFile.h"
#include "engine/core/storage/PageBuffer.h"
#include "engine/core/storage/ReplacementFile.h"

namespace {

// Only these two ids are written into list headers: PatchSize picks RIFF for a depth-0 list and
// LIST for any deeper one, because a list's index entry holds its type rather than its header id.
constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
// Offsets are stored in 32 bits: nothing beyond this is indexed or written.
constexpr ULONGLONG kMaxOffset = 0xFFFFFFFFULL;
// WriteImageTo copies in pieces of this size. OpenReplacing's memory file grows in steps of the
// next constant.
constexpr SIZE_T kCopyBufferSize = 0x10000;
constexpr UINT kReplacingGrowBytes = 0x10000;

// The system's error a file exception carries, or a general one when it carries none.
DWORD SystemError(const CFileException& e)
{
    return e.m_lOsError > 0 ? static_cast<DWORD>(e.m_lOsError) : ERROR_GEN_FAILURE;
}

}  // namespace

CRiffFile::~CRiffFile()
{
    Close();
}

void CRiffFile::Fail()
{
    // Only clears the open flag. The file stays attached until Close, which sees the flag false,
    // counts any write as failed and deletes m_writtenPath.
    m_open = false;
}

BOOL CRiffFile::Open(LPCWSTR path, int readMode, FOURCC* formType)
{
    // A second open on an object that already has a file is refused. readMode 0 creates the file
    // for writing, with *formType as the form type.
    if (m_file || path == nullptr || formType == nullptr)
        return FALSE;
    if (!readMode)
        return OpenForWriting(path, *formType);
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    m_file = std::move(file);
    m_mode = modeRead;
    // OpenForReading works on m_file, so the file is attached first. On failure it is released, so
    // the object can be opened again.
    if (!OpenForReading()) {
        m_file.reset();
        return FALSE;
    }
    *formType = m_index[0].id;
    return TRUE;
}

BOOL CRiffFile::OpenReplacing(LPCWSTR path, FOURCC formType)
{
    // An empty path is refused here.
    if (m_file || path == nullptr || *path == 0)
        return FALSE;
    // Cleared so that GetDiskError reports only failures of this write.
    m_diskError = 0;
    std::wstring created;
    const HRESULT hr = CreateReplacementFile(path, &created);
    if (FAILED(hr)) {
        // An HRESULT of the Win32 facility gives back its system error code; any other facility
        // becomes ERROR_GEN_FAILURE.
        m_diskError = HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : ERROR_GEN_FAILURE;
        return FALSE;
    }
    const CString temp(created.c_str());
    // The form is built in memory and reaches the disk in one piece at Close: under Wine every
    // system call costs microseconds, and writing chunk by chunk with its size patches made a
    // 500-track mix take hundreds of them per track.
    auto disk = std::make_unique<CFile>();
    CFileException openError;
    // The temporary file is held exclusively from now until Close copies the memory image into it.
    if (!disk->Open(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &openError)) {
        m_diskError = SystemError(openError);
        // Nothing will be written to the created file, so it is removed.
        DeleteFileW(temp);
        return FALSE;
    }
    // From here m_file is the form in memory and m_diskFile is the temporary file. m_writtenPath
    // makes a failed Close delete the temporary file, and a non-empty m_replacedPath makes a
    // successful Close rename it over the target.
    m_diskFile = std::move(disk);
    m_replacedPath = path;
    m_writtenPath = temp;
    m_file = std::make_unique<CMemFile>(kReplacingGrowBytes);
    m_mode = modeWrite;
    m_open = true;
    // m_current is still -1, so CreateList writes the RIFF header at offset 0 and makes the form
    // level 0.
    return CreateList(formType);
}

BOOL CRiffFile::OpenForWriting(LPCWSTR path, FOURCC formType)
{
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive)) {
        // When a replacing target is recorded, the file at path is deleted after the failed open.
        // The recorded target is cleared either way.
        if (!m_replacedPath.IsEmpty())
            DeleteFileW(path);
        m_replacedPath.Empty();
        return FALSE;
    }
    m_file = std::move(file);
    // Recording the path makes Close delete this file when the write fails.
    m_writtenPath = path;
    m_mode = modeWrite;
    m_open = true;
    return CreateList(formType);
}

// No written path is recorded here, so Close neither copies nor deletes anything. The image can be
// taken out through WriteImageTo before Close.
BOOL CRiffFile::CreateInMemory(FOURCC* formType)
{
    if (m_file || formType == nullptr)
        return FALSE;
    m_file = std::make_unique<CMemFile>(1024);
    m_mode = modeWrite;
    m_open = true;
    return CreateList(*formType);
}

BOOL CRiffFile::OpenFromMemory(const BYTE* data, int size)
{
    // The bytes are written into a new growing memory file, which is then rewound. A size of 0
    // leaves that file empty, and OpenForReading then refuses it because it has no 12-byte header.
    if (m_file || data == nullptr || size < 0)
        return FALSE;
    auto file = std::make_unique<CMemFile>(1024);
    try {
        file->Write(data, static_cast<UINT>(size));
        file->SeekToBegin();
    } catch (const CException&) {
        // A write exception means the memory file could not take the bytes; m_file has not been
        // set yet, so the object stays closed.
        return FALSE;
    }
    m_file = std::move(file);
    m_mode = modeRead;
    if (!OpenForReading()) {
        m_file.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CRiffFile::ReadImageFrom(CArchive& archive, int size)
{
    if (m_file || size < 0)
        return FALSE;
    CPageBuffer buffer;
    // A zero size needs no buffer. A failed allocation returns null and refuses the image.
    if (size > 0 && buffer.Allocate(static_cast<SIZE_T>(size)) == nullptr)
        return FALSE;
    try {
        if (size > 0)
            archive.ReadExactly(buffer.Get(), static_cast<UINT>(size));
    } catch (const CException&) {
        return FALSE;
    }
    // For size 0 a non-null empty buffer is passed, because OpenFromMemory refuses null data.
    return OpenFromMemory(size > 0 ? buffer.Get() : reinterpret_cast<const BYTE*>(""), size);
}

BOOL CRiffFile::WriteImageTo(CArchive& archive)
{
    if (!m_open || !m_file)
        return FALSE;
    CPageBuffer buffer(kCopyBufferSize);
    if (buffer.Get() == nullptr)
        return FALSE;
    try {
        // The position is saved and restored, so an open chunk archive or the next append
        // continues where it was.
        const ULONGLONG position = m_file->GetPosition();
        m_file->SeekToBegin();
        for (;;) {
            const UINT n = m_file->Read(buffer.Get(), static_cast<UINT>(buffer.Size()));
            if (n == 0)
                break;
            archive.Write(buffer.Get(), n);
        }
        m_file->Seek(static_cast<LONGLONG>(position), CFile::begin);
        return TRUE;
    } catch (const CException&) {
        // Any exception during the copy goes through Fail, so a file being written is then treated
        // as failed at Close.
        Fail();
        return FALSE;
    }
}

BOOL CRiffFile::OpenForReading()
{
    try {
        m_file->SeekToBegin();
        BYTE header[12];
        // Only the tag of the 12-byte header is checked here. BuildIndex reads the size and form
        // type again as entry 0.
        if (m_file->Read(header, sizeof(header)) != sizeof(header) || std::memcmp(header, "RIFF", 4) != 0)
            return FALSE;
        BuildIndex();
    } catch (const CException&) {
        return FALSE;
    }
    // A form with a size under 4, or one too short for its type, produces no entry 0 at depth 0,
    // and the file is refused.
    if (m_index.empty() || m_index[0].offset != 0 || m_index[0].depth != 0) {
        m_index.clear();
        return FALSE;
    }
    m_current = 0;
    m_open = true;
    return TRUE;
}

void CRiffFile::BuildIndex()
{
    // One frame per list being walked: the next position, the end of the list's range, and the
    // depth of its children. An explicit stack keeps deeply nested (or hostile) files from
    // exhausting the thread's stack.
    struct Frame {
        ULONGLONG position;
        ULONGLONG end;
        WORD depth;
    };
    m_index.clear();
    std::vector<Frame> frames{{0, std::min(m_file->GetLength(), kMaxOffset), 0}};
    while (!frames.empty()) {
        // frame is updated before any push_back, because pushing can move the vector and
        // invalidate this reference.
        Frame& frame = frames.back();
        // Fewer than 8 bytes left cannot hold a header, so this range is done.
        if (frame.position + 8 > frame.end) {
            frames.pop_back();
            continue;
        }
        // header[2] receives the list type when the chunk is a RIFF or LIST.
        DWORD header[3] = {};
        m_file->Seek(static_cast<LONGLONG>(frame.position), CFile::begin);
        if (m_file->Read(header, 8) != 8) {
            frames.pop_back();
            continue;
        }
        const FOURCC id = header[0];
        const DWORD size = header[1];
        // An empty or one-byte chunk ends the walk of its list; the enclosing walk goes on.
        if (size < 2) {
            frames.pop_back();
            continue;
        }
        const ULONGLONG start = frame.position;
        // Example: a chunk at 12 with size 5 ends at 25, and the next header starts at 26, after
        // the pad byte.
        const ULONGLONG chunkEnd = start + 8 + size;
        const ULONGLONG next = chunkEnd + (size & 1);
        if (id == kRiff || id == kList) {
            // A list needs its 4-byte type inside both its own size and the enclosing range.
            if (size < 4 || start + 12 > frame.end || m_file->Read(&header[2], 4) != 4) {
                frames.pop_back();
                continue;
            }
            m_index.push_back({header[2], size, static_cast<DWORD>(start), frame.depth});
            // A list cut short by the end of its enclosing range (a truncated file) still gives
            // the children that are there; nothing can follow it in that range.
            const ULONGLONG childEnd = std::min(chunkEnd, frame.end);
            // The parent resumes after the pad, or at the end of its range when the list overruns
            // it.
            frame.position = chunkEnd > frame.end ? frame.end : next;
            // At depth 0xFFFF the list is recorded but its children are not walked, so the WORD
            // depth cannot wrap.
            if (frame.depth < 0xFFFF) {
                const WORD childDepth = static_cast<WORD>(frame.depth + 1);
                frames.push_back({start + 12, childEnd, childDepth});
            }
            continue;
        }
        // A chunk whose data runs past its list or the file is damaged: stop this list here.
        if (chunkEnd > frame.end) {
            frames.pop_back();
            continue;
        }
        // Entries come out in pre-order: a list, then all of its descendants, then its next
        // sibling. FindChild and Ascend depend on this order.
        m_index.push_back({id, size, static_cast<DWORD>(start), frame.depth});
        frame.position = next;
    }
}

// Scans forward from the current entry. Its descendants are the following entries deeper than it,
// up to the first entry that is not deeper. Among them, entries exactly one level deeper are its
// direct children, counted in order. Example: form(0), A(1), B(2), C(1): child 1 of the form is C
// at index 3, and B is skipped as a grandchild.
int CRiffFile::FindChild(int n) const
{
    // After a write has ascended past the form, m_current is -1 and no child is found.
    if (!m_open || n < 0 || m_current < 0 || static_cast<size_t>(m_current) >= m_index.size())
        return -1;
    const WORD depth = m_index[static_cast<size_t>(m_current)].depth;
    int count = 0;
    for (size_t i = static_cast<size_t>(m_current) + 1; i < m_index.size(); ++i) {
        if (m_index[i].depth <= depth)
            break;
        if (m_index[i].depth == depth + 1 && count++ == n)
            return static_cast<int>(i);
    }
    return -1;
}

BOOL STDMETHODCALLTYPE CRiffFile::GetChildId(int n, FOURCC* id)
{
    const int child = FindChild(n);
    if (child < 0 || id == nullptr)
        return FALSE;
    *id = m_index[static_cast<size_t>(child)].id;
    return TRUE;
}

BOOL STDMETHODCALLTYPE CRiffFile::OpenChunk(int n, IArchive** archive, DWORD* size)
{
    if (!m_open || m_mode != modeRead || archive == nullptr)
        return FALSE;
    try {
        // Any previous archive is dropped first; in read mode CloseOpenChunk only releases it.
        CloseOpenChunk();
        const int child = FindChild(n);
        if (child < 0)
            return FALSE;
        const RIFF_CHUNKITEM& item = m_index[static_cast<size_t>(child)];
        // Positions the file just past the 8-byte header. The IArchive handed out is owned by
        // m_archive and reads the shared m_file. It is released at the next OpenChunk, CloseChunk,
        // Ascend or Close.
        m_file->Seek(static_cast<LONGLONG>(item.offset) + 8, CFile::begin);
        m_archive = std::make_unique<CRiffArchive>(m_file.get(), false);
        *archive = m_archive.get();
        if (size)
            *size = item.size;
        return TRUE;
    } catch (const CException&) {
        Fail();
        return FALSE;
    }
}

BOOL STDMETHODCALLTYPE CRiffFile::Descend(int n)
{
    const int child = FindChild(n);
    if (child < 0)
        return FALSE;
    // Only moves m_current; no file position changes.
    m_current = child;
    return TRUE;
}

void CRiffFile::WriteHeader(DWORD offset, FOURCC id, DWORD size)
{
    // Leaves the position just past the 8-byte header, where CreateList appends the list type.
    m_file->Seek(offset, CFile::begin);
    const DWORD header[2] = {id, size};
    m_file->Write(header, sizeof(header));
}

BOOL STDMETHODCALLTYPE CRiffFile::CreateChunk(FOURCC id, IArchive** archive)
{
    if (!m_open || m_mode != modeWrite || archive == nullptr)
        return FALSE;
    try {
        CloseOpenChunk();
        const ULONGLONG position = m_file->SeekToEnd();
        // A header that would start past the 32-bit offset range is thrown as a file error, so it
        // goes through Fail like any other.
        if (position > kMaxOffset - 8)
            throw CFileException(CFileException::diskFull, ERROR_FILE_TOO_LARGE);
        WriteHeader(static_cast<DWORD>(position), id, 0);
        // The chunk is one level deeper than the current list. With no current level it gets depth
        // 1.
        const WORD depth = m_current >= 0 ? static_cast<WORD>(m_index[static_cast<size_t>(m_current)].depth + 1) : 1;
        // The new entry is last in the index. CloseOpenChunk relies on this to patch it, since
        // CreateChunk and CreateList close any open chunk before appending.
        m_index.push_back({id, 0, static_cast<DWORD>(position), depth});
        m_archive = std::make_unique<CRiffArchive>(m_file.get(), true);
        *archive = m_archive.get();
        return TRUE;
    } catch (const CException&) {
        Fail();
        return FALSE;
    }
}

BOOL STDMETHODCALLTYPE CRiffFile::CreateList(FOURCC type)
{
    if (!m_open || m_mode != modeWrite)
        return FALSE;
    try {
        // A chunk still open would otherwise be patched later as if it were this list.
        CloseOpenChunk();
        const ULONGLONG position = m_file->SeekToEnd();
        if (position > kMaxOffset - 12)
            throw CFileException(CFileException::diskFull, ERROR_FILE_TOO_LARGE);
        // With no current level this list is the form: it gets RIFF and depth 0. Otherwise it gets
        // LIST, one level deeper than the current list.
        const bool form = m_current < 0;
        WriteHeader(static_cast<DWORD>(position), form ? kRiff : kList, 0);
        m_file->Write(&type, sizeof(type));
        const WORD depth = form ? 0 : static_cast<WORD>(m_index[static_cast<size_t>(m_current)].depth + 1);
        m_index.push_back({type, 0, static_cast<DWORD>(position), depth});
        // The new list becomes current. Its siblings can be created only after Ascend has closed
        // it.
        m_current = static_cast<int>(m_index.size()) - 1;
        return TRUE;
    } catch (const CException&) {
        Fail();
        return FALSE;
    }
}

void CRiffFile::PatchSize(RIFF_CHUNKITEM& item, bool list)
{
    // The size counts everything after the 8-byte header up to the end before padding. Example: a
    // chunk at 100 whose data ends at 113 gets size 5 and one pad byte, so the next header starts
    // at 114.
    const ULONGLONG end = m_file->SeekToEnd();
    if (end & 1) {
        const BYTE pad = 0;
        m_file->Write(&pad, 1);
    }
    const ULONGLONG size = end - item.offset - 8;
    if (size > 0xFFFFFFFFULL)
        throw CFileException(CFileException::diskFull, ERROR_FILE_TOO_LARGE);
    FOURCC id = item.id;
    // The id is chosen from the depth because a list's entry holds its type, not RIFF or LIST.
    if (list)
        id = item.depth == 0 ? kRiff : kList;
    WriteHeader(item.offset, id, static_cast<DWORD>(size));
    item.size = static_cast<DWORD>(size);
    // Returns to the end, after the pad, for the next append.
    m_file->SeekToEnd();
}

void CRiffFile::CloseOpenChunk()
{
    if (!m_archive)
        return;
    // The archive is moved out, so it is released even when patching throws.
    std::unique_ptr<CRiffArchive> archive = std::move(m_archive);
    if (m_mode == modeRead)
        return;
    // Failure is read before Close. A failed archive write is thrown as a file error, and callers
    // turn that into Fail.
    const bool failed = archive->Failed();
    archive->Close();
    if (failed)
        throw CFileException(CFileException::genericException);
    PatchSize(m_index.back(), false);
}

BOOL STDMETHODCALLTYPE CRiffFile::CloseChunk()
{
    if (!m_open) {
        m_archive.reset();
        return FALSE;
    }
    try {
        CloseOpenChunk();
        return TRUE;
    } catch (const CException&) {
        Fail();
        return FALSE;
    }
}

BOOL STDMETHODCALLTYPE CRiffFile::Ascend()
{
    if (!m_open)
        return FALSE;
    try {
        CloseOpenChunk();
        if (m_current < 0)
            return FALSE;
        RIFF_CHUNKITEM& level = m_index[static_cast<size_t>(m_current)];
        // The list's size is patched to the current end. Its children were appended after it, so
        // the size covers all of them.
        if (m_mode == modeWrite) {
            PatchSize(level, true);
            // Closing the form leaves no current level. The next Ascend then answers FALSE, which
            // ends Close's loop.
            if (m_current == 0) {
                m_current = -1;
                return TRUE;
            }
        } else if (m_current == 0) {
            return FALSE;
        }
        const WORD depth = level.depth;
        // The parent is the nearest earlier entry that is one level shallower; the pre-order index
        // keeps it before its children.
        for (int i = m_current - 1; i >= 0; --i) {
            if (m_index[static_cast<size_t>(i)].depth + 1 == depth) {
                m_current = i;
                return TRUE;
            }
        }
        return FALSE;
    } catch (const CException&) {
        Fail();
        return FALSE;
    }
}

BOOL CRiffFile::Close()
{
    // Ascend answers FALSE once the form has been patched in write mode, at the form in read mode,
    // or at once when the open flag is clear.
    while (Ascend()) {
    }
    m_archive.reset();
    const bool writing = m_mode == modeWrite && m_file != nullptr;
    const bool written = writing && !m_writtenPath.IsEmpty();
    // ok starts from the open flag, so a write that already went through Fail counts as failed.
    bool ok = m_open;
    if (m_file) {
        try {
            // Only an intact replacing write copies its memory image to the temporary file.
            // m_diskFile is set only by OpenReplacing, whose m_file is a CMemFile.
            if (written && ok && m_diskFile) {
                const auto* memory = static_cast<const CMemFile*>(m_file.get());
                m_diskFile->Write(memory->GetData(), static_cast<UINT>(memory->GetLength()));
                m_diskFile->Flush();
            }
            m_file->Close();
        } catch (const CFileException& e) {
            ok = false;
            m_diskError = SystemError(e);
        } catch (const CException&) {
            ok = false;
        }
        m_file.reset();
    }
    if (m_diskFile) {
        try {
            m_diskFile->Close();
        } catch (const CFileException& e) {
            ok = false;
            // The first error recorded is kept.
            m_diskError = m_diskError ? m_diskError : SystemError(e);
        } catch (const CException&) {
            ok = false;
        }
        m_diskFile.reset();
    }
    m_open = false;
    m_index.clear();
    m_current = -1;
    // A replacing write renames the temporary file over its target. On any failure the written
    // file is deleted, and a replaced target is left as it was.
    if (written) {
        if (ok && !m_replacedPath.IsEmpty()) {
            ok = MoveFileExW(m_writtenPath, m_replacedPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            if (!ok)
                m_diskError = GetLastError();
        }
        if (!ok)
            DeleteFileW(m_writtenPath);
    }
    // Reading always answers TRUE. Writing answers TRUE only when every step succeeded.
    const BOOL result = !writing || ok ? TRUE : FALSE;
    m_writtenPath.Empty();
    m_replacedPath.Empty();
    return result;
}
