// The main frame's word at start about the engine's stores: when the catalog or the category list
// could not be read whole, the user is told once how many records were lost and where the damaged
// file was kept, instead of finding items or categories gone without a word.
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
        UINT text;
    } kStores[] = {{IStoreDamage::kCatalog, IDS_CATALOG_UNREAD}, {IStoreDamage::kCategories, IDS_CATEGORIES_UNREAD}};
    CString message;
    for (const auto& entry : kStores) {
        int count = 0;
        BstrResult copy;
        if (stores->GetUnreadRecords(entry.store, &count, copy.put()) != S_OK || count <= 0)
            continue;
        CString format;
        format.LoadString(entry.text);
        CString lost;
        lost.Format(format, count);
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
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}
