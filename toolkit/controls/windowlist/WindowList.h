// CUVWindowList: the "Windows" dialog of an MDI frame ("More Windows..."): the open child
// windows with their icons, bottom of the Z order first; the user activates one, saves or closes
// the selected ones, or cascades, tiles or minimizes them. Resizable; its placement is kept under
// "CUVWindowList". CUVWindowListBox is its owner-drawn list, painted without flicker.
#pragma once

#include "classlib/ui/ListBox.h"
#include "toolkit/controls/resize/ResizeDialog.h"

#include <vector>

class CMDIFrameWnd;

class CUVWindowListBox : public CListBox {
    DECLARE_DYNAMIC(CUVWindowListBox)
public:
    void DrawItem(DRAWITEMSTRUCT* draw) override;
    void MeasureItem(MEASUREITEMSTRUCT* measure) override;

protected:
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }

    DECLARE_MESSAGE_MAP()
};

class CUVWindowList : public CUVResizeDialog {
    DECLARE_DYNAMIC(CUVWindowList)
public:
    // `arrangeButtons`: the frame lets the user cascade, tile and minimize its children; `icon`:
    // the dialog's small icon (null: the toolkit's window-list icon).
    explicit CUVWindowList(CMDIFrameWnd* frame, BOOL arrangeButtons = TRUE, HICON icon = nullptr);

    BOOL OnInitDialog() override;

    CUVWindowListBox m_list;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FillList();
    void SelectActiveChild();
    void UpdateButtons();
    // The handles of the entries, from the last entry to the first, selected ones only when asked.
    std::vector<HWND> Entries(bool selectedOnly) const;
    void Activate();
    // Shows the selected entries restored and the others minimized, then lets the client arrange.
    void Arrange(UINT message, WPARAM how);
    void Minimize();
    void SaveSelected();
    void CloseSelected();
    void Refresh();

    CMDIFrameWnd* m_pFrame;
    HWND m_hWndMDIClient;
    BOOL m_bArrangeButtons;
    HICON m_hIcon;
};
