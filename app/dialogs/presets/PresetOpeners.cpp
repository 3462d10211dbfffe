/*
 * Opens the preset dialogs after getting IEfxPresetMgr from the engine; the ComPtr keeps the
 * service alive while the modal dialogs use it.
 */
#include "app/dialogs/presets/PresetOpeners.h"

#include "app/dialogs/DialogIds.h"
#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/presets/EffectPresetsDlg.h"
#include "app/dialogs/presets/PresetNameDlg.h"
#include "interfaces/IEfxPresetMgr.h"

void RunSaveEffectsPreset(IUnknown* engine, CWnd* parent)
{
    const ComPtr<IEfxPresetMgr> presets = QueryEngineService<IEfxPresetMgr>(engine, IID_IEfxPresetMgr);
    if (!presets)
        return;
    // Starts with an empty name and caption id 0. Since the subject is empty, a failure message
    // names the typed name.
    AskPresetName(
        0, CString(), [&](BSTR name) { return presets->SavePreset(name); }, IDS_PRESET_SAVE_FAILED, CString(), parent);
}

void RunEffectPresets(IUnknown* engine, CWnd* parent)
{
    const ComPtr<IEfxPresetMgr> presets = QueryEngineService<IEfxPresetMgr>(engine, IID_IEfxPresetMgr);
    if (!presets)
        return;
    CEffectPresetsDlg dialog(presets.get(), parent);
    dialog.DoModal();
}
