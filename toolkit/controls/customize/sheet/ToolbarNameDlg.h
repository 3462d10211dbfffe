// CUVToolbarNameDlg: the "New Toolbar" dialog that asks for a toolbar's name when one is created
// or renamed. Without a name given it proposes the first "Custom %d" no bar of the frame bears;
// OK refuses a blank name and a name another bar bears (unless it is the name the dialog opened
// with), and finds the first control id from 0xE800 that no bar of the frame uses. Running out of
// names or ids tells the user and cancels the dialog.
#pragma once

#include "classlib/core/String.h"
#include "classlib/ui/Dialog.h"
#include "toolkit/controls/edit/Edit.h"

class CFrameWnd;

class CUVToolbarNameDlg : public CDialog {
public:
    explicit CUVToolbarNameDlg(CFrameWnd* frame);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set before DoModal to edit a name; read after IDOK with the id.
    CString m_strName;
    UINT m_nNewId = kFirstId;

    static constexpr UINT kFirstId = 0xE800;
    static constexpr UINT kLastId = 0xE8FE;
    static constexpr int kLastNumber = 254;

private:
    BOOL IsNameTaken(const CString& name) const;
    BOOL IsIdTaken(UINT id) const;

    CFrameWnd* m_pFrame;
    CString m_strOpeningName;
    CUVEdit m_wndName;  // the toolkit's edit, with its own edit menu
};
