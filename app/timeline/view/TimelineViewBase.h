// CTimelineViewBase: what the timeline view has of a scrolling list view, done by hand: the margins
// around the content, the horizontal scroll state and its bar, the cursor shape of the pane under
// the mouse and the one tooltip. The bar is the flat scroll bar (on Wine 8 its calls act on the
// standard bar). Not handled here: painting (the view paints everything through one bitmap, so the
// window has no background brush), the mouse beyond the cursor shape, keys.
#pragma once

#include "app/timeline/view/TimelineScroll.h"
#include "classlib/ui/ToolTipCtrl.h"
#include "classlib/ui/View.h"

#include <functional>
#include <optional>

class CTimelineViewBase : public CView {
    DECLARE_DYNAMIC(CTimelineViewBase)
public:
    static constexpr UINT_PTR kToolId = 20002;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnInitialUpdate() override;

    virtual void RecalcLayout() = 0;
    virtual void StopFollowing() = 0;

    // The client rectangle less the margins.
    CRect GetContentRect() const;
    int64_t GetScrollX() const { return m_scroll.GetScrollX(); }
    const CTimelineScroll& GetScroll() const { return m_scroll; }
    // Content x (pixel of a time less the origin) made visible, see CTimelineScroll.
    void EnsureVisible(int64_t x, bool lead);
    void SetContentSize(bool keepCentre, int64_t width, int64_t height);
    void SetScrollX(int64_t x);
    void SetCursorKind(WORD kind) { m_nCursorKind = kind; }
    CToolTipCtrl& GetToolTip() { return m_toolTip; }

protected:
    CTimelineViewBase() = default;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(HDC) { return TRUE; }
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);

    // After a change of position: the bar and the layout follow.
    void ScrollPositionChanged();
    // Runs `change`, then paints what it invalidated and puts it on the screen before the scroll bar
    // takes the new position: Wine draws the bar as it is set (6-20 ms), which would otherwise come
    // before the content a person waits for.
    void PaintBeforeBar(const std::function<void()>& change);
    void UpdateScrollBar();
    void SetMargins(int left, int top, int right, int bottom) { m_margins = CRect(left, top, right, bottom); }
    // Tells the scroll state how wide the visible content is now.
    void UpdateVisibleWidth();

    CRect m_margins;
    CTimelineScroll m_scroll;
    // What the bar was last given: under Wine every call repaints the bar at once (over 20 ms on a
    // loaded machine), and every rebuild of the rows asks again with the same values.
    std::optional<TimelineScrollBar> m_shownBar;
    // While set, the bar is left as it is (see PaintBeforeBar).
    bool m_barHeld = false;
    WORD m_nCursorKind = 1;
    CToolTipCtrl m_toolTip;

private:
    // Moves to the position a WM_HSCROLL request asks for.
    void ScrollFor(WORD request, WORD thumbPosition);

    DECLARE_MESSAGE_MAP()
};
