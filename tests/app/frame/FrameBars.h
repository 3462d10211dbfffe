// The frame's toolbars as a test reads them from outside the program.
#pragma once

#include <windows.h>

#include <string>

// What a person cannot reach in the frame's top dock bar now: a shown button outside the frame's
// client area, a hidden one without a chevron inside it, a bar that hides buttons in a row it
// shares. Each fault named; empty when none.
std::string UnreachableBarButtons(HWND frame);
