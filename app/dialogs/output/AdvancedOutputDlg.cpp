/*
 * Shows and edits two fields of the player's output configuration: the device kind, as two buttons
 * of which one is checked, and the buffer size, as an inverted slider. OnInitDialog reads the
 * record from the engine's IPlayer service and sets both controls. OK reads the record again,
 * overwrites only these two fields and hands it back before closing. Without the service, or when
 * reading fails, the controls keep their template state and OK changes nothing.
 */
#include "app/dialogs/output/AdvancedOutputDlg.h"

#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/output/OutputDialogIds.h"
#include "interfaces/IPlayer.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Device kind values matched against config.deviceKind; any other value leaves both buttons
// unchecked.
constexpr DWORD kDirectSound = 1;
constexpr DWORD kWaveOut = 2;

}  // namespace

CAdvancedOutputDlg::CAdvancedOutputDlg(IUnknown* engine, CWnd* parent)
    : CDialog(IDD_ADVANCED_OUTPUT, parent), m_pEngine(engine)
{
    // The template's slider is a common control, whose class must exist before the dialog is made.
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
}

BOOL CAdvancedOutputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // TBM_SETRANGE packs both ends into 16 bits each; the range is wider than that.
    SendDlgItemMessageW(m_hWnd, IDC_OUTPUT_DELAY, TBM_SETRANGEMIN, FALSE, 0);
    SendDlgItemMessageW(m_hWnd, IDC_OUTPUT_DELAY, TBM_SETRANGEMAX, TRUE, kOutputDelayRange);
    const ComPtr<IPlayer> player = QueryEngineService<IPlayer>(m_pEngine, IID_IPlayer);
    PLAYER_OUTPUTCONFIG config{};
    config.size = sizeof(config);
    if (player && SUCCEEDED(player->GetOutputConfig(&config))) {
        CheckInterface(static_cast<int>(config.deviceKind));
        SetBuffer(config.bufferBytes);
    }
    return TRUE;
}

void CAdvancedOutputDlg::CheckInterface(int kind)
{
    CheckDlgButton(m_hWnd, IDC_OUTPUT_DIRECTSOUND, kind == kDirectSound ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_OUTPUT_WAVE_OUT, kind == kWaveOut ? BST_CHECKED : BST_UNCHECKED);
}

// The position is the number of bytes short of the largest buffer. 88200 bytes gives 176400 -
// 88200 = 88200, and 14112 gives 162288, the right end. Anything above 176400 gives 0.
void CAdvancedOutputDlg::SetBuffer(long long bytes)
{
    // A stored size outside the engine's limits shows at the nearer end rather than wrapping.
    const long long position = std::clamp<long long>(kLargestOutputBuffer - bytes, 0, kOutputDelayRange);
    SendDlgItemMessageW(m_hWnd, IDC_OUTPUT_DELAY, TBM_SETPOS, TRUE, static_cast<LPARAM>(position));
}

BOOL CAdvancedOutputDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_OUTPUT_DIRECTSOUND:
            CheckInterface(kDirectSound);
            return TRUE;
        case IDC_OUTPUT_WAVE_OUT:
            CheckInterface(kWaveOut);
            return TRUE;
        // Restore Defaults picks DirectSound and an 88200-byte buffer, but nothing is stored until
        // OK.
        case IDC_OUTPUT_RESTORE_DEFAULTS:
            CheckInterface(kDirectSound);
            SetBuffer(kDefaultOutputBuffer);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAdvancedOutputDlg::OnOK()
{
    const ComPtr<IPlayer> player = QueryEngineService<IPlayer>(m_pEngine, IID_IPlayer);
    PLAYER_OUTPUTCONFIG config{};
    config.size = sizeof(config);
    if (player && SUCCEEDED(player->GetOutputConfig(&config))) {
        // With neither button checked, the record keeps the engine's device kind.
        if (IsDlgButtonChecked(m_hWnd, IDC_OUTPUT_DIRECTSOUND) == BST_CHECKED)
            config.deviceKind = kDirectSound;
        else if (IsDlgButtonChecked(m_hWnd, IDC_OUTPUT_WAVE_OUT) == BST_CHECKED)
            config.deviceKind = kWaveOut;
        const LRESULT position = SendDlgItemMessageW(m_hWnd, IDC_OUTPUT_DELAY, TBM_GETPOS, 0, 0);
        // Inverts the slider back: position 0 stores 176400 bytes, and position 162288 stores
        // 14112.
        config.bufferBytes = static_cast<DWORD>(kLargestOutputBuffer - position);
        player->SetOutputConfig(&config);
    }
    EndDialog(IDOK);
}
