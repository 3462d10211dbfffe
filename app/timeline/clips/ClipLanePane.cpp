/*
 * Holds one CClipPane per montage timeline clip and paints them: each paint places every clip and
 * copies a thumbnail at the corner of each clip that meets the clip box. Thumbnails sit in a deque
 * keyed by catalog item id, are found by linear search and are made once from the item's picture.
 */
#include "app/timeline/clips/ClipLanePane.h"

#include "app/video/PackedPicture.h"
#include "interfaces/ICatDisplayItemMgr.h"

#include <algorithm>

HRESULT CClipLanePane::Rebuild(IVideoMontage* montage)
{
    m_clips.clear();
    if (!montage)
        return E_POINTER;
    // The loop has no bound and stops only at the first failing GetTimelineClip, whose result it
    // returns. With three clips it makes panes for indexes 0 to 2 and returns the result of the
    // call for index 3.
    for (int index = 0;; ++index) {
        ComPtr<IVideoTimelineClip> clip;
        const HRESULT result = montage->GetTimelineClip(index, clip.put());
        if (FAILED(result))
            return result;
        m_clips.push_back(std::make_unique<CClipPane>(clip.get()));
    }
}

void CClipLanePane::DrawClips(CTimelineDrawContext& context, IBrennock* engine)
{
    CRect common;
    for (const std::unique_ptr<CClipPane>& clip : m_clips) {
        // Place sets every clip's rectangle, an empty one for a clip it cannot show. A clip
        // outside the clip box is skipped before its thumbnail is looked up.
        if (!clip->Place(m_rect, context, engine) || !IntersectRect(&common, clip->GetRect(), context.clipBox))
            continue;
        const CRect& rect = clip->GetRect();
        DrawThumbnail(clip->GetCatalogItemId(), context.dc, engine, rect.left, rect.top, rect.Width(), rect.Height());
    }
}

CClipLanePane::Thumbnail* CClipLanePane::GetThumbnail(LONG catalogItemId, CDC* dc, IBrennock* engine)
{
    for (Thumbnail& entry : m_thumbnails) {
        if (entry.catalogItemId == catalogItemId)
            return &entry;
    }
    // A failure stores nothing, so the item is tried again at its next draw.
    return MakeThumbnail(catalogItemId, dc, engine) ? &m_thumbnails.back() : nullptr;
}

bool CClipLanePane::DrawThumbnail(LONG catalogItemId, CDC* dc, IBrennock* engine, int x, int y, int maxWidth,
                                  int maxHeight)
{
    Thumbnail* entry = GetThumbnail(catalogItemId, dc, engine);
    if (!entry)
        return false;
    // The timeline's DC maps pixels one for one: the bitmap's own size is its size there.
    dc->BitBlt(x, y, std::min<int>(maxWidth, entry->size.cx), std::min<int>(maxHeight, entry->size.cy), &entry->dc, 0,
               0, SRCCOPY);
    return true;
}

bool CClipLanePane::MakeThumbnail(LONG catalogItemId, CDC* dc, IBrennock* engine)
{
    ComPtr<ICatDisplayItemMgr> items;
    if (!dc || !engine || FAILED(engine->QueryInterface(IID_ICatDisplayItemMgr, items.put_void())) || !items)
        return false;
    ComPtr<ICatDisplayItem> item;
    if (FAILED(items->GetItemById(static_cast<DWORD>(catalogItemId), item.put())) || !item)
        return false;
    // The blob's memory is committed for this picture alone and released when it is made.
    CPackedPicture picture;
    if (!picture.Read(item.get()))
        return false;
    HBITMAP made = CreateDIBitmap(*dc, &picture.Header(), CBM_INIT, picture.Pixels(), picture.Info(), DIB_RGB_COLORS);
    if (!made)
        return false;
    // A deque keeps earlier entries in place as one is added, so no selected DC moves.
    Thumbnail& entry = m_thumbnails.emplace_back();
    entry.catalogItemId = catalogItemId;
    entry.bitmap.Attach(made);
    entry.size = {picture.Header().biWidth, picture.Header().biHeight};
    if (entry.dc.CreateCompatibleDC(dc))
        entry.oldBitmap = entry.dc.SelectObject(&entry.bitmap);
    // Null means the memory DC or the selection failed; popping the entry leaves none that holds
    // an unselected bitmap.
    if (!entry.oldBitmap) {
        m_thumbnails.pop_back();
        return false;
    }
    return true;
}
