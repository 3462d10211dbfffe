// CMemoryDC: an off-screen device context for a paint. It is made compatible with a target and
// holds a compatible bitmap of the given size selected into it; its destruction puts the DC's own
// bitmap back, then deletes the bitmap and the device context it holds (when it holds one).
#pragma once

#include "classlib/ui/Gdi.h"

class CMemoryDC : public CDC {
public:
    // Nothing is held (IsValid false) when the DC or the bitmap cannot be made.
    CMemoryDC(CDC* target, int width, int height);
    // Draws into `kept`, which outlives the DC and is made anew (compatible with the target) only
    // when it does not have this size: a view that paints 40 times a second keeps one bitmap
    // instead of making and touching a new one at every paint.
    CMemoryDC(CDC* target, CBitmap& kept, int width, int height);
    ~CMemoryDC() override;

    bool IsValid() const { return m_oldBitmap != nullptr; }

private:
    // Makes the DC and selects `bitmap` into it, made anew when it does not have the size.
    void Hold(CDC* target, CBitmap& bitmap, int width, int height);

    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
