// The rebuild: every change of the mix ends here, and the play managers follow it without moving
// what is being heard.
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "classlib/com/ComPtr.h"
#include "engine/catalog/analysis/ProfileResults.h"
#include "engine/catalog/catalog/Catalog.h"
#include "engine/catalog/catalog/EngineMembers.h"
#include "engine/catalog/items/CatItem.h"
#include "engine/core/mix/MixBuilder.h"
#include "engine/core/mix/MixManager.h"
#include "engine/core/mix/MixProfileCache.h"
#include "engine/core/mix/MixProfileSource.h"
#include "engine/core/mix/MixTrackSource.h"
#include "engine/core/server/LiveAndPendingMixLock.h"
#include "engine/core/track/MasterBeatMap.h"
#include "engine/core/track/TrackBeatMap.h"
#include "engine/playback/effects/EfxManager.h"
#include "engine/playback/graph/PlayItem.h"
#include "engine/playback/playmgr/PlayManager.h"
#include "interfaces/IVideoMontage.h"

void CMixManager::RebuildMix(BOOL edit, BOOL setModified, IVideoClipList* video)
{
    CLiveAndPendingMixSingleThreadAccess lock;
    if (!m_enabled)
        return;
    m_ready = FALSE;
    CMixProfileCache profiles(m_profiles);
    ApplyPendingAnalysis(profiles);
    AssignTrackIds();
    CMixBuilder::BuildMix(m_tracks);
    if (m_beatMap) {
        m_beatMap->Rebuild(m_tracks);
        CMixBuilder::LinkOverlayTracks(&profiles, *m_beatMap.get(), m_tracks);
        // The overlays and transitions moved markers the beat maps follow.
        m_beatMap->Rebuild(m_tracks);
    }
    // The builder updates some marker families in place and lays others again at the end of
    // their layer (the analysis its object markers, the layout its default tempo markers): put
    // them in one order, so that every rebuild of the same mix leaves the same order, a saved mix
    // loaded and rebuilt saves the same bytes, and an undo gives back the mix it was taken from.
    for (int i = 0; i < m_tracks.GetCount(); ++i)
        for (int l = 0; l < m_tracks.GetAt(i)->Layers().GetCount(); ++l) {
            CTrackLayer* layer = nullptr;
            if (m_tracks.GetAt(i)->Layers().GetLayer(l, &layer))
                layer->Objects().OrderMarkers();
        }
    // After the builder: the markers it laid are objects of the mix too.
    NumberTrackObjects();
    for (const auto& manager : m_playManagers)
        UpdatePlayList(*manager.get());
    for (const auto& manager : m_playManagers)
        manager->UpdateEndPosition();
    if (m_efxManager)
        m_efxManager->GetEffectList(m_globals.Effects());
    ComPtr<IVideoMontage> montage;
    if (SUCCEEDED(AcquireVideo(montage.put()))) {
        if (video)
            montage->RestoreVideoState(video);
        montage->OnMixChanged();
    }
    // Only a loaded document that replaced the mix clears the flag: background rebuilds (a
    // pending stream, effect changes, analysis taken over) must not make unsaved changes look
    // saved.
    if (edit && !setModified)
        m_modified = FALSE;
    else if (edit && setModified)
        m_modified = TRUE;
    Post(MixManagerUi::MixChanged, 0);
    Post(MixManagerUi::ModifiedChanged, m_modified);
    m_ready = TRUE;
    if (edit)
        SaveUndoSnapshot(FALSE);
}

BOOL CMixManager::IsStandardMixingDefault()
{
    // Without the catalog's setting, tracks mix by standard mixing.
    ComPtr<IUnknown> hold;
    CCatalog* catalog = ReachCatalog(GetOuter(), hold);
    return !catalog || (catalog->GetDefaultMixTypeValue() & 1) ? TRUE : FALSE;
}

void CMixManager::ApplyPendingAnalysis(IMixProfileSource& profiles)
{
    if (!m_profiles)
        return;
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrackInfo* track = m_tracks.GetAt(i);
        if (track->IsProfileApplied() || track->IsPause())
            continue;
        CProfileResults results;
        if (profiles.GetProfileResults(track->GetMusicFileId(), &results))
            track->ApplyProfile(results, IsStandardMixingDefault());
    }
}

void CMixManager::AssignTrackIds()
{
    LONG parent = -1;
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrackInfo* track = m_tracks.GetAt(i);
        if (track->GetTrackIdValue() == -1)
            track->SetTrackId(++m_nextTrackId);
        if (track->IsPrimary())
            parent = track->GetTrackIdValue();
        else
            track->SetLinkId(parent);
    }
}

CPlayItem* CMixManager::FindCurrentItem(CPlayManager& manager, LONGLONG position)
{
    CPlayList& list = manager.GetPlayList();
    CPlayItem* item = nullptr;
    // Where tracks overlap, the last one in the list is the one heard on: playback follows it. The
    // outgoing one may be moved to the end of the mix, and following it would end playback.
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (list.GetAt(i, &item) && item->GetMixStart() <= position && position <= item->GetMixEnd())
            return item;
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (list.GetAt(i, &item) && item->GetMixStart() <= position)
            return item;
    return nullptr;
}

void CMixManager::MakeItemState(const CPlayItem& item, CTrackInfo& track, CPlayItem::TrackState& state)
{
    ComPtr<IUnknown> hold;
    if (CCatalog* catalog = ReachCatalog(GetOuter(), hold)) {
        CCatItem* catalogItem = nullptr;
        const DWORD itemId = item.GetCatalogItemId();
        if (itemId != static_cast<DWORD>(-1) && catalog->GetItemById(itemId, &catalogItem)) {
            if (catalog->NeedsProfile(catalogItem))
                catalog->RequestProfileNow(itemId);
            catalogItem->Release();
        }
    }
    std::vector<std::unique_ptr<CTrackBeatMap>> maps;
    std::vector<const CTrackBeatMap*> beatMaps;
    for (int l = 0; l < track.Layers().GetCount(); ++l) {
        CTrackLayer* layer = nullptr;
        if (!track.Layers().GetLayer(l, &layer))
            continue;
        maps.push_back(std::make_unique<CTrackBeatMap>(CMasterBeatMap::kStartEndMask));
        maps.back()->Update(*layer, track);
        beatMaps.push_back(maps.back().get());
    }
    CPlayItem::MakeTrackState(track, state);
    CPlayItem::AddRenderState(track, beatMaps, state);
}

// The play list follows the rebuilt track list without moving what is heard: the place playback
// and the cue stand at are noted as places in their tracks first and found again after.
void CMixManager::UpdatePlayList(CPlayManager& manager)
{
    LONG currentTrack = RenderingTrackAtPlayPosition(manager);
    const HeldPlace held = NoteHeldPlace(manager);
    const bool stop = RemoveItemsOfLeftTracks(manager, &currentTrack);
    OrderItemsAsTracks(manager.GetPlayList());
    AddItemsForNewTracks(manager);
    const ItemStates states = MakeItemStates(manager.GetPlayList());
    SwapInStatesHoldingPlayback(manager, currentTrack, states);
    if (stop)
        manager.Stop();
    RestoreHeldPlace(manager, held);
}

// The track of the item under the play position when that item renders (-1 otherwise): the
// rebuild may move it in the mix, and playback follows the place it was at within it.
LONG CMixManager::RenderingTrackAtPlayPosition(CPlayManager& manager)
{
    if (manager.IsPlaying() != S_OK)
        return -1;
    LONGLONG position = 0;
    manager.GetPlayPosition(&position);
    CPlayItem* current = FindCurrentItem(manager, position);
    return current && current->RendersTrackTime(nullptr, nullptr) ? current->GetTrackId() : -1;
}

// The live stream's cue position as a place within its track (kept only while not performing).
CMixManager::HeldPlace CMixManager::NoteHeldPlace(CPlayManager& manager)
{
    HeldPlace held;
    held.keep = manager.GetStreamId() == kLiveStream && manager.IsPerforming() == S_FALSE &&
                SUCCEEDED(manager.GetHeldPosition(&held.position)) && held.position != 0;
    if (!held.keep)
        return held;
    int index = 0;
    CTrackInfo* track = nullptr;
    if (FindTrackAtPosition(held.position, &held.track, &index) && (track = m_tracks.GetAt(index)) &&
        FAILED(track->MixTimeToTrackTime(held.position, &held.offset)))
        held.track = -1;
    return held;
}

// Takes out the items whose track left the mix. True when the playing track's item went: playback
// stops once the list is updated.
bool CMixManager::RemoveItemsOfLeftTracks(CPlayManager& manager, LONG* currentTrack)
{
    CPlayList& list = manager.GetPlayList();
    bool stop = false;
    CPlayItem* item = nullptr;
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        if (!list.GetAt(i, &item) || FindTrack(item->GetTrackId(), nullptr))
            continue;
        if (item->GetTrackId() == *currentTrack) {
            stop = true;
            *currentTrack = -1;
        }
        list.Remove(item);
        manager.DetachItem(item);
        item->Release();
    }
    return stop;
}

// Puts the list in the track list's order, pause tracks left out.
void CMixManager::OrderItemsAsTracks(CPlayList& list)
{
    int position = 0;
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrackInfo* track = m_tracks.GetAt(i);
        if (track->IsPause())
            continue;
        const int found = list.FindIndexByTrack(track->GetTrackIdValue());
        if (found >= 0 && found != position)
            list.Swap(found, position);
        if (found >= 0)
            ++position;
    }
}

// Gives every track that has no item one, in its place.
void CMixManager::AddItemsForNewTracks(CPlayManager& manager)
{
    CPlayList& list = manager.GetPlayList();
    CPlayItem* item = nullptr;
    int position = 0;
    for (int i = 0; i < m_tracks.GetCount(); ++i) {
        CTrackInfo* track = m_tracks.GetAt(i);
        if (track->IsPause())
            continue;
        if (!list.GetAt(position, &item) || item->GetTrackId() != track->GetTrackIdValue()) {
            ComPtr<IProfileSource> source;
            if (m_files)
                m_files->GetTrackItem(*track, source.put());
            auto* created = new (std::nothrow) CPlayItem(source.get(), manager.GetStreamId(), track->GetTrackIdValue());
            if (!created)
                continue;
            list.InsertAt(position, created);
        }
        ++position;
    }
}

// Every item's new state, made before playback is held (fade maps and the effect clips' hosts take
// milliseconds, and the device thread waits while playback is held): each item follows its track's
// new place, and one that renders is loaded again. What the items had comes back into these states
// and is let go with them, past the hold too.
CMixManager::ItemStates CMixManager::MakeItemStates(CPlayList& list)
{
    ItemStates states;
    CPlayItem* item = nullptr;
    for (int i = 0; list.GetAt(i, &item); ++i) {
        CTrackInfo* track = FindTrack(item->GetTrackId(), nullptr);
        if (!track)
            continue;
        auto state = std::make_unique<CPlayItem::TrackState>();
        if (item->RendersTrackTime(nullptr, nullptr))
            MakeItemState(*item, *track, *state);
        else
            CPlayItem::MakeTrackState(*track, *state);
        states.emplace_back(item, std::move(state));
    }
    return states;
}

// Under the hold the states are only swapped in and playback moved, so that it stays at the same
// place of its track. That place is noted once the render threads are held: one that rendered a
// block in between would move the item's track time on by a block, and playback with it, skipping
// the block. Without a rendering track at the play position nothing is held.
void CMixManager::SwapInStatesHoldingPlayback(CPlayManager& manager, LONG currentTrack, const ItemStates& states)
{
    CPlayItem* current = currentTrack != -1 ? manager.GetPlayList().FindByTrack(currentTrack) : nullptr;
    std::optional<CPlaybackHold> hold;
    if (current)
        hold.emplace(manager);
    LONGLONG trackTime = 0;
    LONGLONG sequence = 0;
    LONGLONG notedPosition = 0;
    const bool noted = current && current->RendersTrackTime(&trackTime, &sequence) &&
                       SUCCEEDED(current->TrackToMixTime(trackTime, &notedPosition));
    for (const auto& [target, state] : states)
        target->TakeTrackState(*state);
    LONGLONG moved = notedPosition;
    if (noted && SUCCEEDED(current->TrackToMixTime(trackTime, &moved)) && moved != notedPosition)
        manager.Reposition(moved - notedPosition, sequence);
}

// The cue position follows its track: the noted offset through the track's new map (its start when
// that fails); a track that left gives back the noted position, at most the mix's end.
void CMixManager::RestoreHeldPlace(CPlayManager& manager, const HeldPlace& held)
{
    if (!held.keep)
        return;
    CTrackInfo* track = held.track != -1 ? FindTrack(held.track, nullptr) : nullptr;
    LONGLONG position = std::min(held.position, manager.GetPlayList().GetLatestEndTime());
    if (track && FAILED(track->TrackTimeToMixTime(held.offset, &position)))
        track->GetStartTime(&position);
    manager.SetHeldPosition(position);
}
