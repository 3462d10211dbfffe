#include "app/video/MontageThumbnails.h"

#include "classlib/com/ComPtr.h"

#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 40;
constexpr LONG kMaxSide = 4096;
// White is the image lists' mask colour.
constexpr COLORREF kMaskColour = RGB(255, 255, 255);

// Committed memory for one blob, given back when it goes.
class BlobBuffer {
public:
    explicit BlobBuffer(DWORD size)
        : m_data(static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)))
    {}
    ~BlobBuffer()
    {
        if (m_data)
            VirtualFree(m_data, 0, MEM_RELEASE);
    }
    BlobBuffer(const BlobBuffer&) = delete;
    BlobBuffer& operator=(const BlobBuffer&) = delete;
    BYTE* get() const { return m_data; }

private:
    BYTE* m_data;
};

// A memory DC with a bitmap selected into it while it lives.
class SelectedBitmap {
public:
    SelectedBitmap(HDC dc, HBITMAP bitmap) : m_dc(CreateCompatibleDC(dc)), m_old(nullptr)
    {
        if (m_dc)
            m_old = SelectObject(m_dc, bitmap);
    }
    ~SelectedBitmap()
    {
        if (m_dc) {
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

HBITMAP BlankThumbnail(HDC dc)
{
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kThumbnailWidth, kThumbnailHeight);
    if (!bitmap)
        return nullptr;
    SelectedBitmap target(dc, bitmap);
    const RECT all{0, 0, kThumbnailWidth, kThumbnailHeight};
    HBRUSH white = CreateSolidBrush(kMaskColour);
    FillRect(target.dc(), &all, white);
    DeleteObject(white);
    return bitmap;
}

}  // namespace

HBITMAP ThumbnailFromPackedDib(const BYTE* blob, size_t size, HDC dc)
{
    if (!blob || size < kHeaderSize)
        return nullptr;
    BITMAPINFOHEADER header{};
    memcpy(&header, blob, kHeaderSize);
    if (header.biSize != kHeaderSize || header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > kMaxSide ||
        header.biHeight > kMaxSide || header.biPlanes != 1 || (header.biBitCount != 24 && header.biBitCount != 32) ||
        header.biCompression != BI_RGB)
        return nullptr;
    const uint64_t stride = (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const uint64_t pixels = stride * static_cast<uint64_t>(header.biHeight);
    if (pixels > size - kHeaderSize)
        return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kThumbnailWidth, kThumbnailHeight);
    if (!bitmap)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader = header;
    info.bmiHeader.biClrUsed = 0;
    info.bmiHeader.biSizeImage = 0;
    int drawn = 0;
    {
        SelectedBitmap target(dc, bitmap);
        SetStretchBltMode(target.dc(), COLORONCOLOR);
        drawn = StretchDIBits(target.dc(), 0, 0, kThumbnailWidth, kThumbnailHeight, 0, 0, header.biWidth,
                              header.biHeight, blob + kHeaderSize, &info, DIB_RGB_COLORS, SRCCOPY);
    }
    if (drawn <= 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

HBITMAP ReadThumbnail(ICatDisplayItem* item, HDC dc)
{
    if (!item)
        return nullptr;
    DWORD size = 0;
    if (FAILED(item->GetBlob(0, nullptr, &size)) || size < kHeaderSize || size > kMaxThumbnailBlob)
        return nullptr;
    BlobBuffer buffer(size);
    if (!buffer.get())
        return nullptr;
    DWORD read = size;
    if (FAILED(item->GetBlob(0, buffer.get(), &read)))
        return nullptr;
    // A library that reports more than it was asked for has still written no more than the buffer.
    return ThumbnailFromPackedDib(buffer.get(), read < size ? read : size, dc);
}

void AddThumbnail(HIMAGELIST images, ICatDisplayItem* item, HDC dc)
{
    HBITMAP bitmap = ReadThumbnail(item, dc);
    if (!bitmap)
        bitmap = BlankThumbnail(dc);
    if (!bitmap)
        return;
    ImageList_AddMasked(images, bitmap, kMaskColour);
    DeleteObject(bitmap);
}
