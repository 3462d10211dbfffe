// Runs the profile builder itself (CProfileBuilder::ProfileMusicFile) on a reader that a test or
// the benchmark made: samples in memory or an opened MP3 file. The reader stands for a catalog
// item without a file identity, so no plot file is written. Shared by the analysis tests and the
// analysis benchmark.
#pragma once

#include <vector>

#include "engine/catalog/analysis/PfNoteDetector.h"
#include "engine/catalog/analysis/ProfileResults.h"
#include "interfaces/IPcmReader.h"

namespace analysis_fixtures {

struct ProfileRun {
    bool completed = false;  // the analysis ran to its end without cancel
    CProfileResults results;
};

// `cancelled`: the job is cancelled before it starts.
ProfileRun Profile(IPcmReader* reader, bool cancelled = false);

// The bass notes the analysis hears in the reader's audio, in time order: the note detector fed
// by the thumbnail build and finished, as the profile builder does before it names the key.
std::vector<CPfNoteDetection> HeardNotes(IPcmReader* reader);

}  // namespace analysis_fixtures
