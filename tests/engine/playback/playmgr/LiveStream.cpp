/*
 * Builds a live play manager over a generated mix for the tests and drives it like the service
 * thread, then offers helpers that turn sink captures into samples and line them up against a
 * reference. The engine double's QueryInterface hands the play manager and player the mix-manager,
 * UI-queue and host-media doubles, each of which records what it was asked. The constructor fills
 * the play list and sets the end position before it starts the ticker, and the ticker calls OnTick
 * under the global mix lock. The destructor joins the ticker before releasing the manager, and it
 * clears the doubles' manager pointers first.
 */
#include "LiveStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/mix/MixExportList.h"
#include "engine/core/mix/MixTrackLookup.h"
#include "engine/core/server/LiveAndPendingMixLock.h"
#include "engine/core/server/ThreadCom.h"
#include "engine/core/time/TimeMap.h"
#include "engine/playback/graph/MixOutput.h"
#include "engine/playback/graph/PlayItem.h"
#include "tests/support/Signals.h"
#include "tests/support/UnixTools.h"
#include "tests/support/WavWriter.h"
#include "tests/support/SinkAttempts.h"

namespace playmgrtest {

namespace {
// Pause between two ticks; a stop request is seen at the next loop, so shutdown can wait up to one
// tick.
constexpr DWORD kTickMs = 50;
// The largest device buffer (one second): the sink drains four times faster than real time, and
// a device thread held up by the other processes of a loaded machine must not run dry.
constexpr DWORD kBufferBytes = CPlayer::kMaxBufferBytes;
}  // namespace

// Nothing is ever queued for popping: posts are only recorded for the tests to take.
HRESULT UiLog::PopUpdate(int*, int*)
{
    return S_FALSE;
}

// Each post carries the play position at the time it was posted; the position is read before
// m_lock is taken, and stays 0 once the destructor has cleared the manager pointer.
HRESULT UiLog::PostUpdate(int code, int value, BOOL)
{
    LONGLONG position = 0;
    if (manager)
        manager->GetPlayPosition(&position);
    CSingleThreadLock lock(&m_lock);
    m_posts.push_back({code, value, position});
    return S_OK;
}

// Hands back the posts gathered so far and empties the log, so each post is returned once.
std::vector<UiPost> UiLog::Take()
{
    CSingleThreadLock lock(&m_lock);
    return std::exchange(m_posts, {});
}

// Calls are logged as text with their start time, e.g. "starting 0", for tests to compare against
// expected sequences.
HRESULT HostMediaDouble::OnPlayStarting(LONGLONG start, IPlayManager*)
{
    CSingleThreadLock lock(&m_lock);
    m_calls.push_back("starting " + std::to_string(start));
    return S_OK;
}

HRESULT HostMediaDouble::OnPlayStarted(LONGLONG start, IPlayManager*)
{
    CSingleThreadLock lock(&m_lock);
    m_calls.push_back("started " + std::to_string(start));
    return S_OK;
}

HRESULT HostMediaDouble::OnPlayStopped()
{
    CSingleThreadLock lock(&m_lock);
    m_calls.push_back("stopped");
    return S_OK;
}

HRESULT HostMediaDouble::OnReposition(LONGLONG offset, LONGLONG, LONGLONG*)
{
    CSingleThreadLock lock(&m_lock);
    m_calls.push_back("reposition " + std::to_string(offset));
    // The play position stays the play manager's.
    return S_FALSE;
}

std::vector<std::string> HostMediaDouble::Take()
{
    CSingleThreadLock lock(&m_lock);
    return std::exchange(m_calls, {});
}

// Linear search by track id over the mix's tracks; `index` is written only when a track is found
// and is left untouched otherwise.
CTrackInfo* MixDouble::FindTrack(LONG trackId, int* index)
{
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrackInfo* track = m_tracks.GetAt(i);
        if (track->GetTrackIdValue() == trackId) {
            if (index)
                *index = i;
            return track;
        }
    }
    return nullptr;
}

// An unknown track fails without being counted; a track listed in `unpreparable` fails and counts
// in `refused`, which the export test bounds at one per unpreparable item; any other is loaded
// from its track and counted in `prepared`.
BOOL MixDouble::PreparePlayItem(CPlayItem* item)
{
    CTrackInfo* track = FindTrack(item->GetTrackId(), nullptr);
    if (!track)
        return FALSE;
    if (std::find(unpreparable.begin(), unpreparable.end(), item->GetTrackId()) != unpreparable.end()) {
        ++refused;
        return FALSE;
    }
    rendertest::LoadPlayItem(*item, *track);
    ++prepared;
    return TRUE;
}

// Only counts the request and reports success; no analysis is running in this double.
BOOL MixDouble::CancelPlayItemAnalysis(CPlayItem*)
{
    ++cancelled;
    return TRUE;
}

BOOL MixDouble::FindTrackAtPosition(LONGLONG position, LONG* trackId, int* index)
{
    return MixTrackLookup::FindTrackAtPosition(m_tracks, position, trackId, index);
}

// A nonnegative `pauseAt` still ahead of `position` overrides the mix: with pauseAt = end/3 and
// position 0 the next start is end/3. Once the position has passed it, or with -1, the answer
// comes from the pause lookup over the real tracks.
BOOL MixDouble::FindNextTrackStart(LONGLONG position, LONGLONG* start)
{
    const LONGLONG pause = pauseAt.load();
    if (pause >= 0 && pause > position) {
        *start = pause;
        return TRUE;
    }
    return MixTrackLookup::FindNextPauseStart(m_tracks, position, start);
}

HRESULT MixDouble::FindAdjacentTrackStart(LONGLONG position, BOOL next, LONGLONG* start)
{
    return MixTrackLookup::FindAdjacentTrackStart(m_tracks, position, next, start);
}

// Records the position and reports success without changing the mix.
BOOL MixDouble::AppendPauseAtMixEnd(LONGLONG position)
{
    appendedPauses.push_back(position);
    return TRUE;
}

// Any known track gets flag value 1; an id not in the mix gives E_FAIL and leaves `flags`
// unwritten.
HRESULT MixDouble::GetTrackCatalogFlags(DWORD trackId, int* flags)
{
    if (!FindTrack(static_cast<LONG>(trackId), nullptr))
        return E_FAIL;
    *flags = 1;
    return S_OK;
}

// Titles are "Track n", numbered from 1 by list index; the artist comes from the `artist` field,
// which the refused-export test empties. The end is 0 when no manager is attached, and a failed
// build becomes E_INVALIDARG.
HRESULT MixDouble::BuildExportTrackList(int mode, CPlayerOutputExportInfo* info)
{
    info->RemoveAll();
    // The mix end as the mix manager reads it: the end of the live play list.
    LONGLONG end = 0;
    if (manager)
        end = manager->GetPlayList().GetLatestEndTime();
    const auto names = [this](CTrackInfo& track, CString* title, CString* artist, CString* album) {
        int index = 0;
        FindTrack(track.GetTrackIdValue(), &index);
        title->Format(L"Track %d", index + 1);
        *artist = this->artist;
        *album = L"Generated";
    };
    return MixExportList::Build(m_tracks, mode, end, names, *info) ? S_OK : E_INVALIDARG;
}

// The out pointer is cleared first, so every refusal leaves it null; only IUnknown is answered by
// the engine itself, with an AddRef. Each other interface goes to its double only when that double
// is set, and the player interfaces go through its non-delegating QueryInterface.
HRESULT EngineDouble::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    if (IsEqualIID(iid, IID_IMixManagerInternal) && mix)
        return mix->QueryInterface(iid, object);
    if (IsEqualIID(iid, IID_IUiUpdateQueue) && ui)
        return ui->QueryInterface(iid, object);
    if (IsEqualIID(iid, IID_IHostMedia) && host)
        return host->QueryInterface(iid, object);
    if ((IsEqualIID(iid, EngineIid::Player) || IsEqualIID(iid, EngineIid::PlayerInternal)) && player)
        return player->NonDelegatingQueryInterface(iid, object);
    return E_NOINTERFACE;
}

LiveStream::LiveStream(const std::wstring& folder, const std::vector<rendertest::TrackFile>& files, int measures,
                       Device device)
    : m_mix(folder, files, measures), m_mixDouble(m_mix.Mix().tracks)
{
    // Without a generated mix the stream keeps the mix's failure and makes no player, manager or
    // ticker.
    if (!m_mix.Ready()) {
        m_failure = m_mix.Failure();
        return;
    }
    m_engine.mix = &m_mixDouble;
    m_engine.ui = &m_ui;
    m_engine.host = &m_host;
    // With Device::None no player exists, and Lost falls back to the mix output's count of unready
    // reads.
    if (device != Device::None) {
        // The DirectSound cooperative level wants a window, as the main window is in the program.
        m_window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        auto* player = new CPlayer(&m_engine);
        m_player.reset(player);
        m_engine.player = player;
        player->Setup(m_window);
        PLAYER_OUTPUTCONFIG config{sizeof(PLAYER_OUTPUTCONFIG),
                                   CPlayer::kModeSharedDevice,
                                   device == Device::DirectSound ? CPlayer::kDirectSound : CPlayer::kWaveOut,
                                   0,
                                   kBufferBytes,
                                   0,
                                   0};
        player->SetOutputConfig(&config);
    }
    // The manager is made and its play list filled under the global mix lock, as the service's own
    // play-list updates are.
    CLiveAndPendingMixSingleThreadAccess lock;
    m_manager = new CPlayManager(&m_engine, 0);
    m_managerInner.reset(m_manager);
    m_ui.manager = m_manager;
    m_mixDouble.manager = m_manager;
    // As the mix manager's play-list update does: one item per track in list order, loaded from
    // its track's place in the mix.
    CPlayList& list = m_manager->GetPlayList();
    for (int i = 0; i < m_mix.Mix().tracks.GetCount(); ++i) {
        CTrackInfo& track = m_mix.Track(i);
        auto* item = new CPlayItem(m_mix.Source(i), m_manager->GetStreamId(), track.GetTrackIdValue());
        item->UpdateFromTrack(track);
        list.InsertAt(list.GetCount(), item);
    }
    // The mix end is the latest end time in the play list as just built, before any rebuild can
    // change it.
    m_end = list.GetLatestEndTime();
    m_manager->UpdateEndPosition();
    // The ticker starts last, once the list and end position exist; if the thread cannot be made
    // the stream is not ready.
    m_ticker.reset(CreateThread(nullptr, 0, TickerMain, this, 0, nullptr));
    m_ready = m_ticker.get() != nullptr;
}

LiveStream::~LiveStream()
{
    // The ticker is stopped and joined before anything is released, so no OnTick can run on a
    // released manager.
    m_tickerRun = 0;
    if (m_ticker)
        WaitForSingleObject(m_ticker.get(), INFINITE);
    // The doubles drop their manager pointers before it is released, so a late UI post or export
    // list build does not reach it.
    m_ui.manager = nullptr;
    m_mixDouble.manager = nullptr;
    m_managerInner.reset();
    m_player.reset();
    if (m_window)
        DestroyWindow(m_window);
}

DWORD WINAPI LiveStream::TickerMain(void* self)
{
    // Each loop sleeps, then ticks; the run flag is read once per loop.
    auto* stream = static_cast<LiveStream*>(self);
    // COM as the service thread has it.
    const CThreadCom com;
    while (stream->m_tickerRun.load()) {
        Sleep(kTickMs);
        // As the service thread does: the mix manager's tick holds the global mix lock around
        // every play manager's.
        CLiveAndPendingMixSingleThreadAccess lock;
        stream->m_manager->OnTick();
    }
    return 0;
}

LostSound LiveStream::Lost()
{
    // With a player the lost sound is the player's figure for this stream; without one only
    // unready reads are known.
    if (CPlayer* player = Player())
        return player->GetLostSound(m_manager->GetStreamId());
    LostSound lost;
    lost.unreadyReads = m_manager->GetMixOutput()->GetUnreadyReads();
    return lost;
}

bool LiveStream::PlayCleanly(const std::function<void()>& play, const std::function<bool()>& gapped, const char* why)
{
    // Before each attempt the UI log and host calls are emptied, so the checks see only that
    // attempt; every attempt is ended with Stop.
    return fixtures::PlayCleanly([this] { return Lost(); },
                                 [&] {
                                     m_ui.Clear();
                                     m_host.Take();
                                     play();
                                 },
                                 gapped, [this] { m_manager->Stop(); }, why);
}

bool LiveStream::WaitUntilStopped(DWORD timeoutMs)
{
    // Polls every 10 ms; both the play state and IsPlaying must report stopped, so a stop still in
    // progress does not count.
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        if (m_manager->GetPlayState() == CPlayManager::kStopped && m_manager->IsPlaying() == S_FALSE)
            return true;
        Sleep(10);
    }
    return false;
}

bool LiveStream::WaitForPosition(LONGLONG position, DWORD timeoutMs)
{
    // Succeeds as soon as the play position reaches `position`; the timeout is counted in 10 ms
    // steps rather than measured.
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        LONGLONG now = 0;
        m_manager->GetPlayPosition(&now);
        if (now >= position)
            return true;
        Sleep(10);
    }
    return false;
}

// Each float is scaled by 32768 and rounded to the nearest step, e.g. 0.5 becomes 16384.
std::vector<int16_t> WaveOutSamples(const std::vector<float>& sink)
{
    std::vector<int16_t> samples(sink.size());
    for (size_t i = 0; i < sink.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(sink[i] * 32768.0f));
    return samples;
}

// The sink floats are written raw, and sox reads them as 48 kHz stereo and writes 44.1 kHz 16-bit;
// a failed write, missing tools, a failed conversion or any other rate or channel count all give
// an empty vector.
std::vector<int16_t> SinkFloat48ToPcm44(const std::wstring& folder, const std::vector<float>& sink)
{
    const std::wstring raw = folder + L"\\capture.f32";
    const std::wstring wav = folder + L"\\capture44.wav";
    {
        UniqueFile file(CreateFileW(raw.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        if (!file ||
            !WriteFile(file.get(), sink.data(), static_cast<DWORD>(sink.size() * sizeof(float)), &written, nullptr))
            return {};
    }
    if (!fixtures::HaveUnixTools() ||
        fixtures::RunUnixTool("sox", {"-t", "raw", "-r", "48000", "-c", "2", "-e", "floating-point", "-b", "32",
                                      fixtures::UnixPath(raw), "-r", "44100", "-b", "16", "-e", "signed-integer",
                                      fixtures::UnixPath(wav)}) != 0)
        return {};
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    uint16_t channels = 0;
    if (!fixtures::ReadWav16(wav, samples, rate, channels) || rate != 44100 || channels != 2)
        return {};
    return samples;
}

namespace {

// Over 2 s of `reference` from frame `referenceFrom`, the frame of `audio` within 10 ms of `guess`
// at which that stretch lines up best (left channel, by correlation).
LONGLONG AlignAt(const std::vector<int16_t>& audio, const std::vector<int16_t>& reference, LONGLONG referenceFrom,
                 LONGLONG guess)
{
    // 88200 frames are 2 s at 44100 Hz, and 441 frames are the ±10 ms search.
    constexpr LONGLONG kSpan = 88200;
    constexpr int kSearch = 441;
    LONGLONG best = guess;
    double bestSum = -1e300;
    // For each lag the left-channel products are summed until either signal runs out; the largest
    // sum wins, and on a tie the earlier lag is kept.
    for (int lag = -kSearch; lag <= kSearch; ++lag) {
        const LONGLONG origin = guess + lag;
        double sum = 0.0;
        for (LONGLONG k = 0; k < kSpan; ++k) {
            const LONGLONG at = origin + referenceFrom + k;
            if (at < 0 || static_cast<size_t>(at * 2) >= audio.size() ||
                static_cast<size_t>((referenceFrom + k) * 2) >= reference.size())
                break;
            sum += static_cast<double>(audio[static_cast<size_t>(at * 2)]) *
                   reference[static_cast<size_t>((referenceFrom + k) * 2)];
        }
        if (sum > bestSum) {
            bestSum = sum;
            best = origin;
        }
    }
    return best;
}

}  // namespace

// A frame is loud when either channel's sample exceeds 1000 in magnitude; index i/2 turns an
// interleaved sample into its frame, so sample 5 is frame 2.
LONGLONG FirstLoudFrame(const std::vector<int16_t>& s)
{
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > 1000)
            return static_cast<LONGLONG>(i / 2);
    return -1;
}

LONGLONG LastLoudFrame(const std::vector<int16_t>& s)
{
    for (size_t i = s.size(); i-- > 0;)
        if (std::abs(s[i]) > 1000)
            return static_cast<LONGLONG>(i / 2);
    return -1;
}

// Returns the frame of `audio` where frame 0 of `reference` lies, or -1 when either has no loud
// frame. E.g. with loud frames at 1000 and 100, the guess is 900, refined over 2 s of reference
// from frame 100.
LONGLONG FindOrigin(const std::vector<int16_t>& audio, const std::vector<int16_t>& reference)
{
    // The first loud frame of each, then the exact lag around it.
    const LONGLONG a = FirstLoudFrame(audio);
    const LONGLONG r = FirstLoudFrame(reference);
    if (a < 0 || r < 0)
        return -1;
    return AlignAt(audio, reference, r, a - r);
}

// Returns how far the end of the capture sits from where `origin` places it, or 0 when either
// signal has no loud frame.
LONGLONG CaptureDrift(const std::vector<int16_t>& audio, const std::vector<int16_t>& reference, LONGLONG origin)
{
    const LONGLONG last = LastLoudFrame(reference);
    const LONGLONG lastHeard = LastLoudFrame(audio);
    if (last < 0 || lastHeard < 0)
        return 0;
    // The exact lag is searched around where the capture's last loud frame puts the end: around
    // the origin alone, silence longer than the search (10 ms) went unseen and the best lag
    // found was any other.
    return AlignAt(audio, reference, std::max<LONGLONG>(0, last - 88200), lastHeard - last) - origin;
}

// The render is written as 44.1 kHz 16-bit, and sox turns it into raw 48 kHz floats, copied byte
// for byte; any failure gives an empty vector.
std::vector<float> ResampleTo48k(const std::wstring& folder, const std::vector<int16_t>& render)
{
    const std::wstring wav = folder + L"\\render44.wav";
    const std::wstring raw = folder + L"\\render48.f32";
    if (!fixtures::WriteWav16(wav, render, 44100, 2) ||
        fixtures::RunUnixTool("sox", {fixtures::UnixPath(wav), "-t", "raw", "-r", "48000", "-e", "floating-point", "-b",
                                      "32", fixtures::UnixPath(raw)}) != 0)
        return {};
    const std::vector<uint8_t> bytes = fixtures::ReadFileBytes(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// Reads the left channel at from + n + delay by windowed-sinc interpolation over 33 taps; frames
// outside the audio add nothing. With delay 0 every weight but the centre one is zero, so the
// output is a plain copy.
std::vector<double> LeftChannel(const std::vector<float>& audio, LONGLONG from, double delay, LONGLONG frames)
{
    constexpr int kTaps = 16;
    const LONGLONG total = static_cast<LONGLONG>(audio.size() / 2);
    std::vector<double> out(static_cast<size_t>(frames), 0.0);
    double weights[2 * kTaps + 1];
    for (int k = -kTaps; k <= kTaps; ++k) {
        const double x = k - delay;
        const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        weights[k + kTaps] = sinc * (0.5 + 0.5 * std::cos(std::numbers::pi * x / (kTaps + 1)));
    }
    for (LONGLONG n = 0; n < frames; ++n) {
        double sum = 0.0;
        for (int k = -kTaps; k <= kTaps; ++k) {
            const LONGLONG at = from + n + k;
            if (at >= 0 && at < total)
                sum += audio[static_cast<size_t>(at) * 2] * weights[k + kTaps];
        }
        out[static_cast<size_t>(n)] = sum;
    }
    return out;
}

// Signal-to-noise ratio of the capture against the resampled render (left channel), aligned to a
// fraction of a frame: Wine's mixer and sox resample with a different delay, which alone would
// cost tens of dB on the higher clicks. The lag is searched around `approximate` (48 kHz frames)
// on the first seconds, then the whole render is compared.
double SnrAgainstRender(const std::vector<float>& capture, const std::vector<float>& render, LONGLONG approximate)
{
    // The lag is searched on at most the first 5 s of the render (240000 frames at 48 kHz), and
    // the whole render is compared only at the end.
    const LONGLONG frames = static_cast<LONGLONG>(render.size() / 2);
    const LONGLONG probe = std::min<LONGLONG>(frames, 5 * 48000);
    const std::vector<double> probeReference = LeftChannel(render, 0, 0.0, probe);
    double best = -1e300;
    double bestLag = 0.0;
    // Whole-frame lags within ±48 frames (1 ms) of the approximate lag.
    for (LONGLONG lag = approximate - 48; lag <= approximate + 48; ++lag) {
        const double snr = fixtures::SnrDb(probeReference, LeftChannel(capture, lag, 0.0, probe));
        if (snr > best) {
            best = snr;
            bestLag = static_cast<double>(lag);
        }
    }
    // Coarse, then fine steps of a fraction of a frame around the best so far.
    for (const double step : {0.05, 0.005}) {
        // The first pass covers ±1 frame in steps of 0.05 and the second ±0.1 frame in steps of
        // 0.005, each around the best lag so far.
        const double around = bestLag;
        for (int k = -20; k <= 20; ++k) {
            const double at = around + k * step;
            const LONGLONG whole = static_cast<LONGLONG>(std::floor(at));
            const double snr =
                fixtures::SnrDb(probeReference, LeftChannel(capture, whole, at - static_cast<double>(whole), probe));
            if (snr > best) {
                best = snr;
                bestLag = at;
            }
        }
    }
    // The best lag is split into a whole frame and a fraction, e.g. 12.345 gives frame 12 with a
    // delay of 0.345.
    const LONGLONG lag = static_cast<LONGLONG>(std::floor(bestLag));
    // Wine's mixer starts a buffer's resampler without history: the first frames it plays (here
    // the mix's first click) come out bent, so the comparison starts 20 ms in.
    constexpr LONGLONG kSkip = 960;
    return fixtures::SnrDb(LeftChannel(render, kSkip, 0.0, frames - kSkip),
                           LeftChannel(capture, lag + kSkip, bestLag - static_cast<double>(lag), frames - kSkip));
}

}  // namespace playmgrtest
