// CUVCustAccelerators: the Keyboard page of the Customize dialog (template 4529). The user picks a
// menu path and a command, sees its current shortcuts, presses a new combination in the shortcut
// edit and assigns it (asking first when another command has it), removes a shortcut, or resets
// every shortcut to the frame's own. The changes go to the frame's accelerator table when the page
// goes, while custom shortcuts are in use (the shortcut manager's switch).
#pragma once

#include "toolkit/controls/customize/keyboard/ShortcutEdit.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"

class CFrameWnd;

class CUVCustAccelerators : public CUVResizePropertyPage {
public:
    explicit CUVCustAccelerators(CFrameWnd* frame);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CUVShortcutEdit m_shortcutEdit;

protected:
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    HWND Item(UINT id) const { return ::GetDlgItem(m_hWnd, static_cast<int>(id)); }
    void FillCommands();
    void FillAssignments();
    void UpdateButtons();
    // The selected command's id, or 0.
    UINT SelectedCommand() const;
    void Assign();
    void Remove();
    void ResetAll();
    int Ask(UINT stringId, const CString& argument) const;

    CFrameWnd* m_pFrame;
};
