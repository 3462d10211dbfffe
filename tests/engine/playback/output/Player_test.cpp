// The player over an owner double that stands where the engine main object will be: the output
// configuration stored as 64 bytes and read back by Wine's reg.exe, the default for a missing or
// foreign value, the export and webcast lists, streams heard on the configured device and playing
// on on a new one while playing, and mode 3 binding the live stream to the webcast library double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "OutputTestSupport.h"
#include "tests/support/SinkAttempts.h"
#include "tests/support/SinkGap.h"
#include "classlib/com/UniqueHandle.h"
#include "classlib/core/WinApp.h"
#include "engine/core/server/InnerPtr.h"
#include "engine/core/server/LocalCoCreate.h"
#include "engine/playback/graph/EfxChain.h"
#include "engine/playback/graph/FinalMix.h"
#include "engine/playback/graph/MixOutput.h"
#include "engine/playback/graph/PlayItem.h"
#include "engine/playback/output/Player.h"
#include "interfaces/IHostMedia.h"
#include "interfaces/IUiUpdateQueue.h"
#include "tests/engine/core/mix/MixOwnerDouble.h"
#include "tests/engine/playback/output/webcast-double/WebcastDouble.h"
#include "tests/support/Programs.h"
#include "tests/support/Signals.h"
#include "tests/support/WavWriter.h"

using namespace outputtest;

namespace playertest {
namespace {

// The application name. It forms part of the registry path that QueryStoredConfig reads.
constexpr wchar_t kAppName[] = L"PlayerTests";

// The video montage library's media services: one export type with two formats.
class HostMediaDouble : public IHostMedia {
public:
    // AddRef and Release return constants and free nothing. The double lives on the test's stack.
    virtual ~HostMediaDouble() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnPlayStarting(LONGLONG, IPlayManager*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPlayStarted(LONGLONG, IPlayManager*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPlayStopped() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtensions(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMediaInfo(BSTR, LONGLONG*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetThumbnail(BSTR, LONGLONG, BYTE*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVideoPosition(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PrepareReader(BSTR, IPcmReader*) override { return E_NOTIMPL; }
    // One export type, at index 0. Any other index answers S_FALSE, which ends the player's
    // listing.
    HRESULT STDMETHODCALLTYPE GetExportType(int index, int* id, BSTR* name, BSTR* extension) override
    {
        if (index != 0)
            return S_FALSE;
        *id = 7;
        *name = SysAllocString(L"Video montage");
        *extension = SysAllocString(L"avi");
        return S_OK;
    }
    // Indices 0 and 1 give ids 70 and 71 with bit rates 1000 and 2000. Any index above 1 answers
    // S_FALSE.
    HRESULT STDMETHODCALLTYPE GetExportFormat(int index, int* id, BSTR* name, int* bitRate) override
    {
        if (index > 1)
            return S_FALSE;
        *id = 70 + index;
        *name = SysAllocString(index == 0 ? L"Low" : L"High");
        *bitRate = 1000 * (index + 1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMonitor(int, BSTR*, RECT*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRendererFlags(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnReposition(LONGLONG, LONGLONG, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRendererFlags(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateVideoPreview(BSTR, BSTR, IVideoPreviewPlayer**) override { return E_NOTIMPL; }
};

// The engine main object as the player's owner: when the player tells the mix manager of a new
// configuration, another thread asks the player for something under its lock, which answers only
// when the player has let go of it.
class OwnerDouble : public MixOwnerDouble {
public:
    // The base records the notification first. The asking thread is then waited on for up to 5 s,
    // and true is recorded only if it finished, meaning the player's lock was free while it was
    // notifying.
    HRESULT STDMETHODCALLTYPE OnOutputConfigurationChanged(BOOL add) override
    {
        MixOwnerDouble::OnOutputConfigurationChanged(add);
        if (player) {
            const UniqueKernelHandle asker(CreateThread(nullptr, 0, AskPlayer, player, 0, nullptr));
            lockFreeWhenNotified.push_back(WaitForSingleObject(asker.get(), 5000) == WAIT_OBJECT_0);
        }
        return S_OK;
    }

    // Set by MakePlayer. While it is null, notifications are only recorded.
    CPlayer* player = nullptr;
    std::vector<bool> lockFreeWhenNotified;

private:
    // Frees the URL it got, so every ask leaves nothing allocated.
    static DWORD WINAPI AskPlayer(void* player)
    {
        BSTR url = nullptr;
        static_cast<CPlayer*>(player)->GetWebcastUrl(&url);
        SysFreeString(url);
        return 0;
    }
};

class PlayerTest : public ::testing::Test {
protected:
    // The registry key carries the process id, so test processes running at once never share
    // stored settings.
    void SetUp() override
    {
        m_key = L"Carrowfold Player Test " + std::to_wstring(GetCurrentProcessId());
        m_app = std::make_unique<CWinApp>(kAppName);
        m_app->SetRegistryKey(m_key.c_str());
    }
    void TearDown() override
    {
        // The player goes first, then the application, and only then is the whole key deleted.
        player.reset();
        m_app.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + m_key).c_str());
    }
    void MakePlayer()
    {
        // owner.player is set before Setup, so every configuration notification, including any
        // that Setup raises, also runs the lock check.
        player.reset(new CPlayer(static_cast<IMixManagerInternal*>(&owner)));
        owner.player = player.get();
        player->Setup(GetDesktopWindow());
    }
    CWinApp& App() { return *m_app; }

    // The stored "Output Configuration" as Wine's reg.exe shows it; empty when it is missing.
    std::vector<BYTE> QueryStoredConfig()
    {
        // Read through reg.exe, not through the application, so the test sees what actually
        // reached the registry.
        return QueryRegistryBinary(L"Software\\" + m_key + L"\\" + kAppName + L"\\Settings", L"Output Configuration");
    }

    OwnerDouble owner;
    InnerPtr<CPlayer> player;

private:
    std::wstring m_key;
    std::unique_ptr<CWinApp> m_app;
};

// Takes ownership and frees the BSTR. A null BSTR gives an empty string.
std::wstring Text(BSTR text)
{
    std::wstring result(text ? text : L"");
    SysFreeString(text);
    return result;
}

TEST_F(PlayerTest, ConfigurationIsStoredAsSixtyFourBytes)
{
    MakePlayer();
    BSTR name = nullptr;
    int device = -1;
    // Device 0 under the initial DirectSound kind. Its name is kept to compare with the wave-out
    // listing later.
    ASSERT_EQ(player->GetOutputDevice(0, &device, &name), S_OK) << "Wine lists one DirectSound device";
    const std::wstring firstDevice = Text(name);

    struct Case {
        const char* name;
        PLAYER_OUTPUTCONFIG set;
        DWORD buffer;
        DWORD preview;
    };
    // The buffer sizes read back fit the asked size clamped to 14112..176400 and rounded down to a
    // multiple of 256. For example, 100000 becomes 99840 (390 × 256), 5000 becomes 14080 (55 ×
    // 256) and 1000000 becomes 176384 (689 × 256). The preview device is kept only in the mode-2
    // case.
    const Case cases[] = {
        {"DirectSound, both streams on the main device", {28, 1, 1, 0, 100000, 0, 5}, 99840, 0},
        {"wave-out, the preview on its own device", {28, 2, 2, 0, 5000, 0, 3}, 14080, 3},
        {"wave-out, both streams on the main device", {28, 1, 2, 0, 1000000, 0, 7}, 176384, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t notifications = owner.changes.size();
        EXPECT_EQ(player->SetOutputConfig(&c.set), S_OK);
        ASSERT_EQ(owner.changes.size(), notifications + 1) << "the mix manager was not told";
        // The notification's add flag is FALSE for a changed configuration.
        EXPECT_FALSE(owner.changes.back());
        EXPECT_TRUE(owner.lockFreeWhenNotified.back()) << "the mix manager was called under the player's lock";

        PLAYER_OUTPUTCONFIG got{};
        ASSERT_EQ(player->GetOutputConfig(&got), S_OK);
        EXPECT_EQ(got.size, 28u);
        EXPECT_EQ(got.outputMode, c.set.outputMode);
        EXPECT_EQ(got.deviceKind, c.set.deviceKind);
        EXPECT_EQ(got.bufferBytes, c.buffer);
        EXPECT_EQ(got.mainDevice, 0u);
        EXPECT_EQ(got.previewDevice, c.preview);

        const std::vector<BYTE> stored = QueryStoredConfig();
        // The value is always 64 bytes, whichever configuration was set.
        ASSERT_EQ(stored.size(), 64u);
        PLAYER_STOREDCONFIG block{};
        std::memcpy(&block, stored.data(), sizeof(block));
        EXPECT_EQ(block.reserved, 0u);
        EXPECT_EQ(block.outputMode, c.set.outputMode);
        EXPECT_EQ(block.deviceKind, c.set.deviceKind);
        EXPECT_EQ(block.bufferBytes, c.buffer);
        EXPECT_EQ(block.mainIndex, 0);
        // The stored preview index is set only for device kind 2. Otherwise it is 0.
        EXPECT_EQ(block.previewIndex, c.set.deviceKind == 2 ? c.preview : 0);
        EXPECT_EQ(block.mainPairType, 0);
        EXPECT_EQ(block.previewPairType, 0);
    }
    // The last case left wave-out configured, so device 0 is now listed from wave-out. Index 99 is
    // past the list.
    EXPECT_EQ(player->GetOutputDevice(0, &device, &name), S_OK);
    EXPECT_FALSE(Text(name).empty()) << "wave-out device 0 has a name";
    EXPECT_EQ(player->GetOutputDevice(99, &device, &name), E_FAIL);
    EXPECT_FALSE(firstDevice.empty());
}

TEST_F(PlayerTest, MissingOrForeignStoredValueAppliesTheDefault)
{
    // A 64-byte block of the player's own layout: mode 2, kind 2, buffer 44032 (172 × 256),
    // preview index 1.
    PLAYER_STOREDCONFIG own{0, 2, 2, 0, 0, 44032, 0, 0, GUID_NULL, 1, 0, GUID_NULL};
    // Only 28 bytes, with mode 2 in the fifth byte. A value of any other size is not read and
    // gives the default.
    const BYTE foreign[28] = {28, 0, 0, 0, 2};
    struct Case {
        const char* name;
        const BYTE* stored;
        UINT bytes;
        PLAYER_OUTPUTCONFIG expected;
    };
    const Case cases[] = {
        {"nothing stored", nullptr, 0, {28, 1, 1, 0, 88064, 0, 0}},
        {"28 bytes stored", foreign, sizeof(foreign), {28, 1, 1, 0, 88064, 0, 0}},
        {"64 bytes stored", reinterpret_cast<const BYTE*>(&own), sizeof(own), {28, 2, 2, 0, 44032, 0, 1}},
    };
    // TearDown and SetUp run for every case, so each player starts on a fresh, empty key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.stored) {
            ASSERT_TRUE(App().WriteProfileBinary(L"Settings", L"Output Configuration", c.stored, c.bytes));
        }
        MakePlayer();
        PLAYER_OUTPUTCONFIG got{};
        ASSERT_EQ(player->GetOutputConfig(&got), S_OK);
        EXPECT_EQ(std::memcmp(&got, &c.expected, sizeof(got)), 0)
            << "mode " << got.outputMode << ", kind " << got.deviceKind << ", buffer " << got.bufferBytes
            << ", devices " << got.mainDevice << "/" << got.previewDevice;
        // Whatever was read, the player leaves a 64-byte value behind.
        EXPECT_EQ(QueryStoredConfig().size(), 64u) << "the value now stored";
    }
}

TEST_F(PlayerTest, ExportListsHoldTheWavFileThenTheHostsTypes)
{
    HostMediaDouble host;
    // Set before the player is made.
    owner.hostMedia = &host;
    MakePlayer();
    struct Type {
        int id;
        std::wstring name;
        std::wstring extension;
    };
    std::vector<Type> types;
    int id = 0;
    BSTR name = nullptr;
    BSTR extension = nullptr;
    // Lists types until the player answers anything other than S_OK.
    for (int i = 0; player->GetExportType(i, &id, &name, &extension) == S_OK; ++i)
        types.push_back({id, Text(name), Text(extension)});
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types.front().id, 1);
    EXPECT_EQ(types.front().name, L"Mixed WAV-Datei");
    EXPECT_EQ(types.front().extension, L"wav");
    EXPECT_EQ(types.back().id, 7) << "the host's types come after the engine's";
    EXPECT_EQ(types.back().extension, L"avi");
    // The Windows Media writer beside the test binary can be created.
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[1].id, 2);
    EXPECT_EQ(types[1].name, L"Mixed Windows Media Audio 8 Datei");
    EXPECT_EQ(types[1].extension, L"wma");

    int bitRate = 0;
    // The first argument is the type id, not its index. The WAV type has one format, whose bit
    // rate is 44100 × 16 × 2 = 1411200.
    ASSERT_EQ(player->GetExportFormat(1, 0, &id, &name, &bitRate), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Text(name), L"44.1kHz 16-bit stereo (CD-Audio)");
    EXPECT_EQ(bitRate, 1411200);
    EXPECT_EQ(player->GetExportFormat(1, 1, &id, &name, &bitRate), E_FAIL);
    // The host's format index 1 comes through as id 71, "High".
    ASSERT_EQ(player->GetExportFormat(7, 1, &id, &name, &bitRate), S_OK);
    EXPECT_EQ(id, 71);
    EXPECT_EQ(Text(name), L"High");
    EXPECT_EQ(player->GetExportFormat(7, 2, &id, &name, &bitRate), E_FAIL);
    // Index 3 is past the three types and -1 is below them. The player answers E_FAIL where the
    // host answered S_FALSE.
    EXPECT_EQ(player->GetExportType(3, &id, &name, &extension), E_FAIL);
    EXPECT_EQ(player->GetExportType(-1, &id, &name, &extension), E_FAIL);
}

// The first tone's level between two frames of a capture: the median over the 100 ms windows
// there. A loaded machine's sound system can drop a few milliseconds of any one window; a wrong
// level shows in most of them.
double MedianToneLevel(const std::vector<float>& audio, size_t from, size_t to, unsigned rate)
{
    // Windows of rate / 10 frames, 4410 at 44100 Hz, and only whole windows that end by `to`. A
    // range shorter than one window gives 0.
    std::vector<double> levels;
    for (size_t frame = from; frame + rate / 10 <= to; frame += rate / 10)
        levels.push_back(ToneLevel(audio, frame, rate / 10, kFirstTone, rate));
    if (levels.empty())
        return 0;
    // The middle element after nth_element. For an even count this is the upper of the two
    // middles.
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

// A stream plays on DirectSound; a new configuration while it plays binds it to wave-out, where
// it is started again and heard.
TEST_F(PlayerTest, StreamIsHeardOnItsDeviceAndRebindsWhilePlaying)
{
    fixtures::TempDir folder{L"player"};
    const auto mix = TwoToneMix(folder);
    ASSERT_TRUE(mix->Ready()) << mix->Failure();
    MakePlayer();
    CMixOutput* output = nullptr;
    CEfxChain* chain = nullptr;
    CFinalMix* finalMix = nullptr;
    // Stream 1, on the DirectSound device configured by default.
    ASSERT_TRUE(player->CreateStream(1, &output, &chain, &finalMix));
    ASSERT_NE(finalMix, nullptr);
    EXPECT_FALSE(player->IsStreamRunning(1));
    // Feeds the two-tone mix into the stream's output from its start.
    mix->Feed(*output, 0);

    // Polls every 10 ms for up to 5 s until the stream's running state matches what is wanted.
    const auto waitRunning = [&](bool wanted) {
        for (int i = 0; i < 500 && player->IsStreamRunning(1) != (wanted ? TRUE : FALSE); ++i)
            Sleep(10);
        return player->IsStreamRunning(1) == (wanted ? TRUE : FALSE);
    };
    EXPECT_TRUE(player->StartStream(1));
    ASSERT_TRUE(waitRunning(true)) << "DirectSound did not start";
    // 8 bytes per frame is one second of float stereo sink.
    ASSERT_TRUE(WaitForSinkBytes(SinkBytes() + kMixerRate * 8));
    const std::vector<float> onDirectSound = ReadSink(true);
    // The level is checked well before the middle of the capture, within 6% of the tone's
    // amplitude.
    EXPECT_NEAR(MedianToneLevel(onDirectSound, onDirectSound.size() / 2 - kMixerRate * 11 / 10,
                                onDirectSound.size() / 2 - kMixerRate / 5, kMixerRate),
                kToneAmplitude, kToneAmplitude * 0.06)
        << "the 441 Hz tone at its level";

    // A playing stream plays on on the new device, from what was heard last on the old one (its
    // buffer of half a second was read but not yet played).
    const PLAYER_OUTPUTCONFIG waveOut{28, 1, 2, 0, 88200, 0, 0};
    // The position before the switch. What follows it is measured against this value.
    const LONGLONG heard = output->GetPosition();
    ASSERT_EQ(player->SetOutputConfig(&waveOut), S_OK);
    ASSERT_TRUE(waitRunning(true)) << "wave-out did not start on its own";
    const LONGLONG goesOn = output->GetPosition() - heard;
    EXPECT_GT(goesOn, -20000);
    EXPECT_LT(goesOn, 250000) << "the stream goes on where it was heard, not past what the old device held";
    // kMixRate × 4 bytes is one second of 16-bit stereo, counted in the sink that wave-out started
    // anew.
    ASSERT_TRUE(WaitForSinkBytes(kMixRate * 4));
    EXPECT_TRUE(player->StopStream(1));
    EXPECT_FALSE(player->IsStreamRunning(1));
    const std::vector<float> onWaveOut = ReadSink(false);
    ASSERT_GT(onWaveOut.size(), kMixRate);
    // A 1% tolerance, tighter than on DirectSound, because wave-out hands the device the mix's own
    // 16-bit samples.
    EXPECT_NEAR(MedianToneLevel(onWaveOut, onWaveOut.size() / 4, onWaveOut.size() * 3 / 8, kMixRate), kToneAmplitude,
                kToneAmplitude * 0.01)
        << "wave-out carries our samples";

    player->ReleaseStream(1, output, chain);
    // Once released, stream 1 can no longer be started.
    EXPECT_FALSE(player->StartStream(1)) << "a released stream is gone";
}

// The preview plays its item's file as it is on the preview device (wave-out here, so the capture
// holds the file's own samples); a seek while it runs starts it again at the new place.
TEST_F(PlayerTest, PreviewPlaysTheFileAsItIsAndSeeksWhileRunning)
{
    fixtures::TempDir folder{L"preview"};
    const std::wstring path = folder.File(L"preview.wav");
    // Ten seconds of 16-bit stereo at the mix rate.
    const std::vector<int16_t> file = fixtures::MusicLike(10, kMixRate, 2);
    ASSERT_TRUE(fixtures::WriteWav16(path, file, kMixRate, 2));
    const auto source = ComPtr<rendertest::FileSource>::attach(new rendertest::FileSource(path));
    MakePlayer();
    // Mode 2 puts the preview on its own device, here wave-out device 0.
    const PLAYER_OUTPUTCONFIG waveOut{28, 2, 2, 0, 88200, 0, 0};
    ASSERT_EQ(player->SetOutputConfig(&waveOut), S_OK);

    const auto item = ComPtr<CPlayItem>::attach(new CPlayItem(source.get(), CPlayItem::kPreviewStream, 0));
    ASSERT_TRUE(player->AddPreview(item.get()));
    EXPECT_FALSE(player->AddPreview(item.get())) << "a second preview";
    const auto waitRunning = [&] {
        for (int i = 0; i < 500 && !player->IsStreamRunning(CPlayer::kPreviewStream); ++i)
            Sleep(10);
        return player->IsStreamRunning(CPlayer::kPreviewStream) == TRUE;
    };
    // The seek target, 5 s into the file.
    constexpr LONGLONG kSeekFrame = 5 * kMixRate;
    std::vector<int16_t> captured;
    // A capture that is the file with silence put in was spoilt by the loaded sound system below
    // the device: played again.
    bool clean = false;
    for (int attempt = 0; attempt < fixtures::kSinkAttempts && !clean; ++attempt) {
        // The loss counted before the attempt, so LostSince sees only this attempt's loss.
        const LostSound lostBefore = player->GetLostSound(CPlayer::kPreviewStream);
        ASSERT_TRUE(player->StartPreview());
        ASSERT_TRUE(waitRunning());
        ASSERT_TRUE(WaitForSinkBytes(kMixRate * 4));

        const LONGLONG beforeSeek = SinkBytes();
        ASSERT_TRUE(player->SeekPreview(kSeekFrame));
        ASSERT_TRUE(waitRunning()) << "the preview did not start again after the seek";
        // Wave-out opens its device anew for the restart, which starts the sink file again; refilling
        // it to its old size takes far longer than one poll, so the drop cannot be missed.
        for (int i = 0; i < 500 && SinkBytes() >= beforeSeek; ++i)
            Sleep(5);
        ASSERT_LT(SinkBytes(), beforeSeek) << "the device was not opened anew for the restart";
        ASSERT_TRUE(WaitForSinkBytes(kMixRate * 4));
        EXPECT_TRUE(player->StopPreview());
        const std::vector<float> sink = ReadSink(false);
        ASSERT_GE(sink.size(), kMixRate * 2);
        captured.assign(sink.size(), 0);
        std::transform(sink.begin(), sink.end(), captured.begin(),
                       [](float sample) { return static_cast<int16_t>(std::lround(sample * 32768.0f)); });
        // The capture from its first frame must match one second of the file starting at the seek
        // frame.
        const bool spoilt = fixtures::HasSinkGap(captured, 0, file, kSeekFrame, kMixRate);
        clean = fixtures::SinkAttemptDone(LostSince(lostBefore, player->GetLostSound(CPlayer::kPreviewStream)), spoilt);
    }
    ASSERT_TRUE(player->RemovePreview());
    EXPECT_FALSE(player->RemovePreview());
    if (!clean)
        FAIL() << "the sound system put silence into the capture in every attempt: nothing was checked";

    // Exact equality over one second of stereo samples. The preview passes the file's samples on
    // as they are.
    for (size_t i = 0; i < kMixRate * 2; ++i)
        ASSERT_EQ(captured[i], file[static_cast<size_t>(kSeekFrame) * 2 + i]) << "sample " << i << " after the seek";
}

class WebcastPlayer : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The library is looked up in the double's folder, so this name loads the webcast double.
        ASSERT_TRUE(SetDllDirectoryW((BinFolder() + L"playback_output_webcast").c_str()));
        const HMODULE library = LoadLibraryW(L"Kestrow.DLL");
        ASSERT_NE(library, nullptr);
        m_library.reset(library);
        // The double's state function, used to read what the player asked of the webcast library.
        m_state = reinterpret_cast<WebcastDoubleStateFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "WebcastDoubleState")));
        ASSERT_NE(m_state, nullptr);
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
        // After the player is gone, the modules it created objects from are freed, and only then
        // is the DLL directory reset.
        g_localCoCreate.FreeAllModules();
        SetDllDirectoryW(nullptr);
    }
    WEBCASTDOUBLE_STATE State()
    {
        WEBCASTDOUBLE_STATE state{};
        m_state(&state);
        return state;
    }

private:
    UniqueModule m_library;
    WebcastDoubleStateFn m_state = nullptr;
};

TEST_F(WebcastPlayer, ModeThreeBindsTheLiveStreamToTheWebcast)
{
    // Stored before the player is made, so it reads port 9000 at setup.
    ASSERT_TRUE(App().WriteProfileInt(L"Settings", L"Webcast Port", 9000));
    MakePlayer();
    int formatId = -1;
    BSTR name = nullptr;
    ASSERT_EQ(player->GetWebcastFormat(1, &formatId, &name), S_OK);
    EXPECT_EQ(formatId, 1);
    EXPECT_EQ(Text(name), L"Windows Media - Music 64 kbps");
    // Format index 2 is refused.
    EXPECT_EQ(player->GetWebcastFormat(2, &formatId, &name), E_FAIL);

    // Mode 3 with webcast format 1.
    const PLAYER_OUTPUTCONFIG webcast{28, 3, 1, 1, 88200, 0, 0};
    ASSERT_EQ(player->SetOutputConfig(&webcast), S_OK);
    PLAYER_OUTPUTCONFIG got{};
    player->GetOutputConfig(&got);
    EXPECT_EQ(got.webcastFormat, 1u);
    // Cleared so that only the posts caused by creating the live stream are counted.
    owner.posts.clear();

    CMixOutput* output = nullptr;
    CEfxChain* chain = nullptr;
    CFinalMix* finalMix = nullptr;
    ASSERT_TRUE(player->CreateStream(0, &output, &chain, &finalMix));
    WEBCASTDOUBLE_STATE state = State();
    EXPECT_EQ(state.live, 1) << "the live stream's webcast output";
    EXPECT_EQ(state.input, static_cast<IPlayerInput*>(finalMix)) << "the webcast pulls the final mix";
    // The player's format index 1 reaches the library as the double's format id at that index.
    EXPECT_EQ(state.formatId, kWebcastDoubleFormatIds[1]);
    EXPECT_EQ(state.port, 9000) << "the stored port";
    EXPECT_EQ(state.open, 1);
    BSTR url = nullptr;
    ASSERT_EQ(player->GetWebcastUrl(&url), S_OK);
    EXPECT_EQ(Text(url), L"http://webcast.test:9000/22");
    ASSERT_EQ(owner.posts.size(), 1u);
    // Binding the live stream posted exactly one message.
    EXPECT_EQ(owner.posts[0], std::make_pair(18, 0));

    // The pending stream stays on the sound device.
    CMixOutput* pendingOutput = nullptr;
    CEfxChain* pendingChain = nullptr;
    CFinalMix* pendingFinal = nullptr;
    ASSERT_TRUE(player->CreateStream(1, &pendingOutput, &pendingChain, &pendingFinal));
    // The second stream does not add a webcast output.
    EXPECT_EQ(State().live, 1);

    // Back to a local output. The webcast output is let go and a second, identical message is
    // posted.
    const PLAYER_OUTPUTCONFIG local{28, 1, 1, 1, 88200, 0, 0};
    ASSERT_EQ(player->SetOutputConfig(&local), S_OK);
    ASSERT_EQ(player->GetWebcastUrl(&url), S_OK);
    EXPECT_EQ(Text(url), L"") << "a local output has no address";
    EXPECT_EQ(State().live, 0) << "the webcast output was let go";
    ASSERT_EQ(owner.posts.size(), 2u);
    EXPECT_EQ(owner.posts[1], std::make_pair(18, 0));

    // Both streams are released, the pending one first.
    player->ReleaseStream(1, pendingOutput, pendingChain);
    player->ReleaseStream(0, output, chain);
}

// A plain PlayerTest loads no webcast library.
TEST_F(PlayerTest, ModeThreeWithoutTheWebcastLibraryLeavesTheLiveStreamUnbound)
{
    MakePlayer();
    int formatId = -1;
    BSTR name = nullptr;
    EXPECT_EQ(player->GetWebcastFormat(0, &formatId, &name), E_FAIL) << "no formats without the library";
    const PLAYER_OUTPUTCONFIG webcast{28, 3, 1, 0, 88200, 0, 0};
    ASSERT_EQ(player->SetOutputConfig(&webcast), S_OK);
    CMixOutput* output = nullptr;
    CEfxChain* chain = nullptr;
    CFinalMix* finalMix = nullptr;
    ASSERT_TRUE(player->CreateStream(0, &output, &chain, &finalMix));
    // The start is accepted, but with no webcast output the stream never runs.
    EXPECT_TRUE(player->StartStream(0));
    Sleep(100);
    EXPECT_FALSE(player->IsStreamRunning(0));
    BSTR url = nullptr;
    ASSERT_EQ(player->GetWebcastUrl(&url), S_OK);
    EXPECT_EQ(Text(url), L"");
    player->ReleaseStream(0, output, chain);
}

}  // namespace
}  // namespace playertest
