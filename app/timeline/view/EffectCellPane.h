// CEffectCellPane: one effect of the global effects chain in the view's effects strip: a 13-pixel
// cell that selects as kind 4 with the effect's id, and whose tooltip is the effect's name. The
// strip lays the cells out; they are made anew from the engine at every rebuild of the tracks.
#pragma once

#include "app/timeline/panes/TimelinePane.h"

class CEffectCellPane : public CTimelinePane {
public:
    CEffectCellPane(LONG effectId, const CString& name) : m_id(effectId), m_name(name) {}

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    bool GetActionName(CString& text) override;
    int GetEditFlags() override { return kSelectEffect; }
    LONG GetObjectId() override { return m_id; }

private:
    LONG m_id;
    CString m_name;
};
