// COptionsDlgCatUpdate: the "Catalog" page: the folders the catalog watches to keep itself up to
// date. The second flag's check box is never shown, yet its stored state is read and committed.
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

class COptionsDlgCatUpdate : public COptionsDlgPage {
public:
    COptionsDlgCatUpdate();

    int m_bEnabled = FALSE;
    int m_bBuildCategories = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL Commit() override;
    // The list and the second flag follow the enabled check; "Remove" the list's selection.
    void EnableByCheck();
    void EnableRemove();
    void OnAddFolder();
    void OnRemoveFolder();
};
