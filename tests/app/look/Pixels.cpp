/*
 * Test helpers that build and read 32-bit top-down bitmaps. PixelBitmap fills a DIB section from a
 * pattern and reads its memory directly, and PixelTarget selects one into a memory DC so drawing
 * lands in those bits. ReadPixels copies any bitmap into a PixelDump through GetDIBits, and
 * ScreenPixels first copies a screen rectangle into a compatible bitmap and then reads that.
 * Pixels are held as 0x00RRGGBB quads and converted back to COLORREF.
 */
#include "tests/app/look/Pixels.h"

namespace looktest {

namespace {

COLORREF FromQuad(DWORD quad)
{
    // DIB quads keep blue in the low byte and red in bits 16-23, the reverse of COLORREF, so the
    // channels swap; for example, quad 0x00112233 gives RGB(0x11, 0x22, 0x33).
    return RGB((quad >> 16) & 0xFF, (quad >> 8) & 0xFF, quad & 0xFF);
}

BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top row and index y * width + x
    // follows screen order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

PixelBitmap::PixelBitmap(int width, int height, const PixelPattern& pattern) : m_width(width), m_height(height)
{
    const BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    m_bitmap.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    m_bits = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pattern(x, y);
            // This packs in the reverse direction of FromQuad, so Pixel gives back the pattern's
            // colour.
            m_bits[y * width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
}

COLORREF PixelBitmap::Pixel(int x, int y) const
{
    // Flushing makes GDI drawing still batched on this thread reach the bits before they are read.
    GdiFlush();
    return FromQuad(m_bits[y * m_width + x]);
}

PixelTarget::PixelTarget(int width, int height, const PixelPattern& pattern) : m_bitmap(width, height, pattern)
{
    m_dc.CreateCompatibleDC(nullptr);
    // The DC's previous bitmap is kept so that the destructor can select it back.
    m_old = m_dc.SelectObject(m_bitmap.Handle());
}

PixelTarget::~PixelTarget()
{
    // Putting the old object back deselects the bitmap before m_dc, declared after m_bitmap, is
    // destroyed ahead of it.
    m_dc.SelectObject(m_old);
}

COLORREF PixelTarget::Pixel(int x, int y) const
{
    return m_bitmap.Pixel(x, y);
}

POINT ScaleTarget(CDC& dc, int window, int viewport, POINT logical)
{
    // Equal extents on both axes keep the scale uniform; for example, with zero origins, window 2
    // and viewport 3 map logical (4, 6) to device (6, 9).
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, window, window, nullptr);
    SetViewportExtEx(dc, viewport, viewport, nullptr);
    LPtoDP(dc, &logical, 1);
    return logical;
}

PixelDump ReadPixels(HBITMAP bitmap)
{
    PixelDump dump;
    BITMAP size{};
    // On failure the dump stays 0 by 0 with no pixels, which the callers' size checks catch.
    if (GetObjectW(bitmap, sizeof(size), &size) != sizeof(size))
        return dump;
    BITMAPINFO info = TopDown32(size.bmWidth, size.bmHeight);
    std::vector<DWORD> quads(static_cast<size_t>(size.bmWidth) * static_cast<size_t>(size.bmHeight));
    HDC screen = GetDC(nullptr);
    // Requesting the 32-bit top-down format makes GetDIBits convert from any source depth, so the
    // same reader serves colour DDBs and 1-bit masks.
    const int lines =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(size.bmHeight), quads.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A short read, with fewer lines than the height, is treated as failure and returns the empty
    // dump.
    if (lines != size.bmHeight)
        return dump;
    dump.width = size.bmWidth;
    dump.height = size.bmHeight;
    for (DWORD quad : quads)
        dump.pixels.push_back(FromQuad(quad));
    return dump;
}

PixelDump ScreenPixels(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CClientDC screen(nullptr);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, width, height);
    {
        // The selection ends with this scope, so the bitmap is no longer in a DC when GetDIBits
        // reads it.
        const CSelectedObject selected(memory, bitmap);
        memory.BitBlt(0, 0, width, height, &screen, rect.left, rect.top, SRCCOPY);
    }
    return ReadPixels(bitmap);
}

}  // namespace looktest
