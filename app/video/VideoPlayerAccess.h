// The video montage library's player as the program reaches it: through the engine object, which
// forwards the identifiers it does not answer itself to the library. Empty without the library.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IHostMedia.h"

inline ComPtr<IHostMedia> QueryVideoPlayer(IBrennock* engine)
{
    ComPtr<IHostMedia> player;
    ComPtr<IBrennock>::copy(engine).query(IID_IHostMedia, player);
    return player;
}

// The rectangle of the monitor whose number is `monitorNumber` as the player lists them, or the
// primary screen when it lists none of that number.
RECT FullScreenRect(IHostMedia* player, int monitorNumber);

// The largest 4:3 rectangle at the top left of a `width` x `height` area, as its size.
SIZE LargestFourByThree(int width, int height);
