// CRowImageCache: a list's row images drawn once over each background colour they appear on and
// copied from there after. An image list draws every image through a work DC and bitmap of its
// own, about 0.2 ms a row under Wine; a copy from a kept strip costs microseconds. UI thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

class CImageList;

class CRowImageCache {
public:
    CRowImageCache() = default;
    ~CRowImageCache();
    CRowImageCache(const CRowImageCache&) = delete;
    CRowImageCache& operator=(const CRowImageCache&) = delete;

    // Draws what `images` draws of image `index` at `at` (ILD_TRANSPARENT) over a solid fill of
    // `back`; nothing for an index the list does not have.
    void Draw(const CImageList& images, HDC target, int index, POINT at, COLORREF back);
    // Forgets every strip (the images changed).
    void Reset();

private:
    struct Strip {
        COLORREF back;
        HDC dc;
        HBITMAP bitmap;
        HGDIOBJ oldBitmap;
    };
    static void Free(Strip& strip);
    const Strip* FindOrMake(const CImageList& images, HDC target, COLORREF back);

    // A list draws its rows over a few backgrounds (list, selected); more are made again on need.
    static constexpr size_t kMaxStrips = 4;
    std::vector<Strip> m_strips;
    HIMAGELIST m_images = nullptr;
    int m_count = 0;
    SIZE m_size{};
};
