// CPaneContainer: a pane with an owning, ordered list of child panes laid out as 13-pixel cells
// packed against its right edge, with a drop slot beside each cell (the view's effects strip).
// Its context menu offers the engine's effects presets.
#pragma once

#include <memory>
#include <vector>

#include "app/timeline/panes/TimelinePane.h"

struct IBrennock;

class CPaneContainer : public CTimelinePane {
public:
    struct DropSlot {
        CRect rect;
        LONG value;  // the id of the child right of the slot; -1 for the slot at the right edge
    };

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    void SetRect(int left, int top, int right, int bottom) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;
    bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags) override;
    void EndDrag() override;

    void AddChild(std::unique_ptr<CTimelinePane> child);
    void RemoveAllChildren();
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CTimelinePane* GetChild(int index) const;

    // Pixels the strip wants for its cells.
    int GetPreferredWidth() const;
    void MarkSelected(LONG id);
    void UnmarkSelected(LONG id);

    const std::vector<DropSlot>& GetDropSlots() const { return m_dropSlots; }
    void SetHighlight(const RECT& rect) { m_highlight = rect; }
    const CRect& GetHighlight() const { return m_highlight; }
    // Not owned; the context menu reads the preset names through it.
    void SetEngine(IBrennock* engine) { m_engine = engine; }

private:
    std::vector<std::unique_ptr<CTimelinePane>> m_children;
    std::vector<DropSlot> m_dropSlots;
    CRect m_highlight;
    IBrennock* m_engine = nullptr;
};
