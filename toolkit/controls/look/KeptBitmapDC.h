// CUVKeptBitmapDC: a memory DC over a bitmap that stays from one paint to the next. Under Wine
// every compatible bitmap made and every bitmap selected into a memory DC costs about 0.1 ms, so
// a control that paints often keeps its off-screen picture here instead of making one per paint.
// UI thread only.
#pragma once

#include <windows.h>

class CUVKeptBitmapDC {
public:
    CUVKeptBitmapDC() = default;
    ~CUVKeptBitmapDC();
    CUVKeptBitmapDC(const CUVKeptBitmapDC&) = delete;
    CUVKeptBitmapDC& operator=(const CUVKeptBitmapDC&) = delete;

    // The DC over a bitmap of exactly cx x cy compatible with `like`: the kept one when its size
    // matches (its pixels as they were left), a new one otherwise; null when none can be made.
    HDC Prepare(HDC like, int cx, int cy);
    // TRUE when the last Prepare made a new bitmap (nothing drawn in it yet).
    BOOL IsNew() const { return m_bNew; }
    HDC GetDC() const { return m_dc; }
    void Release();

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    SIZE m_size{};
    BOOL m_bNew = FALSE;
};
