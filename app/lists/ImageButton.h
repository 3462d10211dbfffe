// CImageButton: an owner-drawn push button that paints one bitmap over its whole rectangle
// (source AND the DC's current brush) and nothing else: no focus, no pushed state. The owner
// loads the bitmap.
#pragma once

#include "classlib/ui/Button.h"
#include "classlib/ui/Gdi.h"

class CImageButton : public CButton {
    DECLARE_DYNAMIC(CImageButton)
public:
    void DrawItem(DRAWITEMSTRUCT* draw) override;

    CBitmap m_bitmap;
};
