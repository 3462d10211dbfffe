/*
 * Owns the effects strip's cell panes and lays them out right to left, hit-tests them and draws
 * them. It also builds a context menu of presets. SetRect rebuilds the drop slots that
 * GetDropSlots returns, so it must run again after children change. The highlight set by
 * SetHighlight is painted over the cells until EndDrag empties it.
 */
#include "app/timeline/panes/PaneContainer.h"

#include "app/menus/PresetMenu.h"
#include "app/resource.h"
#include "app/timeline/TimelineColors.h"
#include "app/timeline/TimelineView.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/Menu.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IEfxPresetMgr.h"

namespace {

// Cells of 13 pixels at a pitch of 16, packed against the right edge below a 24-pixel band.
constexpr int kCellWidth = 13;
constexpr int kCellPitch = 16;
constexpr int kEdgeGap = 4;
constexpr int kBandHeight = 24;
constexpr int kMinimumWidth = 70;
// Index of the presets submenu inside the menu resource's first popup; its first item is deleted
// and the engine's presets are appended.
constexpr int kPresetSubmenuPosition = 3;

}  // namespace

bool CPaneContainer::HitTest(int x, int y, CTimelinePane** pane)
{
    // Children take the point first; a point between cells but inside the strip selects the
    // container itself.
    for (const auto& child : m_children)
        if (child->HitTest(x, y, pane))
            return true;
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CPaneContainer::Draw(CTimelineDrawContext& context)
{
    context.dc->FillSolidRect(&m_rect, TimelineColor(TimelineColorRole::StripBackground));
    for (const auto& child : m_children)
        child->Draw(context);
    if (!m_highlight.IsRectEmpty())
        context.dc->FillSolidRect(&m_highlight, TimelineColor(TimelineColorRole::StripHighlight));
}

void CPaneContainer::SetRect(int left, int top, int right, int bottom)
{
    CTimelinePane::SetRect(left, top, right, bottom);
    m_dropSlots.clear();
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        // i counts cells from the right, so the last child gets the rightmost cell. With right =
        // 200 and three children: i 0 is 183..196, i 1 is 167..180, and the first child is
        // 151..164.
        CTimelinePane& child = *m_children[count - 1 - i];
        const int cellRight = right - kEdgeGap - kCellPitch * i;
        const int cellLeft = cellRight - kCellWidth;
        child.SetRect(cellLeft, top + kBandHeight, cellRight, bottom - kEdgeGap);
        // Slots are two pixels wide and sit in the 3-pixel gap left of each cell. The rightmost
        // cell also gets a slot at the strip's right edge, with value -1. Slots are listed from
        // right to left.
        if (i == 0)
            m_dropSlots.push_back({CRect(right - 3, top + kBandHeight, right - 1, bottom - kEdgeGap), -1});
        m_dropSlots.push_back(
            {CRect(cellLeft - 3, top + kBandHeight, cellLeft - 1, bottom - kEdgeGap), child.GetObjectId()});
    }
}

bool CPaneContainer::HitTestHover(int x, int y, CTimelinePane** pane)
{
    // Unlike HitTest, a point that misses every child is no hit, even inside the strip.
    for (const auto& child : m_children)
        if (child->HitTest(x, y, pane))
            return true;
    return false;
}

bool CPaneContainer::OnContextMenu(int screenX, int screenY, int, int, CTimelineView* view, UINT)
{
    CMenu menu;
    // True is reported even when the menu cannot be loaded.
    if (!menu.LoadMenu(IDR_TIMELINE_EFFECTS_MENU))
        return true;
    HMENU popup = ::GetSubMenu(menu, 0);
    HMENU presets = ::GetSubMenu(popup, kPresetSubmenuPosition);
    if (presets) {
        ::DeleteMenu(presets, 0, MF_BYPOSITION);
        ComPtr<IEfxPresetMgr> manager;
        // Presets are appended only when an engine is set and it offers IEfxPresetMgr; otherwise
        // the submenu simply loses its first item.
        if (m_engine && SUCCEEDED(m_engine->QueryInterface(IID_IEfxPresetMgr, manager.put_void())) && manager)
            AppendPresetItems(presets, manager.get());
    }
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screenX, screenY, 0, view ? view->GetSafeHwnd() : nullptr, nullptr);
    return true;
}

void CPaneContainer::EndDrag()
{
    m_highlight = CRect();
}

void CPaneContainer::AddChild(std::unique_ptr<CTimelinePane> child)
{
    m_children.push_back(std::move(child));
}

void CPaneContainer::RemoveAllChildren()
{
    m_children.clear();
}

CTimelinePane* CPaneContainer::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[index].get() : nullptr;
}

int CPaneContainer::GetPreferredWidth() const
{
    // The width is 16 pixels per cell, less the 3-pixel gap after the last cell, plus 8. Four
    // cells give 61, which is below 62, so the width is 70. Five cells give 77 + 8 = 85.
    const int cells = kCellPitch * GetChildCount() - 3;
    if (m_children.empty() || cells < 62)
        return kMinimumWidth;
    return cells + 8;
}

void CPaneContainer::MarkSelected(LONG id)
{
    for (const auto& child : m_children)
        if (child->GetObjectId() == id)
            child->SetSelected(true);
}

void CPaneContainer::UnmarkSelected(LONG id)
{
    for (const auto& child : m_children)
        if (child->GetObjectId() == id)
            child->SetSelected(false);
}
