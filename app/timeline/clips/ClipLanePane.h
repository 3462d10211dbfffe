// CClipLanePane: the 60-pixel lane under the tempo graph that shows the video montage's clips at
// their places in mix time, each as the thumbnail of its catalog item. The lane is made anew from
// the montage at every track rebuild of the view, places its clips at each paint and keeps one
// bitmap per catalog item for its life, made once from the item's picture blob through the checked
// reader and copied to each clip's top-left corner, cut to the clip and to its own size. The view
// calls DrawClips itself. User-interface thread only.
#pragma once

#include "app/timeline/clips/ClipPane.h"
#include "app/timeline/panes/TimelinePane.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IVideoMontage.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

class CClipLanePane : public CTimelinePane {
public:
    // Replaces the clips with the montage's timeline clips, index 0 on until the montage fails;
    // answers that failing call's result.
    HRESULT Rebuild(IVideoMontage* montage);
    // Every clip placed in the paint's window; those that meet the clip box get their thumbnail at
    // their rectangle's top-left corner, cut to the rectangle.
    void DrawClips(CTimelineDrawContext& context, IBrennock* engine);
    // Copies the item's thumbnail to (x, y) of `dc`, cut to the given size and its own; false when
    // the item has none.
    bool DrawThumbnail(LONG catalogItemId, CDC* dc, IBrennock* engine, int x, int y, int maxWidth, int maxHeight);

    int GetClipCount() const { return static_cast<int>(m_clips.size()); }
    size_t GetThumbnailCount() const { return m_thumbnails.size(); }

private:
    // The bitmap stays selected into a memory DC of its own: under Wine selecting a bitmap costs
    // more than copying a thumbnail, and a paint copies every clip's.
    struct Thumbnail {
        LONG catalogItemId;
        CBitmap bitmap;
        CDC dc;
        HGDIOBJ oldBitmap = nullptr;
        SIZE size{};
        ~Thumbnail()
        {
            if (oldBitmap)
                dc.SelectObject(oldBitmap);
        }
    };
    // The item's thumbnail, made and kept on first use; null when the item has no readable picture.
    Thumbnail* GetThumbnail(LONG catalogItemId, CDC* dc, IBrennock* engine);
    // A new thumbnail from the item's blob, compatible with `dc`; none when any step fails.
    bool MakeThumbnail(LONG catalogItemId, CDC* dc, IBrennock* engine);

    std::vector<std::unique_ptr<CClipPane>> m_clips;
    std::deque<Thumbnail> m_thumbnails;
};
