// IVideoMontage: the video interface of the video montage library, reached through the engine's
// own QueryInterface (which forwards it to the attached object's QueryService). The program edits
// the montage through slots 3-7, the engine keeps it in step with the mix through the others it
// names; the Reserved slots belong to the library's other clients and keep the table's layout.
#pragma once

#include "interfaces/IItemIdList.h"
#include "interfaces/IVideoClipList.h"
#include "interfaces/IVideoMontageClip.h"

#include <windows.h>
#include <unknwn.h>

struct IVideoMontage : public IUnknown {
    // Appends a clip per catalog item id ("Carrowfold Catalog Item Ids"); `flags` is 0.
    virtual HRESULT STDMETHODCALLTYPE AddClips(IItemIdList* catalogItemIds, int flags) = 0;
    // The montage entry at `position` (a new reference for the caller).
    virtual HRESULT STDMETHODCALLTYPE GetClip(int position, IVideoMontageClip** clip) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipCount(int* count) = 0;
    // Succeeds while a clip of that index lies on the mix's timeline (a new reference).
    virtual HRESULT STDMETHODCALLTYPE GetTimelineClip(int index, IVideoTimelineClip** clip) = 0;
    // Removes the clips of the given clip ids ("Carrowfold Video Clip Ids").
    virtual HRESULT STDMETHODCALLTYPE RemoveClips(IItemIdList* clipIds) = 0;
    // After every mix rebuild.
    virtual HRESULT STDMETHODCALLTYPE OnMixChanged() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved12() = 0;
    // The video clip list object (a new reference for the caller).
    virtual HRESULT STDMETHODCALLTYPE GetVideoState(IVideoClipList** state) = 0;
    // Before an undo snapshot stores the state; the result is ignored.
    virtual HRESULT STDMETHODCALLTYPE PrepareVideoState(IVideoClipList* state) = 0;
    // Before a rebuild that restores a state.
    virtual HRESULT STDMETHODCALLTYPE RestoreVideoState(IVideoClipList* state) = 0;
};

__CRT_UUID_DECL(IVideoMontage, 0x782952F9, 0x434C, 0x4923, 0x98, 0x24, 0xB3, 0x87, 0xB6, 0x50, 0x7A, 0x3C)
inline constexpr IID IID_IVideoMontage = {0x782952F9, 0x434C, 0x4923, {0x98, 0x24, 0xB3, 0x87, 0xB6, 0x50, 0x7A, 0x3C}};
