/*
 * Implements an effect clip track object: a time range with fade lengths and a level, plus a
 * CEfxManager that the clip creates and releases itself and that holds the clip's effect chain.
 * The ITrackRange calls read and write these fields directly. Serialize stores the fields and the
 * manager's effect list in archives, while WriteChunk and ReadChunks use a TREL list holding a
 * packed TRKE record followed by the effect list's chunks. Clone and CloneRange build a new clip
 * through Create and copy the fields and the manager's effects into it.
 */
#include "engine/core/track/EfxClip.h"

#include <algorithm>
#include <new>

#include "classlib/core/Archive.h"
#include "engine/core/server/LiveAndPendingMixLock.h"
#include "engine/core/track/StoredTimes.h"
#include "engine/playback/effects/EffectsHost.h"
#include "engine/playback/effects/EfxManager.h"
#include "interfaces/IArchive.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IRiffStream.h"

namespace {

#pragma pack(push, 1)
// Packed, so the record matches the 48-byte chunk layout with no padding before the 64-bit times.
struct TRKE_RECORD {
    DWORD size;
    DWORD kind;
    LONGLONG start;
    LONGLONG end;
    LONGLONG fadeIn;
    LONGLONG fadeOut;
    float level;
    DWORD reserved;
};
#pragma pack(pop)
static_assert(sizeof(TRKE_RECORD) == 48);

// A record without its level is no effect clip; the last word is not read.
constexpr DWORD kTrkeNeeded = offsetof(TRKE_RECORD, reserved);
// GetValue and SetValue express the level in ten-thousandths: a level of 0.75 reads as 7500, and
// setting 7500 gives 0.75.
constexpr float kValueScale = 10000.0f;

}  // namespace

CEfxClip::CEfxClip(LONGLONG start, LONGLONG end, CEfxManager* manager)
    : CTrackObj(kTrackObjEffectClip), m_start(start), m_end(end), m_manager(manager)
{
    m_type = kEfxClipType;
}

CEfxClip::~CEfxClip()
{
    // Drops the count held since Create; the manager has no other owner to release it.
    m_manager->NonDelegatingRelease();
}

CEfxClip* CEfxClip::Create(LONGLONG start, LONGLONG end)
{
    // The manager is made first, so a clip never exists without one. If the clip allocation fails,
    // the manager's count is dropped.
    auto* manager = new (std::nothrow) CEfxManager(nullptr);
    if (!manager)
        return nullptr;
    auto* clip = new (std::nothrow) CEfxClip(start, end, manager);
    if (!clip)
        manager->NonDelegatingRelease();
    return clip;
}

HRESULT CEfxClip::LookupInterface(REFIID iid, void** object)
{
    // ITrackRange is answered by the clip itself and counted on the clip. Any interface other than
    // these two is refused with E_FAIL.
    if (IsEqualIID(iid, IID_ITrackRange)) {
        StandAloneAddRef();
        *object = static_cast<ITrackRange*>(this);
        return S_OK;
    }
    if (IsEqualIID(iid, IID_IEfxManager)) {
        // The user interface edits the chain through its first host: a clip that has none yet
        // (new, or read from a document) gets one here, holding the clip's effects with their
        // settings, so that its plug-ins are found and their pages open.
        CLiveAndPendingMixSingleThreadAccess lock;
        if (m_manager->GetProcessorCount() == 0)
            if (const ComPtr<IOstrel> host = CreateEffectsHost()) {
                m_manager->AddProcessor(host.get());
                m_manager->ApplyPending();
            }
        // The query goes to the manager, so the interface returned belongs to the manager and is
        // counted there.
        return m_manager->NonDelegatingQueryInterface(iid, object);
    }
    return E_FAIL;
}

HRESULT CEfxClip::GetStart(LONGLONG* time)
{
    if (!time)
        return E_POINTER;
    *time = m_start;
    return S_OK;
}

HRESULT CEfxClip::GetEnd(LONGLONG* time)
{
    if (!time)
        return E_POINTER;
    *time = m_end;
    return S_OK;
}

HRESULT CEfxClip::SetStart(LONGLONG time)
{
    m_start = time;
    return S_OK;
}

HRESULT CEfxClip::SetEnd(LONGLONG time)
{
    m_end = time;
    return S_OK;
}

HRESULT CEfxClip::GetType(DWORD* type)
{
    if (!type)
        return E_POINTER;
    *type = m_type;
    return S_OK;
}

HRESULT CEfxClip::IsModified()
{
    // There is no modification tracking; this always answers S_FALSE.
    return S_FALSE;
}

HRESULT CEfxClip::GetTime(int kind, LONGLONG* time)
{
    if (!time)
        return E_POINTER;
    // Only kinds 3 and 4 are times; any other kind fails without writing *time.
    if (kind == kEfxClipFadeInTime)
        *time = m_fadeIn;
    else if (kind == kEfxClipFadeOutTime)
        *time = m_fadeOut;
    else
        return E_FAIL;
    return S_OK;
}

HRESULT CEfxClip::SetTime(int kind, LONGLONG time)
{
    if (kind == kEfxClipFadeInTime)
        m_fadeIn = time;
    else if (kind == kEfxClipFadeOutTime)
        m_fadeOut = time;
    else
        return E_FAIL;
    return S_OK;
}

HRESULT CEfxClip::GetMusicTime(int, IMusicTime*)
{
    return E_NOTIMPL;
}

HRESULT CEfxClip::SetMusicTime(int, IMusicTime*)
{
    return E_NOTIMPL;
}

HRESULT CEfxClip::GetValue(int kind, LONG* value)
{
    if (!value)
        return E_POINTER;
    if (kind != kEfxClipLevelValue)
        return E_FAIL;
    *value = static_cast<LONG>(m_level * kValueScale);
    return S_OK;
}

HRESULT CEfxClip::SetValue(int kind, LONG value)
{
    if (kind != kEfxClipLevelValue)
        return E_FAIL;
    m_level = static_cast<float>(value) / kValueScale;
    return S_OK;
}

HRESULT CEfxClip::GetLabel(int, BSTR* text)
{
    if (text)
        *text = nullptr;
    return E_FAIL;
}

HRESULT CEfxClip::SetLabel(int, LPCWSTR)
{
    return E_FAIL;
}

HRESULT CEfxClip::GetId(LONG* id)
{
    if (!id)
        return E_POINTER;
    *id = m_id;
    return S_OK;
}

HRESULT CEfxClip::GetTag(DWORD* tag)
{
    if (!tag)
        return E_POINTER;
    *tag = m_tag;
    return S_OK;
}

HRESULT CEfxClip::SetTag(DWORD tag)
{
    m_tag = tag;
    return S_OK;
}

HRESULT CEfxClip::GetFlags(DWORD*)
{
    return E_NOTIMPL;
}

HRESULT CEfxClip::SetFlags(DWORD)
{
    return E_NOTIMPL;
}

BOOL CEfxClip::Move(LONGLONG delta)
{
    m_start = SaturatingAdd(m_start, delta);
    m_end = SaturatingAdd(m_end, delta);
    return TRUE;
}

BOOL CEfxClip::Clone(CTrackObj** clone) const
{
    if (!clone)
        return FALSE;
    // Create sets only start and end, so the remaining fields are copied afterwards. The effects
    // are copied through CopyFrom; if that fails, the half-built copy is released and nothing is
    // returned.
    CEfxClip* copy = Create(m_start, m_end);
    if (!copy)
        return FALSE;
    copy->CopyBaseFrom(*this);
    copy->m_fadeIn = m_fadeIn;
    copy->m_fadeOut = m_fadeOut;
    copy->m_level = m_level;
    copy->m_effectIndex = m_effectIndex;
    if (!copy->m_manager->CopyFrom(*m_manager)) {
        copy->ReleaseObj();
        return FALSE;
    }
    *clone = copy;
    return TRUE;
}

BOOL CEfxClip::CloneRange(LONGLONG from, LONGLONG to, CTrackObj** clone) const
{
    if (!Clone(clone))
        return FALSE;
    auto* piece = static_cast<CEfxClip*>(*clone);
    // The piece is the overlap with [from, to]. Example: a clip 100..500 cut to 300..900 gives
    // 300..500. Fades, level and effects are copied unchanged.
    piece->m_start = std::max(m_start, from);
    piece->m_end = std::min(m_end, to);
    return TRUE;
}

BOOL CEfxClip::GetRangeInterface(ITrackRange** range)
{
    if (!range)
        return FALSE;
    *range = this;
    return TRUE;
}

BOOL CEfxClip::IsEqual(const CTrackObj& other) const
{
    // The class is checked first, so the static_cast below sees only effect clips.
    if (other.GetClass() != kTrackObjEffectClip || !EqualBase(other))
        return FALSE;
    const auto& o = static_cast<const CEfxClip&>(other);
    // The level is compared exactly as a float. The effect chains are compared through the
    // managers.
    return m_start == o.m_start && m_end == o.m_end && m_fadeIn == o.m_fadeIn && m_fadeOut == o.m_fadeOut &&
           m_level == o.m_level && m_effectIndex == o.m_effectIndex && m_manager->IsEqual(*o.m_manager);
}

void CEfxClip::Serialize(CArchive& archive)
{
    CTrackObj::Serialize(archive);
    if (archive.IsStoring()) {
        // The order of the six fields here is the order the loading branch reads them. A manager
        // that cannot produce its effect list is reported by throwing bad_alloc.
        archive << m_start << m_end << m_fadeIn << m_fadeOut << m_level << m_effectIndex;
        CEfxInfoCntr list;
        if (!m_manager->GetEffectList(list))
            throw std::bad_alloc();
        list.Serialize(archive);
        return;
    }
    archive >> m_start >> m_end >> m_fadeIn >> m_fadeOut >> m_level >> m_effectIndex;
    // The four times are checked before the effect list is read.
    RequireStoredTrackTimes({m_start, m_end, m_fadeIn, m_fadeOut});
    CEfxInfoCntr list;
    list.Serialize(archive);
    if (!m_manager->SetEffectList(list))
        throw std::bad_alloc();
}

BOOL CEfxClip::WriteChunk(IRiffStream* stream) const
{
    // If the list cannot be opened nothing else is written. Once it is open, Ascend at the end
    // closes it whether or not the chunk was written.
    if (!stream || !stream->CreateList(kListId))
        return FALSE;
    IArchive* archive = nullptr;
    BOOL written = stream->CreateChunk(kChunkId, &archive) && archive;
    if (written) {
        TRKE_RECORD record{};
        // reserved stays 0 from the value-initialised record.
        record.size = sizeof(TRKE_RECORD);
        record.kind = kTrackObjEffectClip;
        record.start = m_start;
        record.end = m_end;
        record.fadeIn = m_fadeIn;
        record.fadeOut = m_fadeOut;
        record.level = m_level;
        archive->Write(&record, sizeof(record));
        // The record chunk is closed before the effect chunks are appended as its siblings inside
        // TREL.
        stream->CloseChunk();
        written = m_manager->EffectList().WriteChunks(stream);
    }
    stream->Ascend();
    return written;
}

BOOL CEfxClip::ReadChunks(IRiffStream* stream)
{
    if (!stream)
        return FALSE;
    FOURCC id = 0;
    BOOL found = FALSE;
    // Walks the children in order and stops at the first TRKE chunk read. A TRKE chunk that cannot
    // be read aborts the whole read.
    for (int n = 0; !found && stream->GetChildId(n, &id); ++n) {
        if (id != kChunkId)
            continue;
        IArchive* archive = nullptr;
        DWORD size = 0;
        if (!stream->OpenChunk(n, &archive, &size) || !archive)
            return FALSE;
        TRKE_RECORD record{};
        // At most the bytes up to and including the level are read: a 48-byte chunk gives 44. A
        // chunk shorter than 44 is refused.
        const UINT take = std::min<DWORD>(size, kTrkeNeeded);
        UINT got = 0;
        // Acceptance depends only on the chunk length and the four times; the record's size and
        // kind fields are not compared, and the level is taken as read.
        found = size >= kTrkeNeeded && archive->Read(&record, take, &got) && got == take &&
                IsStoredTrackTimeAccepted(record.start) && IsStoredTrackTimeAccepted(record.end) &&
                IsStoredTrackTimeAccepted(record.fadeIn) && IsStoredTrackTimeAccepted(record.fadeOut);
        stream->CloseChunk();
        if (!found)
            return FALSE;
        m_start = record.start;
        m_end = record.end;
        m_fadeIn = record.fadeIn;
        m_fadeOut = record.fadeOut;
        m_level = record.level;
    }
    if (!found)
        return FALSE;
    CEfxInfoCntr list;
    // The effect list reads the remaining children of the current level, where the "EFXI" chunks
    // sit beside the record.
    list.ReadChunks(stream);
    return m_manager->SetEffectList(list);
}
