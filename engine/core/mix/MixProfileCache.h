// CMixProfileCache: one rebuild's reads of analysis results. A standard transition asks for the
// incoming track's results, so every rebuild of a mix of many tracks over few files read the same
// results from the catalog's store again and again; through the cache each file's results (or
// their absence) are read once per rebuild. Lives on the rebuild's stack, under the global mix lock.
#pragma once

#include <map>
#include <optional>

#include "engine/catalog/analysis/ProfileResults.h"
#include "engine/core/mix/MixProfileSource.h"
#include "engine/core/storage/MusicFileId.h"

class CMixProfileCache final : public IMixProfileSource {
public:
    // `source` may be null: then no file has results.
    explicit CMixProfileCache(IMixProfileSource* source) : m_source(source) {}
    CMixProfileCache(const CMixProfileCache&) = delete;
    CMixProfileCache& operator=(const CMixProfileCache&) = delete;

    BOOL GetProfileResults(const CMusicFileId& id, CProfileResults* results) override;

private:
    IMixProfileSource* const m_source;
    std::map<CMusicFileId, std::optional<CProfileResults>> m_read;
};
