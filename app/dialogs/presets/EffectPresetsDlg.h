// CEffectPresetsDlg: the effect presets as the engine lists them (entry 0, no effects, first),
// with Load, Rename, Delete and Set as Default for the selected one, and the default preset's
// name below. Delete asks first. Each step is the engine's: a step it refuses is said and the list shows what the
// engine holds afterwards. Modal, on the UI thread.
#pragma once

#include "classlib/ui/Dialog.h"
#include "interfaces/IEfxPresetMgr.h"

class CEffectPresetsDlg : public CDialog {
public:
    CEffectPresetsDlg(IEfxPresetMgr* presets, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The list and the default's name again from the engine; `select` stays selected.
    void Refill(int select);
    // The selected entry and its name as the engine holds it; FALSE when none is selected.
    BOOL Selected(int* index, CString* name) const;
    void OnLoad();
    void OnRename();
    void OnDelete();
    void OnSetDefault();

    IEfxPresetMgr* m_pPresets;
};
