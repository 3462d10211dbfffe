/*
 * Maps each segment colour role to its entry index in the colour scheme, which SegmentColor then
 * reads. InactiveOutline, and any value the switch does not list, falls through to the final
 * default index.
 */
#include "app/timeline/segment/SegmentColors.h"

int SchemeIndexOf(SegmentColorRole role)
{
    switch (role) {
    case SegmentColorRole::StandardBody:
        return 32;
    case SegmentColorRole::BeatBody:
        return 34;
    case SegmentColorRole::PrimaryCore:
        return 66;
    case SegmentColorRole::PrimaryPeak:
        return 61;
    case SegmentColorRole::OtherCore:
        return 29;
    case SegmentColorRole::OtherPeak:
        return 59;
    case SegmentColorRole::ActiveCaption:
        return 24;
    case SegmentColorRole::InactiveCaption:
        return 10;
    case SegmentColorRole::CaptionText:
        return 16;
    case SegmentColorRole::ActiveOutline:
        return 50;
    case SegmentColorRole::Selection:
        return 73;
    case SegmentColorRole::InactiveOutline:
        break;
    }
    return 3;
}
