// COptionsDlgProfile: the "Plot Files" page: where the catalog caches analysis plot files and how
// large the cache may grow ("Unlimited" is size -1). The size is at least 20 megabytes: the field
// takes that minimum when it loses the focus and again at the commit (Enter commits without
// leaving it), and a number beyond 32 bits is held at the largest size rather than wrapped. A text
// that is no number is refused with the field's range message, there and at the commit, and the
// field shows the size it had again. A typed folder that does not exist is refused with a message
// at the commit, the sheet kept on this page: the catalog would ignore it without a word.
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

// The cache size a text stands for: its leading decimal number (no number counts as 0), at least
// kMinCacheSize, held at INT_MAX beyond it.
inline constexpr int kMinCacheSize = 20;
int CacheSizeFromText(const wchar_t* text);
// Whether `text` is a whole number: decimal digits after an optional sign, spaces around allowed.
bool IsWholeNumberText(const wchar_t* text);

class COptionsDlgProfile : public COptionsDlgPage {
public:
    COptionsDlgProfile();

    CString m_strFolder;
    CString m_strSize;
    int m_bUnlimited = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL Commit() override;
    void OnUnlimited();
    void OnSizeLeft();
    // A size text that is no number: the field's range message, and the size shown before back.
    void RefuseSizeText();
    void SetSizeText(const wchar_t* text);
    void OnBrowse();
    void OnRestoreDefaults();
    // Checks "Unlimited" for size -1, else shows the size in the enabled field.
    void ShowSize(int size);

    CString m_strEngineFolder;  // the folder the catalog reported: not typed by the user
    CString m_strShownSize;     // the last size the field showed that was a number (or empty)
};
