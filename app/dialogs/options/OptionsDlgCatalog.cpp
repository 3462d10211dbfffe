/*
 * Loads the Music Files page from the catalog's modify-files flag and two profile integers, shows
 * them as a check box and a three-way radio group, and writes them back at commit.
 */
#include "app/dialogs/options/OptionsDlgCatalog.h"

#include "app/dialogs/options/OptionsIds.h"
#include "classlib/ui/DataExchange.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"

namespace {

constexpr wchar_t kDeleteMusicFile[] = L"Catalog Delete Music File";
constexpr wchar_t kDeleteRepeat[] = L"Catalog Delete Repeat";

}  // namespace

COptionsDlgCatalog::COptionsDlgCatalog() : COptionsDlgPage(IDD_OPTIONS_MUSIC_FILES) {}

BOOL COptionsDlgCatalog::OnInitDialog()
{
    if (const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog))
        m_bModifyFiles = catalog->IsModifyMusicFilesEnabled() == S_OK;
    const int deletesStored = ReadSettingsInt(kDeleteMusicFile, 0);
    const int repeat = ReadSettingsInt(kDeleteRepeat, 0);
    // A zero repeat value means the user is asked each time, whatever the stored delete value; for
    // example, repeat 1 with delete 0 selects keepFile.
    if (!repeat)
        m_nDeleteChoice = askUser;
    else
        m_nDeleteChoice = deletesStored ? deleteFile : keepFile;
    return COptionsDlgPage::OnInitDialog();
}

void COptionsDlgCatalog::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_MUSIC_MODIFY_FILES, m_bModifyFiles);
    DDX_Radio(dx, IDC_MUSIC_KEEP, m_nDeleteChoice);
}

BOOL COptionsDlgCatalog::Commit()
{
    if (const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog))
        catalog->SetModifyMusicFiles(m_bModifyFiles);
    // The pair written is (1,1) for deleteFile, (0,1) for keepFile and (0,0) for askUser.
    WriteSettingsInt(kDeleteMusicFile, m_nDeleteChoice == deleteFile ? 1 : 0);
    WriteSettingsInt(kDeleteRepeat, m_nDeleteChoice == askUser ? 0 : 1);
    return TRUE;
}
