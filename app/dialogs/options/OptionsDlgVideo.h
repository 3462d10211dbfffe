// COptionsDlgVideo: the "Video" page (only with the video montage library): the monitor that full
// screen video uses ("Video Full Screen Monitor", the monitor number the library gives) and, through
// "Advanced...", the library's video renderer. An empty monitor list keeps the stored monitor.
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

inline constexpr wchar_t kFullScreenMonitor[] = L"Video Full Screen Monitor";

class COptionsDlgVideo : public COptionsDlgPage {
public:
    COptionsDlgVideo();

protected:
    BOOL OnInitDialog() override;
    BOOL OnPageCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL Commit() override;
    void OnAdvanced();
};
