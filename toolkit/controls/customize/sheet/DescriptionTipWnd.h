// CUVDescriptionTipWnd: the tip that shows a command's description on the Customize sheet's
// Commands page: a bold title over lines of body text in the tooltip colours, a 3-D border, an
// optional inner border and a shadow (a checker over the screen, or a soft one that darkens it in
// five rings). It shows at a point at once or after a delay, hides after its display time, when
// the mouse leaves its hot rectangle, when it loses the focus and on a button press, which goes on
// to the window under the cursor.
#pragma once

#include "classlib/core/String.h"
#include "classlib/ui/Gdi.h"
#include "classlib/ui/Wnd.h"

#include <vector>

class CUVDescriptionTipWnd : public CWnd {
public:
    enum Style : UINT {
        innerBorder = 1,
        shadow = 2,
        softShadow = 4,
    };
    static constexpr UINT_PTR kHideTimer = 1;
    static constexpr UINT_PTR kShowTimer = 2;
    static constexpr int kShadowOffset = 5;

    // A hidden topmost popup owned by `owner`.
    BOOL Create(CWnd* owner);

    void SetText(const wchar_t* title, const wchar_t* body, BOOL redraw);
    // FALSE when there is nothing to show, a show is pending or the tip is visible.
    BOOL Show(POINT screenPoint, UINT style, UINT delayMs, UINT displayMs);
    // Shows at the corner of `tool` (client coordinates of `owner`) and hides when the mouse leaves
    // it; an empty rectangle shows as Show does; the rectangle already shown for changes nothing.
    BOOL ShowAt(const RECT& tool, CWnd* owner, UINT style, UINT delayMs, UINT displayMs);
    void Hide();

    int m_cxMargin = 0;
    int m_cyMargin = 0;
    int m_cyGap = 0;

    const CString& GetTitle() const { return m_strTitle; }
    const std::vector<CString>& GetLines() const { return m_lines; }
    BOOL IsShowPending() const { return m_bShowPending; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SIZE ComputeSize();
    void ShowNow();
    void Paint(CDC& dc);
    void PaintShadow(CDC& dc, const RECT& box);
    // Passes a button press on to the window under the cursor.
    void ForwardPress(UINT message, WPARAM keys);

    CString m_strTitle;
    CString m_strBody;
    std::vector<CString> m_lines;
    UINT m_nStyle = 0;
    POINT m_ptShow{};
    RECT m_rcHot{};
    SIZE m_size{};  // the box without its shadow
    BOOL m_bShowPending = FALSE;
    CBitmap m_screen;  // what lay under the window when it showed (the shadow darkens it)
};
