#include "bench/common/LongClickMix.h"

#include "app/BrennockDoc.h"
#include "app/look/ColorScheme.h"
#include "classlib/com/UniqueBstr.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/timeline/view/ClickMix.h"

#include <string>
#include <vector>

CLongClickMixBench::CLongClickMixBench(const wchar_t* title, int files, int tracks)
    : m_app(title), m_folder(title), m_files(files)
{
    m_company.Format(L"Carrowfold %s %lu", title, GetCurrentProcessId());
    m_app.SetRegistryKey(m_company);
    g_colorScheme.Load(L"");
    const std::wstring document = m_folder.File(L"long.cfp");
    ComPtr<IBrennock> engine = CreateEngineInProcess();
    if (engine && WriteRepeatedClickMix(m_folder.File(L""), document, files, tracks, 30.0) &&
        engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE) == S_OK)
        m_engine = engine;
    else if (engine)
        engine->Shutdown();
}

CLongClickMixBench::~CLongClickMixBench()
{
    if (m_engine)
        m_engine->Shutdown();
    m_engine.reset();
    std::vector<std::wstring> files;
    for (int i = 0; i < m_files; ++i)
        files.push_back(m_folder.File(L"") + L"\\bench" + std::to_wstring(i) + L".wav");
    ForgetCatalogFiles(files);
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + m_company);
}
