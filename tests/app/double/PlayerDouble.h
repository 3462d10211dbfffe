// A stand-in for the engine's player: GetWebcastUrl answers with the address and result set in
// it; the output configuration is the record set in it (GetOutputConfig fails with `configResult`
// when that is set), the devices are the names set in it (device id = position), and every record
// handed to SetOutputConfig is kept. The other operations answer E_NOTIMPL. Reference counts are
// kept, not acted on.
#pragma once

#include "interfaces/IPlayer.h"
#include "tests/app/double/NotCalled.h"

#include <windows.h>

#include <string>
#include <vector>

class PlayerDouble : public IPlayer {
public:
    virtual ~PlayerDouble() = default;
    std::wstring webcastUrl;
    HRESULT webcastResult = S_OK;
    PLAYER_OUTPUTCONFIG outputConfig{28, 1, 1, 0, 88200, 0, 0};
    HRESULT configResult = S_OK;
    std::vector<std::wstring> devices;
    std::vector<PLAYER_OUTPUTCONFIG> storedConfigs;
    LONG refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs)); }
    HRESULT STDMETHODCALLTYPE GetWebcastUrl(BSTR* url) override
    {
        *url = SUCCEEDED(webcastResult) ? SysAllocString(webcastUrl.c_str()) : nullptr;
        return webcastResult;
    }
    DOUBLE_NOT_CALLED(GetExportType, (int, int*, BSTR*, BSTR*))
    DOUBLE_NOT_CALLED(GetExportFormat, (int, int, int*, BSTR*, int*))
    HRESULT STDMETHODCALLTYPE GetOutputDevice(int index, int* deviceId, BSTR* name) override
    {
        if (index < 0 || static_cast<size_t>(index) >= devices.size())
            return E_FAIL;
        *deviceId = index;
        *name = SysAllocString(devices[static_cast<size_t>(index)].c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetOutputConfig(PLAYER_OUTPUTCONFIG* config) override
    {
        if (FAILED(configResult))
            return configResult;
        *config = outputConfig;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetOutputConfig(const PLAYER_OUTPUTCONFIG* config) override
    {
        storedConfigs.push_back(*config);
        outputConfig = *config;
        return S_OK;
    }
    DOUBLE_NOT_CALLED(GetWebcastFormat, (int, int*, BSTR*))
};
