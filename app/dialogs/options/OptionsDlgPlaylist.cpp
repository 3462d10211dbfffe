/*
 * Maps the catalog's default mix type onto two radio buttons and writes it back at commit.
 */
#include "app/dialogs/options/OptionsDlgPlaylist.h"

#include "app/dialogs/options/OptionsIds.h"
#include "classlib/ui/DataExchange.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"

COptionsDlgPlaylist::COptionsDlgPlaylist() : COptionsDlgPage(IDD_OPTIONS_PLAYLIST) {}

BOOL COptionsDlgPlaylist::OnInitDialog()
{
    DWORD type = 0;
    const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog);
    if (catalog && SUCCEEDED(catalog->GetDefaultMixType(&type)))
        m_nMixChoice = (type & 1) ? standardMixing : beatMixing;
    return COptionsDlgPage::OnInitDialog();
}

void COptionsDlgPlaylist::DoDataExchange(CDataExchange* dx)
{
    DDX_Radio(dx, IDC_PLAYLIST_STANDARD, m_nMixChoice);
}

BOOL COptionsDlgPlaylist::Commit()
{
    if (const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog))
        catalog->SetDefaultMixType(m_nMixChoice == standardMixing ? 1 : 2);
    return TRUE;
}
