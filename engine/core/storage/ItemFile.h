// A record file: independent, checksummed items appended at the end, read by index and freed in
// place; free and damaged space is squeezed out when the object is destroyed. The engine keeps
// its catalog, category list and per-music-file stores in such files.
//
// Item layout: header {offset of the header, 16 + body length, checksum of the body, state
// (1 live, 0 free)} as four little-endian 32-bit words, then the body (1 to 65520 bytes).
//
// Not thread-safe: the stores that own a record file serialise calls with their own lock. At most
// one item archive exists at a time; appends and reads are strictly sequential.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "classlib/core/Archive.h"
#include "classlib/core/File.h"
#include "classlib/core/String.h"
#include "engine/core/storage/PageBuffer.h"

struct ITEMFILE_INDEX {
    DWORD offset;
    DWORD length;
    DWORD checksum;
    DWORD state;
};

class CItemFile {
public:
    enum Flags {
        flagCreate = 0x1,       // create the file empty
        flagAllowRepair = 0x2,  // skip garbage between items instead of failing the open
        // Only read: a missing file is not created, nothing is appended, freed or compacted, and
        // damage found by the scan is skipped in memory but left on disk.
        flagReadOnly = 0x4,
        // Before the first write to a file whose records could not all be read, its bytes are
        // copied to "<path>.damaged" (replacing an older copy), so that nothing of it is lost
        // for good; the count of unread records and the copy's path are kept for the user. Such a
        // file is compacted only once something was appended or freed: until the user's next
        // change it stays as it was found.
        // A file cut at a record's end reads as a whole shorter file, so the count of live records
        // and the file's length are also kept beside it in "<path>.records" (at open when nothing
        // was lost, and at close): a file found shorter than it was left lost the records it held
        // beyond those read, and they are counted exactly. The file only grows while it is open
        // (frees are in place), so a program that ended without closing it leaves no false loss.
        flagKeepDamaged = 0x8,
    };

    enum State : DWORD { stateFree = 0, stateLive = 1 };

    static constexpr DWORD kHeaderSize = 16;
    static constexpr DWORD kMaxItemLength = 0x10000;
    static constexpr DWORD kMaxBodyLength = kMaxItemLength - kHeaderSize;

    CItemFile(LPCWSTR path, int flags);
    // The same over a file object of the caller's, not yet open: the seam through which a test
    // hands in a file that stops writing part way, as a crash would.
    CItemFile(std::unique_ptr<CFile> file, LPCWSTR path, int flags);
    // Closes the open archive, compacts the file when any item was freed or damage was found,
    // and closes it.
    ~CItemFile();

    CItemFile(const CItemFile&) = delete;
    CItemFile& operator=(const CItemFile&) = delete;

    bool IsOpen() const { return m_open; }
    // Set when the scan met an invalid header or a wrong checksum.
    bool IsDamaged() const { return m_damaged; }
    // How many records could not be read (at least: a damaged stretch counts once, whatever it
    // held): records whose checksum is wrong, damaged stretches, and live records the visitor of
    // ForEachItem could not read. The left-overs of a write that was stopped (the placeholder of
    // an unfinished append, the old place of an item a compaction moved) are not counted: the
    // item is whole elsewhere.
    int GetUnreadCount() const { return m_unreadCount; }
    // True while every unread record was counted one by one (a wrong checksum, a body that could
    // not be read); false once a damaged stretch or a cut end was met, which may have held any
    // number of records.
    bool IsUnreadCountExact() const { return m_unreadExact; }
    // Records were lost and nothing was appended or freed since the open: with flagKeepDamaged
    // the file stays as it was found, and what is kept beside it is kept against it.
    bool IsKeptAsFound() const { return m_unreadCount > 0 && !m_changed; }
    // The copy of the damaged file (flagKeepDamaged); empty when there is none.
    const CString& GetDamagedCopyPath() const { return m_damagedCopyPath; }
    int GetItemCount() const;
    const ITEMFILE_INDEX& GetIndexEntry(int index) const { return m_index[static_cast<size_t>(index)]; }

    // Starts an item at the end of the file: a storing archive for its body, and the index the
    // item will get.
    BOOL BeginAppendItem(CArchive** archive, int* index);
    // Completes the item begun last. A body above 65520 bytes cannot be stored: the item is
    // removed again and the result is FALSE (a header could not describe it).
    BOOL EndAppendItem();
    // Abandons the item begun last (for a writer that failed): its bytes are cut off again.
    void CancelAppendItem();
    BOOL OpenItemForRead(int index, CArchive** archive, int* bodyLength);
    // Visits every live item in file order with a loading archive over a copy of its body,
    // reading the file in large pieces: stores loaded whole at start (50,000 catalog records)
    // would otherwise pay several system calls per item. A CException from the visitor skips
    // that item only.
    void ForEachItem(const std::function<void(int index, CArchive& body)>& visit);
    // Marks the item free on disk; its bytes stay until compaction.
    void FreeItem(int index);

    // XOR of the body as little-endian 32-bit words, 1 to 3 trailing bytes in the low bytes of a
    // zeroed word; 0 for a body longer than 65536 bytes.
    static DWORD Checksum(const BYTE* body, size_t length);

private:
    void Scan(bool allowRepair);
    // Whether the zero header at p lies before the body of an item indexed whole elsewhere.
    bool IsMovedItemsOldPlace(ULONGLONG p, ULONGLONG length);
    // The bytes from p to the end of the file, too few for a whole item.
    void ScanTail(ULONGLONG p, ULONGLONG length);
    // Counts unread records and, the first time and with flagKeepDamaged, copies the file
    // beside itself; called before anything is written.
    void NoteUnread(int count = 1);
    // With flagKeepDamaged: the records the file held when it was left, beyond those read now,
    // counted as unread when the file is shorter than it was left; otherwise the count kept anew.
    void CheckKeptCount();
    // "<path>.records": {magic, live records, file length, the XOR of the three}. False when
    // there is none or it does not hold together.
    bool ReadKeptCount(DWORD* count, DWORD* length) const;
    void WriteKeptCount(DWORD count, ULONGLONG length);
    DWORD LiveCount() const;
    // The file's bytes into "<path>.damaged"; false when the copy could not be made whole.
    bool CopyDamagedFile(const CString& copyPath);
    // The next position from `from` (below limit) where a header's offset field could match.
    ULONGLONG FindCandidate(ULONGLONG from, ULONGLONG limit);
    bool IsValidHeader(const DWORD header[4], ULONGLONG position, ULONGLONG fileLength) const;
    DWORD ChecksumOfBody(ULONGLONG position, DWORD bodyLength);
    void ReadAt(ULONGLONG position, void* buffer, UINT count);
    void WriteAt(ULONGLONG position, const void* buffer, UINT count);
    void CloseArchive() noexcept;
    void Compact();
    // Moves one live item down to `to` (below its offset) in a file of `length` bytes; false when
    // it cannot be moved safely.
    bool MoveItem(const ITEMFILE_INDEX& entry, ULONGLONG to, ULONGLONG length);

    CString m_path;
    bool m_damaged = false;
    bool m_keepDamaged = false;
    int m_unreadCount = 0;
    bool m_unreadExact = true;
    // Something was appended or freed since the open.
    bool m_changed = false;
    // The compaction reached its end and kept the count of what it left.
    bool m_compacted = false;
    CString m_damagedCopyPath;
    std::unique_ptr<CFile> m_file;
    std::unique_ptr<CArchive> m_archive;
    ULONGLONG m_appendPosition = 0;
    bool m_appending = false;
    CPageBuffer m_buffer;
    bool m_open = false;
    bool m_readOnly = false;
    std::vector<ITEMFILE_INDEX> m_index;
};
