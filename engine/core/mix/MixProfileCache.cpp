/*
 * Answers each file's analysis results from a map, asking the source only on that file's first
 * request.
 */
#include "engine/core/mix/MixProfileCache.h"

BOOL CMixProfileCache::GetProfileResults(const CMusicFileId& id, CProfileResults* results)
{
    if (!m_source || !results)
        return FALSE;
    auto found = m_read.find(id);
    if (found == m_read.end()) {
        CProfileResults read;
        // An empty entry remembers a failed read, so the source is not asked about that file
        // again.
        std::optional<CProfileResults> entry;
        if (m_source->GetProfileResults(id, &read))
            entry = std::move(read);
        found = m_read.emplace(id, std::move(entry)).first;
    }
    if (!found->second)
        return FALSE;
    *results = *found->second;
    return TRUE;
}
