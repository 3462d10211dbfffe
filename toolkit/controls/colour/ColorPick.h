// What the colour dialog's controls share with their pages: the pick message and the press of the
// sheet's OK button (a double click, Enter or Space in a control).
#pragma once

#include <windows.h>

// Sent by the colour controls to their page, and by the colour dialog to its pages: wParam = the
// colour.
inline constexpr UINT UVM_COLOR_PICKED = 0x800;

// Presses OK of the sheet that holds `control`'s page (its parent's parent); nothing outside a sheet.
void PressUVColorSheetOK(HWND control);
