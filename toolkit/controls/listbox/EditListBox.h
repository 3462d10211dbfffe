// CUVEditListBox: the toolkit's list box whose items the user edits in place, with a strip of
// four flat buttons above it (CUVEditGroup: New, Delete, Move Item Up, Move Item Down). The strip
// takes the top 22 pixels of the rectangle the list box is placed in, so whoever places the list
// box gives it the rectangle of both; a resizable owner learns that rectangle through
// UVM_GETLAYOUTRECT. Every change is reported to the parent (WM_COMMAND, codes UVELN_...).
// Not handled here: sorted lists (items are added at the end and moved by the user).
#pragma once

#include "classlib/core/String.h"
#include "toolkit/controls/browse/ItemEdit.h"
#include "toolkit/controls/listbox/EditGroup.h"
#include "toolkit/controls/listbox/ListBox.h"

// Notifications to the parent (WM_COMMAND high word); the strip's buttons and the in-place
// editor report to the list box with the same codes.
inline constexpr WORD UVELN_ITEMCHANGED = 0x89CA;   // an item's text was changed by editing
inline constexpr WORD UVELN_EDITENDED = 0x89CB;     // an edit ended without change
inline constexpr WORD UVELN_NEWITEM = 0x89CC;       // a new item was added by editing
inline constexpr WORD UVELN_DELETINGITEM = 0x89CD;  // the selected item is about to be deleted
inline constexpr WORD UVELN_DELETEITEM = 0x89CE;    // the selected item was deleted
inline constexpr WORD UVELN_MOVEITEMUP = 0x89CF;    // the selected item was moved up
inline constexpr WORD UVELN_MOVEITEMDOWN = 0x89D0;  // the selected item was moved down

// List-edit style flags (also the in-place editor's browse mode).
inline constexpr DWORD UVELS_NOSTRIP = 0x08;

class CUVEditListBox : public CUVListBox {
    DECLARE_DYNAMIC(CUVEditListBox)
public:
    // The strip lives in the parent: the list goes with its object, so that the strip goes too.
    ~CUVEditListBox() override;

    // Stores the strip's caption and the style flags; the strip takes the caption at once.
    void SetListEditStyle(const wchar_t* title, DWORD flags);
    DWORD GetListEditStyle() const { return m_dwListEditStyle; }

    virtual void SetBrowseFilter(const wchar_t* filter);
    // Makes the strip in the list box's parent and places it; FALSE when it cannot be made.
    virtual BOOL CreateEditGroup();
    // Places the list box again, so that it leaves the strip its band.
    virtual void PositionEditGroup();

    // Opens the in-place editor over the selected item, or over a new empty item at the end (also
    // when nothing is selected); nothing while an edit is under way.
    void EditItem(BOOL newItem);
    // The strip's actions, also reached by keys: each tells the parent.
    void DeleteSelected();
    void MoveSelectedUp();
    void MoveSelectedDown();

    CUVEditGroup& GetEditGroup() { return m_editGroup; }

    int m_nCurIndex = -1;
    BOOL m_bNewItem = FALSE;
    DWORD m_dwListEditStyle = 0;
    CString m_strTitle;
    CString m_strBrowseFilter;
    CString m_strEditText;  // the item's text before editing; the editor writes the new text here
    CUVEditGroup m_editGroup;
    CUVItemEdit* m_pItemEdit = nullptr;  // deletes itself after its window

protected:
    int m_nInDefault = 0;
    BOOL m_bDestroying = FALSE;
    void InitControl() override;
    // Counts the list's own processing: the system's list box sizes itself (to whole items) from
    // inside it, with its present height, which must not lose the strip's band again.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Tab in the editor gives the focus back to the list, which ends the edit.
    BOOL PreTranslateMessage(MSG* msg) override;
    // Puts the edited text into the list (or takes the new item's place holder out) and tells the
    // parent; the editor is forgotten.
    void EndItemEdit();
    void Notify(WORD code);
    BOOL HasStrip() const { return m_editGroup.m_hWnd != nullptr; }

    LRESULT OnWindowPosChanging(WPARAM, LPARAM lParam);
    LRESULT OnWindowPosChanged(WPARAM, LPARAM lParam);
    LRESULT OnEnable(WPARAM enable, LPARAM);
    LRESULT OnGetLayoutRect(WPARAM, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM, LPARAM lParam);
    LRESULT OnNcButtonDown(WPARAM, LPARAM);
    LRESULT OnKeyUp(WPARAM key, LPARAM);
    LRESULT OnSysKeyUp(WPARAM key, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
