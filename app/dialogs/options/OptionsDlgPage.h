// COptionsDlgPage: what every page of the Options sheet shares: the engine object the sheet hands
// it (held without a reference: the document outlives the modal sheet), asked for one service per
// use, and the small control helpers of the pages. A page without the engine, or whose service is
// missing, does nothing on that path.
// A change the user makes on a page (an edit's text, a check box or radio button clicked, a combo
// box's choice, or what a page reports through SetModified itself) enables the sheet's Apply; the
// controls the page fills itself (its initialisation, an activation) do not. A page that committed
// (OK or Apply) greys Apply again.
#pragma once

#include "app/dialogs/OpenerHelpers.h"
#include "classlib/ui/PropertyPage.h"

class COptionsDlgPage : public CPropertyPage {
public:
    explicit COptionsDlgPage(UINT templateId) : CPropertyPage(templateId) {}

    void SetEngine(IUnknown* engine) { m_pEngine = engine; }

    BOOL OnSetActive() final;
    BOOL OnApply() final;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) final;

protected:
    // The page's commit: its values to the engine or the profile; FALSE keeps the sheet open.
    virtual BOOL Commit() = 0;
    // The page's own command handling, after a change was noted.
    virtual BOOL OnPageCommand(WPARAM wParam, LPARAM lParam) { return CPropertyPage::OnCommand(wParam, lParam); }

    template <class T>
    ComPtr<T> Query(REFIID iid) const
    {
        return QueryEngineService<T>(m_pEngine, iid);
    }
    void EnableItem(int id, BOOL enable) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), enable); }
    BOOL IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
    CString ItemText(int id) const;
    // A click (BN_CLICKED) on the button `id`.
    static BOOL IsClick(WPARAM wParam, int id) { return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED; }

    IUnknown* m_pEngine = nullptr;

private:
    // Changes count once the page has been filled and shown.
    BOOL m_bTakesChanges = FALSE;
};

// The program's "Settings" section of the profile; `fallback` without an application.
int ReadSettingsInt(const wchar_t* entry, int fallback);
void WriteSettingsInt(const wchar_t* entry, int value);
CString ReadSettingsString(const wchar_t* entry);
