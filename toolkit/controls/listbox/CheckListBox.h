// CUVCheckListBox: the toolkit's list box with a check box in front of each item, drawn from a
// three-cell bitmap (unchecked, checked, indeterminate). A click in an enabled item's check area,
// or the space bar on the caret item, steps its check and tells the parent (WM_COMMAND, code
// UVCLN_CHKCHANGE). Each item's data points at a record of its own (check state, enabled, the
// caller's data): the list box messages that carry item data translate between the two, so the
// caller sees only its own data, pointer-sized.
// Not handled here: disabling items by the user, check boxes on the right.
#pragma once

#include "classlib/ui/Gdi.h"
#include "toolkit/controls/listbox/ListBox.h"

// The notification of a changed check (WM_COMMAND high word).
inline constexpr UINT UVCLN_CHKCHANGE = 0x28;

class CUVCheckListBox : public CUVListBox {
    DECLARE_DYNAMIC(CUVCheckListBox)
public:
    // The check cells come from bitmap resource `bitmapId`.
    explicit CUVCheckListBox(UINT bitmapId);
    ~CUVCheckListBox() override;

    // Owner-drawn with fixed heights unless variable heights are asked for.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    void DrawItem(DRAWITEMSTRUCT* draw) override;
    void MeasureItem(MEASUREITEMSTRUCT* measure) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The check box's rectangle for an item rectangle (the rectangle it is given).
    virtual RECT CheckRect(const RECT& item) const;
    virtual int FontHeight();
    virtual int CompareCheckItem(COMPAREITEMSTRUCT* compare);
    virtual int MinimumItemHeight();
    // The item at `point` (client coordinates), -1 past the items; `inCheck` tells whether the
    // point lies in its check area.
    virtual int CheckHitTest(POINT point, BOOL* inCheck);
    virtual void DrawCheckItem(DRAWITEMSTRUCT* draw);
    virtual void MeasureCheckItem(MEASUREITEMSTRUCT* measure);
    virtual void DeleteCheckItem(DELETEITEMSTRUCT* remove);
    // Gives every selected, enabled item `state`.
    virtual void SetSelectionCheck(int state);
    virtual void InvalidateCheck(int index);
    virtual void InvalidateItem(int index);

    // The check style: one of BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE, BS_AUTO3STATE.
    void SetCheckStyle(UINT style) { m_nStyle = style; }
    UINT GetCheckStyle() const { return m_nStyle; }
    // FALSE for an index outside the list, and for the indeterminate state 2 in two-state styles.
    BOOL SetCheck(int index, int state);
    // 0 unchecked, 1 checked, 2 indeterminate; -1 for an index outside the list.
    int GetCheck(int index) const;
    BOOL IsItemEnabled(int index) const;

    // The record behind each item.
    struct ItemRecord {
        int check = 0;
        BOOL enabled = TRUE;
        DWORD_PTR data = 0;
    };

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void InitControl() override;
    // The item's record, null when it has none yet (an item added with a string).
    ItemRecord* Record(int index) const;
    ItemRecord* EnsureRecord(int index);
    BOOL HasStrings() const { return (m_dwCreationStyle & LBS_HASSTRINGS) != 0; }
    int CheckAreaWidth() const { return m_sizeCell.cx + 2; }
    // Steps the item's check as a click or the space bar does; TRUE when it changed.
    BOOL ToggleCheck(int index);
    void NotifyCheckChanged();
    void ApplyItemHeight();
    // The list box's search for the item whose caller's data is `data`, from after `after`.
    int FindData(int after, DWORD_PTR data) const;

    LRESULT OnLButtonDown(WPARAM keys, LPARAM point);
    LRESULT OnKeyDown(WPARAM key, LPARAM flags);
    LRESULT OnSetFont(WPARAM font, LPARAM redraw);

    UINT m_nStyle = BS_AUTOCHECKBOX;
    int m_cyText = 0;
    CBitmap m_bitmap;
    SIZE m_sizeCell{0, 0};

    DECLARE_MESSAGE_MAP()
};
