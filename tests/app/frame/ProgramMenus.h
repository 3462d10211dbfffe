// The program's menus and keys as its resources hold them: every command item of every menu
// resource (popups walked into), and the main frame's accelerator table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ProgramMenuItem {
    UINT menu;  // the menu resource's id
    UINT command;
    std::wstring text;  // as the resource gives it, "\t" and key text included
};

std::vector<ProgramMenuItem> ProgramMenuItems(HMODULE module);
std::vector<ACCEL> FrameKeys(HMODULE module);
