// A track whose every call fails and which answers no service (no mix manager, beat map,
// catalog or play manager): what a block meets when the engine cannot answer. It counts its
// references, so that a test sees the block hold one and give it back.
#pragma once

#include "interfaces/ITrackEditItem.h"

namespace timelinetest {

// The class stands in for a track by implementing ITrackEditItem. Each track method returns E_FAIL
// without writing through its out-pointers, so a caller that ignores the result reads back
// whatever it stored there itself.
class CFailingTrack : public ITrackEditItem {
public:
    // The count starts at 1 for the creator's reference and is public so a test can read it
    // directly. Release at zero only returns 0 and never deletes the object, so the object must
    // outlive every holder and can live on the stack.
    LONG refs = 1;

    // Only IID_IUnknown is answered. Any other iid gives E_NOINTERFACE with *out cleared to
    // nullptr, so code probing the track for a service gets a null pointer rather than a stale
    // one.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown))
            return E_NOINTERFACE;
        *out = static_cast<IUnknown*>(this);
        // A successful query adds one reference, taking the count from 1 to 2, and the caller must
        // Release it to bring the count back.
        AddRef();
        return S_OK;
    }
    // Returns the new count, for example 2 after the first AddRef from the start value of 1;
    // Release returns 1 after that.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
    // From here on every method returns E_FAIL and writes nothing. This covers the getters, the
    // time and measure conversions, and the setters, so no value can leak out of this track.
    HRESULT STDMETHODCALLTYPE GetAudibleStart(LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetAudibleEnd(LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetStartTime(LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetEndTime(LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetCatalogItemId(LONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetTrackId(LONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetInfo(TRACKITEM_INFO*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetType1MarkerSpan(LONGLONG*, LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetType2MarkerSpan(LONGLONG*, LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetVolumeOffset(LONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetTrackType(DWORD*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE TrackTimeToMixTime(LONGLONG, LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE MixTimeToTrackTime(LONGLONG, LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetMeasureCount(LONGLONG, LONGLONG, WORD*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetMeasureSpan(LONGLONG, LONGLONG, float*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE MixTimeToFilePosition(LONGLONG, LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetMeasureDuration(LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeId3(LONG*) override { return E_FAIL; }
    // The predicates fail too, so a caller testing their result against S_OK or with SUCCEEDED
    // gets a no.
    HRESULT STDMETHODCALLTYPE IsPrimaryTrack() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetLeadSpan(LONGLONG*, LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetLeadSpan(LONGLONG, LONGLONG) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE IsPauseTrack() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE IsBeatMixed() override { return E_FAIL; }
    // GetMarker, GetRange and GetLayer leave their out-pointer as it was, so a holder must set it
    // to null before the call.
    HRESULT STDMETHODCALLTYPE GetMarker(int, DWORD, ITrackMarker**) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetRange(int, DWORD, ITrackRange**) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetLayer(int, ITrackLayer**) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetEditCopyId(LONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetObjectById(LONG, IUnknown**) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetVolumeOffset(LONG) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE AddMarker(LONGLONG, DWORD) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetTempo(float, BOOL) override { return E_FAIL; }
};

}  // namespace timelinetest
