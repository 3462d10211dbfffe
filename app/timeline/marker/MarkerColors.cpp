/*
 * Maps each marker colour role to an entry of the global colour scheme and returns that entry's
 * colour.
 */
#include "app/timeline/marker/MarkerColors.h"

#include "app/look/ColorScheme.h"

namespace {

int SchemeIndexOf(MarkerColorRole role)
{
    switch (role) {
    case MarkerColorRole::Sprocket:
        return 8;
    case MarkerColorRole::BeatFrame:
        return 29;
    case MarkerColorRole::FourthRange:
        return 25;
    case MarkerColorRole::LabelLine:
        return 9;
    case MarkerColorRole::LabelBackground:
        return 16;
    case MarkerColorRole::LabelText:
        return 11;
    case MarkerColorRole::LabelFrame:
        return 10;
    case MarkerColorRole::MarkerFrame:
        return 13;
    case MarkerColorRole::MeasureShadeFrom:
        return 58;
    case MarkerColorRole::MeasureShadeTo:
        return 59;
    case MarkerColorRole::BeatShadeFrom:
        return 60;
    case MarkerColorRole::BeatShadeTo:
        // BeatShadeTo leaves the switch and shares the final index with any value outside the
        // enum.
        break;
    }
    return 61;
}

}  // namespace

COLORREF MarkerColor(MarkerColorRole role)
{
    return g_colorScheme.GetColor(SchemeIndexOf(role));
}
