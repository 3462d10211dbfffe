// The main frame's word at start about the engine's stores: when the catalog or the category list
// could not be read whole, the user is told how many records were read, how many the file held
// (where the damage lets that be known) and where the damaged file was kept, instead of finding
// items or categories gone without a word; when the catalog held nothing while the analysis of
// its tracks is kept, the items are offered back.
#include "app/frame/MainFrame.h"

#include "app/document/BstrResult.h"
#include "app/resource.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IStoreDamage.h"

void CMainFrame::ReportUnreadStores()
{
    const auto stores = QueryEngine<IStoreDamage>(IID_IStoreDamage);
    if (!stores)
        return;
    const struct {
        int store;
        UINT counted;
        UINT uncounted;
    } kStores[] = {{IStoreDamage::kCatalog, IDS_CATALOG_UNREAD, IDS_CATALOG_UNREAD_UNCOUNTED},
                   {IStoreDamage::kCategories, IDS_CATEGORIES_UNREAD, IDS_CATEGORIES_UNREAD_UNCOUNTED}};
    CString message;
    for (const auto& entry : kStores) {
        int read = 0;
        int held = 0;
        BstrResult copy;
        if (stores->GetStoreDamage(entry.store, &read, &held, copy.put()) != S_OK)
            continue;
        CString format;
        CString lost;
        if (held >= 0) {
            format.LoadString(entry.counted);
            lost.Format(format, read, held);
        } else {
            format.LoadString(entry.uncounted);
            lost.Format(format, read);
        }
        CString kept;
        if (!*copy.text()) {
            kept.LoadString(IDS_DAMAGED_NOT_COPIED);
        } else {
            format.LoadString(IDS_DAMAGED_COPY);
            kept.Format(format, copy.text());
        }
        if (!message.IsEmpty())
            message += L"\n\n";
        message += lost + L" " + kept;
    }
    if (!message.IsEmpty()) {
        CString left;
        left.LoadString(IDS_DAMAGED_LEFT);
        AfxMessageBox(message + L"\n\n" + left, MB_OK | MB_ICONEXCLAMATION);
    }
    int analysed = 0;
    if (stores->GetLostCatalog(&analysed) == S_OK)
        OfferLostCatalogItems(analysed);
}
