// COptionsDlgPage: what every page of the Options sheet shares: the engine object the sheet hands
// it (held without a reference: the document outlives the modal sheet), asked for one service per
// use, and the small control helpers of the pages. A page without the engine, or whose service is
// missing, does nothing on that path.
#pragma once

#include "app/dialogs/OpenerHelpers.h"
#include "classlib/ui/PropertyPage.h"

class COptionsDlgPage : public CPropertyPage {
public:
    explicit COptionsDlgPage(UINT templateId) : CPropertyPage(templateId) {}

    void SetEngine(IUnknown* engine) { m_pEngine = engine; }

protected:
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
};

// The program's "Settings" section of the profile; `fallback` without an application.
int ReadSettingsInt(const wchar_t* entry, int fallback);
void WriteSettingsInt(const wchar_t* entry, int value);
CString ReadSettingsString(const wchar_t* entry);
