// COptionsDlgOutput: the sound device the mix plays on, chosen from the devices the player lists
// for its configured interface; "Advanced..." opens CAdvancedOutputDlg and, on its OK, lists the
// devices again (the interface may have changed). OK stores the chosen device with both streams
// on it (output mode 1).
// Not handled: the output modes for a webcast or a second device (the template offers none).
#pragma once

#include "classlib/ui/Dialog.h"

#include <unknwn.h>

class COptionsDlgOutput : public CDialog {
public:
    // `engine` is the document's engine object, not referenced (it outlives the modal dialog).
    explicit COptionsDlgOutput(IUnknown* engine, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The player's devices, the configured one selected.
    void Refresh();
    void FillDevices();

    IUnknown* m_pEngine;
};
