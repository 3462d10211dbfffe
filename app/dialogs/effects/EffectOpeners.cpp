#include "app/dialogs/effects/EffectOpeners.h"

#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/effects/AddEffectPluginDlg.h"
#include "app/dialogs/effects/EffectDialogIds.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IEfxManager.h"

void RunAddGlobalEffectPlugIn(IUnknown* engine, CWnd* parent)
{
    const auto chain = QueryEngineService<IEfxManager>(engine, IID_IEfxManager);
    if (!chain)
        return;
    CAddEffectPluginDlg dialog(chain.get(), parent);
    if (dialog.DoModal() != IDOK)
        return;
    // Any failure leaves the chain as it was: the user hears of each, whatever code it carries.
    if (FAILED(chain->AddChainPlugIn(dialog.GetChosenIndex())))
        AfxMessageBox(IDS_PLUGIN_LOAD_FAILED, MB_ICONEXCLAMATION);
}
