// Analysis results stored in the form an earlier version wrote, with a key from an older key
// rule: the same layout under an older version word (7, the last such, unless set). For the
// tests of what the catalog does with them.
#pragma once

#include <vector>

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"
#include "engine/catalog/analysis/ProfileResults.h"

namespace analysis_fixtures {

struct OutdatedProfile {
    CProfileResults results;
    WORD version = 7;
    // Storing only: the results' own form with the older version word.
    void Serialize(CArchive& archive)
    {
        CMemFile file;
        {
            CArchive image(&file, CArchive::store);
            results.Serialize(image);
            image.Close();
        }
        std::vector<BYTE> bytes(file.GetData(), file.GetData() + file.GetLength());
        bytes[0] = static_cast<BYTE>(version);
        bytes[1] = static_cast<BYTE>(version >> 8);
        archive.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
};

}  // namespace analysis_fixtures
