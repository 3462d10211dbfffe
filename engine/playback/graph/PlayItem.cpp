/*
 * Reads a track's decoded PCM from a reader opened through its catalog item, and answers the
 * renderer's questions about where the track lies in the mix. OpenSource and CloseSource count
 * uses of one shared reader, and ReadAt pads with silence whatever falls outside the file. A
 * track's state is built first by MakeTrackState and AddRenderState with no lock held, then
 * swapped in under the position lock by TakeTrackState. The time mapping, envelope and marker
 * queries read that state under the same lock, so a render thread sees it whole.
 */
#include "engine/playback/graph/PlayItem.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/mix/FadeMapBuilder.h"
#include "engine/core/track/EfxClip.h"
#include "engine/core/track/Marker.h"
#include "engine/core/track/TrackInfo.h"
#include "engine/core/track/TrackLayer.h"
#include "engine/playback/effects/EffectsHost.h"
#include "engine/playback/effects/EfxManager.h"

namespace {
// The markers a play item keeps: volume, treble and bass envelopes and the tempo-start marks.
constexpr DWORD kItemMarkerMask = 0x5FFF0;
constexpr DWORD kTrackPrimaryFlag = 0x10000;
// The level GetEnvelopeValue reports for anything below -9999 hundredths of a decibel.
constexpr int kSilentLevel = -10000;
}  // namespace

CPlayItem::CPlayItem(IProfileSource* catalogItem, WORD streamId, LONG trackId)
    : m_catalogItem(ComPtr<IProfileSource>::copy(catalogItem)), m_streamId(streamId), m_trackId(trackId)
{}

CPlayItem::~CPlayItem()
{
    // Shuts the reader down whatever its use count, so a still-open source ends with the item.
    if (m_reader)
        m_reader->ShutDown();
}

HRESULT STDMETHODCALLTYPE CPlayItem::GetFormat(WAVEFORMATEX* format)
{
    CSingleThreadLock lock(&m_sourceLock);
    if (!m_reader || !format)
        return E_FAIL;
    // A record the size of WAVEFORMATEX, zeroed so that bytes the reader leaves unwritten read as
    // zero.
    BYTE record[18] = {};
    if (FAILED(m_reader->GetFormatInfo(record)))
        return E_FAIL;
    std::memcpy(format, record, sizeof(record));
    return S_OK;
}

bool CPlayItem::ReadAt(LONGLONG position, BYTE* buffer, unsigned bytes)
{
    // Position lock before source lock, the order the header requires of every path that takes
    // both.
    CSingleThreadLock positionLock(&m_positionLock);
    CSingleThreadLock sourceLock(&m_sourceLock);
    if (!m_reader)
        return false;
    LONGLONG length = 0;
    if (FAILED(m_reader->GetStreamLength(&length)))
        return false;
    const LONGLONG end = position + bytes;
    // The whole buffer is silenced first when the range reaches before 0 or past the end, so only
    // the part inside the file gets overwritten. Example: position 900, 400 bytes, length 1000:
    // bytes 900..999 are loaded into the first 100 and the last 300 stay silent.
    if (position < 0 || end > length)
        std::memset(buffer, m_silence, bytes);
    if (position < 0) {
        if (end <= 0)
            return true;
        // Example: position -100, 400 bytes: end is 300, so the file's first 300 bytes land at
        // buffer+100 after 100 bytes of silence.
        return SUCCEEDED(m_reader->LoadPcm(buffer - position, 0, static_cast<unsigned long>(std::min(end, length))));
    }
    // The buffer is already silent here, but the read is reported as failed.
    if (position >= length)
        return false;
    const LONGLONG count = std::min<LONGLONG>(bytes, length - position);
    return SUCCEEDED(m_reader->LoadPcm(buffer, position, static_cast<unsigned long>(count)));
}

HRESULT STDMETHODCALLTYPE CPlayItem::Read(BYTE* buffer, unsigned bytes)
{
    const bool read = ReadAt(m_readPosition, buffer, bytes);
    // The cursor moves even when the read fails, so the byte positions stay in step with the bytes
    // the caller has consumed.
    m_readPosition += bytes;
    return read ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE CPlayItem::SetBufferedBytes(LONGLONG bytes)
{
    // Example: read position 40000, 8000 bytes still buffered, block align 4: audible sample 8000.
    // The block align stays 1 until OpenSource learns the real one.
    m_audibleSample = (m_readPosition - bytes) / m_blockAlign;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlayItem::Seek(LONGLONG samplePosition)
{
    m_audibleSample = samplePosition;
    m_readPosition = samplePosition * m_blockAlign;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlayItem::SetActive(BOOL active)
{
    // With activation disabled, SetActive changes nothing and marks no change.
    if (!m_activationEnabled)
        return S_OK;
    const LONG value = active ? 1 : 0;
    // The change mark is set only when the value really flips; TakeActivityChange clears it.
    if (InterlockedExchange(&m_active, value) != value)
        InterlockedExchange(&m_activityChanged, 1);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlayItem::IsActive()
{
    // Active means both unmuted (or solo) and set active by SetActive.
    return (IsMuted() || !m_active) ? S_FALSE : S_OK;
}

void STDMETHODCALLTYPE CPlayItem::EnableActivation(BOOL enable)
{
    m_activationEnabled = enable ? 1 : 0;
}

HRESULT STDMETHODCALLTYPE CPlayItem::OpenSource()
{
    CSingleThreadLock lock(&m_sourceLock);
    if (m_reader) {
        // Already open: each further open adds a use, and CloseSource must be called once per
        // open.
        ++m_readerUses;
        return S_OK;
    }
    if (!m_catalogItem)
        return E_FAIL;
    ComPtr<IPcmReader> reader;
    if (FAILED(m_catalogItem->OpenPcmReader(FALSE, reader.put())) || !reader)
        return E_FAIL;
    BYTE record[18] = {};
    // The new reader is shut down here because it is not yet stored in m_reader and the destructor
    // would not see it.
    if (FAILED(reader->GetFormatInfo(record))) {
        reader->ShutDown();
        return E_FAIL;
    }
    WAVEFORMATEX format{};
    std::memcpy(&format, record, sizeof(record));
    // Unsigned 8-bit PCM is silent at 128; every other sample size is silent at 0.
    m_silence = format.wBitsPerSample == 8 ? 128 : 0;
    // A zero block align keeps the previous one, so SetBufferedBytes never divides by zero.
    if (format.nBlockAlign)
        m_blockAlign = format.nBlockAlign;
    m_reader = std::move(reader);
    m_readerUses = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CPlayItem::CloseSource()
{
    CSingleThreadLock lock(&m_sourceLock);
    if (!m_reader)
        return E_FAIL;
    // Only the last close shuts the reader down; a close with no reader open fails.
    if (--m_readerUses <= 0) {
        m_reader->ShutDown();
        m_reader.reset();
        m_readerUses = 0;
    }
    return S_OK;
}

void CPlayItem::MakeTrackState(CTrackInfo& track, TrackState& state)
{
    track.GetStartTime(&state.mixStart);
    track.GetEndTime(&state.mixEnd);
    // edgeFirst and edgeSecond receive the track's lead span.
    track.GetLeadSpan(&state.edgeFirst, &state.edgeSecond);
    state.primary = (track.GetFlags() & kTrackPrimaryFlag) ? 1 : 0;
    track.GetVolumeOffset(&state.volumeOffset);
    const CTrackLayerContainer& layers = track.Layers();
    for (int l = 0; l < layers.GetCount(); ++l) {
        CTrackLayer* layer = nullptr;
        if (!layers.GetLayer(l, &layer))
            continue;
        // The time map comes from layer 0 alone. If that layer cannot be had, the map stays empty
        // and TakeTrackState answers FALSE.
        if (l == 0)
            layer->TimeMap().CopyTo(state.timeMap);
        CTrackObjContainer markers;
        layer->CopyObjectsTo(markers, kTrackObjMarker, kItemMarkerMask);
        layer->MapMarkersToMixTime(markers);
        // DetachAt moves each marker's ownership into the state, emptying the local container.
        while (markers.GetCount() > 0)
            state.markers.Append(markers.DetachAt(0));
    }
}

void CPlayItem::AddRenderState(CTrackInfo& track, const std::vector<const CTrackBeatMap*>& beatMaps, TrackState& state)
{
    // The fade map is built at 44100 Hz, the same rate as the clip chains' frames.
    BuildFadeMap(track, beatMaps, 44100, state.fadeMap);
    state.clipChains = MakeEffectClipChains(track);
    state.renders = true;
}

BOOL CPlayItem::TakeTrackState(TrackState& state)
{
    CSingleThreadLock lock(&m_positionLock);
    // Swapping rather than copying hands the old values back in `state`, to be freed after the
    // lock is let go.
    std::swap(m_track.mixStart, state.mixStart);
    std::swap(m_track.mixEnd, state.mixEnd);
    std::swap(m_track.edgeFirst, state.edgeFirst);
    std::swap(m_track.edgeSecond, state.edgeSecond);
    std::swap(m_track.primary, state.primary);
    std::swap(m_track.volumeOffset, state.volumeOffset);
    std::swap(m_track.timeMap, state.timeMap);
    m_track.markers.Swap(state.markers);
    // Without render state, the item keeps its fade map and clip chains; only the positions, time
    // map and markers change.
    if (state.renders) {
        m_track.fadeMap.Swap(state.fadeMap);
        m_track.clipChains.swap(state.clipChains);
    }
    return m_track.timeMap.GetPointCount() > 0;
}

void CPlayItem::UpdateFromTrack(CTrackInfo& track)
{
    TrackState state;
    MakeTrackState(track, state);
    TakeTrackState(state);
}

BOOL CPlayItem::LoadFromTrack(CTrackInfo& track, const std::vector<const CTrackBeatMap*>& beatMaps)
{
    TrackState state;
    MakeTrackState(track, state);
    AddRenderState(track, beatMaps, state);
    return TakeTrackState(state);
}

CPlayItem::EffectClipChains CPlayItem::MakeEffectClipChains(CTrackInfo& track)
{
    EffectClipChains chains;
    const CTrackLayerContainer& layers = track.Layers();
    CTrackLayer* first = nullptr;
    // With no first layer there are no chains. Every clip, whatever its layer, is placed through
    // the first layer's time map.
    if (!layers.GetLayer(0, &first))
        return chains;
    for (int l = 0; l < layers.GetCount(); ++l) {
        CTrackLayer* layer = nullptr;
        if (!layers.GetLayer(l, &layer))
            continue;
        const CTrackObjContainer& objects = layer->Objects();
        for (int i = 0; i < objects.GetCount(); ++i) {
            if (objects.GetAt(i)->GetClass() != kTrackObjEffectClip)
                continue;
            if (auto chain = MakeEffectClipChain(*static_cast<const CEfxClip*>(objects.GetAt(i)), first->TimeMap()))
                chains.push_back(std::move(chain));
        }
    }
    return chains;
}

std::unique_ptr<CEfxClipChain> CPlayItem::MakeEffectClipChain(const CEfxClip& clip, const CTimeMap& timeMap)
{
    const auto frame = [&timeMap](LONGLONG trackTime) {
        LONGLONG mixTime = 0;
        timeMap.TrackToMixTime(trackTime, &mixTime);
        // Mix microseconds to 44100 Hz frames, e.g. 2,000,000 µs gives 88200.
        return mixTime * 44100 / 1000000;
    };
    const LONGLONG start = frame(clip.GetStart());
    const LONGLONG end = frame(clip.GetEnd());
    // Start and end in frames, then the fade-in and fade-out lengths in frames. Example: a clip
    // starting at mix 1 s with a 0.5 s fade-in gives start 44100 and a fade-in of 66150 - 44100 =
    // 22050.
    const EFXCLIP_RANGE range{start, end, frame(clip.GetStart() + clip.GetFadeIn()) - start,
                              end - frame(clip.GetEnd() - clip.GetFadeOut()), clip.GetLevel()};
    const ComPtr<IOstrel> host = CreateEffectsHost();
    if (!host)
        return nullptr;
    // A manager of the chain's own puts the clip's effects, with their settings, into the host.
    auto* manager = new (std::nothrow) CEfxManager(nullptr);
    if (!manager)
        return nullptr;
    manager->AddProcessor(host.get());
    manager->SetEffectList(clip.Manager().EffectList());
    manager->ApplyPending();
    // The chain keeps only the host; the manager's reference from its creation is let go once its
    // effects are applied to the host.
    manager->NonDelegatingRelease();
    return std::make_unique<CEfxClipChain>(host.get(), range);
}

HRESULT CPlayItem::TrackToMixTime(LONGLONG trackTime, LONGLONG* mixTime)
{
    CSingleThreadLock lock(&m_positionLock);
    return m_track.timeMap.TrackToMixTime(trackTime, mixTime);
}

HRESULT CPlayItem::MixToTrackTime(LONGLONG* trackTime, LONGLONG mixTime)
{
    CSingleThreadLock lock(&m_positionLock);
    return m_track.timeMap.MixToTrackTime(mixTime, trackTime);
}

LONGLONG CPlayItem::GetEndTrackTime()
{
    LONGLONG trackTime = 0;
    // The initial 0 is what comes back if the mapping does not write a track time.
    MixToTrackTime(&trackTime, m_track.mixEnd);
    return trackTime;
}

bool CPlayItem::RendersTrackTime(LONGLONG* trackTime, LONGLONG* sequence)
{
    CSingleThreadLock lock(&m_positionLock);
    if (trackTime)
        *trackTime = m_currentTrackTime;
    if (sequence)
        *sequence = m_currentSequence;
    return m_hasMixInput != 0;
}

void CPlayItem::SetCurrentTrackTime(LONGLONG trackTime, LONGLONG sequence)
{
    CSingleThreadLock lock(&m_positionLock);
    m_currentTrackTime = trackTime;
    m_currentSequence = sequence;
}

LONGLONG CPlayItem::GetAudibleSample()
{
    return m_audibleSample;
}

bool CPlayItem::GetEnvelopeValue(LONGLONG time, DWORD typeMask, int* value)
{
    CSingleThreadLock lock(&m_positionLock);
    // The envelope counts as volume when the mask's low word exceeds 15; only then is the item's
    // volume offset added.
    const bool volume = (typeMask & 0xFFFF) > 15;
    double level = 0.0;
    bool found = false;
    // A solo item reads level 0 (plus the offset for volume), with no marker lookup.
    if (m_solo) {
        found = true;
    } else {
        const CMarker* before = nullptr;
        const CMarker* after = nullptr;
        for (int i = 0; i < m_track.markers.GetCount(); ++i) {
            const CTrackObj* object = m_track.markers.GetAt(i);
            if (!object->Matches(kTrackObjMarker, typeMask))
                continue;
            const CMarker* marker = static_cast<const CMarker*>(object);
            const LONGLONG at = marker->GetPositionValue();
            // before is the latest marker at or before `time`, after the earliest at or after it.
            if (at <= time && (!before || at > before->GetPositionValue()))
                before = marker;
            if (at >= time && (!after || at < after->GetPositionValue()))
                after = marker;
        }
        if (before && after && before->GetPositionValue() != after->GetPositionValue()) {
            // Linear interpolation. Example: -600 at 1000, -200 at 3000, time 1500: f is 0.25 and
            // the level is -500.
            const double f = static_cast<double>(time - before->GetPositionValue()) /
                             static_cast<double>(after->GetPositionValue() - before->GetPositionValue());
            level = (1.0 - f) * before->GetMainValue() + f * after->GetMainValue();
            found = true;
        } else if (before || after) {
            // Only one side exists, or `time` sits exactly on a marker: that marker's value holds.
            level = (before ? before : after)->GetMainValue();
            found = true;
        }
    }
    if (volume)
        level += m_track.volumeOffset;
    int result = static_cast<int>(level);
    // Example: -12000 reads -10000, while -9999 stays as it is.
    if (result < -9999)
        result = kSilentLevel;
    if (value)
        *value = result;
    return found;
}

bool CPlayItem::HasMarkerIn(LONGLONG t0, LONGLONG t1, DWORD typeMask)
{
    CSingleThreadLock lock(&m_positionLock);
    for (int i = 0; i < m_track.markers.GetCount(); ++i) {
        const CTrackObj* object = m_track.markers.GetAt(i);
        // Markers are matched by their start, with both ends of the range included.
        if (object->Matches(kTrackObjMarker, typeMask) && object->GetStart() >= t0 && object->GetStart() <= t1)
            return true;
    }
    return false;
}

bool CPlayItem::GetEffectClipChain(int index, CEfxClipChain** chain)
{
    // An index outside the chains or a NULL out pointer answers false and leaves *chain untouched.
    if (index < 0 || index >= GetEffectClipChainCount() || !chain)
        return false;
    *chain = m_track.clipChains[static_cast<size_t>(index)].get();
    return true;
}
