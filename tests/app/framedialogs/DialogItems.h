// The items a dialog's combo box or list box shows, for the frame dialog tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

std::vector<std::wstring> ComboItems(HWND dialog, int id);
std::vector<std::wstring> ListBoxItems(HWND dialog, int id);
