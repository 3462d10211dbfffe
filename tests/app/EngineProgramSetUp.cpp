/*
 * Members are built in declaration order, so OLE starts before the application and the engine. The
 * destructor's body shuts down and releases the engine and the video library, so both are gone
 * before OLE, the first-declared member, uninitializes last.
 */
#include "tests/app/EngineProgramSetUp.h"

#include "app/look/ColorScheme.h"
#include "tests/app/ProgramCatalog.h"

#include <utility>

CEngineProgramSetUp::CEngineProgramSetUp(const wchar_t* title, ComPtr<IUnknown> videoLibrary)
    : m_app(title), m_folder(title), m_videoLibrary(std::move(videoLibrary))
{
    // The process id keeps the profile keys of runs going on at once apart.
    m_company.Format(L"Carrowfold %s %lu", title, GetCurrentProcessId());
    m_app.SetRegistryKey(m_company);
    g_colorScheme.Load(L"");
    m_engine = CreateEngineInProcess(m_videoLibrary.get());
}

CEngineProgramSetUp::~CEngineProgramSetUp()
{
    if (m_engine)
        m_engine->Shutdown();
    m_engine.reset();
    m_videoLibrary.reset();
    ForgetCatalogFiles(m_catalogFiles);
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + m_company);
}

void CEngineProgramSetUp::ForgetAtEnd(const std::vector<std::wstring>& files)
{
    m_catalogFiles.insert(m_catalogFiles.end(), files.begin(), files.end());
}
