#include "app/timeline/panes/MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* target, int width, int height)
{
    Hold(target, m_bitmap, width, height);
}

CMemoryDC::CMemoryDC(CDC* target, CBitmap& kept, int width, int height)
{
    Hold(target, kept, width, height);
}

void CMemoryDC::Hold(CDC* target, CBitmap& bitmap, int width, int height)
{
    if (!target || !CreateCompatibleDC(target))
        return;
    BITMAP shape{};
    if (!bitmap.GetSafeHandle() || !::GetObjectW(bitmap.GetSafeHandle(), sizeof(shape), &shape) ||
        shape.bmWidth != width || shape.bmHeight != height) {
        if (!bitmap.CreateCompatibleBitmap(*target, width, height)) {
            DeleteDC();
            return;
        }
    }
    m_oldBitmap = SelectObject(&bitmap);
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
