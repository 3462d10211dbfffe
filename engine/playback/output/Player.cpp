/*
 * Builds the player's play streams and binds them to outputs. CreateStream makes a mix output,
 * effects chain and final mix and stores the final mix in the stream map. Bind then attaches it to
 * the webcast, the main device or the preview device, as the configuration and the stream id
 * choose. StartStream and StopStream switch the input's activity and its output together, and
 * ReleaseStream unbinds the stream and takes the graph apart. The public stream operations take
 * m_lock; FindStream, TakeStream, Bind and Unbind are called with it held.
 */
#include "engine/playback/output/Player.h"

#include <new>

#include "engine/catalog/catalog/EngineMembers.h"
#include "engine/core/mix/MixManagerInternal.h"
#include "engine/playback/graph/EfxChain.h"
#include "engine/playback/graph/FinalMix.h"
#include "engine/playback/graph/MixOutput.h"
#include "engine/playback/output/PlayerOutput.h"
#include "engine/playback/output/PlayerOutputFactory.h"
#include "interfaces/EngineIids.h"

CPlayer::CPlayer(IUnknown* outer) : CUnknown(outer) {}

CPlayer::~CPlayer() = default;

HRESULT CPlayer::NonDelegatingQueryInterface(REFIID iid, void** object)
{
    // A null out pointer is refused before any IID is compared.
    if (!object)
        return E_POINTER;
    // Both IIDs hand out the same IPlayer pointer.
    if (IsEqualIID(iid, EngineIid::Player) || IsEqualIID(iid, EngineIid::PlayerInternal))
        return GetInterface(static_cast<IPlayer*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

void CPlayer::FinalRelease()
{
    // The base class goes first; then every stream is unbound and the map is emptied, dropping the
    // map's ComPtrs.
    CUnknown::FinalRelease();
    CSingleThreadLock lock(&m_lock);
    for (PLAYERSTREAM_MAPITEM& stream : m_streams)
        Unbind(stream);
    m_streams.clear();
}

PLAYERSTREAM_MAPITEM* CPlayer::FindStream(int streamId)
{
    for (PLAYERSTREAM_MAPITEM& stream : m_streams) {
        if (stream.streamId == streamId)
            return &stream;
    }
    return nullptr;
}

void CPlayer::Setup(HWND window)
{
    // Setup runs once, before anyone else can reach the player: the lists are built without the
    // lock, which is never held while plug-in libraries or the video montage library are asked.
    m_window = window;
    EnumerateDevices();
    BuildExportLists();
    BuildWebcastFormats();
    {
        // The lock covers only the stored load: SetOutputConfig below takes it itself and tells
        // the mix manager after letting it go.
        CSingleThreadLock lock(&m_lock);
        if (LoadStoredConfig())
            return;
    }
    // The built-in configuration, used when the profile has none to apply.
    const PLAYER_OUTPUTCONFIG defaults{sizeof(PLAYER_OUTPUTCONFIG), kModeSharedDevice, kDirectSound, 0, 88200, 0, 0};
    SetOutputConfig(&defaults);
}

bool CPlayer::CreateStream(int streamId, CMixOutput** output, CEfxChain** chain, CFinalMix** finalMix)
{
    // Missing out pointers fail before anything is built.
    if (!output || !chain || !finalMix)
        return false;
    *output = nullptr;
    *chain = nullptr;
    *finalMix = nullptr;
    CMixOutput* mixOutput = new (std::nothrow) CMixOutput();
    if (!mixOutput)
        return false;
    CEfxChain* efxChain = new (std::nothrow) CEfxChain(mixOutput);
    // Each stage wraps the one before it; a failed allocation leaves the later stages NULL, so the
    // cleanup below releases only what was made.
    CFinalMix* last = efxChain ? new (std::nothrow) CFinalMix(efxChain) : nullptr;
    // Taken only after allocation, so the push and the bind happen together under it.
    CSingleThreadLock lock(&m_lock);
    bool added = false;
    if (last) {
        try {
            // push_back can throw bad_alloc; the entry's copy is the map's own reference, apart
            // from the creation reference.
            m_streams.push_back({ComPtr<IPlayerInput>::copy(last), {}, static_cast<int16_t>(streamId), mixOutput});
            added = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!added) {
        if (last) {
            // Failure unwinds from the last stage back: the final mix is disconnected and
            // released, then the chain, then the mix output.
            last->Disconnect();
            last->Release();
        }
        if (efxChain)
            efxChain->Release();
        mixOutput->Release();
        return false;
    }
    // Bound only once the entry is in the vector. If no output opens, the stream stays in the map
    // without one, and Start and Stop then switch only its input.
    Bind(m_streams.back());
    // The map holds its own reference on the final mix; the creation references of the three
    // stages stay with the stream until ReleaseStream.
    *output = mixOutput;
    *chain = efxChain;
    *finalMix = last;
    return true;
}

ComPtr<IPlayerInput> CPlayer::TakeStream(int streamId)
{
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it) {
        // The caller holds m_lock.
        if (it->streamId == streamId) {
            Unbind(*it);
            // Moved out before erase, which invalidates the iterator and the entry.
            ComPtr<IPlayerInput> input = std::move(it->input);
            m_streams.erase(it);
            return input;
        }
    }
    return {};
}

void CPlayer::ReleaseStream(int streamId, CMixOutput* output, CEfxChain* chain)
{
    CSingleThreadLock lock(&m_lock);
    if (const ComPtr<IPlayerInput> last = TakeStream(streamId)) {
        last->Disconnect();
        // The creation reference; the map's goes with `last`.
        last->Release();
    }
    // The chain and mix output are released even when the stream was not in the map.
    if (chain)
        chain->Release();
    if (output)
        output->Release();
}

BOOL CPlayer::StartStream(int streamId)
{
    return SwitchStream(streamId, true);
}

BOOL CPlayer::StopStream(int streamId)
{
    return SwitchStream(streamId, false);
}

BOOL CPlayer::SwitchStream(int streamId, bool run)
{
    CSingleThreadLock lock(&m_lock);
    PLAYERSTREAM_MAPITEM* stream = FindStream(streamId);
    if (!stream)
        return FALSE;
    if (run) {
        // Starting runs the reverse of stopping: input first, then the device.
        stream->input->SetActive(TRUE);
        if (stream->output)
            stream->output->Start();
        return TRUE;
    }
    // The device stops first: it brings the stream's position up to where its sound stopped,
    // which it can no longer do once the stream is inactive.
    if (stream->output)
        stream->output->Stop();
    stream->input->SetActive(FALSE);
    return TRUE;
}

BOOL CPlayer::IsStreamRunning(int streamId)
{
    CSingleThreadLock lock(&m_lock);
    PLAYERSTREAM_MAPITEM* stream = FindStream(streamId);
    // Any answer but S_OK, S_FALSE included, counts as not running.
    return stream && stream->output && stream->output->IsRunning() == S_OK;
}

LostSound CPlayer::GetLostSound(int streamId)
{
    CSingleThreadLock lock(&m_lock);
    PLAYERSTREAM_MAPITEM* stream = FindStream(streamId);
    if (!stream)
        return {};
    // Device counts come only from an engine-owned device. The preview has no mix output, so its
    // unready reads stay as the device gave them.
    LostSound lost = stream->deviceOutput ? stream->deviceOutput->GetLostSound() : LostSound{};
    if (stream->mixOutput)
        lost.unreadyReads = stream->mixOutput->GetUnreadyReads();
    return lost;
}

LONGLONG CPlayer::GetLastStopWait(int streamId)
{
    CSingleThreadLock lock(&m_lock);
    PLAYERSTREAM_MAPITEM* stream = FindStream(streamId);
    return stream && stream->deviceOutput ? stream->deviceOutput->GetLastStopWait() : 0;
}

void CPlayer::Bind(PLAYERSTREAM_MAPITEM& stream)
{
    // Only the live stream follows the webcast mode. Stream 0 otherwise takes the main device, and
    // every other id (pending, preview) takes the preview choice.
    if (stream.streamId == kLiveStream && m_config.outputMode == kModeWebcast)
        BindWebcast(stream);
    else if (stream.streamId == kLiveStream)
        BindDevice(stream, {m_config.mainIndex, m_config.mainPairType, m_config.mainGuid});
    else
        BindDevice(stream, {m_config.previewIndex, m_config.previewPairType, m_config.previewGuid});
    // Set from whether binding left any output, so a failed open leaves it false.
    stream.onDevice = static_cast<bool>(stream.output);
}

void CPlayer::BindDevice(PLAYERSTREAM_MAPITEM& stream, const DeviceChoice& device)
{
    ComPtr<IPlayerOutput> output =
        CreateDeviceOutput(m_config.deviceKind, device.pairType, device.index, device.guid, m_window);
    if (!output)
        return;
    // The output gets its buffer size and input before Open.
    output->SetBufferSize(m_config.bufferBytes);
    output->AttachInput(stream.input.get(), device.pairType);
    output->Open();
    if (output->IsOpen() == S_OK) {
        // The factory makes only the engine's own outputs.
        stream.deviceOutput = static_cast<CPlayerOutput*>(output.get());
        stream.output = std::move(output);
        return;
    }
    // An output that did not open is detached and dropped when `output` leaves scope, leaving the
    // stream with none.
    output->DetachInput(stream.input.get());
}

void CPlayer::Unbind(PLAYERSTREAM_MAPITEM& stream)
{
    // The input is made inactive before its output closes.
    stream.input->SetActive(FALSE);
    if (stream.output) {
        stream.output->Close();
        stream.output->DetachInput(stream.input.get());
        stream.output.reset();
    }
    stream.deviceOutput = nullptr;
    stream.onDevice = false;
    // Unbinding the live stream clears a set webcast URL, which posts the change through
    // SetWebcastUrl.
    if (stream.streamId == kLiveStream && !m_webcastUrl.IsEmpty())
        SetWebcastUrl(CString());
}

void CPlayer::SetWebcastUrl(const CString& url)
{
    m_webcastUrl = url;
    // Posted only when the player has an outer object distinct from itself.
    if (GetOuter() != GetInner())
        PostToQueueGroup(GetOuter(), kWebcastChangedCode, 0);
}

void CPlayer::NotifyMixManager()
{
    ComPtr<IMixManagerInternal> mixManager;
    // The mix manager is asked for through the outer object, so a player without one notifies
    // nobody.
    if (GetOuter() != GetInner() &&
        SUCCEEDED(GetOuter()->QueryInterface(IID_IMixManagerInternal, mixManager.put_void())) && mixManager)
        mixManager->OnOutputConfigurationChanged(FALSE);
}
