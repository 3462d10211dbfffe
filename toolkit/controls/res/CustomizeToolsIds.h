// Resource ids of the user tools, the Tools and Options pages of the Customize dialog and the
// window list (CustomizeTools.rc, WindowList.rc).
#pragma once

#include <windows.h>

// Strings and dialog templates take UINT ids, the type LoadString and MAKEINTRESOURCE expect,
// while the control ids further down are int, the type GetDlgItem takes.
inline constexpr UINT IDS_UV_CUSTOMIZE_ITEM = 4550;  // "Customize..."
inline constexpr UINT IDS_UV_TOOLS_MENU = 4664;      // "&Tools"
inline constexpr UINT IDS_UV_INVALID_PATH = 4665;
inline constexpr UINT IDS_UV_RESET_USAGE_QUESTION = 4667;
inline constexpr UINT IDS_UV_TOOLS_BROWSE_TITLE = 4668;
inline constexpr UINT IDS_UV_TOOLS_FILTER = 4669;
inline constexpr UINT IDS_UV_TOOLS_LIST_CAPTION = 4670;
// The six animation names have the ids 4672 to 4677 in a row, so entry n is IDS_UV_ANIMATION_FIRST
// + n; the last, n = 5, is 4677.
inline constexpr UINT IDS_UV_ANIMATION_FIRST = 4672;  // 4672-4677: "(System default)" .. "None"
inline constexpr int kUVAnimationCount = 6;

// Template ids of the Tools and Options pages and of the window list, defined in the resource
// scripts named above.
inline constexpr UINT IDD_UV_CUST_TOOLS = 4517;
inline constexpr UINT IDD_UV_CUST_OPTIONS = 4518;
inline constexpr UINT IDD_UV_WINDOW_LIST = 4516;
inline constexpr UINT IDI_UV_WINDOW_LIST = 4508;

// Tools page.
inline constexpr int IDC_UV_TOOLS_LIST = 4664;
// A control id is looked up only within its own dialog, so sharing a number with a string id, as
// 4665 does with IDS_UV_INVALID_PATH, does not clash.
inline constexpr int IDC_UV_TOOLS_COMMAND = 4665;
inline constexpr int IDC_UV_TOOLS_ARGUMENTS = 4666;
inline constexpr int IDC_UV_TOOLS_DIRECTORY = 4667;
inline constexpr int IDC_UV_TOOLS_COMMAND_LABEL = 4668;
inline constexpr int IDC_UV_TOOLS_ARGUMENTS_LABEL = 4669;
inline constexpr int IDC_UV_TOOLS_DIRECTORY_LABEL = 4670;

// Options page.
inline constexpr int IDC_UV_OPT_SHADOWS = 5528;
inline constexpr int IDC_UV_OPT_RECENT_FIRST = 5529;
inline constexpr int IDC_UV_OPT_FULL_AFTER_DELAY = 5530;
inline constexpr int IDC_UV_OPT_TOOLTIPS = 5531;
inline constexpr int IDC_UV_OPT_SHORTCUTS_IN_TIPS = 5532;
inline constexpr int IDC_UV_OPT_DRAG_CONTENTS = 5575;
inline constexpr int IDC_UV_OPT_MENUS_GROUP = 5578;
inline constexpr int IDC_UV_OPT_OTHER_GROUP = 5579;
inline constexpr int IDC_UV_OPT_ANIMATION = 5582;
// This number is also used on the Toolbars page, which is a different dialog.
inline constexpr int IDC_UV_OPT_RESET_USAGE = 5526;

// Window list.
inline constexpr int IDC_UV_WL_LIST = 5553;
// The window list's command buttons take the ids 5554 to 5560 in a row.
inline constexpr int IDC_UV_WL_CASCADE = 5554;
inline constexpr int IDC_UV_WL_MINIMIZE = 5555;
inline constexpr int IDC_UV_WL_CLOSE = 5556;
inline constexpr int IDC_UV_WL_SAVE = 5557;
inline constexpr int IDC_UV_WL_TILE_HORZ = 5558;
inline constexpr int IDC_UV_WL_TILE_VERT = 5559;
inline constexpr int IDC_UV_WL_ACTIVATE = 5560;
