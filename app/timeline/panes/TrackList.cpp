/*
 * Owns the track blocks in display order, plus m_visible, the indices of the rows currently shown.
 * MoveTo, Remove and Clear empty m_visible, because reordering invalidates its indices.
 * SelectVisible must therefore run again before GetVisibleAt, IsTrackVisible or ShowsCatalogItem
 * report anything. Lookups by point, id or index hand out raw pointers; the list keeps ownership
 * of the blocks.
 */
#include "app/timeline/panes/TrackList.h"

#include <algorithm>

#include "app/timeline/track/TrackBlock.h"

CTrackList::CTrackList() = default;
CTrackList::~CTrackList() = default;

bool CTrackList::GetAt(int index, CTrackBlock** block) const
{
    if (index < 0 || index >= GetCount())
        return false;
    *block = m_blocks[index].get();
    return true;
}

bool CTrackList::GetVisibleAt(int row, CTrackBlock** block) const
{
    if (row < 0 || row >= GetVisibleCount())
        return false;
    // A row maps through m_visible to a block index, and GetAt checks that index again.
    return GetAt(m_visible[row], block);
}

bool CTrackList::HitTest(int x, int y, CTrackBlock** block) const
{
    for (const auto& candidate : m_blocks) {
        // The first block containing the point wins. Blocks that SelectVisible did not lay out
        // keep an empty rectangle, which never contains a point.
        if (PtInRect(&candidate->GetRect(), POINT{x, y})) {
            *block = candidate.get();
            return true;
        }
    }
    return false;
}

bool CTrackList::FindByTrackId(LONG trackId, CTrackBlock** block) const
{
    for (const auto& candidate : m_blocks) {
        if (candidate->GetTrackId() == trackId) {
            *block = candidate.get();
            return true;
        }
    }
    return false;
}

void CTrackList::Append(std::unique_ptr<CTrackBlock> block)
{
    m_blocks.push_back(std::move(block));
}

bool CTrackList::MoveTo(LONG trackId, int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    const auto found = std::find_if(m_blocks.begin(), m_blocks.end(),
                                    [trackId](const auto& block) { return block->GetTrackId() == trackId; });
    // An unknown id, or a block already at the index, gives false and changes nothing.
    if (found == m_blocks.end() || found - m_blocks.begin() == index)
        return false;
    // This is a swap, not a shift: moving A to index 2 in A B C gives C B A.
    std::swap(*found, m_blocks[index]);
    m_visible.clear();
    return true;
}

void CTrackList::Remove(CTrackBlock* block)
{
    const auto found =
        std::find_if(m_blocks.begin(), m_blocks.end(), [block](const auto& held) { return held.get() == block; });
    if (found == m_blocks.end())
        return;
    m_blocks.erase(found);
    m_visible.clear();
}

void CTrackList::Clear()
{
    m_visible.clear();
    m_blocks.clear();
}

void CTrackList::SelectVisible(LONGLONG windowStart, LONGLONG windowEnd, int first)
{
    std::vector<LONG> shown;
    for (int i = 0; i < GetCount(); ++i) {
        CTrackBlock& block = *m_blocks[i];
        // Each block gets its list index and an empty rectangle, so skipped blocks hold no stale
        // position.
        block.SetListIndex(i);
        block.SetRect(0, 0, 0, 0);
        // Skips blocks before `first` and blocks wholly outside the window. Touching counts, so a
        // block ending exactly at windowStart is kept.
        if (i < first || block.GetEndTime() < windowStart || block.GetStartTime() > windowEnd)
            continue;
        shown.push_back(block.GetTrackId());
        if (block.IsPrimaryTrack())
            continue;
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        // A non-primary track also brings in its related track, even one outside the window or
        // before `first`.
        if (SUCCEEDED(block.GetTrack()->GetInfo(&info)) && info.relatedTrack != -1)
            shown.push_back(info.relatedTrack);
    }
    m_visible.clear();
    // Visible rows follow list order, not discovery order, so a related track listed earlier shows
    // above the track that named it.
    for (int i = 0; i < GetCount(); ++i)
        if (std::find(shown.begin(), shown.end(), m_blocks[i]->GetTrackId()) != shown.end())
            m_visible.push_back(i);
}

bool CTrackList::IsTrackVisible(LONG trackId) const
{
    return std::any_of(m_visible.begin(), m_visible.end(),
                       [&](int index) { return m_blocks[index]->GetTrackId() == trackId; });
}

bool CTrackList::ShowsCatalogItem(LONG catalogItemId) const
{
    return std::any_of(m_visible.begin(), m_visible.end(), [&](int index) {
        LONG id = 0;
        // A track whose catalog-item query fails is treated as not showing the item.
        return SUCCEEDED(m_blocks[index]->GetTrack()->GetCatalogItemId(&id)) && id == catalogItemId;
    });
}
