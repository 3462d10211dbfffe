#include "app/document/FailureMessage.h"

CString SystemReason(HRESULT error)
{
    // A Win32 error wrapped as an HRESULT is looked up by its own code, as the system words it.
    const DWORD code = HRESULT_FACILITY(error) == FACILITY_WIN32 ? HRESULT_CODE(error) : static_cast<DWORD>(error);
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    CString reason = length && text ? CString(text, static_cast<int>(length)) : CString();
    if (text)
        LocalFree(text);
    reason.TrimRight();
    if (reason.IsEmpty())
        reason.Format(L"error 0x%08X", static_cast<unsigned>(error));
    return reason;
}

CString FileFailureMessage(UINT formatId, const wchar_t* path, HRESULT error)
{
    CString format;
    format.LoadString(formatId);
    CString message;
    message.Format(format, path, SystemReason(error).GetString());
    return message;
}
