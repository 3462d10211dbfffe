#include "app/video/MontageThumbnails.h"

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

}  // namespace

BOOL DrawPackedDib(HDC dc, const BYTE* blob, size_t size)
{
    if (!blob || size < kHeaderSize)
        return FALSE;
    BITMAPINFOHEADER header{};
    memcpy(&header, blob, kHeaderSize);
    if (header.biSize != kHeaderSize || header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > kMaxSide ||
        header.biHeight > kMaxSide || header.biPlanes != 1 || (header.biBitCount != 24 && header.biBitCount != 32) ||
        header.biCompression != BI_RGB)
        return FALSE;
    const uint64_t stride = (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const uint64_t pixels = stride * static_cast<uint64_t>(header.biHeight);
    if (pixels > size - kHeaderSize)
        return FALSE;
    BITMAPINFO info{};
    info.bmiHeader = header;
    info.bmiHeader.biClrUsed = 0;
    info.bmiHeader.biSizeImage = 0;
    SetStretchBltMode(dc, COLORONCOLOR);
    return StretchDIBits(dc, 0, 0, kThumbnailWidth, kThumbnailHeight, 0, 0, header.biWidth, header.biHeight,
                         blob + kHeaderSize, &info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

CThumbnailMaker::CThumbnailMaker(HWND window)
    : m_window(window), m_windowDC(GetDC(window)), m_dc(CreateCompatibleDC(m_windowDC)), m_bitmap(nullptr)
{
    // A DIB section: under Wine the image list copies it about three times as fast as a bitmap
    // compatible with the window (measured by bench_video).
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kThumbnailWidth;
    info.bmiHeader.biHeight = kThumbnailHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

CThumbnailMaker::~CThumbnailMaker()
{
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    ReleaseDC(m_window, m_windowDC);
}

BOOL CThumbnailMaker::DrawItem(ICatDisplayItem* item)
{
    if (!item)
        return FALSE;
    DWORD size = 0;
    if (FAILED(item->GetBlob(0, nullptr, &size)) || size < kHeaderSize || size > kMaxThumbnailBlob)
        return FALSE;
    BlobBuffer buffer(size);
    if (!buffer.get())
        return FALSE;
    DWORD read = size;
    if (FAILED(item->GetBlob(0, buffer.get(), &read)))
        return FALSE;
    // A library that reports more than it was asked for has still written no more than the buffer.
    return DrawPackedDib(m_dc, buffer.get(), read < size ? read : size);
}

void CThumbnailMaker::Add(HIMAGELIST images, ICatDisplayItem* item)
{
    if (!m_bitmap || !m_dc)
        return;
    const HGDIOBJ old = SelectObject(m_dc, m_bitmap);
    if (!DrawItem(item)) {
        const RECT all{0, 0, kThumbnailWidth, kThumbnailHeight};
        HBRUSH blank = CreateSolidBrush(kMaskColour);
        FillRect(m_dc, &all, blank);
        DeleteObject(blank);
    }
    // The image list copies the bitmap through a device context of its own.
    SelectObject(m_dc, old);
    ImageList_AddMasked(images, m_bitmap, kMaskColour);
}
