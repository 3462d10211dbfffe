// CUVBrowseBtn: the small button at a browse edit's right edge. It lives in the edit's parent
// right behind the edit in the z-order, shows "..." (folder and file modes) or the menu arrow of
// bitmap 4501 (menu mode), and hands a click, Enter or Space to the edit's OnBrowse.
// Not handled here: its place, size, visibility and enabled state (the edit keeps them in step).
#pragma once

#include "toolkit/controls/buttons/Button.h"

class CUVBrowseEdit;

class CUVBrowseBtn : public CUVButton {
    DECLARE_DYNAMIC(CUVBrowseBtn)
public:
    CUVBrowseBtn();
    ~CUVBrowseBtn() override;

    // Creates the button for `edit` in the edit's parent; FALSE for a mode without a button
    // (anything but 1, 2 or 4) or when the window cannot be made.
    virtual BOOL Create(CUVBrowseEdit* edit, UINT mode, UINT id, UINT menuId, UINT subMenu);

    CUVBrowseEdit* m_pEdit = nullptr;
    UINT m_nMode = 0;
    UINT m_nMenuId = 0;
    UINT m_nSubMenu = 0;
    // The menu arrow, until a menu-mode button hands it to CUVButton.
    HICON m_hMenuIcon = nullptr;

protected:
    void OnClicked();
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
