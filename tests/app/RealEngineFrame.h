// The frame of InProcessFrame over the real engine made in this process (its effects chain at
// hand), for the frame's effects commands with the test effect registered.
#pragma once

#include "app/playlistview/PlayListView.h"
#include "classlib/com/ComPtr.h"
#include "classlib/com/UniqueBstr.h"
#include "engine/core/mix/MixDocument.h"
#include "engine/core/server/Factory.h"
#include "interfaces/IEfxManager.h"
#include "tests/app/InProcessFrame.h"

#include <string>
#include <vector>

class RealEngineFrame : public InProcessFrame {
protected:
    void SetUp() override
    {
        OpenFrame(RUNTIME_CLASS(CPlayListView));
        ComPtr<IClassFactory> factory;
        ASSERT_HRESULT_SUCCEEDED(CFactory::GetClassObject(CLSID_BrennockMain, IID_IClassFactory, factory.put_void()));
        ASSERT_HRESULT_SUCCEEDED(factory->CreateInstance(nullptr, IID_IBrennock, m_engine.put_void()));
        ASSERT_HRESULT_SUCCEEDED(m_engine->Initialize(nullptr, nullptr, kMixVersionCurrent, 0x40000));
        ASSERT_HRESULT_SUCCEEDED(m_engine->QueryInterface(IID_IEfxManager, m_chain.put_void()));
        doc->UseEngine(m_engine.get());
    }
    void TearDown() override
    {
        m_chain.reset();
        // The frame's close shuts the engine down.
        CloseFrame();
        m_engine.reset();
    }

    // The names of the chain's plug-ins, in order.
    std::vector<std::wstring> ChainNames()
    {
        std::vector<std::wstring> names;
        for (int i = 0;; ++i) {
            UniqueBstr name;
            if (m_chain->GetChainPlugIn(i, name.put(), nullptr) != S_OK)
                return names;
            names.emplace_back(name.text());
        }
    }

    ComPtr<IBrennock> m_engine;
    ComPtr<IEfxManager> m_chain;
};
