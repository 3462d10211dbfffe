// Ids of the toolkit controls' resources (toolkit/controls/res/ToolkitControls.rc).
#pragma once

#include <windows.h>

// The controls' context menus: popup 1 the edit menu, popup 2 the header menu.
inline constexpr UINT IDR_UV_CONTEXT_MENUS = 4519;
inline constexpr int kUVEditMenuPopup = 1;
inline constexpr int kUVHeaderMenuPopup = 2;
// The images of the header's and the edit's commands (toolbar resources).
inline constexpr UINT IDR_UV_HEADER_IMAGES = 4520;
inline constexpr UINT IDR_UV_EDIT_IMAGES = 4524;
