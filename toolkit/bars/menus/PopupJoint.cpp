/*
 * Paints the seam between a popup and the button it drops from. PaintXPPopupBorder frames the
 * popup window in the frame colour and, when a button is given, passes the button's rect grown by
 * one pixel and the popup's window rect to FillPopupJoint, which fills their one-pixel overlap in
 * the joint colour.
 */
#include "toolkit/bars/menus/PopupJoint.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/UVColors.h"

void FillPopupJoint(HDC dc, COLORREF colour, const RECT& button, const RECT& popup)
{
    RECT joint{};
    if (!IntersectRect(&joint, &button, &popup))
        return;
    const int w = joint.right - joint.left;
    const int h = joint.bottom - joint.top;
    // Example: an overlap 40 pixels wide and 1 high becomes 38 by 1. An overlap 2 by 1, 1 by 1 or
    // thicker than a pixel paints nothing.
    if (h == 1 && w > 2) {
        joint.left += 1;
        joint.right -= 1;
    } else if (w == 1 && h > 2) {
        joint.top += 1;
        joint.bottom -= 1;
    } else {
        return;
    }
    // The overlap is in screen coordinates, and the window DC's origin is the popup's top-left
    // corner.
    OffsetRect(&joint, -popup.left, -popup.top);
    CDC target;
    target.Attach(dc);
    target.FillSolidRect(&joint, colour);
    target.Detach();
}

void PaintXPPopupBorder(HWND popup, const RECT* button)
{
    // XP-look roles of the toolkit colour table.
    constexpr int kXPJoint = 30;
    constexpr int kXPFrame = 43;
    RECT window;
    ::GetWindowRect(popup, &window);
    HDC dc = ::GetWindowDC(popup);
    RECT frame{0, 0, window.right - window.left, window.bottom - window.top};
    CBrush brush(GetUVColor(kXPFrame));
    ::FrameRect(dc, &frame, brush);
    if (button) {
        // The button's border line continues into the popup's: the line they share opens.
        RECT grown = *button;
        InflateRect(&grown, 1, 1);
        FillPopupJoint(dc, GetUVColor(kXPJoint), grown, window);
    }
    ::ReleaseDC(popup, dc);
}
