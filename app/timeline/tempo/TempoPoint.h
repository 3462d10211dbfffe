// CTempoPoint: one tempo marker of a primary track on the tempo graph, a box with its tempo that
// a person drags sideways (its time, by the sprocket's rule: snapping and drag limits) and up or
// down (its tempo, caught by the track's own tempo within 1.5 BPM), edits in place, or gives back
// to the engine's automatic setting (menu 10017, run by the view). Each step writes the marker at
// once; the view commits the track's edit at the end of the drag. UI thread only.
#pragma once

#include "app/timeline/marker/SprocketPane.h"

class CMenu;
class CTempoGraph;

class CTempoPoint : public CSprocketPane {
public:
    // Adds itself to the block's tempo points and reads the track's own tempo.
    CTempoPoint(ITrackMarker* marker, CTrackBlock* block, CTempoGraph* graph);
    ~CTempoPoint() override;

    // The box (laid out again), without its label: the graph writes the labels over every box.
    void Draw(CTimelineDrawContext& context) override;
    // Where the label goes as last laid out, measured in the font selected in `dc` (the graph
    // selects the labels' font, colour and transparent background); then written there.
    CRect MeasureLabel(CDC& dc);
    void DrawLabel(CDC& dc, const CRect& label);
    bool GetActionName(CString& text) override;
    WORD GetKind() override;
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;
    bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags) override;
    int GetEditFlags() override;
    int DragTo(int x, int y) override;
    bool GetEditRect(RECT* rect) override;
    bool GetEditText(CString& text) override;
    bool SetEditText(const CString& text) override;
    bool RefusesEditText(const CString& text, CString& message) override;

    // The marker's tempo in BPM (the engine keeps BPM x 1000); 0 when it cannot be read.
    float GetTempo() const;
    // Writes the tempo (truncated to the engine's thousandths) and marks the marker as the user's.
    void SetTempo(float bpm);
    float GetTrackTempo() const { return m_trackTempo; }

    // Places the box for the graph's last paint: empty outside the content.
    void LayOut() override;
    bool HasCentre() const { return m_hasCentre; }
    POINT GetCentre() const { return m_centre; }
    // The menu's item states as it opens: Use Automatic Settings only for a tempo the user set.
    void PrepareContextMenu(CMenu& popup);

private:
    CTempoGraph* m_graph;
    float m_trackTempo = 0;
    bool m_hasCentre = false;
    POINT m_centre{};
    // The label and its extent in the graph's font, made again only when the tempo changes.
    float m_labelTempo = -1;
    CString m_label;
    SIZE m_labelSize{};
};
