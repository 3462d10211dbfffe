// CDeleteCategoryDlg: lists the catalog's categories and deletes the chosen one on OK. The category
// manager is the opener's (no reference taken); it outlives the modal dialog.
#pragma once

#include "classlib/ui/Dialog.h"
#include "interfaces/ICategoryManager.h"

class CDeleteCategoryDlg : public CDialog {
public:
    CDeleteCategoryDlg(ICategoryManager* categories, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    ICategoryManager* m_pCategories;
};
