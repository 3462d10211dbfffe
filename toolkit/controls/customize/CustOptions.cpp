/*
 * Runs the Customize dialog's Options page. The six switches of the shared options object appear
 * as check boxes and its menu animation appears in a combo box. Touching any of them only marks
 * the options changed. OnDestroy then copies every box and the combo's selection back, and commits
 * them, but only when something was marked. The kBoxes table pairs each box with its option
 * member, so loading and storing walk the same list.
 */
#include "toolkit/controls/customize/CustOptions.h"

#include "classlib/core/WinApp.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/CoolMenu.h"
#include "toolkit/controls/customize/CustomizeOptions.h"
#include "toolkit/controls/customize/UserToolsList.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

IMPLEMENT_DYNAMIC(CUVCustOptions, CUVResizePropertyPage)

BEGIN_MESSAGE_MAP(CUVCustOptions, CUVResizePropertyPage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The check boxes and the option each one shows.
struct OptionBox {
    int id;
    // A pointer to the BOOL member, read and written through ->* on the options singleton.
    BOOL CUVCustomizeOptions::*option;
};
constexpr OptionBox kBoxes[] = {
    {IDC_UV_OPT_SHADOWS, &CUVCustomizeOptions::m_bMenuShadows},
    {IDC_UV_OPT_RECENT_FIRST, &CUVCustomizeOptions::m_bRecentFirst},
    {IDC_UV_OPT_FULL_AFTER_DELAY, &CUVCustomizeOptions::m_bFullMenusAfterDelay},
    {IDC_UV_OPT_TOOLTIPS, &CUVCustomizeOptions::m_bToolTips},
    {IDC_UV_OPT_SHORTCUTS_IN_TIPS, &CUVCustomizeOptions::m_bShortcutsInToolTips},
    {IDC_UV_OPT_DRAG_CONTENTS, &CUVCustomizeOptions::m_bDragShowsContents},
};

}  // namespace

CUVCustOptions::CUVCustOptions() : CUVResizePropertyPage(IDD_UV_CUST_OPTIONS) {}

BOOL CUVCustOptions::OnInitDialog()
{
    const BOOL result = CUVResizePropertyPage::OnInitDialog();
    const CUVCustomizeOptions* options = CUVCustomizeOptions::GetInstance();
    for (const OptionBox& box : kBoxes)
        ::CheckDlgButton(m_hWnd, box.id, options->*box.option ? BST_CHECKED : BST_UNCHECKED);
    m_animation.SubclassDlgItem(IDC_UV_OPT_ANIMATION, this);
    // One string resource per animation kind, in consecutive ids from IDS_UV_ANIMATION_FIRST, so a
    // combo index equals the stored animation value in both directions.
    for (int i = 0; i < kUVAnimationCount; ++i) {
        CString name;
        name.LoadString(uvAfxData.ResourceModule(), IDS_UV_ANIMATION_FIRST + static_cast<UINT>(i));
        m_animation.AddString(name);
    }
    m_animation.SetCurSel(options->m_nAnimation);
    m_animation.EnableWindow(!uvAfxData.m_bWin95 && !uvAfxData.m_bWinNT4);
    for (const int id : {IDC_UV_OPT_MENUS_GROUP, IDC_UV_OPT_OTHER_GROUP, IDC_UV_OPT_RESET_USAGE, IDC_UV_OPT_ANIMATION})
        m_resize.SetControlAnchor(static_cast<UINT>(id), nullptr, UVAnchor{0, 0, 1, 0});
    m_resize.AutoLoadPlacement(L"CUVCustOptions");
    // Runs after the boxes are checked, because which boxes are enabled depends on their states.
    UpdateEnabling();
    return result;
}

BOOL CUVCustOptions::IsChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

void CUVCustOptions::UpdateEnabling()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UV_OPT_FULL_AFTER_DELAY), IsChecked(IDC_UV_OPT_RECENT_FIRST));
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UV_OPT_SHORTCUTS_IN_TIPS),
                   IsChecked(IDC_UV_OPT_TOOLTIPS) && CUVUserToolsList::GetInstance()->IsEnabled());
}

BOOL CUVCustOptions::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDC_UV_OPT_RESET_USAGE && code == BN_CLICKED) {
        AskAndResetUsageData();
        return TRUE;
    }
    if (id == IDC_UV_OPT_ANIMATION && code == CBN_SELCHANGE) {
        // The selection itself is read only in OnDestroy; here the page just records that a save
        // is due.
        CUVCustomizeOptions::GetInstance()->m_bChanged = TRUE;
        return TRUE;
    }
    for (const OptionBox& box : kBoxes) {
        if (box.id == id && code == BN_CLICKED) {
            CUVCustomizeOptions::GetInstance()->m_bChanged = TRUE;
            // Only these two boxes govern another box's enabling, so only they refresh it.
            if (id == IDC_UV_OPT_RECENT_FIRST || id == IDC_UV_OPT_TOOLTIPS)
                UpdateEnabling();
            return TRUE;
        }
    }
    return CUVResizePropertyPage::OnCommand(wParam, lParam);
}

void CUVCustOptions::AskAndResetUsageData()
{
    CString question;
    question.LoadString(uvAfxData.ResourceModule(), IDS_UV_RESET_USAGE_QUESTION);
    CWinApp* app = AfxGetApp();
    if (::MessageBoxW(m_hWnd, question, app ? app->m_pszAppName : nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The recent items are kept in the profile, not in a cool menu: any one clears them.
    CUVCoolMenu menus;
    menus.ClearRecentItems();
}

void CUVCustOptions::OnDestroy()
{
    CUVCustomizeOptions* options = CUVCustomizeOptions::GetInstance();
    // With nothing marked, the boxes are not read back and the options keep their current values.
    if (options->m_bChanged) {
        for (const OptionBox& box : kBoxes)
            options->*box.option = IsChecked(box.id);
        // With no selection, GetCurSel gives -1, and the stored animation is left as it was.
        if (m_animation.GetCurSel() >= 0)
            options->m_nAnimation = m_animation.GetCurSel();
        // Saves and pushes the values into the globals; m_bChanged is cleared only when the write
        // succeeds.
        options->CommitChanges();
    }
    CUVResizePropertyPage::OnDestroy();
}
