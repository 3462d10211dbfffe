// Packed device-independent bitmaps as the video library hands out thumbnails: a 40-byte header and
// the pixels, bottom-up. Made by the tests, colour by colour.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

// A `width` x `height` bitmap of `bitCount` bits (16: five bits a colour; 24; 32) whose left half is
// `left` and right half `right`.
std::vector<BYTE> PackedDib(int width, int height, int bitCount, COLORREF left, COLORREF right);
inline std::vector<BYTE> PackedDib(int width, int height, COLORREF colour)
{
    return PackedDib(width, height, 24, colour, colour);
}
// Whether two colours differ by at most 8 in each component (what a 16-bit image or a scaled one
// keeps of a colour).
bool NearColour(COLORREF a, COLORREF b);
// Writes the bytes to `path`; false when it cannot.
bool WriteBytes(const std::wstring& path, const std::vector<BYTE>& bytes);
// The colour an image list shows at (x, y) of image `index`, drawn over magenta.
COLORREF ImagePixel(HIMAGELIST images, int index, int x, int y);
inline constexpr COLORREF kUnderImage = RGB(255, 0, 255);
