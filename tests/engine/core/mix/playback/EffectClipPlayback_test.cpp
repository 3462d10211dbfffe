// Effect clips added by the mix manager over a stretch of the mix: the chosen plug-in is loaded
// into each new clip's chain (heard over that stretch only, through the live play manager into the
// sound sink, and its plug-in reachable for its page), the clip's effect comes back from a saved
// document, and a plug-in that cannot be loaded adds no clip to any track and answers E_FAIL.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "classlib/com/UniqueBstr.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/track/EfxClip.h"
#include "engine/playback/effects/EffectsHost.h"
#include "engine/playback/effects/EfxInfo.h"
#include "engine/playback/effects/EfxManager.h"
#include "engine/playback/effects/MixGlobals.h"
#include "tests/effects-host/TestEffectIndex.h"
#include "tests/engine/core/mix/IdList.h"
#include "tests/engine/core/mix/playback/MixPlaybackFixture.h"
#include "tests/support/SinkAttempts.h"

namespace {

using mixplayback::MixPlayback;
using mixtest::IdList;

// Walks the track's main objects in container order and keeps those whose class is
// kTrackObjEffectClip, cast to CEfxClip; a track with no effect clips gives an empty vector.
std::vector<CEfxClip*> EffectClips(const CTrackInfo& track)
{
    std::vector<CEfxClip*> clips;
    const CTrackObjContainer& objects = track.MainObjects();
    for (int i = 0; i < objects.GetCount(); ++i)
        if (objects.GetAt(i)->GetClass() == kTrackObjEffectClip)
            clips.push_back(static_cast<CEfxClip*>(objects.GetAt(i)));
    return clips;
}

// The clip's chain as the user interface edits it.
ComPtr<IEfxManager> ClipChain(CEfxClip& clip)
{
    ComPtr<IEfxManager> chain;
    // The QueryInterface result is not checked: if the clip does not answer IEfxManager, chain
    // stays null, which every caller tests with ASSERT_TRUE.
    static_cast<ITrackRange&>(clip).QueryInterface(IID_IEfxManager, chain.put_void());
    return chain;
}

// The settings of the plug-in at the chain's first place, reached as its property page reaches them.
ComPtr<ITestEffectSettings> FirstPlugInSettings(IEfxManager& chain)
{
    UniqueBstr name;
    LONG id = 0;
    ComPtr<IUnknown> plugIn;
    ComPtr<ITestEffectSettings> settings;
    // The id returned by GetChainPlugIn for place 0 is what GetChainPlugInObject takes; both calls
    // must answer exactly S_OK (S_FALSE counts as failure), otherwise settings stays null.
    if (chain.GetChainPlugIn(0, name.put(), &id) == S_OK && chain.GetChainPlugInObject(id, plugIn.put()) == S_OK)
        plugIn->QueryInterface(IID_ITestEffectSettings, settings.put_void());
    return settings;
}

class EffectClipPlayback : public MixPlayback {
protected:
    void SetUp() override
    {
        // The flags variable is cleared before the base setup and again in TearDown, so a value
        // set by one case (the refuse-link case below sets it) never carries into effect loading
        // in another test.
        SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, nullptr);
        MixPlayback::SetUp();
        const ComPtr<IOstrel> host = CreateEffectsHost();
        ASSERT_TRUE(host);
        // TestEffectIndex gives the test effect's place in the host's list of effects; a negative
        // value means it was not found, and that index is what AddEffectClipToTracks takes.
        m_testEffect = TestEffectIndex(*host.get());
        ASSERT_GE(m_testEffect, 0) << "the test effect is registered by the test_effect_dmo fixture";
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, nullptr);
        MixPlayback::TearDown();
    }
    // Track indexes into the mix without a bounds check, so the tests below rely on the fixture's
    // mix holding at least two tracks.
    CTrackInfo& Track(int index) { return *m_mix->Tracks().GetAt(index); }
    DWORD TrackId(int index) { return static_cast<DWORD>(Track(index).GetTrackIdValue()); }
    int UndoCount() { return m_mix->GetUndoStore()->GetUndoCount(); }

    int m_testEffect = -1;
};

TEST_F(EffectClipPlayback, AClipOverAStretchHoldsThePlugInAndIsHeardThereAndNowhereElse)
{
    CPlayManager* live = m_mix->GetLivePlayManager();
    ASSERT_NE(live, nullptr);
    CPlayItem* first = live->GetPlayList().FindByTrack(Track(0).GetTrackIdValue());
    ASSERT_NE(first, nullptr);
    // Inside the second track alone: a second of it, the clip's second, then a second more.
    const LONGLONG from = first->GetMixEnd() + 1000000;
    const LONGLONG clipStart = from + 1000000;
    const LONGLONG clipEnd = from + 2000000;

    const int undoBefore = UndoCount();
    // Only the second track's id is listed; the first track is checked below to stay untouched.
    ASSERT_EQ(m_mix->AddEffectClipToTracks(IdList({TrackId(1)}).get(), m_testEffect, clipStart, clipEnd), S_OK);
    EXPECT_EQ(UndoCount(), undoBefore + 1) << "one undo step";
    EXPECT_TRUE(EffectClips(Track(0)).empty()) << "an unlisted track is left alone";
    const std::vector<CEfxClip*> clips = EffectClips(Track(1));
    ASSERT_EQ(clips.size(), 1u);
    const CEfxInfoCntr& effects = clips[0]->Manager().EffectList();
    ASSERT_EQ(effects.GetCount(), 1) << "the plug-in entered the clip's chain";
    EXPECT_TRUE(IsEqualGUID(effects.GetAt(0)->GetClsid(), CLSID_TestEffectDmo));

    // As its page and OK would: the gain set on the clip's plug-in and committed, then the mix rebuilt.
    const ComPtr<IEfxManager> chain = ClipChain(*clips[0]);
    ASSERT_TRUE(chain);
    UniqueBstr name;
    ASSERT_EQ(chain->GetChainPlugIn(0, name.put(), nullptr), S_OK);
    EXPECT_STREQ(name.text(), kTestEffectName);
    const ComPtr<ITestEffectSettings> settings = FirstPlugInSettings(*chain.get());
    ASSERT_TRUE(settings) << "the clip's plug-in is reachable for its page";
    // The first field is the gain (read back as read.gain in the save test); committing the chain
    // and then UpdateMix rebuilds the mix, so playback hears the new gain.
    const TestEffectSettings half{0.5f, 0, 0};
    ASSERT_EQ(settings->SetSettings(&half), S_OK);
    ASSERT_EQ(chain->CommitChainSettings(), S_OK);
    m_mix->UpdateMix(FALSE);

    m_model.Start(from);
    // 3 * 176400 is three seconds of 16-bit stereo at 44100 Hz (44100 frames x 2 channels x 2
    // bytes), enough for the 132300 frames compared below.
    const std::vector<int16_t> reference = m_model.Pull(3 * 176400, 4410);
    LONGLONG position = 0;
    // PlayCleanly runs the block and returns false only when every attempt was spoilt; position is
    // reset inside so each attempt waits afresh.
    const bool clean = PlayCleanly([&] {
        ASSERT_EQ(live->PlayFromPosition(from), S_OK);
        position = 0;
        // Polls every 10 ms for at most 30 s until the play position passes from + 3.2 s, beyond
        // both the clip's end and the three compared seconds.
        for (DWORD waited = 0; waited < 30000 && position < from + 3200000; waited += 10) {
            Sleep(10);
            live->GetPlayPosition(&position);
        }
        live->Stop();
    });
    ASSERT_GE(position, from + 3200000) << "playback did not reach past the clip";
    if (!clean)
        FAIL() << "every attempt was spoilt: nothing was checked";

    const std::vector<int16_t> audio = playmgrtest::WaveOutSamples(outputtest::ReadSink(false));
    // FindOrigin gives the frame in the capture where the reference begins; a negative result
    // means no loud match was found.
    const LONGLONG origin = playmgrtest::FindOrigin(audio, reference);
    ASSERT_GE(origin, 0) << "nothing loud reached the sink";
    // Frames relative to `from`; 10 ms are left out at each edge of the clip.
    const struct {
        const char* name;
        LONGLONG begin;
        LONGLONG end;
        double gain;
    } stretches[] = {
        {"before the clip", 8820, 44100 - 441, 1.0},
        {"inside the clip", 44100 + 441, 88200 - 441, 0.5},
        {"after the clip", 88200 + 441, 132300, 1.0},
    };
    for (const auto& s : stretches) {
        SCOPED_TRACE(s.name);
        double heard = 0.0;
        double expected = 0.0;
        size_t off = 0;
        // r indexes the interleaved reference and a the capture shifted by origin; for example, a
        // reference sample of 1000 inside the clip must be heard as 500 within 1, and the summed
        // absolute levels must match to within 1%.
        for (LONGLONG f = s.begin; f < s.end; ++f)
            for (int c = 0; c < 2; ++c) {
                const size_t r = static_cast<size_t>(f * 2 + c);
                const size_t a = static_cast<size_t>((origin + f) * 2 + c);
                ASSERT_LT(a, audio.size()) << "the capture ends early";
                heard += std::abs(static_cast<double>(audio[a]));
                expected += std::abs(reference[r] * s.gain);
                if (std::abs(audio[a] - reference[r] * s.gain) > 1.0)
                    ++off;
            }
        ASSERT_GT(expected, 0.0);
        EXPECT_NEAR(heard / expected, 1.0, 0.01);
        EXPECT_EQ(off, 0u) << "samples off the reference times " << s.gain;
    }
}

// The clip's effect with its settings is stored in the document and loads again from it.
TEST_F(EffectClipPlayback, AClipsPlugInWithItsSettingsComesBackFromASavedDocument)
{
    // The clip sits on the first track from 1 s to 3 s; it is found again below by index 0 of the
    // read-back tracks.
    ASSERT_EQ(m_mix->AddEffectClipToTracks(IdList({TrackId(0)}).get(), m_testEffect, 1000000, 3000000), S_OK);
    ASSERT_EQ(EffectClips(Track(0)).size(), 1u);
    const ComPtr<IEfxManager> chain = ClipChain(*EffectClips(Track(0))[0]);
    ASSERT_TRUE(chain);
    const ComPtr<ITestEffectSettings> settings = FirstPlugInSettings(*chain.get());
    ASSERT_TRUE(settings);
    const TestEffectSettings quarter{0.25f, 0, 0};
    ASSERT_EQ(settings->SetSettings(&quarter), S_OK);
    ASSERT_EQ(chain->CommitChainSettings(), S_OK);

    const std::wstring path = m_folder.File(L"effect clip.cfp");
    CFVR_RECORD record = {12, 0, kMixVersionCurrent, 0x40000};
    CMixGlobals globals;
    // Writing the tracks and reading them into fresh containers means the settings checked
    // afterwards come from the file, not from the live clip's plug-in.
    ASSERT_TRUE(WriteMixFile(nullptr, &record, path.c_str(), m_mix->Tracks(), globals, FALSE));
    CTrackInfoContainer back;
    CMixGlobals backGlobals;
    DWORD version = 0;
    ASSERT_TRUE(ReadMixFile(&record, path.c_str(), back, backGlobals, nullptr, &version));
    ASSERT_GE(back.GetCount(), 1);
    const std::vector<CEfxClip*> clips = EffectClips(*back.GetAt(0));
    ASSERT_EQ(clips.size(), 1u);
    const ComPtr<IEfxManager> reopened = ClipChain(*clips[0]);
    ASSERT_TRUE(reopened);
    const ComPtr<ITestEffectSettings> loaded = FirstPlugInSettings(*reopened.get());
    ASSERT_TRUE(loaded) << "the stored effect loads again";
    TestEffectSettings read{};
    ASSERT_EQ(loaded->GetSettings(&read), S_OK);
    // Exact equality holds because 0.25 is represented exactly as a float.
    EXPECT_EQ(read.gain, 0.25f);
}

TEST_F(EffectClipPlayback, APlugInThatCannotBeLoadedAddsNoClipAndAnswersEFail)
{
    // Two ways a plug-in fails to load: an index past the installed effects, and the test effect
    // told through its default-flags variable to refuse its link.
    const struct {
        const char* name;
        int index;
        const wchar_t* flags;
    } cases[] = {
        {"an index past the installed effects", 100000, nullptr},
        {"an effect that refuses its link", m_testEffect, L"2"},
    };
    // Ties the L"2" flags string above to the refuse-link flag's value.
    static_assert(kTestEffectRefuseLink == 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null flags value clears the variable, so the first case loads with no flags set.
        SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, c.flags);
        const int undoBefore = UndoCount();
        // Both tracks are listed, so the failure must leave neither track with a clip and record
        // no undo step: the add is all-or-nothing.
        EXPECT_EQ(m_mix->AddEffectClipToTracks(IdList({TrackId(0), TrackId(1)}).get(), c.index, 1000000, 3000000),
                  E_FAIL);
        EXPECT_TRUE(EffectClips(Track(0)).empty());
        EXPECT_TRUE(EffectClips(Track(1)).empty());
        EXPECT_EQ(UndoCount(), undoBefore) << "no undo step";
    }
}

}  // namespace
