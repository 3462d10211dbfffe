#include "bench/common/LargeCatalog.h"

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"
#include "engine/catalog/analysis/ProfileResults.h"
#include "engine/catalog/files/MusicFileIdentity.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/catalog/items/CatStore.h"
#include "engine/core/storage/MusicFileIdObjStore.h"
#include "tests/engine/catalog/analysis/OutdatedProfile.h"
#include "tests/engine/catalog/items/RecordBytes.h"

#include <cstring>

namespace bench {

namespace {

CMusicFileId IdOf(int i)
{
    BYTE bytes[CMusicFileId::kSize] = {};
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<BYTE>(i >> (8 * b));
    bytes[15] = 0x5A;
    CMusicFileId id;
    id.SetBytes(bytes);
    return id;
}

}  // namespace

std::wstring LargeItemPath(const fixtures::TempDir& tree, int i)
{
    return tree.File(L"Artist " + std::to_wstring(i % 100) + L"\\Track " + std::to_wstring(i) + L".mp3");
}

void WriteLargeCatalog(const std::wstring& dataFolder, const fixtures::TempDir& tree, int items, StoredKeys keys)
{
    CCatStore store((dataFolder + L"\\catalog.dat").c_str());
    CMusicFileIdObjStore profiles((dataFolder + L"\\profiles.dat").c_str(), TRUE);
    for (int i = 0; i < items; ++i) {
        // Each record as a stored catalog holds it: an analysed audio file with its texts.
        record_bytes::Fields fields;
        fields.texts[0] = LargeItemPath(tree, i);
        fields.texts[1] = L"Track " + std::to_wstring((i * 7919) % items);
        fields.texts[2] = L"Artist " + std::to_wstring(i % 977);
        fields.texts[3] = L"Album " + std::to_wstring(i % 131);
        // No category names: the data folder holds no category list, and items naming categories
        // it lacks have them made again at the start, told in a message that takes every input
        // meant for the frame.
        fields.texts[6].clear();
        fields.thumbnails.clear();
        const CMusicFileId id = IdOf(i);
        const BYTE* bytes = id.GetBytes();
        std::memcpy(&fields.idLow, bytes, 8);
        std::memcpy(&fields.idHigh, bytes + 8, 8);
        const auto record = record_bytes::Record(fields);
        CMemFile file;
        file.Write(record.data(), static_cast<UINT>(record.size()));
        file.Seek(0, CFile::begin);
        CCatItem* item = new CCatItem(nullptr, nullptr);
        {
            CArchive archive(&file, CArchive::load);
            item->Serialize(archive);
        }
        CProfileResults results;
        results.SetMusicFileId(id);
        results.SetSampleRate(44100);
        results.SetSampleCount(44100 * 200);
        results.SetTempo(124.0f);
        if (keys == StoredKeys::PreviousRule) {
            analysis_fixtures::OutdatedProfile outdated;
            outdated.results = results;
            profiles.StoreObject(&outdated, id);
        } else {
            profiles.StoreObject(&results, id);
        }
        store.WriteItem(item);
        item->Release();
    }
}

}  // namespace bench
