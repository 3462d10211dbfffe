// CUVColorWnd: base of the custom colour page's spectrum and luminance bar, static controls of the
// page's template. Each paints a cached bitmap computed with the toolkit's HLS conversion, keeps a
// colour as hue, saturation and luminance, and a marker; a click, a drag with the left button or
// an arrow key picks the cached pixel's colour and sends the page UVM_COLOR_PICKED; a double click,
// Enter or Space presses the sheet's OK button.
// Not handled here: the six edits (the page keeps them).
#pragma once

#include "classlib/ui/Gdi.h"
#include "classlib/ui/Static.h"
#include "toolkit/controls/colour/ColorPick.h"

class CUVColorWnd : public CStatic {
    DECLARE_DYNAMIC(CUVColorWnd)
public:
    // Which of the two has the keyboard focus: shared by both.
    enum Focus { focusNone = 0, focusSpectrum = 1, focusLuminance = 2 };
    static int& FocusOwner();

    // Takes the colour's hue, saturation and luminance; `moveMarker` puts the marker on it.
    virtual void SetColor(COLORREF color, BOOL moveMarker);
    COLORREF GetColor() const { return m_clrColor; }
    double GetHue() const { return m_dHue; }
    double GetSaturation() const { return m_dSaturation; }
    double GetLuminance() const { return m_dLuminance; }
    POINT GetMarker() const { return m_ptMarker; }
    // The cached pixel at `point` (client coordinates), drawing the cache first when needed.
    COLORREF PixelAt(POINT point);

protected:
    // Fills the cache's pixels (0x00RRGGBB, top-down rows of the client's width).
    virtual void RenderCache(DWORD* bits, SIZE size) = 0;
    virtual void DrawMarker(CDC* dc, const RECT& client) = 0;
    // Moves the marker to `point` (clamped) and picks the colour there.
    virtual void PickAt(POINT point) = 0;
    virtual Focus Role() const = 0;
    void PickPixel(POINT cachePoint);
    void InvalidateCache();
    BOOL HasFocus() const { return FocusOwner() == Role(); }
    void EnsureCache();

    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
    LRESULT OnLButtonDown(WPARAM, LPARAM point);
    LRESULT OnLButtonUp(WPARAM, LPARAM);
    LRESULT OnMouseMove(WPARAM keys, LPARAM point);
    LRESULT OnLButtonDblClk(WPARAM, LPARAM point);
    LRESULT OnSetFocus(WPARAM, LPARAM);
    LRESULT OnKillFocus(WPARAM, LPARAM);
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    CBitmap m_cache;
    DWORD* m_pBits = nullptr;  // the cache's pixels
    SIZE m_cacheSize{0, 0};
    COLORREF m_clrColor = 0xFFFFFFFF;  // -1: disabled
    double m_dHue = 0;
    double m_dSaturation = 0;
    double m_dLuminance = 0;
    POINT m_ptMarker{0, 0};

    DECLARE_MESSAGE_MAP()
};

// The hue (across) and saturation (up) at luminance one half.
class CUVColorSpectrum : public CUVColorWnd {
    DECLARE_DYNAMIC(CUVColorSpectrum)
public:
    void SetColor(COLORREF color, BOOL moveMarker) override;
    // Moves the marker to the hue (x) or the saturation (y) given in 0..1; the colour follows.
    void SetHue(double hue);
    void SetSaturation(double saturation);

protected:
    void RenderCache(DWORD* bits, SIZE size) override;
    void DrawMarker(CDC* dc, const RECT& client) override;
    void PickAt(POINT point) override;
    Focus Role() const override { return focusSpectrum; }
    void MoveMarker(POINT point);
    LRESULT OnKeyDown(WPARAM key, LPARAM);

    DECLARE_MESSAGE_MAP()
};

// A 14-pixel column from black (bottom) to white (top) through the hue and saturation.
class CUVColorLuminance : public CUVColorWnd {
    DECLARE_DYNAMIC(CUVColorLuminance)
public:
    static constexpr int kBarWidth = 14;
    static constexpr int kInset = 4;  // above and below the bar

    void SetColor(COLORREF color, BOOL moveMarker) override;
    // Moves the marker to the luminance given in 0..1; the colour follows.
    void SetLuminance(double luminance);
    // The bar's rectangle in the client area.
    RECT BarRect() const;

protected:
    void RenderCache(DWORD* bits, SIZE size) override;
    void DrawMarker(CDC* dc, const RECT& client) override;
    void PickAt(POINT point) override;
    Focus Role() const override { return focusLuminance; }
    int RowOf(double luminance) const;
    LRESULT OnKeyDown(WPARAM key, LPARAM);

    DECLARE_MESSAGE_MAP()
};
