/*
 * Accepts a drag only when it carries a catalog item id list, and moves the view's drop marker on
 * each enter and over. The marker is cleared on leave, and the drop itself is handed to the view
 * with the cursor's x.
 */
#include "app/timeline/view/TimelineDropTarget.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/timeline/TimelineView.h"

namespace {

bool OffersCatalogItems(const COleDataObject* dataObject)
{
    return dataObject && OffersIdList(*dataObject, kCatalogItemIdsFormat);
}

}  // namespace

// Entering is a drag over the view.
DWORD CTimelineDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point)
{
    return OnDragOver(wnd, dataObject, keyState, point);
}

DWORD CTimelineDropTarget::OnDragOver(CWnd*, COleDataObject* dataObject, DWORD, POINT point)
{
    if (!OffersCatalogItems(dataObject))
        return DROPEFFECT_NONE;
    m_view.TrackDropMarker(point.x);
    // The result is copy whatever the key state, so the items are never moved out of the source.
    return DROPEFFECT_COPY;
}

void CTimelineDropTarget::OnDragLeave(CWnd*)
{
    m_view.ClearDropMarker();
}

BOOL CTimelineDropTarget::OnDrop(CWnd*, COleDataObject* dataObject, DWORD, POINT point)
{
    // A null data object fails the drop; otherwise the view's answer decides it.
    return dataObject && m_view.DropCatalogItems(*dataObject, point.x);
}
