// What the frame dialogs' openers share: one service of the engine object, asked by its IID for
// one short sequence of calls, and the messages they fill in from the string table.
#pragma once

#include "classlib/com/ComPtr.h"
#include "classlib/core/String.h"

#include <unknwn.h>

// Empty without the engine or when it does not offer the service.
template <class T>
ComPtr<T> QueryEngineService(IUnknown* engine, REFIID iid)
{
    ComPtr<T> service;
    if (engine && FAILED(engine->QueryInterface(iid, service.put_void())))
        service.reset();
    return service;
}

// The string `id` with its "%s" filled in by `text`.
inline CString FormatString(UINT id, const wchar_t* text)
{
    CString format;
    format.LoadString(id);
    CString message;
    message.Format(format, text);
    return message;
}
