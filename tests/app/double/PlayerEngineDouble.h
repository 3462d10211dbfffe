// An engine object that answers the player stand-in alone, for the dialogs that ask the engine
// object for its player. Reference counts are kept, not acted on.
#pragma once

#include "tests/app/double/PlayerDouble.h"

class PlayerEngineDouble : public IUnknown {
public:
    virtual ~PlayerEngineDouble() = default;
    PlayerDouble player;
    LONG refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown))
            *out = static_cast<IUnknown*>(this);
        else if (IsEqualIID(iid, IID_IPlayer))
            *out = static_cast<IPlayer*>(&player);
        if (!*out)
            return E_NOINTERFACE;
        static_cast<IUnknown*>(*out)->AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs)); }
};
