// CUVToolBarEx: the toolbar of the main frame's five bars. Beside the toolkit toolbar it hosts a
// picture button over its first item (the performing and previewing bars' label pictures), draws
// its own gripper (an outline of the bar with its top-left corner cut) and background, and lets
// the toolkit's painter draw the buttons when there is one; without a painter a disabled button's
// image is drawn by the bar itself and every other button by the control.
#pragma once

#include "app/lists/ImageButton.h"
#include "toolkit/bars/toolbar/ToolBar.h"

class CUVToolBarEx : public CUVToolBar {
    DECLARE_DYNCREATE(CUVToolBarEx)
public:
    static constexpr int kLabelWidth = 27;

    CUVToolBarEx() = default;

    void DrawGripper(CDC* dc, const RECT& rect) override;
    COLORREF GetBackColor() const override;
    BOOL DrawButtonItem(CDC* dc, int index, UINT itemState) override;

    // Loads the picture `bitmapId`, widens the first item to 27 pixels and puts a picture button
    // (control id `bitmapId`) over it. FALSE when the picture or the button cannot be made.
    BOOL SetLabelBitmap(UINT bitmapId);
    HWND GetLabelButton() const { return m_btnLabel.m_hWnd; }
    // A state keeps a separator's image, not the width the label gave it: the label is placed
    // again over the first item.
    void OnStateApplied() override;

    // Buttons are drawn by the toolkit's current painter when one exists (on at construction).
    BOOL m_bUsePainter = TRUE;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnCustomDraw(NMTBCUSTOMDRAW* draw);
    // Widens the first item to the label's width; its rectangle.
    RECT WidenFirstItem();
    // The label's button over the widened first item.
    BOOL PlaceLabel();

    // The picture button; it keeps the label picture itself.
    CImageButton m_btnLabel;
    // Set while the parent's background is painted under an item (a transparent bar).
    BOOL m_bDrawSuspended = FALSE;
};
