/*
 * Sets up a click mix over an in-process engine for the view's engine tests, and tears it down
 * again. The constructor writes clicks.cfp into the temporary folder. The destructor shuts the
 * engine down first, then drops the three click files and every bench file from the catalog.
 */
#include "tests/app/timeline/view/ClickMixEngine.h"

#include "app/look/ColorScheme.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/timeline/view/ClickMix.h"

CClickMixEngine::CClickMixEngine(const wchar_t* folderName, double seconds, LONGLONG pause)
    : m_folder(folderName), m_engine(CreateEngineInProcess())
{
    g_colorScheme.Load(L"");
    if (WriteClickMix(m_folder.File(L""), m_folder.File(L"clicks.cfp"), seconds, pause))
        m_document = m_folder.File(L"clicks.cfp");
}

CClickMixEngine::~CClickMixEngine()
{
    if (m_engine)
        m_engine->Shutdown();
    m_engine.reset();
    const std::wstring folder = m_folder.File(L"");
    std::vector<std::wstring> files{folder + L"\\tl120.wav", folder + L"\\tl126.wav", folder + L"\\tl100.wav"};
    files.insert(files.end(), m_longMixFiles.begin(), m_longMixFiles.end());
    ForgetCatalogFiles(files);
}

std::wstring CClickMixEngine::WriteLongMix(const wchar_t* name, int files, int tracks)
{
    const std::wstring folder = m_folder.File(L"");
    // The bench names are recorded before the write, so the destructor forgets them even when
    // WriteRepeatedClickMix fails.
    for (int i = 0; i < files; ++i)
        m_longMixFiles.push_back(folder + L"\\bench" + std::to_wstring(i) + L".wav");
    if (!WriteRepeatedClickMix(folder, m_folder.File(name), files, tracks, 30.0))
        return {};
    return m_folder.File(name);
}
