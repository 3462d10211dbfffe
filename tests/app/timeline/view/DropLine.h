// The timeline's drop line as the screen shows it, for tests that watch a drag from outside the
// view's code: a one-pixel column of the drop marker's black through the content's height.
#pragma once

#include <windows.h>

// The client x of the drop line right of the 100-pixel header column and its separator, read off the screen: the
// first column black on every fourth row from client y `top` to `bottom`; -1 when none is. Rows'
// lines, texts and waveforms are black in places, never all the way down. Any thread.
int ScreenDropLineX(HWND view, int top, int bottom);
// Polls (20 ms step) until `ScreenDropLineX` answers a line (`present`, then the same x in three
// reads 40 ms apart, as the line of an earlier move may still show) or none, for up to `ms`; the
// last answer.
int WaitForDropLine(HWND view, int top, int bottom, bool present, DWORD ms);
