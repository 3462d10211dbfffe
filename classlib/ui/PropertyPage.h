// CPropertyPage: one page of a property sheet, made from a dialog template. The sheet creates the
// page's window when the page is first shown; the page is subclassed at WM_INITDIALOG like a dialog,
// and the sheet's PSN_ notifications reach the virtual handlers below.
// Data exchange (classlib/ui/DataExchange.h) runs as the framework's does: the initialisation fills
// the controls from the members, leaving the page reads them back with validation (a refused value
// keeps the sheet on the page, OK and Apply Now included, since the sheet asks the active page to
// let go first), and every later activation fills the controls again from those members.
// Not here yet: wizard-button handlers (the sheet's default Back and Next run).
#pragma once

#include "classlib/core/String.h"
#include "classlib/ui/Dialog.h"

#include <commctrl.h>

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage() : CPropertyPage(0) {}
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    // The page's description handed to the system's sheet; dwSize is sizeof(PROPSHEETPAGEW).
    PROPSHEETPAGEW m_psp;

    // TRUE lets the page become active; FALSE makes the sheet skip it. Fills the controls from the
    // members, except at the first activation, which follows the initialisation that did.
    virtual BOOL OnSetActive();
    // UpdateData(TRUE): FALSE, after the user was told, keeps the page active.
    virtual BOOL OnKillActive();
    // OK or Apply Now: calls OnOK; FALSE keeps the sheet open on this page.
    virtual BOOL OnApply();
    // Cancel: calls OnCancel.
    virtual void OnReset();
    // FALSE keeps the sheet open when the user cancels.
    virtual BOOL OnQueryCancel();
    // A page does not end the sheet: these are the page's own commit and discard steps.
    void OnOK() override {}
    void OnCancel() override {}

    // Enables (changed) or disables the sheet's Apply Now button for this page.
    void SetModified(BOOL changed = TRUE);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    CString m_strCaption;
    BOOL m_bFirstSetActive = TRUE;  // the page's window was made and not yet activated

    friend INT_PTR CALLBACK AfxPropPageDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog procedure of every page: attaches the page object (the page description's lParam)
// at WM_INITDIALOG and runs its OnInitDialog.
INT_PTR CALLBACK AfxPropPageDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
