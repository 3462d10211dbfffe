// CUVCustOptions: the Customize dialog's Options page: the six menu and toolbar switches and the
// menu animation of CUVCustomizeOptions, and the reset of the menus' usage data. What the user
// changed goes into the options (and the profile) when the page's window goes.
#pragma once

#include "classlib/ui/ComboBox.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"

class CUVCustOptions : public CUVResizePropertyPage {
    DECLARE_DYNAMIC(CUVCustOptions)
public:
    CUVCustOptions();

    BOOL OnInitDialog() override;

    CComboBox m_animation;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy();

    BOOL IsChecked(int id) const;
    // 5530 follows 5529; 5532 follows 5531 while the user-tools switch is on.
    void UpdateEnabling();
    void AskAndResetUsageData();

    DECLARE_MESSAGE_MAP()
};
