// COptionsDlgCatalog: the "Music Files" page: whether catalog edits are written into the music
// files, and what deleting catalog items does to the files. The delete choice is the pair of
// profile values the delete confirmation reads and writes ("Catalog Delete Repeat" 0 asks).
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

class COptionsDlgCatalog : public COptionsDlgPage {
public:
    COptionsDlgCatalog();

    // The radio buttons in the template's order.
    enum DeleteChoice { keepFile = 0, deleteFile = 1, askUser = 2 };

    int m_bModifyFiles = FALSE;
    int m_nDeleteChoice = askUser;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL Commit() override;
};
