/*
 * Runs the real analysis on a bare reader. Profile wraps the reader in a stack-held IProfileSource
 * and hands it to CProfileBuilder::ProfileMusicFile. HeardNotes attaches a note detector to the
 * thumbnail build, finishes it and returns its notes sorted by position. The source answers only
 * IUnknown and reports no music file identity.
 */
#include "ProfileRun.h"

#include <algorithm>

#include "classlib/com/ComPtr.h"
#include "engine/catalog/analysis/PfPcmThumbnail.h"
#include "engine/catalog/analysis/PfThumbnailBuild.h"
#include "engine/catalog/analysis/ProfileBuilder.h"
#include "engine/catalog/analysis/ProfileSource.h"

namespace analysis_fixtures {

namespace {

// A catalog item as the analysis sees it, handing out the one reader it was given. It lives on
// the caller's stack: its count is kept but never deletes it.
class CReaderSource : public IProfileSource {
public:
    // The source keeps its own reference to the reader for as long as it lives, so the reader
    // stays open for every OpenPcmReader call.
    explicit CReaderSource(IPcmReader* reader) : m_reader(ComPtr<IPcmReader>::copy(reader)) {}
    virtual ~CReaderSource() = default;

    // Only IUnknown is answered; any other interface id gets E_NOINTERFACE with the output
    // cleared.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown))
            return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_refs)); }

    DWORD STDMETHODCALLTYPE GetItemId() override { return 1; }
    // The BOOL argument is ignored; each call hands out another reference to the same reader, or
    // E_FAIL when no reader was given.
    HRESULT STDMETHODCALLTYPE OpenPcmReader(BOOL, IPcmReader** reader) override
    {
        if (!reader)
            return E_POINTER;
        *reader = nullptr;
        return m_reader ? m_reader.copy_to(reader) : E_FAIL;
    }
    // Leaves the identity unset and reports failure, so the builder sees an item without a file
    // identity.
    BOOL STDMETHODCALLTYPE ComputeMusicFileId(CMusicFileId*) override { return FALSE; }

private:
    volatile LONG m_refs = 1;
    ComPtr<IPcmReader> m_reader;
};

}  // namespace

ProfileRun Profile(IPcmReader* reader, bool cancelled)
{
    CReaderSource source(reader);
    CProfileBuilder builder;
    // Cancelling before the run makes ProfileMusicFile return without completing, which is what
    // the cancelled case checks.
    if (cancelled)
        builder.Cancel();
    ProfileRun run;
    run.completed = builder.ProfileMusicFile(&source, nullptr, FALSE, run.results, nullptr);
    return run;
}

std::vector<CPfNoteDetection> HeardNotes(IPcmReader* reader)
{
    // level and lowBand are filled by the build and then dropped; only the bass thumbnail, handed
    // to the detector, feeds the notes.
    CPfPcmThumbnail level, lowBand, bass;
    CPfNoteDetector detector;
    // The order matters: the detector is created on the reader before the build feeds it, and
    // finished before its note map is read.
    detector.Create(reader, &bass);
    PfBuildThumbnails(reader, CProfileBuilder::kBlockSize, level, lowBand, &detector, nullptr, nullptr);
    detector.Finish(nullptr);
    const CPfNoteMap& map = detector.GetNoteMap();
    std::vector<CPfNoteDetection> notes;
    for (INT_PTR i = 0; i < map.GetCount(); ++i)
        notes.push_back(map.GetAt(i));
    // Sorting by position gives callers time order whatever order the map holds its entries in.
    std::sort(notes.begin(), notes.end(),
              [](const CPfNoteDetection& a, const CPfNoteDetection& b) { return a.position < b.position; });
    return notes;
}

}  // namespace analysis_fixtures
