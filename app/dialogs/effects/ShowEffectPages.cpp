/*
 * Asks a plug-in for its property pages and shows only the first in the effect properties dialog;
 * every way of not showing it returns 0.
 */
#include "app/dialogs/effects/ShowEffectPages.h"

#include "app/dialogs/effects/EffectPropertiesDlg.h"
#include "classlib/core/Exception.h"

#include <ocidl.h>

int ShowPlugInPropertyPages(CWnd* parent, IUnknown* plugIn)
{
    ComPtr<ISpecifyPropertyPages> specify;
    if (!plugIn || FAILED(plugIn->QueryInterface(IID_ISpecifyPropertyPages, specify.put_void())) || !specify)
        return 0;
    CAUUID pages{};
    if (FAILED(specify->GetPages(&pages)))
        return 0;
    // Only the first CLSID is copied out before the array is freed, so nothing reads pElems after
    // CoTaskMemFree, whether or not a page follows.
    const bool any = pages.cElems > 0 && pages.pElems;
    const CLSID first = any ? pages.pElems[0] : CLSID{};
    CoTaskMemFree(pages.pElems);
    if (!any)
        return 0;
    try {
        CEffectPropertiesDlg dialog(plugIn, first, parent);
        const INT_PTR result = dialog.DoModal();
        return dialog.WasShown() ? static_cast<int>(result) : 0;
    } catch (const CException&) {
        return 0;
    }
}
