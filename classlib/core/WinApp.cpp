/*
 * Implements CWinThread's message loop and CWinApp's registry profile, module and resource
 * handles, and the program and DLL entry points. One global pointer holds the most recently
 * constructed CWinApp; AfxWinMain and AfxDllProcessAttach use it to run InitInstance, then Run or
 * ExitInstance. Run pulls each message through PumpMessage, which keeps it in m_msgCur and records
 * the exit code on WM_QUIT; IsIdleMessage and KickIdle then decide whether OnIdle passes start
 * again from count 0. Each profile call opens the application key and then the section key,
 * creating both when they are missing.
 */
#include "classlib/core/WinApp.h"

#include "classlib/core/RegKey.h"

#include <algorithm>
#include <memory>
#include <utility>

// The linker places this symbol at the start of the module's image, so its address is the module's
// HINSTANCE.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Set by each CWinApp constructor and cleared only by the destructor of the object it still points
// to.
CWinApp* g_app = nullptr;
// NULL until AfxSetResourceHandle is called; until then resources come from the instance handle.
HINSTANCE g_resourceHandle = nullptr;

// Works without an application object, so every program or DLL linking this code gets its own
// module handle.
HINSTANCE ThisModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

}  // namespace

int CWinThread::Run()
{
    // Starts true, so idle processing runs once before the first message arrives.
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        // PM_NOREMOVE only looks, leaving the message for GetMessageW; once OnIdle returns FALSE,
        // no further passes run until a message or a kick restarts them.
        while (idle && !PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // With no idle pass due the next message is waited for at once: asking first whether one
        // is queued would cost a request to the window server for every message, 40 a second while
        // the frame's timer ticks, and the server is what Wine's sound path waits on.
        if (!PumpMessage())
            return ExitInstance();
        // Reads and clears the flag in one step, so one KickIdle buys exactly one restart.
        const bool kicked = std::exchange(m_idleKicked, false);
        // A keystroke restarts idle at count 0; a plain WM_TIMER leaves idle false, so the loop
        // goes straight back to waiting.
        if (IsIdleMessage(&m_msgCur) || kicked) {
            idle = true;
            idleCount = 0;
        }
    }
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageW returns 0 for WM_QUIT and -1 on error; the error case becomes exit code -1.
    const BOOL got = GetMessageW(&m_msgCur, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        m_exitCode = got == 0 ? static_cast<int>(m_msgCur.wParam) : -1;
        return FALSE;
    }
    // TRUE from PreTranslateMessage means the message was consumed, so it is neither translated
    // nor dispatched.
    if (!PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG)
{
    // The base returns FALSE, which allows a single idle pass at count 0 per restart.
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    // The system timer drives the caret's blink.
    constexpr UINT kSystemTimer = 0x0118;
    if (msg->message == WM_TIMER || msg->message == kSystemTimer || msg->message == WM_PAINT)
        return FALSE;
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // Two WM_MOUSEMOVE at (10,20) in a row: the second gives FALSE. A WM_NCMOUSEMOVE at that
        // same point gives TRUE, because the kind differs. The initial (-1,-1) and kind 0 make the
        // first move count.
        const bool same =
            msg->message == m_lastMouseMessage && msg->pt.x == m_lastMousePoint.x && msg->pt.y == m_lastMousePoint.y;
        m_lastMouseMessage = msg->message;
        m_lastMousePoint = msg->pt;
        return same ? FALSE : TRUE;
    }
    return TRUE;
}

CWinApp::CWinApp(const wchar_t* appName)
{
    if (appName)
        SetAppName(appName);
    // A later CWinApp replaces this one as the module's application object.
    g_app = this;
}

CWinApp::~CWinApp()
{
    // The check stops the destruction of a replaced object from clearing the newer one.
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::SetAppName(const wchar_t* name)
{
    m_appName = name;
    // m_pszAppName points into m_appName's buffer and is reset on every assignment.
    m_pszAppName = m_appName.GetString();
}

void CWinApp::SetRegistryKey(const wchar_t* key)
{
    // An empty key (a string that failed to load) would make the path "Software\\<name>":
    // better no profile at all than one in the wrong place.
    if (!key || !*key || !m_pszAppName || !*m_pszAppName)
        return;
    m_registryKey = key;
    m_pszRegistryKey = m_registryKey.GetString();
    // The profile name is copied from the application name as it is at this call; a later
    // SetAppName leaves it unchanged.
    m_profileName = m_pszAppName;
    m_pszProfileName = m_profileName.GetString();
}

void CWinApp::SetRegistryKey(UINT stringId)
{
    CString key;
    key.LoadString(stringId);
    SetRegistryKey(key);
}

void CWinApp::LoadStdProfileSettings(UINT maxMru)
{
    m_nMaxMRU = maxMru;
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    // With key K and name N, the path is HKEY_CURRENT_USER\Software\K\N.
    const CString path = CString(L"Software\\") + m_pszRegistryKey + L"\\" + m_pszProfileName;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CWinApp::GetSectionKey(const wchar_t* section)
{
    if (!section)
        return nullptr;
    // The application key is held only for this call; the caller gets just the section key.
    const RegKey app(GetAppRegistryKey());
    if (!app)
        return nullptr;
    HKEY key = nullptr;
    if (RegCreateKeyExW(app.get(), section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

UINT CWinApp::GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue)
{
    const RegKey key(GetSectionKey(section));
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    // A REG_SZ "5" or a value shorter than four bytes yields the default.
    if (!key ||
        RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return static_cast<UINT>(defaultValue);
    return value;
}

BOOL CWinApp::WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value)
{
    const RegKey key(GetSectionKey(section));
    const DWORD data = static_cast<DWORD>(value);
    return key && RegSetValueExW(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)) ==
                      ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue)
{
    const RegKey key(GetSectionKey(section));
    DWORD type = 0;
    DWORD size = 0;
    // The first query only asks for the size in bytes.
    if (!key || RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString(defaultValue);
    CString value;
    const int chars = static_cast<int>(size / sizeof(wchar_t));
    // One extra character is allocated so there is room for a terminator when the stored string
    // lacks one.
    wchar_t* buffer = value.GetBuffer(chars + 1);
    DWORD read = static_cast<DWORD>((chars + 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &read) != ERROR_SUCCESS)
        return CString(defaultValue);
    // Terminates after the characters actually read, capped at the first query's count. For
    // example, 10 bytes gives 5 characters and buffer[5] = 0.
    buffer[std::min<DWORD>(read / sizeof(wchar_t), static_cast<DWORD>(chars))] = L'\0';
    value.ReleaseBuffer();
    return value;
}

BOOL CWinApp::WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value)
{
    // Three cases: a NULL entry deletes the section tree, a NULL value deletes the entry, and
    // otherwise a REG_SZ is written.
    if (!entry) {
        // The framework's convention: a NULL entry removes the whole section. A NULL section
        // as well would name the application key itself: refuse rather than wipe the profile.
        if (!section)
            return FALSE;
        const RegKey app(GetAppRegistryKey());
        return app && RegDeleteTreeW(app.get(), section) == ERROR_SUCCESS;
    }
    const RegKey key(GetSectionKey(section));
    if (!key)
        return FALSE;
    if (!value)
        return RegDeleteValueW(key.get(), entry) == ERROR_SUCCESS;
    // The terminator is counted, so "abc" writes 8 bytes.
    const DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.get(), entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(const wchar_t* section, const wchar_t* entry, BYTE** data, UINT* bytes)
{
    if (!data || !bytes)
        return FALSE;
    *data = nullptr;
    *bytes = 0;
    const RegKey key(GetSectionKey(section));
    DWORD type = 0;
    DWORD size = 0;
    // An empty value succeeds with a zero-length array, which the caller deletes all the same.
    if (!key || RegQueryValueExW(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return FALSE;
    // The unique_ptr frees the buffer if the second read fails; ownership passes to the caller
    // only on success.
    auto buffer = std::make_unique<BYTE[]>(size);
    if (RegQueryValueExW(key.get(), entry, nullptr, &type, buffer.get(), &size) != ERROR_SUCCESS)
        return FALSE;
    *data = buffer.release();
    *bytes = size;
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(const wchar_t* section, const wchar_t* entry, const BYTE* data, UINT bytes)
{
    // NULL data is accepted only with zero bytes, which writes an empty binary value.
    if (!data && bytes > 0)
        return FALSE;
    const RegKey key(GetSectionKey(section));
    return key && RegSetValueExW(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Falls back to this module's own image when there is no application object or it has no
    // handle yet.
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : ThisModule();
}

HINSTANCE AfxGetResourceHandle()
{
    return g_resourceHandle ? g_resourceHandle : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE module)
{
    g_resourceHandle = module;
}

BOOL AfxDllProcessAttach(HINSTANCE module)
{
    // A DLL without an application object attaches successfully with nothing to start.
    if (!g_app)
        return TRUE;
    g_app->m_hInstance = module;
    return g_app->InitInstance();
}

void AfxDllProcessDetach()
{
    if (g_app)
        g_app->ExitInstance();
}

int AfxWinMain(HINSTANCE instance, LPWSTR, int)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = instance;
    // Records the thread that will run the loop.
    app->m_nThreadID = GetCurrentThreadId();
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
