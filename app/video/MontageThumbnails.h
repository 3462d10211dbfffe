// The montage builder's 80 x 60 thumbnails, made from blob 0 of a catalog item: a packed device-
// independent bitmap (a 40-byte header, then the pixels) that the video library supplies. The blob
// is outside data: its size is bounded before memory is committed for it, the header is checked
// (positive sizes, an uncompressed 24- or 32-bit image, the pixels within the blob), and any other
// size is scaled to 80 x 60. A blob that cannot be read or fails a check gives a blank image, so
// that row n of a list always shows image n.
#pragma once

#include "interfaces/ICatDisplayItem.h"

#include <windows.h>
#include <commctrl.h>

#include <cstddef>

inline constexpr int kThumbnailWidth = 80;
inline constexpr int kThumbnailHeight = 60;
// The largest blob read: far above any thumbnail a library makes (4096 x 4096 at 32 bits).
inline constexpr DWORD kMaxThumbnailBlob = 64u * 1024u * 1024u + 40u;

// Draws the packed bitmap scaled to 80 x 60 at (x, 0) of `dc`; FALSE, drawing nothing, when it
// fails a check.
BOOL DrawPackedDib(HDC dc, int x, const BYTE* blob, size_t size);

// Makes the thumbnails of one list, `count` of them in row order: each drawn into its place in a
// strip of up to 64 images, which goes into the image list at once (the image list splits it).
class CThumbnailMaker {
public:
    CThumbnailMaker(HWND window, HIMAGELIST images, int count);
    ~CThumbnailMaker();
    CThumbnailMaker(const CThumbnailMaker&) = delete;
    CThumbnailMaker& operator=(const CThumbnailMaker&) = delete;

    // The next row's thumbnail from the item, a blank one (all mask) when it has none.
    void Add(ICatDisplayItem* item);

private:
    // Blob 0 of the item drawn at `x` of the strip; FALSE when it cannot be read or fails a check.
    BOOL DrawItem(ICatDisplayItem* item, int x);
    void StartStrip();
    void FlushStrip();

    HWND m_window;
    HDC m_windowDC;
    HDC m_dc;
    HIMAGELIST m_images;
    int m_left;  // thumbnails still to come, the strip's included
    HBITMAP m_strip = nullptr;
    HGDIOBJ m_old = nullptr;
    int m_slots = 0;   // images the strip holds
    int m_filled = 0;  // of them drawn
};
