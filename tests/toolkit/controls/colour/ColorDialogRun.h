// The colour dialog run modally from a test: steps run from a thread timer inside its loop once
// the sheet shows, and the readers and page switch the steps use.
#pragma once

#include "tests/toolkit/controls/colour/ColourFixture.h"
#include "toolkit/controls/colour/ColorDialog.h"

#include <windows.h>

#include <functional>
#include <string>

// Hands the colour sheet of this thread to `steps` from a thread timer once it shows (opened by
// whatever the caller does next); the last step ends the dialog.
void RunWhenTheSheetShows(std::function<void(HWND)> steps);
// Runs the dialog with `steps` as above.
INT_PTR RunDialog(CUVColorDialog& dialog, std::function<void(HWND)> steps);
// Dispatches the messages waiting for this thread.
void Pump();
std::wstring Text(HWND wnd);
HWND ActivePage(HWND sheet);
void SelectPage(HWND sheet, int index);

// The dialog's owner, with the toolkit's colours loaded as the program has them.
struct Owner {
    Owner();
    CRecordingWnd wnd;
};
