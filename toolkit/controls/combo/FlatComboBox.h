// CUVFlatComboBox: a combo box drawn flat that raises its border while the mouse is over it
// (a 10 ms timer watches the pointer leave) or it has the focus, and can complete typed text from
// its list.
#pragma once

#include "classlib/ui/ComboBox.h"

class CDC;

class CUVFlatComboBox : public CComboBox {
    DECLARE_DYNAMIC(CUVFlatComboBox)
public:
    enum DrawState { stateFlat = 1, stateRaised = 2, statePressed = 3 };
    static constexpr UINT_PTR kHoverTimer = 1000;

    virtual void EnableAutoCompletion(BOOL on) { m_bAutoComp = on; }
    // The cursor lies in the window rectangle.
    virtual BOOL IsCursorOver() const;
    virtual void DrawCombo(CDC* dc, DrawState state);
    // Draws the border the control's state calls for after painting.
    virtual void DrawBorder(CDC* dc);
    BOOL PreTranslateMessage(MSG* msg) override;

    BOOL m_bLBtnDown = FALSE;
    BOOL m_bPainted = FALSE;  // the raised border is drawn
    BOOL m_bHasFocus = FALSE;
    BOOL m_bAutoComp = FALSE;
    BOOL m_bFlatLook = TRUE;
    BOOL m_bDeleting = FALSE;

protected:
    void OnTimer(UINT_PTR id);
    void OnPaint();
    BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT message);
    void OnSetFocus();
    void OnKillFocus();
    void OnEditUpdate();
    void OnCloseUp();

    DECLARE_MESSAGE_MAP()
};
