#include "app/video/MontageThumbnails.h"

#include <cstring>

namespace {

// White is the image lists' mask colour.
constexpr COLORREF kMaskColour = RGB(255, 255, 255);
constexpr size_t kPixelBytes = 3;
constexpr int kImageListGrowth = 4;
constexpr size_t kPictureStride = kThumbnailWidth * kPixelBytes;  // a multiple of 4 already

// A checked picture scaled to 80 x 60 at (x, 0) of `dc`.
BOOL DrawScaled(HDC dc, int x, const BITMAPINFO* info, const BYTE* pixels)
{
    SetStretchBltMode(dc, COLORONCOLOR);
    return StretchDIBits(dc, x, 0, kThumbnailWidth, kThumbnailHeight, 0, 0, info->bmiHeader.biWidth,
                         info->bmiHeader.biHeight, pixels, info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

}  // namespace

BOOL DrawPackedDib(HDC dc, int x, const BYTE* blob, size_t size)
{
    BITMAPINFO info{};
    if (!ReadPackedPictureHeader(blob, size, &info.bmiHeader))
        return FALSE;
    return DrawScaled(dc, x, &info, blob + kPackedPictureHeaderSize);
}

CThumbnailMaker::CThumbnailMaker() : m_dc(CreateCompatibleDC(nullptr))
{
    // A DIB section: its pixels are written and read in place, and under Wine the image list copies
    // it about three times as fast as a bitmap compatible with a window.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kThumbnailWidth;
    info.bmiHeader.biHeight = kThumbnailHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = m_picture ? static_cast<BYTE*>(bits) : nullptr;
}

CThumbnailMaker::~CThumbnailMaker()
{
    if (m_picture)
        DeleteObject(m_picture);
    if (m_dc)
        DeleteDC(m_dc);
}

void CThumbnailMaker::CopyPixels(const BITMAPINFOHEADER& header, const BYTE* pixels)
{
    // Both are bottom-up: row n of the blob is row n of the picture.
    const size_t sourceStride = PackedPictureStride(header);
    const size_t sourcePixelBytes = header.biBitCount / 8;
    for (int row = 0; row < kThumbnailHeight; ++row) {
        const BYTE* from = pixels + row * sourceStride;
        BYTE* to = m_bits + row * kPictureStride;
        if (sourcePixelBytes == kPixelBytes) {
            memcpy(to, from, kPictureStride);
            continue;
        }
        for (int column = 0; column < kThumbnailWidth; ++column, from += sourcePixelBytes, to += kPixelBytes)
            memcpy(to, from, kPixelBytes);
    }
}

void CThumbnailMaker::FillBlank()
{
    memset(m_bits, 0xFF, kPictureStride * kThumbnailHeight);
}

HBITMAP CThumbnailMaker::TakeMask()
{
    // What adding with a mask colour does, done in one pass over the picture's own pixels: a mask
    // colour pixel is transparent (a set mask bit) and black in the image, so that the image list
    // draws the background there. Under Wine the colour-to-monochrome blit and the blit that blacks
    // out the masked pixels cost more than making the thumbnail.
    constexpr size_t kMaskStride = (kThumbnailWidth + 15) / 16 * 2;
    BYTE mask[kMaskStride * kThumbnailHeight] = {};
    for (int row = 0; row < kThumbnailHeight; ++row) {
        BYTE* pixel = m_bits + row * kPictureStride;
        // The picture is bottom-up, a monochrome bitmap's rows top-down.
        BYTE* maskRow = mask + (kThumbnailHeight - 1 - row) * kMaskStride;
        for (int column = 0; column < kThumbnailWidth; ++column, pixel += kPixelBytes) {
            if (RGB(pixel[2], pixel[1], pixel[0]) != kMaskColour)
                continue;
            maskRow[column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
            memset(pixel, 0, kPixelBytes);
        }
    }
    return CreateBitmap(kThumbnailWidth, kThumbnailHeight, 1, 1, mask);
}

BOOL CThumbnailMaker::DrawItem(ICatDisplayItem* item)
{
    if (!m_blob.Read(item))
        return FALSE;
    const BITMAPINFOHEADER& header = m_blob.Header();
    if (header.biWidth == kThumbnailWidth && header.biHeight == kThumbnailHeight && header.biBitCount >= 24) {
        // The usual thumbnail needs no scaling: its pixels go straight into the picture.
        CopyPixels(header, m_blob.Pixels());
        return TRUE;
    }
    const HGDIOBJ old = SelectObject(m_dc, m_picture);
    const BOOL drawn = DrawScaled(m_dc, 0, m_blob.Info(), m_blob.Pixels());
    SelectObject(m_dc, old);
    GdiFlush();
    return drawn;
}

void CThumbnailMaker::Make(ICatDisplayItem* item, HIMAGELIST images, int index)
{
    if (!m_bits || !m_dc)
        return;
    if (!DrawItem(item))
        FillBlank();
    if (HBITMAP mask = TakeMask()) {
        ImageList_Replace(images, index, m_picture, mask);
        DeleteObject(mask);
    }
}

void CListThumbnails::Reset(CListCtrl& list, int count)
{
    const int images = count > 0 ? count : 0;
    CImageList fresh;
    // Sized for every row at once: its memory is only reserved until images are made into it.
    if (!fresh.Create(kThumbnailWidth, kThumbnailHeight, ILC_COLOR24 | ILC_MASK, images, kImageListGrowth) ||
        !ImageList_SetImageCount(fresh, static_cast<UINT>(images))) {
        m_made.clear();
        return;
    }
    list.SetImageList(&fresh, LVSIL_NORMAL);
    list.SetImageList(&fresh, LVSIL_SMALL);
    m_images.Attach(fresh.Detach());
    m_made.assign(static_cast<size_t>(images), false);
}

bool CListThumbnails::Missing(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_made.size() && !m_made[static_cast<size_t>(row)];
}

void CListThumbnails::Make(int row, ICatDisplayItem* item)
{
    if (!Missing(row))
        return;
    m_maker.Make(item, m_images, row);
    m_made[static_cast<size_t>(row)] = true;
}
