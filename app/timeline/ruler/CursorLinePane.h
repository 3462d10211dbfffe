// CCursorLinePane: a one-pixel vertical line at a mix time across the track content; the view has
// two, the play position (green) and the edit cursor, which blinks between its line colour and its
// hidden colour on the view's timer. Never hit by the mouse; a press on it sets the edit cursor.
#pragma once

#include "app/timeline/panes/TimelinePane.h"
#include "interfaces/IBrennock.h"

#include <cstdint>
#include <optional>

class CWnd;

class CCursorLinePane : public CTimelinePane {
public:
    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    WORD GetKind() override { return 0; }
    int OnMouseDown(UINT keyFlags, int x, int y) override;

    void SetEngine(IBrennock* engine) { m_pEngine = engine; }
    void SetColors(COLORREF line, COLORREF hidden)
    {
        m_lineColor = line;
        m_hiddenColor = hidden;
    }
    // Moves the line to `time` as `geometry` places it; the old and the new line are invalidated in
    // `view` when they differ.
    void SetTime(int64_t time, const CTimelineDrawContext& geometry, CWnd* view);
    // The blink: shown flips, the line is invalidated.
    void Tick(CWnd* view);
    // The line is invalidated where it stands: the next paint draws it, or leaves it out.
    void Redraw(CWnd* view);

    int64_t GetTime() const { return m_nTime; }
    bool IsShown() const { return m_bShown; }
    COLORREF GetDrawnColor() const { return m_bShown ? m_lineColor : m_hiddenColor; }

private:
    void UpdateMusicTime(const CTimelineDrawContext& geometry);

    IBrennock* m_pEngine = nullptr;
    int64_t m_nTime = 0;
    std::optional<CMusicTime> m_musicTime;
    bool m_bShown = true;
    COLORREF m_lineColor = RGB(0, 0, 0);
    COLORREF m_hiddenColor = RGB(255, 255, 255);
    CTimelineDrawContext m_geometry;
};
