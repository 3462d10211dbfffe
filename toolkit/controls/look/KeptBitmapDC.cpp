/*
 * Keeps one memory DC with its bitmap selected across paints. Prepare hands back the same DC while
 * the size matches; otherwise it releases and rebuilds it and sets m_bNew.
 */
#include "toolkit/controls/look/KeptBitmapDC.h"

CUVKeptBitmapDC::~CUVKeptBitmapDC()
{
    Release();
}

void CUVKeptBitmapDC::Release()
{
    // The DC's first bitmap goes back in before deletion, so the kept bitmap is no longer selected
    // when deleted.
    if (m_dc && m_oldBitmap)
        SelectObject(m_dc, m_oldBitmap);
    if (m_dc)
        DeleteDC(m_dc);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_size = {};
}

HDC CUVKeptBitmapDC::Prepare(HDC like, int cx, int cy)
{
    m_bNew = FALSE;
    if (m_dc && m_size.cx == cx && m_size.cy == cy)
        return m_dc;
    Release();
    if (cx <= 0 || cy <= 0)
        return nullptr;
    m_dc = CreateCompatibleDC(like);
    m_bitmap = CreateCompatibleBitmap(like, cx, cy);
    if (!m_dc || !m_bitmap) {
        Release();
        return nullptr;
    }
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_size = {cx, cy};
    m_bNew = TRUE;
    return m_dc;
}
