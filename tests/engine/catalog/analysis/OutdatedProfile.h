// Analysis results stored in the form an earlier version wrote, before the key comparison was
// mended: the same layout under version 5. For the tests of what the catalog does with them.
#pragma once

#include <vector>

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"
#include "engine/catalog/analysis/ProfileResults.h"

namespace analysis_fixtures {

struct OutdatedProfile {
    CProfileResults results;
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
        bytes[0] = 5;
        bytes[1] = 0;
        archive.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
};

}  // namespace analysis_fixtures
