/*
 * Implements the identity-keyed store over a record file. The constructor opens the file and
 * replays every item through BuildIndex, which maps each identity to its latest item and notes the
 * object's leading word. A store appends the new item first and frees the older one only after
 * EndAppendItem succeeded. A load finds the item through the sorted index and checks the identity
 * stored in the item again before reading. With keepDamaged, the identities are written to
 * "<path>.ids", so that an open that lost records can compare them with what it read and name the
 * missing ones.
 */
#include "engine/core/storage/MusicFileIdObjStore.h"

#include "engine/core/server/EngineFolders.h"
#include "engine/core/storage/RiffFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The first word of "<path>.ids".
constexpr DWORD kKeptIdsMagic = 0x4449464D;  // "MFID"
// Each identity takes kSize / 4 words in the ".ids" word list: a 16-byte identity takes 4.
constexpr DWORD kIdWords = CMusicFileId::kSize / sizeof(DWORD);

// XOR of the first `count` words; callers pass size() - 1, so the trailing check word is left out
// of its own sum.
DWORD XorOfWords(const std::vector<DWORD>& words, size_t count)
{
    DWORD check = 0;
    for (size_t i = 0; i < count; ++i)
        check ^= words[i];
    return check;
}

}  // namespace

CMusicFileIdObjStore::CMusicFileIdObjStore(LPCWSTR nameOrPath, BOOL isFullPath, bool keepDamaged)
    : m_path(isFullPath ? CString(nameOrPath) : GetEngineDataFolder() + nameOrPath), m_keepDamaged(keepDamaged)
{
    CSingleThreadLock lock(&m_lock);
    m_file = std::make_unique<CItemFile>(m_path,
                                         CItemFile::flagAllowRepair | (keepDamaged ? CItemFile::flagKeepDamaged : 0));
    BuildIndex();
    // Without keepDamaged, or when the file could not be opened, no identity list is touched:
    // m_lostIds stays empty and m_lostIdsKnown stays true.
    if (!m_keepDamaged || !m_file->IsOpen())
        return;
    // Nothing was lost, so the list is refreshed now, and a later loss is measured against what
    // this open read.
    if (m_file->GetUnreadCount() == 0) {
        WriteKeptIds();
        return;
    }
    // What was lost is what the store held when it was last left and does not hold now: a cut or
    // a damaged record hides its identity with the rest of it.
    std::vector<CMusicFileId> kept;
    // When the list cannot be read, `kept` stays empty, so no identity is named and GetLostIds
    // returns false.
    m_lostIdsKnown = ReadKeptIds(&kept);
    for (const CMusicFileId& id : kept) {
        INT_PTR position = 0;
        if (!m_index.Find(id, &position))
            m_lostIds.push_back(id);
    }
    std::sort(m_lostIds.begin(), m_lostIds.end());
}

CMusicFileIdObjStore::~CMusicFileIdObjStore()
{
    CSingleThreadLock lock(&m_lock);
    // A loss left on disk keeps the identities it was found against, so that the next open names
    // the same songs.
    if (m_keepDamaged && m_file->IsOpen() && !m_file->IsKeptAsFound())
        WriteKeptIds();
    // Reset here, while the lock is held: members are destroyed in reverse order, so m_lock would
    // otherwise be gone before m_file compacts.
    m_file.reset();
}

bool CMusicFileIdObjStore::ReadKeptIds(std::vector<CMusicFileId>* ids) const
{
    try {
        CFile kept;
        if (!kept.Open(m_path + L".ids", CFile::modeRead | CFile::shareDenyWrite))
            return false;
        const ULONGLONG length = kept.GetLength();
        DWORD head[2] = {};
        // The length must match the count exactly: 8 bytes of head, 16 per identity and a 4-byte
        // check word, so 3 identities give 60 bytes. Anything shorter than 12 bytes is refused
        // before reading.
        if (length < sizeof(head) + sizeof(DWORD) || kept.Read(head, sizeof(head)) != sizeof(head) ||
            head[0] != kKeptIdsMagic ||
            length != sizeof(head) + ULONGLONG(head[1]) * CMusicFileId::kSize + sizeof(DWORD))
            return false;
        // Magic, count, the identity words and the check word: 3 identities give 2 + 12 + 1 = 15
        // words.
        std::vector<DWORD> words(2 + size_t(head[1]) * kIdWords + 1);
        words[0] = head[0];
        words[1] = head[1];
        // Everything after the head, check word included: (15 - 2) * 4 = 52 bytes for 3
        // identities.
        const UINT rest = static_cast<UINT>((words.size() - 2) * sizeof(DWORD));
        if (kept.Read(&words[2], rest) != rest || XorOfWords(words, words.size() - 1) != words.back())
            return false;
        ids->resize(head[1]);
        for (size_t i = 0; i < ids->size(); ++i)
            (*ids)[i].SetBytes(reinterpret_cast<const BYTE*>(&words[2 + i * kIdWords]));
        return true;
    } catch (const CException&) {
        return false;
    }
}

void CMusicFileIdObjStore::WriteKeptIds()
{
    const INT_PTR count = m_index.GetCount();
    // Same layout that ReadKeptIds checks: magic, count, 4 words per identity, then the XOR of all
    // the words before it.
    std::vector<DWORD> words(2 + size_t(count) * kIdWords + 1);
    words[0] = kKeptIdsMagic;
    words[1] = static_cast<DWORD>(count);
    for (INT_PTR i = 0; i < count; ++i) {
        CMusicFileId id;
        m_index.GetAt(i, nullptr, &id);
        std::memcpy(&words[2 + size_t(i) * kIdWords], id.GetBytes(), CMusicFileId::kSize);
    }
    words.back() = XorOfWords(words, words.size() - 1);
    try {
        CFile kept;
        if (!kept.Open(m_path + L".ids", CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
            return;
        kept.Write(words.data(), static_cast<UINT>(words.size() * sizeof(DWORD)));
        kept.Close();
    } catch (const CException&) {
        // A list half written does not hold together and is not believed: a later loss is
        // counted, its songs are not named.
    }
}

bool CMusicFileIdObjStore::GetLostIds(std::vector<CMusicFileId>* ids)
{
    CSingleThreadLock lock(&m_lock);
    *ids = m_lostIds;
    return m_lostIdsKnown;
}

void CMusicFileIdObjStore::BuildIndex()
{
    // Items are visited in file order, so when an identity appears twice the later item wins: the
    // older item is freed on disk and its index entry replaced. A body shorter than an identity,
    // or one whose identity is invalid, is left unindexed.
    m_file->ForEachItem([this](int item, CArchive& body) {
        if (body.GetAvailable() < CMusicFileId::kSize)
            return;
        CMusicFileId id;
        id.Serialize(body);
        if (!id.IsValid())
            return;
        INT_PTR position = 0;
        if (m_index.Find(id, &position)) {
            DWORD older = 0;
            m_index.GetAt(position, &older, nullptr);
            m_file->FreeItem(static_cast<int>(older));
            m_index.Remove(id);
        }
        m_index.InsertSorted(static_cast<DWORD>(item), id);
        // The archive now stands after the identity, so GetAvailable is the size of the object
        // that follows it.
        KeepLeadingWord(item, body, body.GetAvailable());
    });
}

void CMusicFileIdObjStore::KeepLeadingWord(int item, CArchive& body, ULONGLONG left)
{
    if (item < 0)
        return;
    const auto slot = static_cast<size_t>(item);
    // The vectors are indexed by item number and grow to item + 1; the new slots start with no
    // word.
    if (slot >= m_leadingWords.size()) {
        m_leadingWords.resize(slot + 1, 0);
        m_hasLeadingWord.resize(slot + 1, false);
    }
    // With fewer than 2 bytes left there is no word: the slot stays 0 and is marked absent.
    m_hasLeadingWord[slot] = left >= sizeof(WORD);
    m_leadingWords[slot] = 0;
    if (m_hasLeadingWord[slot])
        body >> m_leadingWords[slot];
}

BOOL CMusicFileIdObjStore::GetLeadingWord(const CMusicFileId& id, WORD* word)
{
    if (!id.IsValid() || word == nullptr)
        return FALSE;
    CSingleThreadLock lock(&m_lock);
    INT_PTR position = 0;
    DWORD item = 0;
    // An item number beyond the vectors, or a slot without a word, gives FALSE.
    if (!m_index.Find(id, &position) || !m_index.GetAt(position, &item, nullptr) || item >= m_hasLeadingWord.size() ||
        !m_hasLeadingWord[item])
        return FALSE;
    *word = m_leadingWords[item];
    return TRUE;
}

bool CMusicFileIdObjStore::IsOpen()
{
    CSingleThreadLock lock(&m_lock);
    return m_file->IsOpen();
}

int CMusicFileIdObjStore::GetCount()
{
    CSingleThreadLock lock(&m_lock);
    return static_cast<int>(m_index.GetCount());
}

int CMusicFileIdObjStore::GetUnreadCount()
{
    CSingleThreadLock lock(&m_lock);
    return m_file->GetUnreadCount();
}

void CMusicFileIdObjStore::StoreBody(const CMusicFileId& id, const BodyWriter& write)
{
    // An invalid identity returns before anything is appended, so nothing is written.
    if (!id.IsValid())
        return;
    CSingleThreadLock lock(&m_lock);
    CArchive* archive = nullptr;
    int item = -1;
    if (!m_file->BeginAppendItem(&archive, &item))
        return;
    try {
        // The identity goes first in every body: BuildIndex and LoadBody read it back before the
        // object.
        CMusicFileId stored(id);
        stored.Serialize(*archive);
        write(*archive);
    } catch (const CException&) {
        // A writer that throws leaves the older item of the identity in place, since nothing was
        // freed yet.
        m_file->CancelAppendItem();
        return;
    }
    // EndAppendItem fails for a body above 65520 bytes; the older item is kept then too.
    if (!m_file->EndAppendItem())
        return;
    INT_PTR position = 0;
    // The older item is freed only now that the new one is complete on disk.
    if (m_index.Find(id, &position)) {
        DWORD older = 0;
        m_index.GetAt(position, &older, nullptr);
        m_file->FreeItem(static_cast<int>(older));
        m_index.Remove(id);
    }
    m_index.InsertSorted(static_cast<DWORD>(item), id);
    // The word is read back from the new item: the writer gave no copy of what it wrote.
    CArchive* written = nullptr;
    int length = 0;
    if (m_file->OpenItemForRead(item, &written, &length) && length >= CMusicFileId::kSize) {
        try {
            CMusicFileId stored;
            stored.Serialize(*written);
            // `length` includes the identity, so the object's size is length - 16.
            KeepLeadingWord(item, *written, static_cast<ULONGLONG>(length - CMusicFileId::kSize));
        } catch (const CException&) {
            m_hasLeadingWord[static_cast<size_t>(item)] = false;
        }
    }
}

void CMusicFileIdObjStore::StoreRiffImage(const CMusicFileId& id, CRiffFile* image)
{
    if (image == nullptr)
        return;
    StoreBody(id, [image](CArchive& archive) {
        // A failed image write is turned into an exception, so StoreBody cancels the append and
        // keeps the older item.
        if (!image->WriteImageTo(archive))
            throw CArchiveException(CArchiveException::genericException);
    });
}

BOOL CMusicFileIdObjStore::Contains(const CMusicFileId& id)
{
    if (!id.IsValid())
        return FALSE;
    CSingleThreadLock lock(&m_lock);
    INT_PTR position = 0;
    return m_index.Find(id, &position) ? TRUE : FALSE;
}

BOOL CMusicFileIdObjStore::LoadBody(const CMusicFileId& id, const BodyReader& read)
{
    if (!id.IsValid())
        return FALSE;
    CSingleThreadLock lock(&m_lock);
    INT_PTR position = 0;
    DWORD item = 0;
    if (!m_index.Find(id, &position) || !m_index.GetAt(position, &item, nullptr))
        return FALSE;
    CArchive* archive = nullptr;
    int length = 0;
    // A body shorter than an identity cannot hold one and reads as not found.
    if (!m_file->OpenItemForRead(static_cast<int>(item), &archive, &length) || length < CMusicFileId::kSize)
        return FALSE;
    try {
        CMusicFileId stored;
        stored.Serialize(*archive);
        // The identity stored in the item is compared again, so an index entry that points at
        // another identity's item reads nothing.
        if (!stored.IsEqual(id))
            return FALSE;
        // The reader gets the bytes left after the identity, for example 100 for a body of 116
        // bytes.
        return read(*archive, length - CMusicFileId::kSize) ? TRUE : FALSE;
    } catch (const CException&) {
        return FALSE;
    }
}

BOOL CMusicFileIdObjStore::LoadRiffImage(const CMusicFileId& id, CRiffFile* image)
{
    if (image == nullptr)
        return FALSE;
    return LoadBody(id,
                    [image](CArchive& archive, int left) { return left > 0 && image->ReadImageFrom(archive, left); });
}

BOOL CMusicFileIdObjStore::GetIdAt(int i, CMusicFileId* id)
{
    CSingleThreadLock lock(&m_lock);
    // `i` counts in identity order, not by item number.
    return m_index.GetAt(i, nullptr, id) ? TRUE : FALSE;
}

BOOL CMusicFileIdObjStore::RemoveObject(const CMusicFileId& id)
{
    CSingleThreadLock lock(&m_lock);
    INT_PTR position = 0;
    DWORD item = 0;
    if (!id.IsValid() || !m_index.Find(id, &position) || !m_index.GetAt(position, &item, nullptr))
        return FALSE;
    // The item is only marked free; its bytes are squeezed out when the record file compacts at
    // destruction.
    m_file->FreeItem(static_cast<int>(item));
    m_index.Remove(id);
    return TRUE;
}
