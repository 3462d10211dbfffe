// CEffectPropertiesDlg: one effect plug-in's own property page shown inside a dialog of ours,
// which is the page's site. The page is created by its CLSID, given the plug-in and the site
// before the dialog shows; the dialog grows by exactly what the page needs beyond the frame that
// reserves its room. "Apply" has the page apply its changes to the plug-in and greys again, and OK
// has a dirty page apply them before it closes; the engine keeps them only when the opener commits
// after OK (Cancel: the opener reverts).
// Modal, on the UI thread.
#pragma once

#include "app/dialogs/effects/EffectPageSite.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/Dialog.h"

#include <ocidl.h>

class CEffectPropertiesDlg : public CDialog {
public:
    // The plug-in is the opener's and is not referenced.
    CEffectPropertiesDlg(IUnknown* plugIn, const CLSID& pageClsid, CWnd* parent = nullptr);
    ~CEffectPropertiesDlg() override;

    // IDCANCEL without showing anything when the page cannot be created, refuses the plug-in or
    // its site.
    INT_PTR DoModal() override;
    // Whether the page was created and took its site, so that the dialog ran.
    BOOL WasShown() const { return m_bSiteSet; }

    // For the page site.
    void EnableApply(BOOL enable);
    void ApplyPage();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy();
    // Activates the page over the client origin and grows the dialog around it; FALSE on a
    // failure of the page.
    BOOL PlacePage();
    // Deactivates the page and takes back what it was given, then lets it go.
    void ReleasePage();

    CEffectPageSite m_site;
    IUnknown* m_pPlugIn;
    ComPtr<IPropertyPage> m_page;
    CLSID m_pageClsid;
    BOOL m_bActivated = FALSE;
    BOOL m_bObjectsSet = FALSE;
    BOOL m_bSiteSet = FALSE;

    DECLARE_MESSAGE_MAP()
};
