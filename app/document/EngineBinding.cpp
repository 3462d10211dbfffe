/*
 * Creates objects of the two local classes listed here by loading each one's library by file name
 * and calling its exported DllGetClassObject, without the registry. It also reads the engine
 * library's product version from its version resource. The class table is the only link between a
 * CLSID and a library file, and class ids are compared byte by byte.
 */
#include "app/document/EngineBinding.h"

#include "interfaces/IBrennock.h"

#include <cstring>
#include <memory>
#include <objbase.h>

namespace {

// Pairs a class id with the file name of the library that serves it.
struct LocalClass {
    const CLSID* clsid;
    const wchar_t* library;
};

const LocalClass kLocalClasses[] = {
    {&CLSID_BrennockMain, kEngineLibrary},
    {&CLSID_SaltcombeMontage, L"Saltcombe.DLL"},
};

}  // namespace

// Equal only when every byte of the two GUIDs matches.
BOOL IsEqualClassId(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

HRESULT CreateLocalInstance(const CLSID& clsid, const IID& iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    const wchar_t* library = nullptr;
    // The loop does not stop at a match, so with duplicate ids the last entry wins. An id with no
    // entry fails with E_FAIL before any library is loaded.
    for (const LocalClass& entry : kLocalClasses) {
        if (IsEqualClassId(*entry.clsid, clsid))
            library = entry.library;
    }
    if (!library)
        return E_FAIL;
    // COM may free the library once nothing of it is in use (automatic freeing on).
    HINSTANCE module = CoLoadLibrary(const_cast<LPOLESTR>(library), TRUE);
    if (!module)
        return E_FAIL;
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (!getClassObject)
        return E_FAIL;
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    // A null outer object means no aggregation. The factory is released whether or not the
    // creation succeeded.
    hr = factory->CreateInstance(nullptr, iid, ppv);
    factory->Release();
    return hr;
}

HRESULT GetEngineVersion(DWORD* versionMS, DWORD* versionLS)
{
    DWORD handle = 0;
    // A size of 0 means the file has no version resource or cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(kEngineLibrary, &handle);
    if (size == 0)
        return E_FAIL;
    // Allocation uses nothrow, so a failed allocation returns E_FAIL instead of throwing.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    if (!buffer)
        return E_FAIL;
    if (!GetFileVersionInfoW(kEngineLibrary, 0, size, buffer.get()))
        return E_FAIL;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root block "\\" gives the fixed file info. A short answer is refused, so the outputs are
    // written only on success.
    if (!VerQueryValueW(buffer.get(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return E_FAIL;
    *versionMS = info->dwProductVersionMS;
    *versionLS = info->dwProductVersionLS;
    return S_OK;
}
