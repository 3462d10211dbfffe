// CUVBrowseEdit: the toolkit's edit with a small browse button at its right edge that opens the
// shell's folder browser, the system's file dialog or a popup menu; a chosen folder or file goes
// into the edit, a chosen menu command to the nearest window above the edit that is no child.
// The caller places the edit on the rectangle of edit and button together: while the button
// exists the edit gives the button's width and a gap back at every resize, and the button follows
// the edit's place, visibility and enabled state. The button is made on the last
// UVM_INITCONTROL the edit posted itself after creation or subclassing.
// Not handled here: several files at once, the file dialog's hooks.
#pragma once

#include "classlib/core/String.h"
#include "toolkit/controls/browse/BrowseBtn.h"
#include "toolkit/controls/edit/Edit.h"

#include <memory>

class CFileDialog;

// Browse modes (the low three bits of the mode): what the button does. Any other value gives no
// button.
inline constexpr UINT UVBROWSE_FOLDER = 1;
inline constexpr UINT UVBROWSE_FILE = 2;
inline constexpr UINT UVBROWSE_MENU = 4;
inline constexpr UINT kUVBrowseModeMask = 7;
// The browse button's control id.
inline constexpr UINT kUVBrowseButtonId = 5521;

// The width of every browse button.
int UVBrowseButtonWidth();

class CUVBrowseEdit : public CUVEdit {
    DECLARE_DYNAMIC(CUVBrowseEdit)
public:
    CUVBrowseEdit();
    ~CUVBrowseEdit() override;

    // The caller's file dialog (not owned), run instead of one built from the settings below.
    virtual void SetFileDialog(CFileDialog* dialog);
    // TRUE: an Open dialog; FALSE: Save As.
    virtual void SetOpenMode(BOOL open);
    virtual void SetDefaultExtension(const wchar_t* text);
    virtual void SetDefaultFileName(const wchar_t* text);
    virtual void SetDialogFlags(DWORD flags);
    // "Name|pattern|...||", as the class library's file dialog takes it.
    virtual void SetFilter(const wchar_t* text);
    virtual void SetDialogOwner(CWnd* owner);
    // The folder browser's title.
    virtual void SetDialogTitle(const wchar_t* text);
    virtual void SetBrowseStyle(UINT mode, UINT menuId = 0, UINT subMenu = 0);
    // What the button does, then the whole text selected and the focus in the edit.
    virtual void OnBrowse();
    virtual void BrowseForFolder();
    virtual void BrowseForFile();
    virtual void PopupMenu();
    // Places the button at the edit's right edge (nothing without a button).
    virtual void PositionBrowseButton();

    CUVBrowseBtn* GetBrowseButton() const { return m_pBrowseBtn.get(); }
    UINT GetBrowseMode() const { return m_nBrowseMode; }

    int m_nGap;
    BYTE m_bBrowsing = FALSE;
    BOOL m_bOpenFile = TRUE;
    UINT m_nMenuId = 0;
    UINT m_nSubMenu = 0;
    CWnd* m_pDialogOwner = nullptr;
    DWORD m_dwDialogFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    UINT m_nBrowseMode = UVBROWSE_FOLDER;
    int m_nInitCount = 1;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CString m_strTitle;
    CFileDialog* m_pFileDialog = nullptr;

protected:
    void PreSubclassWindow() override;
    void RequestInit();

    LRESULT OnCreateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitControl(WPARAM wParam, LPARAM lParam);
    // The edit's and its button's rectangle together, the one a resizable owner anchors.
    LRESULT OnGetLayoutRect(WPARAM, LPARAM lParam);
    LRESULT OnWindowPosChanging(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CUVBrowseBtn> m_pBrowseBtn;

    DECLARE_MESSAGE_MAP()
};
