// COptionsDlgNowPlaying: the "Play Info" page: the now-playing web page the live stream writes from
// a template while performing, and the log of performed songs. The paths' fields and buttons are
// enabled with their check boxes.
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

class COptionsDlgNowPlaying : public COptionsDlgPage {
public:
    COptionsDlgNowPlaying();

    int m_bPageEnabled = FALSE;
    CString m_strTemplate;
    CString m_strDestination;
    int m_bLogEnabled = FALSE;
    CString m_strLogFolder;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL Commit() override;
    void EnablePageFields();
    void EnableLogFields();
    void OnBrowseTemplate();
    void OnBrowseDestination();
    void OnBrowseLogFolder();
};
