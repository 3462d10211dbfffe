// CTimelineView's side of a drop of catalog items: the time a pointer's x stands for, snapped as
// the mix snaps, the line drawn at that time while the drag is over the view, and the insertion.
#include "app/timeline/TimelineView.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/document/WaitCursorScope.h"
#include "app/timeline/ruler/BeatMapConversions.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"

std::optional<CTimelineView::DropPlace> CTimelineView::GetDropPlace(int x) const
{
    const auto beats = Query<IMasterBeatMap>(IID_IMasterBeatMap);
    const bool snap = beats && beats->IsSnapEnabled() == S_OK;
    switch (GetTimelineMode()) {
    case kClockTimeMode: {
        std::optional<int64_t> time = PixelToTime(x);
        if (!time)
            return std::nullopt;
        LONGLONG snapped = 0;
        if (snap && SUCCEEDED(beats->SnapTime(*time, &snapped)))
            time = snapped;
        return DropPlace{*time, TimeToPixel(*time).value_or(-1)};
    }
    case kMusicalTimeMode: {
        std::optional<CMusicTime> musicTime = PixelToMusicTime(x);
        if (!musicTime)
            return std::nullopt;
        if (snap)
            beats->GetSnapPositionUnit(&*musicTime);
        const std::optional<int64_t> time = MusicTimeToTime(m_pEngine.get(), *musicTime);
        if (!time)
            return std::nullopt;
        return DropPlace{*time, MusicTimeToPixel(*musicTime).value_or(-1)};
    }
    default:
        return std::nullopt;
    }
}

void CTimelineView::SetDropMarker(int pointerX, int lineX)
{
    m_dropMarker = {pointerX, lineX};
    Invalidate(FALSE);
}

void CTimelineView::TrackDropMarker(int x)
{
    if (x == m_dropMarker.pointerX)
        return;
    const std::optional<DropPlace> place = GetDropPlace(x);
    // A snapped time may lie just outside the window: the drop goes there, unmarked.
    SetDropMarker(place ? x : -1, place ? place->x : -1);
}

void CTimelineView::ClearDropMarker()
{
    SetDropMarker(-1, -1);
}

BOOL CTimelineView::DropCatalogItems(const COleDataObject& data, int x)
{
    BOOL inserted = FALSE;
    {
        CWaitCursorScope wait(*this);
        CItemDataSource items(kCatalogItemIdsFormat);
        const std::optional<DropPlace> place = GetDropPlace(x);
        const auto mix = Query<IMixManager>(IID_IMixManager);
        if (place && mix && items.ReadFromDataObject(data))
            inserted = SUCCEEDED(mix->InsertCatalogItemsAtTime(&items, static_cast<DWORD>(-1), place->time));
    }
    ClearDropMarker();
    return inserted;
}
