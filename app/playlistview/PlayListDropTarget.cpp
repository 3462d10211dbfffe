/*
 * Decides whether a drag offers shell file lists, catalog item ids or track ids. It hands pointer
 * positions to the view, which places the drop mark, scrolls the list and inserts the data.
 */
#include "app/playlistview/PlayListDropTarget.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/playlistview/PlayListView.h"

BOOL CPlayListDropTarget::IsAccepted(const COleDataObject& data)
{
    return data.IsDataAvailable(CF_HDROP) || OffersIdList(data, kCatalogItemIdsFormat) ||
           OffersIdList(data, kTrackIdsFormat);
}

DWORD CPlayListDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point)
{
    // Entering is answered the same way as a move, so the drop mark and scrolling start at once.
    return OnDragOver(wnd, dataObject, keyState, point);
}

DWORD CPlayListDropTarget::OnDragOver(CWnd*, COleDataObject* dataObject, DWORD, POINT point)
{
    if (!dataObject || !IsAccepted(*dataObject))
        return DROPEFFECT_NONE;
    m_view.TrackDropPoint(point);
    m_view.ScrollForDrag(point);
    // The copy effect is reported for every accepted format, including the list's own tracks,
    // which DropData moves.
    return DROPEFFECT_COPY;
}

void CPlayListDropTarget::OnDragLeave(CWnd*)
{
    m_view.GetListCtrl().ClearDropMark();
}

BOOL CPlayListDropTarget::OnDrop(CWnd*, COleDataObject* dataObject, DWORD, POINT point)
{
    // The drop index is taken from the final point before the mark is cleared.
    const int index = m_view.TrackDropPoint(point);
    m_view.GetListCtrl().ClearDropMark();
    return dataObject && m_view.DropData(*dataObject, index);
}
