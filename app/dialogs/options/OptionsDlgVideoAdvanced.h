// COptionsDlgVideoAdvanced: the "Advanced Video Options" dialog: which renderer the video montage
// library draws with (bit 0 "Use VMR9", bit 1 "Use VMR7").
#pragma once

#include "classlib/ui/Dialog.h"

// What the dialog starts with when the library tells no flags: "Use VMR9".
inline constexpr DWORD kDefaultRendererFlags = 1;

class COptionsDlgVideoAdvanced : public CDialog {
public:
    explicit COptionsDlgVideoAdvanced(DWORD flags = kDefaultRendererFlags, CWnd* parent = nullptr);

    // The renderer flags of the checked buttons, after IDOK.
    DWORD Flags() const { return (m_bVmr9 ? 1u : 0u) | (m_bVmr7 ? 2u : 0u); }

    int m_bVmr9;
    int m_bVmr7;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
