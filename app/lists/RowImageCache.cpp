/*
 * Keeps up to four strips per image list, one per background colour. Each strip is a memory DC
 * holding every image drawn side by side over that colour. Draw resets the cache when the list's
 * handle, count or image size changes. It then copies one cell from a strip that FindOrMake finds
 * or builds.
 */
#include "app/lists/RowImageCache.h"

#include "classlib/ui/ImageList.h"

CRowImageCache::~CRowImageCache()
{
    Reset();
}

void CRowImageCache::Free(Strip& strip)
{
    // Puts the DC's first bitmap back before deleting, since a bitmap still selected into a DC
    // cannot be deleted.
    SelectObject(strip.dc, strip.oldBitmap);
    DeleteDC(strip.dc);
    DeleteObject(strip.bitmap);
}

void CRowImageCache::Reset()
{
    for (Strip& strip : m_strips)
        Free(strip);
    m_strips.clear();
    m_images = nullptr;
    m_count = 0;
    m_size = {};
}

const CRowImageCache::Strip* CRowImageCache::FindOrMake(const CImageList& images, HDC target, COLORREF back)
{
    for (const Strip& strip : m_strips) {
        if (strip.back == back)
            return &strip;
    }
    // A fifth background frees the oldest strip, the one at the front.
    if (m_strips.size() >= kMaxStrips) {
        Free(m_strips.front());
        m_strips.erase(m_strips.begin());
    }
    // Ten 16x16 images make a 160x16 bitmap.
    Strip strip{back, CreateCompatibleDC(target), CreateCompatibleBitmap(target, m_count * m_size.cx, m_size.cy),
                nullptr};
    // On failure nothing is kept, and Draw draws nothing this time.
    if (!strip.dc || !strip.bitmap) {
        if (strip.dc)
            DeleteDC(strip.dc);
        if (strip.bitmap)
            DeleteObject(strip.bitmap);
        return nullptr;
    }
    strip.oldBitmap = SelectObject(strip.dc, strip.bitmap);
    const RECT all{0, 0, m_count * m_size.cx, m_size.cy};
    SetBkColor(strip.dc, back);
    // ETO_OPAQUE with no text fills the whole strip with the background.
    ExtTextOutW(strip.dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    for (int i = 0; i < m_count; ++i)
        ImageList_Draw(images, i, strip.dc, i * m_size.cx, 0, ILD_TRANSPARENT);
    m_strips.push_back(strip);
    // Points into the vector, so it holds only until the next push_back or erase.
    return &m_strips.back();
}

void CRowImageCache::Draw(const CImageList& images, HDC target, int index, POINT at, COLORREF back)
{
    const int count = images.GetImageCount();
    int cx = 0, cy = 0;
    images.GetIconSize(&cx, &cy);
    if (images.GetSafeHandle() != m_images || count != m_count || cx != m_size.cx || cy != m_size.cy) {
        Reset();
        m_images = images.GetSafeHandle();
        m_count = count;
        m_size = {cx, cy};
    }
    if (index < 0 || index >= m_count || cx <= 0 || cy <= 0)
        return;
    if (const Strip* strip = FindOrMake(images, target, back))
        BitBlt(target, at.x, at.y, cx, cy, strip->dc, index * cx, 0, SRCCOPY);
}
