#include "app/timeline/clips/ClipLanePane.h"

#include "app/look/ClippedBitmap.h"
#include "app/video/PackedPicture.h"
#include "interfaces/ICatDisplayItemMgr.h"

HRESULT CClipLanePane::Rebuild(IVideoMontage* montage)
{
    m_clips.clear();
    if (!montage)
        return E_POINTER;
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
        if (!clip->Place(m_rect, context, engine) || !IntersectRect(&common, clip->GetRect(), context.clipBox))
            continue;
        HBITMAP thumbnail = nullptr;
        if (!GetThumbnail(clip->GetCatalogItemId(), context.dc, engine, &thumbnail))
            continue;
        const CRect& rect = clip->GetRect();
        DrawBitmapClipped(thumbnail, context.dc, rect.left, rect.top, rect.Width(), rect.Height());
    }
}

bool CClipLanePane::GetThumbnail(LONG catalogItemId, CDC* dc, IBrennock* engine, HBITMAP* bitmap)
{
    *bitmap = nullptr;
    for (Thumbnail& entry : m_thumbnails) {
        if (entry.catalogItemId == catalogItemId) {
            *bitmap = entry.bitmap;
            return true;
        }
    }
    if (!MakeThumbnail(catalogItemId, dc, engine))
        return false;
    *bitmap = m_thumbnails.back().bitmap;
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
    Thumbnail& entry = m_thumbnails.emplace_back();
    entry.catalogItemId = catalogItemId;
    entry.bitmap.Attach(made);
    return true;
}
