#include "app/video/MontageThumbnails.h"

#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 40;
constexpr LONG kMaxSide = 4096;
// White is the image lists' mask colour.
constexpr COLORREF kMaskColour = RGB(255, 255, 255);
constexpr int kStripImages = 64;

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

BOOL DrawPackedDib(HDC dc, int x, const BYTE* blob, size_t size)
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
    return StretchDIBits(dc, x, 0, kThumbnailWidth, kThumbnailHeight, 0, 0, header.biWidth, header.biHeight,
                         blob + kHeaderSize, &info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

CThumbnailMaker::CThumbnailMaker(HWND window, HIMAGELIST images, int count)
    : m_window(window), m_windowDC(GetDC(window)), m_dc(CreateCompatibleDC(m_windowDC)), m_images(images),
      m_left(count > 0 ? count : 0)
{}

CThumbnailMaker::~CThumbnailMaker()
{
    FlushStrip();
    DeleteDC(m_dc);
    ReleaseDC(m_window, m_windowDC);
}

void CThumbnailMaker::StartStrip()
{
    // DIB sections: under Wine the image list copies them about three times as fast as bitmaps
    // compatible with the window, and one strip of many images costs little more than one image.
    m_slots = m_left < kStripImages ? m_left : kStripImages;
    m_filled = 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kThumbnailWidth * m_slots;
    info.bmiHeader.biHeight = kThumbnailHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_strip = CreateDIBSection(m_windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_strip)
        m_old = SelectObject(m_dc, m_strip);
}

void CThumbnailMaker::FlushStrip()
{
    if (!m_strip)
        return;
    // The image list copies the strip through a device context of its own.
    SelectObject(m_dc, m_old);
    if (m_filled == m_slots)
        ImageList_AddMasked(m_images, m_strip, kMaskColour);
    DeleteObject(m_strip);
    m_strip = nullptr;
    m_left -= m_slots;
}

BOOL CThumbnailMaker::DrawItem(ICatDisplayItem* item, int x)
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
    return DrawPackedDib(m_dc, x, buffer.get(), read < size ? read : size);
}

void CThumbnailMaker::Add(ICatDisplayItem* item)
{
    if (m_left <= 0)
        return;
    if (!m_strip)
        StartStrip();
    if (!m_strip)
        return;
    const int x = m_filled * kThumbnailWidth;
    if (!DrawItem(item, x)) {
        const RECT slot{x, 0, x + kThumbnailWidth, kThumbnailHeight};
        HBRUSH blank = CreateSolidBrush(kMaskColour);
        FillRect(m_dc, &slot, blank);
        DeleteObject(blank);
    }
    if (++m_filled == m_slots)
        FlushStrip();
}
