// The effect properties dialog over the master chain's test effect while the mix manager's live
// stream plays two click tracks into the sound sink: the page's gain typed by real keys, then OK
// and the caller's commit make the captured level follow the gain; a change applied by the page
// and then cancelled, with the caller's revert, leaves the level as committed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/dialogs/effects/ShowEffectPages.h"
#include "classlib/com/UniqueBstr.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/dialogs/effects/EffectPageInput.h"
#include "tests/effects-host/TestEffectIndex.h"
#include "tests/engine/core/mix/playback/MixPlaybackFixture.h"
#include "tests/support/DialogScript.h"

namespace {

constexpr wchar_t kPropertiesCaption[] = L"Effects Plug-in Properties";

class EffectPagesSink : public mixplayback::MixPlayback {
protected:
    void SetUp() override
    {
        MixPlayback::SetUp();
        m_mix->RegisterEffectChains();
        ASSERT_EQ(m_mix->NonDelegatingQueryInterface(EngineIid::EfxManager, m_chain.put_void()), S_OK);
        const int testEffect = TestEffectIndex(*m_chain.get());
        ASSERT_GE(testEffect, 0) << "the test effect is not registered";
        ASSERT_EQ(m_chain->AddChainPlugIn(testEffect), S_OK);
    }
    void TearDown() override
    {
        m_chain.reset();
        MixPlayback::TearDown();
    }

    // The master chain's plug-in, as the timeline's Properties finds it.
    ComPtr<IUnknown> PlugIn()
    {
        LONG id = 0;
        UniqueBstr name;
        ComPtr<IUnknown> plugIn;
        if (m_chain->GetChainPlugIn(0, name.put(), &id) == S_OK)
            m_chain->GetChainPlugInObject(id, plugIn.put());
        return plugIn;
    }

    // Plays two seconds inside the second track and answers the captured level over the
    // middle of it against the offline render of the same stretch without effects; NAN when
    // playback or the capture failed.
    double CapturedGain()
    {
        CPlayManager* live = m_mix->GetLivePlayManager();
        CPlayItem* first =
            live ? live->GetPlayList().FindByTrack(m_mix->Tracks().GetAt(0)->GetTrackIdValue()) : nullptr;
        if (!first)
            return NAN;
        const LONGLONG from = first->GetMixEnd() + 1000000;
        // The render of the stretch is made once: the model's graph plays on from where it was.
        if (m_reference.empty()) {
            m_model.Start(from);
            m_reference = m_model.Pull(2 * 176400, 4410);
        }
        const std::vector<int16_t>& reference = m_reference;
        if (live->PlayFromPosition(from) != S_OK)
            return NAN;
        LONGLONG position = 0;
        for (DWORD waited = 0; waited < 30000 && position < from + 2200000; waited += 10) {
            Sleep(10);
            live->GetPlayPosition(&position);
        }
        live->Stop();
        const std::vector<int16_t> audio = playmgrtest::WaveOutSamples(outputtest::ReadSink(false));
        const LONGLONG origin = playmgrtest::FindOrigin(audio, reference);
        if (origin < 0)
            return NAN;
        double heard = 0.0;
        double plain = 0.0;
        for (size_t i = 8820 * 2; i < 80000 * 2 && static_cast<size_t>(origin) * 2 + i < audio.size(); ++i) {
            heard += std::abs(static_cast<double>(audio[static_cast<size_t>(origin) * 2 + i]));
            plain += std::abs(static_cast<double>(reference[i]));
        }
        return plain > 0.0 ? heard / plain : NAN;
    }

    ComPtr<IEfxManager> m_chain;
    std::vector<int16_t> m_reference;
};

TEST_F(EffectPagesSink, OkAndTheCommitChangeTheCapturedLevelAndCancelWithTheRevertKeepsIt)
{
    EXPECT_NEAR(CapturedGain(), 1.0, 0.01) << "the test effect at its first gain";

    // The gain typed and confirmed with Enter: OK has the dirty page apply it; the caller commits.
    {
        DialogScript script({{kPropertiesCaption, [](HWND d) { effectpages::TypeGain(d, L"0.5"); }},
                             {kPropertiesCaption, [](HWND) { PressKey(VK_RETURN); }, 300}});
        script.AllowSameDialog();
        ASSERT_EQ(ShowPlugInPropertyPages(nullptr, PlugIn().get()), IDOK);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
        ASSERT_EQ(m_chain->CommitChainSettings(), S_OK);
    }
    EXPECT_NEAR(CapturedGain(), 0.5, 0.01) << "after OK";

    // Another gain applied by the page, then Cancel; the caller reverts.
    {
        DialogScript script({{kPropertiesCaption, [](HWND d) { effectpages::TypeGain(d, L"0.25"); }},
                             {kPropertiesCaption, [](HWND d) { ClickControl(GetDlgItem(d, 111)); }, 300},
                             {kPropertiesCaption, [](HWND) { PressKey(VK_ESCAPE); }, 300}});
        script.AllowSameDialog();
        ASSERT_EQ(ShowPlugInPropertyPages(nullptr, PlugIn().get()), IDCANCEL);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
        ASSERT_EQ(m_chain->RevertChainSettings(), S_OK);
    }

    EXPECT_NEAR(CapturedGain(), 0.5, 0.01) << "after Cancel the committed gain is heard again";
}

}  // namespace
