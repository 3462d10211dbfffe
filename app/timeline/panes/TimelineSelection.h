// CTimelineSelection: the timeline's selection set, entries {track id, object id} of one kind,
// and at the same time the IItemIdList of their distinct track ids (in order of first
// appearance) that the engine's edit operations read. The view holds it for its life. It survives rebuilds of the track
// list: RemarkBlock marks a new block again.
#pragma once

#include <windows.h>

#include <vector>

#include "app/document/SingleInterfaceObject.h"
#include "interfaces/IItemIdList.h"

class CPaneContainer;
class CTimelinePane;
class CTrackBlock;
class CTrackList;

// Key flags of Select: Ctrl toggles, kSelectOnlyNew leaves an already selected pane alone.
inline constexpr UINT kSelectCtrl = 0x8;
inline constexpr UINT kSelectOnlyNew = 0x1000;

class CTimelineSelection : public CSingleInterfaceObject<IItemIdList> {
public:
    // S_FALSE past the last distinct track.
    HRESULT STDMETHODCALLTYPE GetAt(int index, DWORD* trackId) override;

    // `effects` is the effects strip, which marks the effects (kind 4) selected; may be null.
    void Select(CTimelinePane* pane, UINT keyFlags, CTrackList& tracks, CPaneContainer* effects);
    void Clear(CTrackList& tracks, CPaneContainer* effects);
    void RemarkBlock(CTrackBlock* block);
    void RemoveBlock(CTrackBlock* block);
    bool GetEntry(int index, LONG* trackId, LONG* objectId) const;
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    bool IsObjectKind() const;
    bool ContainsTrack(LONG trackId) const;
    int GetKind() const { return m_kind; }

private:
    struct Entry {
        LONG trackId;
        LONG objectId;
    };
    static bool IsObjectKind(int kind);
    int FindEntry(LONG trackId, LONG objectId) const;
    void Mark(const Entry& entry, bool on, CTrackList& tracks, CPaneContainer* effects) const;
    void RebuildTracks();

    std::vector<Entry> m_entries;
    std::vector<LONG> m_tracks;
    int m_kind = 0;
};
