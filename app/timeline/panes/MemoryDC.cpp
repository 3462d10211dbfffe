#include "app/timeline/panes/MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* target, int width, int height)
{
    if (!target || !CreateCompatibleDC(target))
        return;
    if (!m_bitmap.CreateCompatibleBitmap(*target, width, height)) {
        DeleteDC();
        return;
    }
    m_oldBitmap = SelectObject(&m_bitmap);
    if (!m_oldBitmap)
        DeleteDC();
}

CMemoryDC::~CMemoryDC()
{
    // The bitmap can only be deleted once no DC holds it.
    if (m_oldBitmap)
        SelectObject(m_oldBitmap);
    DeleteDC();
}
