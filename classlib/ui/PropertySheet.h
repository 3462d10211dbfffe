// CPropertySheet: the system's property sheet over CPropertyPage objects, run modally. The sheet's
// window is subclassed as it is created, so its message map sees WM_INITDIALOG: OnInitDialog runs
// the system's own initialisation (Default) and derived sheets add theirs after it.
// Not here yet: modeless sheets, wizard-page handlers, the sheet's own help.
#pragma once

#include "classlib/core/String.h"
#include "classlib/ui/PropertyPage.h"

#include <vector>

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(const wchar_t* caption, CWnd* parent = nullptr, UINT selectPage = 0);

    // Pages stay the caller's; while the sheet is up the system's sheet gets or loses them too.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    // -1 when the page is not in the sheet.
    int GetPageIndex(const CPropertyPage* page) const;
    // Before the sheet is up: the page it will start on.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // FALSE when the page is not there or the active page refused to let go.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    CWnd* GetTabControl() const;
    void SetTitle(const wchar_t* text, UINT style = 0);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD flags);
    // One of PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_OK, PSBTN_APPLYNOW, PSBTN_CANCEL.
    BOOL PressButton(int button);

    // IDOK (OK or Finish), IDCANCEL, or -1 when the sheet has no page or could not be made.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();

    // The sheet's description handed to the system; dwSize is sizeof(PROPSHEETHEADERW).
    PROPSHEETHEADERW m_psh;

protected:
    LRESULT HandleInitDialog(WPARAM, LPARAM);

    CWnd* m_pParentWnd = nullptr;
    CString m_strCaption;
    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGEW> m_pageDescriptions;  // what DoModal hands the system

    DECLARE_MESSAGE_MAP()
};
