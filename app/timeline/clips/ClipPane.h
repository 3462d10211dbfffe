// CClipPane: one clip of the video montage in the timeline's clip lane. It holds the montage's clip
// object for its life and reads the clip's place in mix time once, when it is made; its musical
// place is worked out on the first paint on the musical axis. The lane places it at each paint and
// draws its thumbnail. User-interface thread only.
#pragma once

#include "app/timeline/panes/TimelinePane.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IVideoMontageClip.h"

class CClipPane : public CTimelinePane {
public:
    explicit CClipPane(IVideoTimelineClip* clip);

    // Gives the pane the part of `lane` that its clip covers in the paint's time window; an empty
    // rectangle (false) when the clip lies outside it or the axis cannot place it.
    bool Place(const CRect& lane, const CTimelineDrawContext& context, IBrennock* engine);
    // The catalog item the clip shows; -1 when the clip does not tell.
    LONG GetCatalogItemId() const;

private:
    void ComputeMusicTimes(IBrennock* engine);

    ComPtr<IVideoTimelineClip> m_clip;
    LONGLONG m_start = 0;
    LONGLONG m_end = 0;
    CMusicTime m_musicStart;
    CMusicTime m_musicEnd;
    DWORD m_musicComputed = 0;
};
