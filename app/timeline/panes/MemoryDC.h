// CMemoryDC: an off-screen device context for a paint. It is made compatible with a target and
// holds a compatible bitmap of the given size selected into it; its destruction puts the DC's own
// bitmap back, then deletes the bitmap and the device context it holds (when it holds one).
#pragma once

#include "classlib/ui/Gdi.h"

class CMemoryDC : public CDC {
public:
    // Nothing is held (IsValid false) when the DC or the bitmap cannot be made.
    CMemoryDC(CDC* target, int width, int height);
    ~CMemoryDC() override;

    bool IsValid() const { return m_oldBitmap != nullptr; }

private:
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
