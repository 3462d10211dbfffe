// COptionsDlgProfile: the "Plot Files" page: where the catalog caches analysis plot files and how
// large the cache may grow ("Unlimited" is size -1). The size is at least 20 megabytes: the field
// takes that minimum when it loses the focus and again at the commit (Enter commits without
// leaving it), and a number beyond 32 bits is held at the largest size rather than wrapped. A
// typed folder that does not exist is refused with a message at the commit, the sheet kept on this
// page: the catalog would ignore it without a word.
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

// The cache size a text stands for: its leading decimal number (no number counts as 0), at least
// kMinCacheSize, held at INT_MAX beyond it.
inline constexpr int kMinCacheSize = 20;
int CacheSizeFromText(const wchar_t* text);

class COptionsDlgProfile : public COptionsDlgPage {
public:
    COptionsDlgProfile();

    CString m_strFolder;
    CString m_strSize;
    int m_bUnlimited = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnApply() override;
    void OnUnlimited();
    void OnSizeLeft();
    void OnBrowse();
    void OnRestoreDefaults();
    // Checks "Unlimited" for size -1, else shows the size in the enabled field.
    void ShowSize(int size);

    CString m_strEngineFolder;  // the folder the catalog reported: not typed by the user
};
