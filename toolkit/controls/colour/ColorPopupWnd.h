// CUVColorPopupWnd: the colour selector as a popup below a toolbar's colour drop-down button. It
// captures the mouse and takes the keyboard while open, tells its owner when it opens and closes,
// closes after a choice, a click outside, Escape or the loss of activation, and deletes itself
// after its window is gone (the toolbar forgets it on WM_UV_COLOR_POPUP_CLOSED). With the XP look
// it has a thin border, casts the menus' shadow and opens its border along the button.
#pragma once

#include "toolkit/controls/colour/ColorCellGrid.h"

class CUVColorPopupWnd : public CUVColorCellGrid {
    DECLARE_DYNAMIC(CUVColorPopupWnd)
public:
    explicit CUVColorPopupWnd(UINT command, BOOL autoDelete = TRUE);

    // Opens below (or beside, on the screen's edge) `button`, a screen rectangle; `owner` is the
    // first listener.
    BOOL Create(const RECT& button, CWnd* owner, DWORD style, COLORREF current, COLORREF defaultColor);
    // The toolbar's factory (GetUVColorPopupFactory): a popup for the bar's button.
    static CWnd* OpenForToolBar(CUVToolBar* bar, const UVColorPopupRequest& request);

    void EndSelection(int index) override;

protected:
    void PostNcDestroy() override;
    void PlaceBelow(const RECT& button);

    LRESULT OnNcCalcSize(WPARAM, LPARAM);
    LRESULT OnNcPaint(WPARAM, LPARAM);
    LRESULT OnLButtonDownOutside(WPARAM, LPARAM point);
    LRESULT OnActivate(WPARAM state, LPARAM);
    LRESULT OnActivateApp(WPARAM active, LPARAM);
    LRESULT OnKillFocus(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);

    BOOL m_bShadow = TRUE;
    BOOL m_bAutoDelete;
    RECT m_rectButton{};
    BOOL m_bButtonRecorded = FALSE;  // the toolbar recorded the button the popup drops from

    DECLARE_MESSAGE_MAP()
};
