// CTrackList: the view's track blocks, one per track of the mix in mix order, and the rows of
// them that are drawn (the blocks that overlap the visible time window).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

class CTrackBlock;

class CTrackList {
public:
    CTrackList();
    ~CTrackList();
    CTrackList(const CTrackList&) = delete;
    CTrackList& operator=(const CTrackList&) = delete;

    int GetCount() const { return static_cast<int>(m_blocks.size()); }
    int GetVisibleCount() const { return static_cast<int>(m_visible.size()); }
    bool GetAt(int index, CTrackBlock** block) const;
    bool GetVisibleAt(int row, CTrackBlock** block) const;
    bool HitTest(int x, int y, CTrackBlock** block) const;
    bool FindByTrackId(LONG trackId, CTrackBlock** block) const;

    // The rows hold indices into the blocks: a move or a removal drops them until the next
    // SelectVisible (the view's next paint), so that no row names another block.
    void Append(std::unique_ptr<CTrackBlock> block);
    // Swaps the block of the track with the block at `index`; false when it is already there,
    // the track has no block or the index is out of range.
    bool MoveTo(LONG trackId, int index);
    void Remove(CTrackBlock* block);
    void Clear();

    // The rows: every block whose track overlaps [windowStart, windowEnd] from index `first` on,
    // with the primary tracks its overlays belong to.
    void SelectVisible(LONGLONG windowStart, LONGLONG windowEnd, int first);
    bool IsTrackVisible(LONG trackId) const;
    bool ShowsCatalogItem(LONG catalogItemId) const;

private:
    std::vector<std::unique_ptr<CTrackBlock>> m_blocks;
    std::vector<int> m_visible;
};
