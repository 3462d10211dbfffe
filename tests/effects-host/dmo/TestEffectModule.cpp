// TestEffectDmo.dll: the class factories of the test effect and its property page, the exports and
// the registration (both COM classes and the DMO in the audio-effect category, all removed again
// by DllUnregisterServer).
#include "tests/effects-host/dmo/TestEffectDmo.h"
#include "tests/effects-host/dmo/TestEffectPage.h"

#include <dmoreg.h>
#include <uuids.h>

#include <string>

// Counted by the effect and page objects; together with g_serverLocks it decides DllCanUnloadNow.
extern LONG g_testEffectObjects;
HMODULE g_testEffectModule = nullptr;

namespace {

// Net count of LockServer calls made on either factory.
LONG g_serverLocks = 0;

// Class factory for the effect. It lives as a static object, so AddRef and Release count nothing
// and return fixed values.
class CTestEffectFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory))
            return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // An aggregating outer may only ask for the inner IUnknown.
        if (outer && !IsEqualIID(iid, IID_IUnknown))
            return CLASS_E_NOAGGREGATION;
        // Create makes the object even when it is aggregated. The Release afterwards drops this
        // function's reference, leaving only the one QueryInterface added, so a failed
        // QueryInterface leaves nothing behind.
        IUnknown* inner = CTestEffectDmo::Create(outer);
        if (!inner)
            return E_OUTOFMEMORY;
        const HRESULT hr = inner->QueryInterface(iid, object);
        inner->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_serverLocks);
        else
            InterlockedDecrement(&g_serverLocks);
        return S_OK;
    }
};

CTestEffectFactory g_factory;

// Reuses the effect factory's IUnknown methods and LockServer; the page refuses any outer object.
class CTestEffectPageFactory : public CTestEffectFactory {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IPropertyPage* page = CTestEffectPage::Create();
        if (!page)
            return E_OUTOFMEMORY;
        const HRESULT hr = page->QueryInterface(iid, object);
        page->Release();
        return hr;
    }
};

CTestEffectPageFactory g_pageFactory;

// Builds the key path under CLSID; 39 characters hold a braced GUID string and its terminator.
std::wstring ClsidKey(REFCLSID clsid)
{
    wchar_t text[39] = {};
    StringFromGUID2(clsid, text, 39);
    return std::wstring(L"CLSID\\") + text;
}

// The byte count includes the terminating null, as REG_SZ data needs.
LONG SetString(HKEY key, const wchar_t* name, const std::wstring& value)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Registers the DLL's full path as the class's in-process server under HKEY_CLASSES_ROOT.
HRESULT RegisterClassKey(REFCLSID clsid)
{
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleFileNameW(g_testEffectModule, path, MAX_PATH))
        return E_FAIL;
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, (ClsidKey(clsid) + L"\\InprocServer32").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(result);
    result = SetString(key, nullptr, path);
    if (result == ERROR_SUCCESS)
        result = SetString(key, L"ThreadingModel", L"Both");
    RegCloseKey(key);
    return HRESULT_FROM_WIN32(result);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // The module handle is used for the registration path and for the page's window class.
        g_testEffectModule = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Each class has its own static factory, whose QueryInterface also checks iid.
    if (IsEqualGUID(clsid, CLSID_TestEffectPage))
        return g_pageFactory.QueryInterface(iid, object);
    if (!IsEqualGUID(clsid, CLSID_TestEffectDmo))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow()
{
    return g_testEffectObjects == 0 && g_serverLocks == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    HRESULT hr = RegisterClassKey(CLSID_TestEffectDmo);
    if (SUCCEEDED(hr))
        hr = RegisterClassKey(CLSID_TestEffectPage);
    if (FAILED(hr))
        return hr;
    // The DMO is listed with one input and one output type, both audio PCM; the full format check
    // happens in SetInputType.
    DMO_PARTIAL_MEDIATYPE type = {MEDIATYPE_Audio, MEDIASUBTYPE_PCM};
    return DMORegister(const_cast<LPWSTR>(kTestEffectName), CLSID_TestEffectDmo, DMOCATEGORY_AUDIO_EFFECT, 0, 1, &type,
                       1, &type);
}

STDAPI DllUnregisterServer()
{
    // The DMO is unregistered first, but its result is returned only after both class keys are
    // removed; keys that are already missing count as success.
    const HRESULT dmo = DMOUnregister(CLSID_TestEffectDmo, DMOCATEGORY_AUDIO_EFFECT);
    for (const CLSID& clsid : {CLSID_TestEffectDmo, CLSID_TestEffectPage}) {
        const LONG removed = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClsidKey(clsid).c_str());
        if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND)
            return HRESULT_FROM_WIN32(removed);
    }
    return FAILED(dmo) ? dmo : S_OK;
}
