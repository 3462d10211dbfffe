/*
 * Lets the user pick the output device from the list the engine's IPlayer service reports, and
 * opens the advanced dialog for the interface and the buffer. Refresh fills the combo box with
 * each device's name, keeping the device id as item data, then selects the entry whose id matches
 * the configured main device. OK rereads the configuration, sets the output mode and the chosen
 * device id, and writes the record back.
 */
#include "app/dialogs/output/OptionsDlgOutput.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/output/AdvancedOutputDlg.h"
#include "app/dialogs/output/OutputDialogIds.h"
#include "interfaces/IPlayer.h"

namespace {

// Output mode stored on every OK, whatever the record held before.
constexpr DWORD kBothStreamsOnPrimary = 1;

}  // namespace

COptionsDlgOutput::COptionsDlgOutput(IUnknown* engine, CWnd* parent)
    : CDialog(IDD_OUTPUT_CONFIG, parent), m_pEngine(engine)
{}

BOOL COptionsDlgOutput::OnInitDialog()
{
    CDialog::OnInitDialog();
    Refresh();
    return TRUE;
}

void COptionsDlgOutput::Refresh()
{
    // Filling selects entry 0 first, so a configured device missing from the list, or a
    // configuration that cannot be read, leaves the first device selected.
    FillDevices();
    const ComPtr<IPlayer> player = QueryEngineService<IPlayer>(m_pEngine, IID_IPlayer);
    PLAYER_OUTPUTCONFIG config{};
    config.size = sizeof(config);
    if (!player || FAILED(player->GetOutputConfig(&config)))
        return;
    const HWND list = ::GetDlgItem(m_hWnd, IDC_OUTPUT_DEVICE);
    const int count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) ==
            static_cast<LRESULT>(config.mainDevice)) {
            ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
    }
}

void COptionsDlgOutput::FillDevices()
{
    const HWND list = ::GetDlgItem(m_hWnd, IDC_OUTPUT_DEVICE);
    ::EnableWindow(list, TRUE);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const ComPtr<IPlayer> player = QueryEngineService<IPlayer>(m_pEngine, IID_IPlayer);
    if (!player)
        return;
    int id = 0;
    // Asks for devices by index until the player answers anything other than S_OK, so S_FALSE ends
    // the list just as a failure does.
    for (int i = 0;; ++i) {
        BstrResult name;
        if (player->GetOutputDevice(i, &id, name.put()) != S_OK)
            break;
        const LRESULT entry = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.text()));
        // A failed add returns a negative index, so no entry exists to take the id.
        if (entry >= 0)
            ::SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(entry), static_cast<LPARAM>(id));
    }
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
}

BOOL COptionsDlgOutput::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_OUTPUT_ADVANCED && HIWORD(wParam) == BN_CLICKED) {
        CAdvancedOutputDlg advanced(m_pEngine, this);
        // Cancel in the advanced dialog leaves the list and its selection as they were.
        if (advanced.DoModal() == IDOK)
            Refresh();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void COptionsDlgOutput::OnOK()
{
    const ComPtr<IPlayer> player = QueryEngineService<IPlayer>(m_pEngine, IID_IPlayer);
    PLAYER_OUTPUTCONFIG config{};
    config.size = sizeof(config);
    if (player && SUCCEEDED(player->GetOutputConfig(&config))) {
        config.outputMode = kBothStreamsOnPrimary;
        // An empty list has no selection (CB_ERR): the configured device stays rather than
        // becoming device -1.
        const LRESULT selected = SendDlgItemMessageW(m_hWnd, IDC_OUTPUT_DEVICE, CB_GETCURSEL, 0, 0);
        if (selected != CB_ERR)
            config.mainDevice = static_cast<DWORD>(
                SendDlgItemMessageW(m_hWnd, IDC_OUTPUT_DEVICE, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
        player->SetOutputConfig(&config);
    }
    EndDialog(IDOK);
}
