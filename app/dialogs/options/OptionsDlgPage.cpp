/*
 * Implements the shared page behaviour: Apply tracking through command notifications, the commit
 * at Apply, the item-text helper, and integer and string access to the profile's "Settings"
 * section. OnCommand notes a user change before handing every command to the page's OnPageCommand.
 */
#include "app/dialogs/options/OptionsDlgPage.h"

#include "classlib/ui/WindowedApp.h"

#include <iterator>

namespace {

constexpr wchar_t kSettings[] = L"Settings";

// A notification by which the user changed a control's value.
bool IsUserChange(UINT code, HWND control)
{
    switch (code) {
    case EN_CHANGE:
        return true;
    // CBN_SELCHANGE and LBN_SELCHANGE share a value, so the control's class name decides; the
    // 16-character buffer holds "ComboBox" with room to spare.
    case CBN_SELCHANGE: {  // a list box's selection (LBN_SELCHANGE, the same code) changes no value
        wchar_t className[16] = {};
        ::GetClassNameW(control, className, static_cast<int>(std::size(className)));
        return ::lstrcmpiW(className, L"ComboBox") == 0;
    }
    case BN_CLICKED:
        // Only check boxes and radio buttons change a value when clicked; push buttons such as
        // Browse do not.
        switch (::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

}  // namespace

BOOL COptionsDlgPage::OnSetActive()
{
    // An activation fills the controls again from the members: no change of the user's.
    m_bTakesChanges = FALSE;
    const BOOL active = CPropertyPage::OnSetActive();
    m_bTakesChanges = TRUE;
    return active;
}

BOOL COptionsDlgPage::OnApply()
{
    // A failed commit returns FALSE, which keeps the sheet open and Apply still enabled.
    if (!Commit())
        return FALSE;
    SetModified(FALSE);
    return TRUE;
}

BOOL COptionsDlgPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const auto control = reinterpret_cast<HWND>(lParam);
    // lParam is null for menu and accelerator commands; the parent test limits changes to this
    // page's own controls.
    if (m_bTakesChanges && control && ::GetParent(control) == m_hWnd && IsUserChange(HIWORD(wParam), control))
        SetModified(TRUE);
    return OnPageCommand(wParam, lParam);
}

CString COptionsDlgPage::ItemText(int id) const
{
    CString text;
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return text;
}

int ReadSettingsInt(const wchar_t* entry, int fallback)
{
    CWindowedApp* app = AfxGetWindowedApp();
    return app ? static_cast<int>(app->GetProfileInt(kSettings, entry, fallback)) : fallback;
}

void WriteSettingsInt(const wchar_t* entry, int value)
{
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileInt(kSettings, entry, value);
}

CString ReadSettingsString(const wchar_t* entry)
{
    CWindowedApp* app = AfxGetWindowedApp();
    return app ? app->GetProfileString(kSettings, entry) : CString();
}
