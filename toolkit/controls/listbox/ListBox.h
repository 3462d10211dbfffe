// CUVListBox: the toolkit's owner-drawn list box. Its items are drawn in the toolkit's colours
// (the selection in the highlight colours, a disabled list greyed), every paint goes through an
// off-screen DC and scrolling repaints once, so the list does not flicker. Made as a child or
// attached to a dialog's list box, it sets itself up once, on UVM_INITCONTROL: owner-drawn with
// strings, in the toolkit's font.
// Not handled here: multi-column lists, item images.
#pragma once

#include "classlib/ui/ListBox.h"

class CUVListBox : public CListBox {
    DECLARE_DYNAMIC(CUVListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    void DrawItem(DRAWITEMSTRUCT* draw) override;
    void MeasureItem(MEASUREITEMSTRUCT* measure) override;

    BYTE m_bUseToolkitFont = 1;
    BYTE m_bInitPending = 1;
    // The style the window was made or attached with: the system's list box keeps the owner-draw
    // and string styles it was made with, whatever the style says later.
    DWORD m_dwCreationStyle = 0;

protected:
    // The owner-draw and string styles the list needs, unless it already draws itself.
    static DWORD OwnerDrawStyle(DWORD style);
    void PreSubclassWindow() override;
    // The set-up the initialisation message runs once.
    virtual void InitControl();

    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnInitControl(WPARAM, LPARAM);
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
    LRESULT OnScroll(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
