// CVolumeMarkerPane: a volume, treble or bass envelope marker shown as an 8-by-8 box at the
// marker's time and level. Dragging moves it in time (never snapped) and sets its level from the
// mouse's height; its level is also typed in place, in dB.
#pragma once

#include "app/timeline/marker/SprocketPane.h"

class CVolumeMarkerPane : public CSprocketPane {
public:
    // `layer` is the layer the marker lies on.
    CVolumeMarkerPane(CTrackBlock* block, ITrackMarker* marker, IUnknown* layer);

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    bool GetActionName(CString& text) override;
    WORD GetKind() override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;
    bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags) override;
    int GetEditFlags() override;
    int DragTo(int x, int y) override;
    bool GetEditRect(RECT* rect) override;
    bool GetEditText(CString& text) override;
    bool SetEditText(const CString& text) override;
    bool RefusesEditText(const CString& text, CString& message) override;

    // Hundredths of a dB; 0 when the marker cannot be read.
    int GetLevel() const { return m_level; }
    // The centre of the box in the last layout.
    POINT GetPoint() const { return POINT{m_x, m_y}; }
    // Reads the marker's time and level again.
    void Refresh();

protected:
    LONGLONG TimeOfX(int x) override;
    void LayOut() override;

private:
    void ReadLevel();
    void WriteLevel(int level);

    int m_level = 0;
    int m_x = 0;
    int m_y = 0;
    CRect m_box;
};
