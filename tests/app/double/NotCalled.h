// The body of a test double's operation that the program under test never calls, and the
// IUnknown of a double that answers no other interface and keeps its reference count in `refs`
// without acting on it (its owner deletes it).
#pragma once

#include <windows.h>
#include <unknwn.h>

template <class Interface>
class UnknownDouble : public Interface {
public:
    virtual ~UnknownDouble() = default;
    LONG refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs)); }
};

#define DOUBLE_NOT_CALLED(name, params)                                                                                \
    HRESULT STDMETHODCALLTYPE name params override                                                                     \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }
