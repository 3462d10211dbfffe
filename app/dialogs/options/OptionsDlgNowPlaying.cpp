/*
 * Reads the live play manager's now-playing settings into members, lets the user edit them through
 * two check boxes, three path fields and their browse buttons, and sends them back at commit. Both
 * initialisation and commit ask for the live manager again; without it the page keeps the
 * template's state and commit stores nothing. A browse button writes the chosen path into its
 * field, whose change notification then enables Apply.
 */
#include "app/dialogs/options/OptionsDlgNowPlaying.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/options/OptionsIds.h"
#include "classlib/ui/DataExchange.h"
#include "classlib/ui/FileDialog.h"
#include "interfaces/EngineIids.h"
#include "interfaces/IPlayManager.h"
#include "toolkit/controls/browse/FolderBrowser.h"

COptionsDlgNowPlaying::COptionsDlgNowPlaying() : COptionsDlgPage(IDD_OPTIONS_PLAY_INFO) {}

BOOL COptionsDlgNowPlaying::OnInitDialog()
{
    BOOL known = FALSE;
    // The flags are normalised to TRUE or FALSE so the check-box exchange gets 0 or 1.
    if (const ComPtr<IPlayManager> live = Query<IPlayManager>(IID_IPlayManagerLive)) {
        BOOL page = FALSE;
        BOOL log = FALSE;
        BstrResult source;
        BstrResult destination;
        BstrResult logFolder;
        if (SUCCEEDED(live->GetNowPlayingSettings(&page, source.put(), destination.put(), &log, logFolder.put()))) {
            m_bPageEnabled = page ? TRUE : FALSE;
            m_strTemplate = source.text();
            m_strDestination = destination.text();
            m_bLogEnabled = log ? TRUE : FALSE;
            m_strLogFolder = logFolder.text();
            known = TRUE;
        }
    }
    // The base call runs the data exchange, so the check boxes hold the loaded values before the
    // enable helpers read them back; when the settings could not be read, known stays FALSE and
    // the fields keep their template state.
    COptionsDlgPage::OnInitDialog();
    if (known) {
        EnablePageFields();
        EnableLogFields();
    }
    return TRUE;
}

void COptionsDlgNowPlaying::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_PLAY_PAGE_ENABLED, m_bPageEnabled);
    DDX_Text(dx, IDC_PLAY_TEMPLATE, m_strTemplate);
    DDX_Text(dx, IDC_PLAY_DESTINATION, m_strDestination);
    DDX_Check(dx, IDC_PLAY_LOG_ENABLED, m_bLogEnabled);
    DDX_Text(dx, IDC_PLAY_LOG_FOLDER, m_strLogFolder);
}

void COptionsDlgNowPlaying::EnablePageFields()
{
    // Reads the check box rather than m_bPageEnabled, so a click takes effect before any exchange
    // back into the members.
    const BOOL enabled = IsChecked(IDC_PLAY_PAGE_ENABLED);
    for (const int id :
         {IDC_PLAY_TEMPLATE, IDC_PLAY_TEMPLATE_BROWSE, IDC_PLAY_DESTINATION, IDC_PLAY_DESTINATION_BROWSE})
        EnableItem(id, enabled);
}

void COptionsDlgNowPlaying::EnableLogFields()
{
    const BOOL enabled = IsChecked(IDC_PLAY_LOG_ENABLED);
    EnableItem(IDC_PLAY_LOG_FOLDER, enabled);
    EnableItem(IDC_PLAY_LOG_BROWSE, enabled);
}

BOOL COptionsDlgNowPlaying::OnPageCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_PLAY_PAGE_ENABLED))
        EnablePageFields();
    else if (IsClick(wParam, IDC_PLAY_LOG_ENABLED))
        EnableLogFields();
    else if (IsClick(wParam, IDC_PLAY_TEMPLATE_BROWSE))
        OnBrowseTemplate();
    else if (IsClick(wParam, IDC_PLAY_DESTINATION_BROWSE))
        OnBrowseDestination();
    else if (IsClick(wParam, IDC_PLAY_LOG_BROWSE))
        OnBrowseLogFolder();
    else
        return COptionsDlgPage::OnPageCommand(wParam, lParam);
    // Handled commands return TRUE; anything else goes to the base page handler.
    return TRUE;
}

void COptionsDlgNowPlaying::OnBrowseTemplate()
{
    CString title;
    CString filter;
    title.LoadString(IDS_PLAY_TEMPLATE_TITLE);
    filter.LoadString(IDS_PLAY_TEMPLATE_FILTER);
    // TRUE makes this an Open dialog, which picks an existing template file.
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY, filter, this);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() == IDOK)
        ::SetDlgItemTextW(m_hWnd, IDC_PLAY_TEMPLATE, dialog.GetPathName());
}

void COptionsDlgNowPlaying::OnBrowseDestination()
{
    CString title;
    CString filter;
    title.LoadString(IDS_PLAY_DESTINATION_TITLE);
    filter.LoadString(IDS_PLAY_DESTINATION_FILTER);
    // A Save dialog: "htm" is appended to a name typed without an extension, and choosing an
    // existing file asks before overwriting it.
    CFileDialog dialog(FALSE, L"htm", nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() == IDOK)
        ::SetDlgItemTextW(m_hWnd, IDC_PLAY_DESTINATION, dialog.GetPathName());
}

void COptionsDlgNowPlaying::OnBrowseLogFolder()
{
    CString title;
    title.LoadString(IDS_PLAY_LOG_TITLE);
    const CString current = ItemText(IDC_PLAY_LOG_FOLDER);
    // An empty field starts the browser with no folder preselected instead of an empty path.
    FolderBrowser browser(m_hWnd, title, current.IsEmpty() ? nullptr : current.GetString());
    browser.m_info.ulFlags |= BIF_RETURNONLYFSDIRS;
    if (browser.Browse() == FolderBrowser::chosen)
        ::SetDlgItemTextW(m_hWnd, IDC_PLAY_LOG_FOLDER, browser.Path());
}

BOOL COptionsDlgNowPlaying::Commit()
{
    const ComPtr<IPlayManager> live = Query<IPlayManager>(IID_IPlayManagerLive);
    // Without the live manager the commit succeeds and writes nothing, so the sheet still closes.
    if (!live)
        return TRUE;
    UniqueBstr source(m_strTemplate);
    UniqueBstr destination(m_strDestination);
    UniqueBstr logFolder(m_strLogFolder);
    live->SetNowPlayingSettings(m_bPageEnabled, source.text(), destination.text(), m_bLogEnabled, logFolder.text());
    return TRUE;
}
