// Normalize Track Volume with the real engine in this process and the test effect registered:
// the frame switches the master effects chain between the first named preset (here one saved
// holding the test effect) and no effects, makes the loaded preset the default, and checks the
// command while the chain holds a plug-in.
#include "app/PlayListView.h"
#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IEfxPresetMgr.h"
#include "tests/app/InProcessFrame.h"
#include "tests/effects-host/dmo/TestEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class FrameEffects : public InProcessFrame {
protected:
    void SetUp() override
    {
        OpenFrame(RUNTIME_CLASS(CPlayListView));
        ComPtr<IClassFactory> factory;
        ASSERT_HRESULT_SUCCEEDED(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void()));
        ASSERT_HRESULT_SUCCEEDED(factory->CreateInstance(nullptr, IID_IBrennock, m_engine.put_void()));
        ASSERT_HRESULT_SUCCEEDED(m_engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000));
        ASSERT_HRESULT_SUCCEEDED(m_engine->QueryInterface(IID_IEfxManager, m_chain.put_void()));
        ASSERT_HRESULT_SUCCEEDED(m_engine->QueryInterface(IID_IEfxPresetMgr, m_presets.put_void()));
        // From here the frame's commands reach the real engine, so command 180 acts on the same
        // chain and presets that m_chain and m_presets read.
        doc->UseEngine(m_engine.get());
    }
    void TearDown() override
    {
        // Removes the preset that the test may have saved; the guard covers a SetUp that failed
        // before the preset manager was obtained.
        if (m_presets) {
            UniqueBstr name(kPresetName);
            m_presets->DeletePreset(name.get());
        }
        // The chain and preset interfaces are let go before the close, and the engine's own
        // reference only after it.
        m_chain.reset();
        m_presets.reset();
        // The frame's close shuts the engine down.
        CloseFrame();
        m_engine.reset();
    }

    std::vector<std::wstring> ChainNames()
    {
        std::vector<std::wstring> names;
        // Walks from slot 0 until GetChainPlugIn stops returning S_OK; any other result, S_FALSE
        // included, ends the list, so an empty chain gives an empty vector.
        for (int i = 0;; ++i) {
            UniqueBstr name;
            if (m_chain->GetChainPlugIn(i, name.put(), nullptr) != S_OK)
                return names;
            names.emplace_back(name.text());
        }
    }
    // Lists the presets the same way; the list may hold empty names, which the test passes over
    // when it looks for the first named one.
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
    // Runs the frame's update handler for command 180: 1 means checked, 0 unchecked, and -1 that
    // the handler never called SetCheck.
    int NormalizeCheck()
    {
        RecordingCmdUI state;
        state.m_nID = 180;
        state.DoUpdate(frame, FALSE);
        return state.checked;
    }

    static constexpr wchar_t kPresetName[] = L"Normalize Test";
    ComPtr<IBrennock> m_engine;
    ComPtr<IEfxManager> m_chain;
    ComPtr<IEfxPresetMgr> m_presets;
};

TEST_F(FrameEffects, NormalizeSwitchesTheChainBetweenTheNamedPresetAndNoEffects)
{
    // Scans the available plug-ins for the test effect; AddChainPlugIn takes the returned index,
    // not the loop position i. Running off the end fails the ASSERT, so the loop cannot spin
    // forever.
    int testEffect = -1;
    for (int i = 0; testEffect < 0; ++i) {
        DWORD index = 0;
        UniqueBstr name;
        ASSERT_EQ(m_chain->GetAvailablePlugIn(i, &index, name.put()), S_OK) << "the test effect is not registered";
        if (std::wstring(name.text()) == kTestEffectName)
            testEffect = static_cast<int>(index);
    }
    ASSERT_HRESULT_SUCCEEDED(m_chain->AddChainPlugIn(testEffect));
    UniqueBstr name(kPresetName);
    // Saves a chain holding only the test effect as the named preset, then removes that plug-in by
    // its chain id, so the test starts from an empty chain.
    ASSERT_EQ(m_presets->SavePreset(name.get()), S_OK);
    LONG id = 0;
    UniqueBstr first;
    ASSERT_EQ(m_chain->GetChainPlugIn(0, first.put(), &id), S_OK);
    ASSERT_HRESULT_SUCCEEDED(m_chain->RemoveChainPlugIn(id));
    const std::vector<std::wstring> presets = PresetNames();
    // The saved preset must be the first non-empty name for the command to load it; otherwise the
    // test is skipped rather than failed.
    const auto named = std::find_if(presets.begin(), presets.end(), [](const std::wstring& n) { return !n.empty(); });
    ASSERT_NE(named, presets.end());
    if (*named != kPresetName)
        GTEST_SKIP() << "another preset of this prefix comes first";
    EXPECT_EQ(NormalizeCheck(), 0) << "an empty chain";

    // First press, with the chain empty: the preset is loaded and made the default. Second press,
    // with the chain holding a plug-in: the chain is emptied and the default cleared.
    frame->SendMessage(WM_COMMAND, 180, 0);
    EXPECT_EQ(ChainNames(), std::vector<std::wstring>{kTestEffectName}) << "the named preset was loaded";
    EXPECT_EQ(DefaultPreset(), kPresetName);
    EXPECT_EQ(NormalizeCheck(), 1);

    frame->SendMessage(WM_COMMAND, 180, 0);
    EXPECT_TRUE(ChainNames().empty()) << "no effects were loaded";
    EXPECT_EQ(DefaultPreset(), L"");
    EXPECT_EQ(NormalizeCheck(), 0);
}

}  // namespace
