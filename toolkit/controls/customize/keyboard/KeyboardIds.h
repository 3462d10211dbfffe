// Resource ids of the Keyboard page of the Customize dialog: its dialog template, its controls
// and its questions.
#pragma once

#include <windows.h>

inline constexpr UINT IDD_UV_CUST_KEYBOARD = 4529;

inline constexpr UINT IDC_UV_KEY_COMMANDS = 5561;    // list: the commands of the category
inline constexpr UINT IDC_UV_KEY_CURRENT = 5562;     // list: the command's current shortcuts
inline constexpr UINT IDC_UV_KEY_NEW = 5564;         // the shortcut edit
inline constexpr UINT IDC_UV_KEY_CATEGORIES = 5565;  // combo box: the menu paths
inline constexpr UINT IDC_UV_KEY_ASSIGN = 5566;      // "&Assign"
inline constexpr UINT IDC_UV_KEY_RESET_ALL = 5567;   // "Re&set All"
inline constexpr UINT IDC_UV_KEY_REMOVE = 5568;      // "&Remove"
inline constexpr UINT IDC_UV_KEY_NEW_LABEL = 5570;   // the shortcut edit's label
inline constexpr UINT IDC_UV_KEY_CURRENT_LABEL = 5571;
inline constexpr UINT IDC_UV_KEY_HEADING = 5572;
inline constexpr UINT IDC_UV_KEY_DESCRIPTION = 5573;  // the selected command's description
inline constexpr UINT IDC_UV_KEY_DESCRIPTION_LABEL = 5574;

inline constexpr UINT IDS_UV_REASSIGN_SHORTCUT = 4659;  // "... currently assigned to the command: %s ..."
inline constexpr UINT IDS_UV_RESET_SHORTCUTS = 4666;    // "Are you sure you want to reset the key assignments? ..."
