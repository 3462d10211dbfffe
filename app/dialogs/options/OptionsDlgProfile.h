// COptionsDlgProfile: the "Plot Files" page: where the catalog caches analysis plot files and how
// large the cache may grow ("Unlimited" is size -1). A typed size is a whole number of megabytes
// from kMinCacheSize to kMaxCacheSize: the field shows a number beyond them clamped when it loses
// the focus, and at the commit (Enter commits without leaving it) it shows the clamped size and
// keeps the sheet open once. A text that is no whole number (an empty field included) is refused
// with the field's range message, there and at the commit, the field keeping the focus with the
// text selected, and nothing is stored. A size the catalog reported is committed as it was. A typed
// folder that does not exist is refused with a message at the commit, the sheet kept on this
// page: the catalog would ignore it without a word.
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

inline constexpr int kMinCacheSize = 20;
// A million megabytes: about a terabyte of plot files, far beyond what a catalog's analyses fill.
inline constexpr int kMaxCacheSize = 1000000;
// The cache size a text the page accepted stands for: its leading decimal number (no number counts
// as 0), at least kMinCacheSize, held at INT_MAX beyond it.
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
    BOOL OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL Commit() override;
    void OnUnlimited();
    void OnSizeLeft();
    // The field's range message.
    void TellSizeRange();
    void SetSizeText(const wchar_t* text);
    void OnBrowse();
    void OnRestoreDefaults();
    // Checks "Unlimited" for size -1, else shows the size in the enabled field.
    void ShowSize(int size);

    CString m_strEngineFolder;  // the folder the catalog reported: not typed by the user
    CString m_strShownSize;     // the last size the field showed itself (or empty)
};
