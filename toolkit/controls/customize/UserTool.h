// CUVUserTool: one user tool (a program, document or web address on the Tools menu) in the form
// the profile stores it: "Tools" under "Settings" holds the records back to back.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

inline constexpr UINT kUVUserToolTitleLength = 128;
inline constexpr UINT kUVUserToolArgumentsLength = 128;
inline constexpr UINT kUVUserToolPathLength = 260;

struct CUVUserTool {
    uint32_t id = 0;  // 53000..53250; 0 until the list gives one
    wchar_t title[kUVUserToolTitleLength] = {};
    wchar_t arguments[kUVUserToolArgumentsLength] = {};
    wchar_t command[kUVUserToolPathLength] = {};
    wchar_t directory[kUVUserToolPathLength] = {};
};

// The stored layout: every field at its offset, UTF-16 texts, 1556 bytes a record.
static_assert(sizeof(wchar_t) == 2);
static_assert(offsetof(CUVUserTool, title) == 4);
static_assert(offsetof(CUVUserTool, arguments) == 260);
static_assert(offsetof(CUVUserTool, command) == 516);
static_assert(offsetof(CUVUserTool, directory) == 1036);
static_assert(sizeof(CUVUserTool) == 1556);

// Copies `text` into a field of `length` characters, cut so that the terminator fits.
void UVCopyToolText(wchar_t* field, UINT length, const wchar_t* text);
// The command names an existing file or folder, or holds a web address: the tool can be started.
bool UVIsToolCommandValid(const wchar_t* command);
bool UVIsWebAddress(const wchar_t* command);
