// The colour selector's named colours (16 or 40, eight to a grid row) and the recent custom colours
// that every selector of the program shares.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

struct UVNamedColor {
    COLORREF color;
    UINT nameId;  // string resource of the colour's name
};

// The 40-colour table with the selector's style bit 0x02, else the 16-colour table.
std::span<const UVNamedColor> GetUVColorTable(bool fortyColors);

// The recent custom colours, oldest first: at most one grid row.
inline constexpr size_t kUVRecentColorCount = 8;
const std::vector<COLORREF>& GetUVRecentColors();
// Appends a colour chosen in the colour dialog; a full list drops its oldest first.
void AppendUVRecentColor(COLORREF color);
void ClearUVRecentColors();
