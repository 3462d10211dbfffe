// CCdBurnDlg: the recorder, write speed and Burn Proof of a CD recording, over the engine's
// IBurnCdr. The recorders are listed by the recording's own thread: until it has listed them the
// dialog says it is looking and Write waits. On Write the choice goes to the burner.
#pragma once

#include "classlib/ui/Dialog.h"
#include "interfaces/IBurnCdr.h"

inline constexpr UINT_PTR kRecorderPollTimer = 104;
inline constexpr UINT kRecorderPollMs = 250;

class CCdBurnDlg : public CDialog {
public:
    CCdBurnDlg(IBurnCdr* burner, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    // Once the recorders are listed: their names, the selected one and its speeds.
    void FillRecorders();
    void FillSpeeds();

    IBurnCdr* m_pBurner;
    BOOL m_bListed = FALSE;

    DECLARE_MESSAGE_MAP()
};
