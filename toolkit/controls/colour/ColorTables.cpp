/*
 * Holds the selector's two named-colour tables as compile-time arrays and one process-wide list of
 * recent colours. GetUVColorTable hands out a span over the chosen table. The recent list is
 * created on first use, and AppendUVRecentColor trims it so that it never holds more than
 * kUVRecentColorCount entries.
 */
#include "toolkit/controls/colour/ColorTables.h"

#include "toolkit/controls/res/ColourIds.h"

#include <array>

namespace {

// Each entry pairs a COLORREF with the string ID of its name.
constexpr std::array<UVNamedColor, 16> kSixteen{{
    {0x000000, 4586},
    {0x808080, 4626},
    {0x000080, 4627},
    {0x008080, 4628},
    {0x008000, 4597},
    {0x808000, 4598},
    {0x800000, 4629},
    {0x800080, 4630},
    {0xFFFFFF, 4625},
    {0xC0C0C0, 4631},
    {0x0000FF, 4602},
    {0x00FFFF, 4612},
    {0x00FF00, 4604},
    {0xFFFF00, 4606},
    {0xFF0000, 4599},
    {0xFF00FF, 4632},
}};

// The names are the strings from IDS_UV_COLOR_FIRST_NAME on, in this order.
constexpr std::array<COLORREF, 40> kFortyColors{
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333, 0x000080, 0x0066FF,
    0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080, 0x0000FF, 0x0099FF, 0x00CC99, 0x669933,
    0xCCCC33, 0xFF6633, 0x800080, 0x999999, 0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00,
    0x663399, 0xC0C0C0, 0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

// Built at compile time: entry i gets kFortyColors[i] and the string IDS_UV_COLOR_FIRST_NAME + i,
// so entry 3 takes the fourth string.
constexpr std::array<UVNamedColor, 40> MakeForty()
{
    std::array<UVNamedColor, 40> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = {kFortyColors[i], static_cast<UINT>(IDS_UV_COLOR_FIRST_NAME + i)};
    return table;
}

constexpr std::array<UVNamedColor, 40> kForty = MakeForty();

std::vector<COLORREF>& RecentColors()
{
    // A function-local static, so every selector in the process shares this one list.
    static std::vector<COLORREF> recent;
    return recent;
}

}  // namespace

std::span<const UVNamedColor> GetUVColorTable(bool fortyColors)
{
    // The span refers to a static array, so it stays valid for the whole program.
    if (fortyColors)
        return kForty;
    return kSixteen;
}

const std::vector<COLORREF>& GetUVRecentColors()
{
    return RecentColors();
}

void AppendUVRecentColor(COLORREF color)
{
    std::vector<COLORREF>& recent = RecentColors();
    // A full list keeps its newest kUVRecentColorCount - 1 entries and then appends. With eight
    // entries the oldest one is erased, and the push brings the list back to eight.
    if (recent.size() >= kUVRecentColorCount)
        recent.erase(recent.begin(), recent.end() - (kUVRecentColorCount - 1));
    recent.push_back(color);
}

void ClearUVRecentColors()
{
    RecentColors().clear();
}
