// The video montage library's clip objects. It hands them out (IVideoMontage::GetClip and
// GetTimelineClip); nobody queries for them, so they carry no identifier.
#pragma once

#include <windows.h>
#include <unknwn.h>

// An entry of the montage.
struct IVideoMontageClip : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetCatalogId(DWORD* catalogItemId) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipId(DWORD* clipId) = 0;
};

// A clip placed on the mix's timeline.
struct IVideoTimelineClip : public IUnknown {
    // Mix microseconds.
    virtual HRESULT STDMETHODCALLTYPE GetTimes(LONGLONG* start, LONGLONG* end) = 0;
    // -1 when the clip shows no catalog item.
    virtual HRESULT STDMETHODCALLTYPE GetCatalogItemId(LONG* catalogItemId) = 0;
};
