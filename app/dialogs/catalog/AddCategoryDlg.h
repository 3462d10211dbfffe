// CAddCategoryDlg: the name of a new category. The opener (AddCategory) hands it to the engine.
#pragma once

#include "classlib/ui/Dialog.h"

class CAddCategoryDlg : public CDialog {
public:
    explicit CAddCategoryDlg(CWnd* parent = nullptr);

    CString m_strName;  // shown when the dialog opens again after a refused name

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
