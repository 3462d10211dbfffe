#include "tests/app/timeline/view/DropLine.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kHeaderWidth = 100;

// The screen's pixels in a rectangle, top row first, as 0x00RRGGBB.
std::vector<DWORD> ScreenBand(const RECT& band)
{
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    if (HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, band.left, band.top, SRCCOPY);
        GdiFlush();
        std::memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

int ScreenDropLineX(HWND view, int top, int bottom)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    const RECT band{origin.x + kHeaderWidth, origin.y + top, origin.x + client.right, origin.y + bottom};
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    if (width <= 0 || height <= 0)
        return -1;
    const std::vector<DWORD> pixels = ScreenBand(band);
    // Column 0 holds the separator at the content's left edge.
    for (int x = 1; x < width; ++x) {
        bool line = true;
        for (int y = 0; y < height && line; y += 4)
            line = (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == 0;
        if (line)
            return kHeaderWidth + x;
    }
    return -1;
}

int WaitForDropLine(HWND view, int top, int bottom, bool present, DWORD ms)
{
    const DWORD start = GetTickCount();
    int x = ScreenDropLineX(view, top, bottom);
    // The line of a move before the last may still show: it counts once three reads agree. A line
    // that goes again (a window passing over the view) is waited for again, not taken as none.
    for (int agreeing = 1; GetTickCount() - start < ms;) {
        if (present ? x >= 0 && agreeing == 3 : x < 0)
            break;
        Sleep(present && x >= 0 ? 40 : 20);
        const int again = ScreenDropLineX(view, top, bottom);
        agreeing = again == x ? agreeing + 1 : 1;
        x = again;
    }
    return x;
}
