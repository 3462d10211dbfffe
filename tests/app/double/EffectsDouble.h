// Stand-ins for the engine's master effects chain and its presets as the frame's effect commands
// use them: the chain holds `plugIns` names; the preset list is `presetNames` (entry 0 is
// normally the empty name, no effects); loading and making a preset the default record
// "LoadPreset index edit" and "SetDefaultPreset name" in `calls`. The other operations answer
// E_NOTIMPL. Reference counts are kept, not acted on.
#pragma once

#include "interfaces/IEfxManager.h"
#include "interfaces/IEfxPresetMgr.h"
#include "tests/app/double/NotCalled.h"

#include <windows.h>

#include <string>
#include <vector>

class EfxManagerDouble : public UnknownDouble<IEfxManager> {
public:
    std::vector<std::wstring> plugIns;
    HRESULT STDMETHODCALLTYPE GetChainPlugIn(int position, BSTR* name, LONG* id) override
    {
        if (position < 0 || static_cast<size_t>(position) >= plugIns.size())
            return E_FAIL;
        *name = SysAllocString(plugIns[static_cast<size_t>(position)].c_str());
        if (id)
            *id = position + 1;
        return S_OK;
    }
    DOUBLE_NOT_CALLED(GetAvailablePlugIn, (int, DWORD*, BSTR*))
    DOUBLE_NOT_CALLED(QueryAvailablePlugIn, (int, DWORD*, BSTR*))
    DOUBLE_NOT_CALLED(AddChainPlugIn, (int))
    DOUBLE_NOT_CALLED(RemoveChainPlugIn, (LONG))
    BOOL STDMETHODCALLTYPE MoveChainPlugIn(LONG, LONG) override { return FALSE; }
    DOUBLE_NOT_CALLED(GetChainPlugInObject, (LONG, IUnknown**))
    DOUBLE_NOT_CALLED(RevertChainSettings, ())
    DOUBLE_NOT_CALLED(CommitChainSettings, ())
};

class EfxPresetMgrDouble : public UnknownDouble<IEfxPresetMgr> {
public:
    std::vector<std::wstring> presetNames;
    std::vector<std::string> calls;
    HRESULT STDMETHODCALLTYPE GetPresetName(int index, BSTR* name) override
    {
        *name = nullptr;
        if (index < 0 || static_cast<size_t>(index) >= presetNames.size())
            return E_FAIL;
        *name = SysAllocString(presetNames[static_cast<size_t>(index)].c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LoadPreset(int index, BOOL edit) override
    {
        calls.push_back("LoadPreset " + std::to_string(index) + " " + std::to_string(edit));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetDefaultPreset(BSTR name) override
    {
        std::string narrow;
        for (const wchar_t* c = name ? name : L""; *c; ++c)
            narrow.push_back(static_cast<char>(*c));
        calls.push_back("SetDefaultPreset " + narrow);
        return S_OK;
    }
    DOUBLE_NOT_CALLED(SavePreset, (BSTR))
    DOUBLE_NOT_CALLED(DeletePreset, (BSTR))
    DOUBLE_NOT_CALLED(RenamePreset, (int, BSTR))
    DOUBLE_NOT_CALLED(GetDefaultPreset, (BSTR*))
};
