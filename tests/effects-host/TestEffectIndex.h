// Where the test effect stands among the installed effects an effects host or manager lists.
#pragma once

#include <cwchar>

#include "interfaces/IEfxManager.h"
#include "interfaces/IOstrel.h"
#include "tests/effects-host/dmo/TestEffect.h"

// The test effect's index, or -1 when the host does not list it.
inline int TestEffectIndex(IOstrel& host)
{
    CLSID clsid{};
    WCHAR name[128] = {};
    for (int i = 0; host.GetAvailableEffect(i, &clsid, name) == S_OK; ++i)
        if (IsEqualGUID(clsid, CLSID_TestEffectDmo))
            return i;
    return -1;
}

// The same through an effects manager's list of installed plug-ins.
inline int TestEffectIndex(IEfxManager& manager)
{
    for (int i = 0;; ++i) {
        DWORD index = 0;
        BSTR name = nullptr;
        if (manager.GetAvailablePlugIn(i, &index, &name) != S_OK)
            return -1;
        const bool found = name && wcscmp(name, kTestEffectName) == 0;
        SysFreeString(name);
        if (found)
            return static_cast<int>(index);
    }
}
