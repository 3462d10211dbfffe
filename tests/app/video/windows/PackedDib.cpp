/*
 * Builds packed 24-, 16- or 32-bit bitmaps in memory with a left and a right colour, compares
 * colours with a tolerance, saves byte buffers to files, and reads back one pixel of an image-list
 * image drawn onto a magenta canvas. The tests use these to make clip thumbnails and then check
 * what the windows show.
 */
#include "tests/app/video/windows/PackedDib.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<BYTE> PackedDib(int width, int height, int bitCount, COLORREF left, COLORREF right)
{
    const int bytesPerPixel = bitCount / 8;
    // Each row is rounded up to a multiple of four bytes: width 3 at 24 bits gives (72 + 31) / 32
    // * 4 = 12 bytes, which is 9 of pixels and 3 of padding.
    const int stride = (width * bitCount + 31) / 32 * 4;
    // The vector starts zeroed, so padding bytes and the unused fourth byte of each 32-bit pixel
    // stay 0.
    std::vector<BYTE> dib(40 + static_cast<size_t>(stride) * static_cast<size_t>(height));
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = BI_RGB;
    memcpy(dib.data(), &header, sizeof(header));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With an odd width the middle pixel takes the right colour: for width 5, width / 2 is
            // 2, so x = 2 is right.
            const COLORREF c = x < width / 2 ? left : right;
            BYTE* p = dib.data() + 40 + static_cast<size_t>(y) * static_cast<size_t>(stride) +
                      static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
            if (bitCount == 16) {
                // Five bits a colour, red highest.
                const WORD word =
                    static_cast<WORD>(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3));
                memcpy(p, &word, sizeof(word));
                continue;
            }
            // The DIB stores blue first, while a COLORREF keeps red in its lowest byte.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    return dib;
}

bool NearColour(COLORREF a, COLORREF b)
{
    // The BYTE components are promoted to int, so a difference can go negative before abs.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

bool WriteBytes(const std::wstring& path, const std::vector<BYTE>& bytes)
{
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out)
        return false;
    // A short write counts as failure, but the file is closed either way.
    const bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    fclose(out);
    return written;
}

COLORREF ImagePixel(HIMAGELIST images, int index, int x, int y)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 80, 60};
    // Magenta fills the canvas first, so transparent parts of the image read back as kUnderImage.
    HBRUSH under = CreateSolidBrush(kUnderImage);
    FillRect(dc, &all, under);
    DeleteObject(under);
    ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
    const COLORREF pixel = GetPixel(dc, x, y);
    // The old bitmap goes back into the DC before the bitmap is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixel;
}
