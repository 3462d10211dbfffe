// Ids of the toolkit controls' resources (toolkit/controls/res/ToolkitControls.rc).
#pragma once

#include <windows.h>

// The controls' context menus: popup 1 the edit menu, popup 2 the header menu.
inline constexpr UINT IDR_UV_CONTEXT_MENUS = 4519;
inline constexpr int kUVEditMenuPopup = 1;
inline constexpr int kUVHeaderMenuPopup = 2;
// The profile section and entry of a list's stored column widths when its owner names none.
inline constexpr UINT IDS_UV_SETTINGS_SECTION = 4536;
inline constexpr UINT IDS_UV_COLUMN_INFO = 4542;
// The images of the header's and the edit's commands (toolbar resources).
inline constexpr UINT IDR_UV_HEADER_IMAGES = 4520;
inline constexpr UINT IDR_UV_EDIT_IMAGES = 4524;
// The edit list box's strip: the button images (cells 14 pixels wide, magenta transparent) and the
// buttons' ids, which are also the ids of their tool-tip strings.
inline constexpr UINT IDB_UV_EDIT_STRIP = 4505;
inline constexpr UINT IDC_UV_STRIP_NEW = 5517;
inline constexpr UINT IDC_UV_STRIP_DELETE = 5518;
inline constexpr UINT IDC_UV_STRIP_UP = 5519;
inline constexpr UINT IDC_UV_STRIP_DOWN = 5520;
// The check list's check cells: unchecked, checked, indeterminate side by side.
inline constexpr UINT IDB_UV_CHECK_CELLS = 4672;
// The browse button's images (11 pixels wide, magenta transparent) and the image a menu-dropping
// browse button shows.
inline constexpr UINT IDB_UV_BROWSE_IMAGES = 4501;
inline constexpr int kUVBrowseImageWidth = 11;
inline constexpr int kUVBrowseMenuImage = 4;
// The browse edit's texts.
inline constexpr UINT IDS_UV_SELECT_DIRECTORY = 4555;
inline constexpr UINT IDS_UV_BROWSE_CAPTION = 4565;
inline constexpr UINT IDS_UV_BROWSE_DEFAULT_EXT = 4567;
inline constexpr UINT IDS_UV_BROWSE_FILTER = 4568;
inline constexpr UINT IDS_UV_BROWSE_TITLE = 4569;
