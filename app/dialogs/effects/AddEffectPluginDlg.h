// CAddEffectPluginDlg: the installed effect plug-ins as the engine's effects manager lists them,
// one to choose for the global chain or for an effect clip. OK with nothing selected closes as
// Cancel; a double click on an item chooses it. Modal, on the UI thread.
#pragma once

#include "classlib/ui/Dialog.h"
#include "interfaces/IEfxManager.h"

class CAddEffectPluginDlg : public CDialog {
public:
    // The manager is the opener's and is not referenced.
    CAddEffectPluginDlg(IEfxManager* manager, CWnd* parent = nullptr);

    // The chosen plug-in's index for IEfxManager::AddChainPlugIn; -1 until the dialog ends with IDOK.
    int GetChosenIndex() const { return m_nChosen; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    // The selected item's plug-in index into the choice; FALSE when no item is selected.
    BOOL TakeSelection();

    IEfxManager* m_pManager;
    int m_nChosen = -1;

    DECLARE_MESSAGE_MAP()
};
