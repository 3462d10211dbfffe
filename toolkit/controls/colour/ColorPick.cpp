/*
 * Presses the colour sheet's OK button for a colour control on one of its pages.
 */
#include "toolkit/controls/colour/ColorPick.h"

#include <commctrl.h>
#include <prsht.h>

void PressUVColorSheetOK(HWND control)
{
    HWND page = ::GetParent(control);
    HWND sheet = page ? ::GetParent(page) : nullptr;
    if (sheet)
        ::PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
}
