// Makes a track block's marker panes from its track, in the order the block's construction takes
// them: the intro, outro and middle mix points with their ranges, measure grids and beat frames
// (or, in the alternate display, the object mix points in ranges of their own), the labels, and
// the volume, treble and bass envelopes with their markers. The block's RefreshEnvelopeMarkers
// lives beside them.
#pragma once

class CTrackBlock;

void AddMarkerPanes(CTrackBlock& block);
