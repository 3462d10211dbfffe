// Normalize Track Volume with the real engine in this process and the test effect registered:
// the frame switches the master effects chain between the first named preset (here one saved
// holding the test effect) and no effects, makes the loaded preset the default, and checks the
// command while the chain holds a plug-in.
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IEfxPresetMgr.h"
#include "tests/app/RealEngineFrame.h"
#include "tests/effects-host/TestEffectIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class FrameEffects : public RealEngineFrame {
protected:
    void SetUp() override
    {
        RealEngineFrame::SetUp();
        // If the engine does not give the preset manager, the assertion ends the test here;
        // m_presets then stays empty and TearDown skips the delete.
        ASSERT_HRESULT_SUCCEEDED(m_engine->QueryInterface(IID_IEfxPresetMgr, m_presets.put_void()));
    }
    void TearDown() override
    {
        // The test's preset is deleted whether or not the test got as far as saving it, and the
        // result of DeletePreset is not checked. This happens while m_presets still holds the
        // interface, before it is reset and before the base frame is torn down.
        if (m_presets) {
            UniqueBstr name(kPresetName);
            m_presets->DeletePreset(name.get());
        }
        m_presets.reset();
        RealEngineFrame::TearDown();
    }

    // Asks for names from index 0 upward and stops at the first call that returns anything but
    // S_OK, so S_FALSE and failures both end the list. Empty names are kept, and the test passes
    // over them.
    std::vector<std::wstring> PresetNames()
    {
        std::vector<std::wstring> names;
        for (int i = 0;; ++i) {
            UniqueBstr name;
            if (m_presets->GetPresetName(i, name.put()) != S_OK)
                return names;
            names.emplace_back(name.text());
        }
    }
    std::wstring DefaultPreset()
    {
        UniqueBstr name;
        m_presets->GetDefaultPreset(name.put());
        return name.text();
    }
    // Runs the frame's update handler for command 180, the same id the test sends, on a recording
    // CCmdUI and returns its check state: 0 is unchecked and 1 is checked. FALSE keeps the item
    // enabled when no handler answers.
    int NormalizeCheck()
    {
        RecordingCmdUI state;
        state.m_nID = 180;
        state.DoUpdate(frame, FALSE);
        return state.checked;
    }

    static constexpr wchar_t kPresetName[] = L"Normalize Test";
    ComPtr<IEfxPresetMgr> m_presets;
};

TEST_F(FrameEffects, NormalizeSwitchesTheChainBetweenTheNamedPresetAndNoEffects)
{
    const int testEffect = TestEffectIndex(*m_chain.get());
    ASSERT_GE(testEffect, 0) << "the test effect is not registered";
    ASSERT_HRESULT_SUCCEEDED(m_chain->AddChainPlugIn(testEffect));
    UniqueBstr name(kPresetName);
    // The chain holds only the test effect at this point, so the saved preset holds just that
    // effect.
    ASSERT_EQ(m_presets->SavePreset(name.get()), S_OK);
    LONG id = 0;
    UniqueBstr first;
    // Index 0 yields the id that RemoveChainPlugIn needs, which leaves the chain empty before the
    // command runs.
    ASSERT_EQ(m_chain->GetChainPlugIn(0, first.put(), &id), S_OK);
    ASSERT_HRESULT_SUCCEEDED(m_chain->RemoveChainPlugIn(id));
    const std::vector<std::wstring> presets = PresetNames();
    // The command loads the first preset with a non-empty name. If another preset comes before
    // this test's preset, the expectations below would not hold, so the test is skipped.
    const auto named = std::find_if(presets.begin(), presets.end(), [](const std::wstring& n) { return !n.empty(); });
    ASSERT_NE(named, presets.end());
    if (*named != kPresetName)
        GTEST_SKIP() << "another preset of this prefix comes first";
    EXPECT_EQ(NormalizeCheck(), 0) << "an empty chain";

    frame->SendMessage(WM_COMMAND, 180, 0);
    EXPECT_EQ(ChainNames(), std::vector<std::wstring>{kTestEffectName}) << "the named preset was loaded";
    EXPECT_EQ(DefaultPreset(), kPresetName);
    EXPECT_EQ(NormalizeCheck(), 1);

    // The second command switches to no effects and clears the default preset.
    frame->SendMessage(WM_COMMAND, 180, 0);
    EXPECT_TRUE(ChainNames().empty()) << "no effects were loaded";
    EXPECT_EQ(DefaultPreset(), L"");
    EXPECT_EQ(NormalizeCheck(), 0);
}

}  // namespace
