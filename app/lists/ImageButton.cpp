/*
 * Paints the button by copying its bitmap from a memory DC onto the item rectangle with MERGECOPY,
 * starting at the bitmap's top-left corner.
 */
#include "app/lists/ImageButton.h"

IMPLEMENT_DYNAMIC(CImageButton, CButton)

void CImageButton::DrawItem(DRAWITEMSTRUCT* draw)
{
    CDC target;
    target.Attach(draw->hDC);
    CDC memory;
    if (!memory.CreateCompatibleDC(&target))
        return;
    CSelectedObject bitmap(memory, m_bitmap);
    const CRect rect(draw->rcItem);
    target.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, MERGECOPY);
}
