/*
 * Fills a monitor combo box from the media player's monitor list, each item carrying its monitor
 * number, and stores the selected number in the profile at commit. The Advanced button edits the
 * renderer flags in a separate dialog.
 */
#include "app/dialogs/options/OptionsDlgVideo.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/options/OptionsDlgVideoAdvanced.h"
#include "app/dialogs/options/OptionsIds.h"
#include "interfaces/IHostMedia.h"

COptionsDlgVideo::COptionsDlgVideo() : COptionsDlgPage(IDD_OPTIONS_VIDEO) {}

BOOL COptionsDlgVideo::OnInitDialog()
{
    COptionsDlgPage::OnInitDialog();
    const HWND monitors = ::GetDlgItem(m_hWnd, IDC_VIDEO_MONITOR);
    const int stored = ReadSettingsInt(kFullScreenMonitor, 0);
    if (const ComPtr<IHostMedia> player = Query<IHostMedia>(IID_IHostMedia)) {
        // Enumeration stops at the first index for which GetMonitor does not return S_OK.
        for (int index = 0;; ++index) {
            BstrResult name;
            int number = 0;
            if (player->GetMonitor(index, name.put(), nullptr, &number) != S_OK)
                break;
            const LRESULT item = ::SendMessageW(monitors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.text()));
            if (item < 0)
                continue;
            ::SendMessageW(monitors, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(number));
            // The first monitor is selected by default and then replaced by the one whose number
            // matches the stored value; for example, stored 2 selects the monitor numbered 2.
            if (index == 0 || number == stored)
                ::SendMessageW(monitors, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        }
    }
    ::EnableWindow(monitors, ::SendMessageW(monitors, CB_GETCOUNT, 0, 0) > 0);
    return TRUE;
}

BOOL COptionsDlgVideo::OnPageCommand(WPARAM wParam, LPARAM lParam)
{
    if (!IsClick(wParam, IDC_VIDEO_ADVANCED))
        return COptionsDlgPage::OnPageCommand(wParam, lParam);
    OnAdvanced();
    return TRUE;
}

void COptionsDlgVideo::OnAdvanced()
{
    const ComPtr<IHostMedia> player = Query<IHostMedia>(IID_IHostMedia);
    if (!player)
        return;
    DWORD flags = 0;
    const BOOL known = SUCCEEDED(player->GetRendererFlags(&flags));
    // Unknown flags fall back to kDefaultRendererFlags. Confirmed flags go to the player as soon
    // as the advanced dialog closes, not at the page's commit, so cancelling the sheet keeps them.
    COptionsDlgVideoAdvanced dialog(known ? flags : kDefaultRendererFlags, this);
    if (dialog.DoModal() == IDOK)
        player->SetRendererFlags(dialog.Flags());
}

BOOL COptionsDlgVideo::Commit()
{
    const HWND monitors = ::GetDlgItem(m_hWnd, IDC_VIDEO_MONITOR);
    const LRESULT selected = ::SendMessageW(monitors, CB_GETCURSEL, 0, 0);
    if (selected != CB_ERR)
        WriteSettingsInt(kFullScreenMonitor,
                         static_cast<int>(::SendMessageW(monitors, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0)));
    return TRUE;
}
