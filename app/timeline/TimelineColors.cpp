/*
 * Maps each timeline colour role to an entry index of the shared colour scheme, which
 * TimelineColor then reads. Some roles share one entry: StripFrameInner and TempoGraphTopEdge both
 * read 48, and TempoLine and TempoPointFill both read 8, so changing that entry changes both
 * roles.
 */
#include "app/timeline/TimelineColors.h"

// Every listed role returns inside the switch. Only a value outside the enumerators, such as one
// cast from a plain integer, falls through to the final return.
int SchemeIndexOf(TimelineColorRole role)
{
    switch (role) {
    case TimelineColorRole::TrackBackground:
        return 33;
    case TimelineColorRole::RowSeparator:
        return 0;
    case TimelineColorRole::PauseLine:
        return 6;
    case TimelineColorRole::VolumeEnvelope:
        return 7;
    case TimelineColorRole::TrebleEnvelope:
        return 17;
    case TimelineColorRole::BassEnvelope:
        return 18;
    case TimelineColorRole::StripBackground:
        return 22;
    case TimelineColorRole::StripHighlight:
        return 73;
    case TimelineColorRole::StripFrameOuter:
        return 49;
    case TimelineColorRole::StripFrameInner:
        return 48;
    case TimelineColorRole::ViewBackground:
        return 15;
    case TimelineColorRole::Grid:
        return 1;
    case TimelineColorRole::ContentSeparator:
        return 14;
    case TimelineColorRole::ScrollBar:
        return 23;
    case TimelineColorRole::PlayCursor:
        return 26;
    case TimelineColorRole::EditCursor:
        return 27;
    case TimelineColorRole::EditCursorHidden:
        return 71;
    case TimelineColorRole::RulerPlayed:
        return 12;
    case TimelineColorRole::RulerUnplayed:
        return 38;
    case TimelineColorRole::RulerBorder:
        return 42;
    case TimelineColorRole::RulerTopEdge:
        return 62;
    case TimelineColorRole::DropMarker:
        return 28;
    case TimelineColorRole::TempoLine:
        return 8;
    case TimelineColorRole::TempoGraphBackground:
        return 51;
    case TimelineColorRole::TempoGraphTopEdge:
        return 48;
    case TimelineColorRole::TempoPointFill:
        return 8;
    case TimelineColorRole::TempoPointFrame:
        return 25;
    case TimelineColorRole::TempoPointText:
        return 31;
    }
    // An unlisted role value gets entry 21 rather than an error, so a new enumerator left out of
    // the switch still draws, but in that entry's colour.
    return 21;
}
