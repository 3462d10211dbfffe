// CCursorLinePane: a one-pixel vertical line at a mix time across the track content; the view has
// two, the play position (green) and the edit cursor, which blinks between its line colour and its
// hidden colour on the view's timer. Never hit by the mouse.
#pragma once

#include "app/timeline/ruler/ViewGeometry.h"
#include "interfaces/IBrennock.h"

#include <cstdint>
#include <optional>

class CWnd;

class CCursorLinePane {
public:
    void SetEngine(IBrennock* engine) { m_pEngine = engine; }
    void SetColors(COLORREF line, COLORREF hidden)
    {
        m_lineColor = line;
        m_hiddenColor = hidden;
    }
    // Moves the line to `time` as the view's geometry places it now; the old and the new line are
    // invalidated in `view` when they differ.
    void SetTime(int64_t time, const TimelineViewGeometry& geometry, CWnd* view);
    // The blink: shown flips, the line is invalidated.
    void Tick(CWnd* view);
    void Draw(CDC& dc, const TimelineViewGeometry& geometry);

    int64_t GetTime() const { return m_nTime; }
    bool IsShown() const { return m_bShown; }
    const CRect& GetRect() const { return m_rect; }
    void Hide() { m_rect = CRect(); }

private:
    IBrennock* m_pEngine = nullptr;
    int64_t m_nTime = 0;
    std::optional<int64_t> m_ticks;
    bool m_bShown = true;
    COLORREF m_lineColor = RGB(0, 0, 0);
    COLORREF m_hiddenColor = RGB(255, 255, 255);
    CRect m_rect;
};
