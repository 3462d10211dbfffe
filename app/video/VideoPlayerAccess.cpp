#include "app/video/VideoPlayerAccess.h"

RECT FullScreenRect(IHostMedia* player, int monitorNumber)
{
    RECT rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!player)
        return rect;
    // The library lists its monitors by index until it answers anything but S_OK; a bounded walk
    // keeps a library that never stops from holding the program.
    constexpr int kMostMonitors = 64;
    for (int index = 0; index < kMostMonitors; ++index) {
        RECT found{};
        int number = -1;
        if (player->GetMonitor(index, nullptr, &found, &number) != S_OK)
            break;
        if (number == monitorNumber && found.right > found.left && found.bottom > found.top)
            return found;
    }
    return rect;
}

SIZE LargestFourByThree(int width, int height)
{
    SIZE size{width > 0 ? width : 0, height > 0 ? height : 0};
    const long long byHeight = static_cast<long long>(size.cy) * 4 / 3;
    if (byHeight < size.cx)
        size.cx = static_cast<LONG>(byHeight);
    else if (byHeight > size.cx)
        size.cy = static_cast<LONG>(static_cast<long long>(size.cx) * 3 / 4);
    return size;
}
