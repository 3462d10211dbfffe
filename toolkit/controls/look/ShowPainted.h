// Putting a paint on the screen before the thread goes on to other drawing. Under Wine a window's
// painting reaches the screen only when its thread next waits for input: a paint that a person
// waits for would otherwise stay off the screen while slower drawing that follows it (a themed
// scroll bar or header, 8-20 ms each) is done too.
#pragma once

// Hands the window system the moment of waiting without waiting: no message is taken or dispatched.
void ShowPaintedNow();
