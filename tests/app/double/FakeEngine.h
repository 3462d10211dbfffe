// An engine stand-in for tests that run the document and the main frame in their own process:
// the engine object with its update queue, and the service doubles the frame and the document
// ask for (mix manager, catalog list, both play managers, player, master beat map, effects chain
// and presets). `CTestDoc` is the document holding it (or another engine object) in place of the engine
// CreateEngine loads.
#pragma once

#include "app/document/BrennockDoc.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IUiUpdateQueue.h"
#include "tests/app/double/CatalogDouble.h"
#include "tests/app/double/EffectsDouble.h"
#include "tests/app/double/MasterBeatMapDouble.h"
#include "tests/app/double/MixManagerDouble.h"
#include "tests/app/double/PlayManagerDouble.h"
#include "tests/app/double/PlayerDouble.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class CFakeEngine : public IBrennock, public IUiUpdateQueue {
public:
    CFakeEngine() { catalog.engine = static_cast<IBrennock*>(this); }
    virtual ~CFakeEngine() = default;
    MixManagerDouble mix;
    CatalogDouble catalog;
    PlayManagerDouble live;
    PlayManagerDouble edit;
    PlayerDouble player;
    MasterBeatMapDouble beats;
    EfxManagerDouble effects;
    EfxPresetMgrDouble presets;
    std::deque<std::pair<int, int>> queue;
    std::vector<std::wstring> calls;
    // The video montage library's object, when a test attaches one (not owned): like the engine,
    // the stand-in hands it every question it does not answer itself.
    IUnknown* attached = nullptr;
    HRESULT loadResult = S_OK;
    HRESULT saveResult = S_OK;
    LONG refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBrennock))
            *out = static_cast<IBrennock*>(this);
        else if (IsEqualIID(iid, IID_IUiUpdateQueue))
            *out = static_cast<IUiUpdateQueue*>(this);
        else if (IsEqualIID(iid, IID_ICatDisplayItemMgr))
            return catalog.QueryInterface(iid, out);
        else if (IsEqualIID(iid, IID_IMixManager))
            *out = static_cast<IMixManager*>(&mix);
        else if (IsEqualIID(iid, IID_IPlayManagerLive))
            *out = static_cast<IPlayManager*>(&live);
        else if (IsEqualIID(iid, IID_IPlayManager))
            *out = static_cast<IPlayManager*>(&edit);
        else if (IsEqualIID(iid, IID_IPlayer))
            *out = static_cast<IPlayer*>(&player);
        else if (IsEqualIID(iid, IID_IMasterBeatMap))
            *out = static_cast<IMasterBeatMap*>(&beats);
        else if (IsEqualIID(iid, IID_IEfxManager))
            *out = static_cast<IEfxManager*>(&effects);
        else if (IsEqualIID(iid, IID_IEfxPresetMgr))
            *out = static_cast<IEfxPresetMgr*>(&presets);
        if (!*out)
            return attached ? attached->QueryInterface(iid, out) : E_NOINTERFACE;
        static_cast<IUnknown*>(*out)->AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
    HRESULT STDMETHODCALLTYPE Initialize(HWND, IUnknown*, DWORD, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Shutdown() override
    {
        calls.push_back(L"Shutdown");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LoadPlaylist(BSTR path, BOOL) override
    {
        calls.push_back(std::wstring(L"Load ") + path);
        return loadResult;
    }
    HRESULT STDMETHODCALLTYPE SavePlaylist(BSTR path) override
    {
        calls.push_back(std::wstring(L"Save ") + path);
        return saveResult;
    }
    HRESULT STDMETHODCALLTYPE NewMix() override
    {
        calls.push_back(L"NewMix");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostUiUpdate(int code, int value) override { return PostUpdate(code, value, FALSE); }
    HRESULT STDMETHODCALLTYPE SetFileMapperCallback(IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ClearFileMapperCallback() override
    {
        calls.push_back(L"Clear");
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE CreateCatDisplayItemMgr(ICatDisplayItemMgr**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInitValues(DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PopUpdate(int* code, int* value) override
    {
        if (queue.empty())
            return S_FALSE;
        *code = queue.front().first;
        *value = queue.front().second;
        queue.pop_front();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostUpdate(int code, int value, BOOL) override
    {
        queue.emplace_back(code, value);
        return S_OK;
    }
};

// The document with the stand-in engine in place of the one CreateEngine would load.
class CTestDoc : public CBrennockDoc {
    DECLARE_DYNCREATE(CTestDoc)
public:
    void UseEngine(IBrennock* engine)
    {
        m_pEngine = ComPtr<IBrennock>::copy(engine);
        m_bEngineReady = TRUE;
    }
};
