#include "app/lists/TrackColumns.h"

#include "app/resource.h"

// TITLE, ARTIST, BPM, ALBUM and TIME are shown at first; the others when the user adds them.
const SortListColumn kTrackColumns[kTrackColumnCount] = {
    {IDS_COLUMN_TITLE, 100, LVCFMT_LEFT, 1},  {IDS_COLUMN_ARTIST, 100, LVCFMT_LEFT, 4},
    {IDS_COLUMN_BPM, 60, LVCFMT_LEFT, 256},   {IDS_COLUMN_ALBUM, 80, LVCFMT_LEFT, 2},
    {IDS_COLUMN_TIME, 50, LVCFMT_LEFT, 1024}, {IDS_COLUMN_YEAR, 0, LVCFMT_LEFT, 16},
    {IDS_COLUMN_GENRE, 0, LVCFMT_LEFT, 32},   {IDS_COLUMN_FILENAME, 0, LVCFMT_LEFT, 8},
};
