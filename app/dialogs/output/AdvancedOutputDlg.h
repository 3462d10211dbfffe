// CAdvancedOutputDlg: the device interface (DirectSound or wave output) and the output buffer of
// the player's output configuration, the buffer shown as a slider from reliable (a one-second
// buffer, left) to responsive playback (the engine's smallest buffer, right). OK hands the
// engine the record it read with these two fields changed; the engine clamps and rounds the
// buffer and rebuilds its outputs.
// Not handled: anything of the record beyond the interface and the buffer.
#pragma once

#include "classlib/ui/Dialog.h"

#include <unknwn.h>

// The slider's range: its position is the bytes short of the largest buffer.
inline constexpr int kLargestOutputBuffer = 176400;
inline constexpr int kOutputDelayRange = 162288;  // up to the smallest buffer, 14112 bytes
inline constexpr int kDefaultOutputBuffer = 88200;

class CAdvancedOutputDlg : public CDialog {
public:
    // `engine` is the document's engine object, not referenced (it outlives the modal dialog).
    explicit CAdvancedOutputDlg(IUnknown* engine, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void CheckInterface(int kind);
    void SetBuffer(long long bytes);

    IUnknown* m_pEngine;
};
