#include "app/dialogs/track/TrackPropertiesDlg.h"

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/catalog/BpmText.h"
#include "app/dialogs/fields/TypedNumber.h"

#include <commctrl.h>

#include <cmath>
#include <cwchar>

namespace {

constexpr DWORD kPrimaryTrack = 0x10000;
constexpr int kSlowest = -50;
constexpr int kFastest = 50;

}  // namespace

BEGIN_MESSAGE_MAP(CTrackPropertiesDlg, CDialog)
ON_MESSAGE(WM_HSCROLL, &CTrackPropertiesDlg::OnHScroll)
END_MESSAGE_MAP()

CTrackPropertiesDlg::CTrackPropertiesDlg(CWnd* parent, IUnknown* engine, DWORD trackId)
    : CDialog(IDD_TRACK_PROPERTIES, parent), m_mix(QueryEngineService<IMixManager>(engine, IID_IMixManager))
{
    if (m_mix && FAILED(m_mix->BeginTrackEdit(trackId, m_opening.put())))
        m_opening.reset();
}

CTrackPropertiesDlg::~CTrackPropertiesDlg()
{
    if (m_opening)
        m_mix->EndTrackEdit(m_opening.get());
}

BOOL CTrackPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, IDC_TRACK_TITLE, m_strTitle);
    const HWND slider = ::GetDlgItem(m_hWnd, IDC_TRACK_SPEED_SLIDER);
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, kSlowest);
    ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, kFastest);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, kSlowest);
    ::SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);
    ::SendMessageW(slider, TBM_SETTIC, 0, 0);

    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    if (m_opening && SUCCEEDED(m_opening->GetInfo(&info))) {
        m_bCanApply = TRUE;
        ::SetDlgItemTextW(m_hWnd, IDC_TRACK_ORIGINAL_BPM, FormatBpm(info.tempo));
        m_originalTempo = info.tempo;
        m_playbackTempo = info.playbackTempo;
        ShowTempo();
        m_bPlayOriginal = info.tempoUnadjusted != 0;
        ::CheckDlgButton(m_hWnd, IDC_TRACK_ORIGINAL_TEMPO, m_bPlayOriginal ? BST_CHECKED : BST_UNCHECKED);
        m_bPrimary = (info.trackType & kPrimaryTrack) != 0;
    }
    EnableTempoControls();
    return TRUE;
}

void CTrackPropertiesDlg::EnableTempoControls()
{
    const BOOL editable = m_bCanApply && m_bPrimary;
    const BOOL tempoFree = editable && !m_bPlayOriginal;
    const struct {
        int id;
        BOOL enable;
    } controls[] = {{IDC_TRACK_ORIGINAL_BPM, editable},
                    {IDC_TRACK_ORIGINAL_TEMPO, editable},
                    {IDC_TRACK_PLAYBACK_BPM, tempoFree},
                    {IDC_TRACK_SPEED_SLIDER, tempoFree},
                    {IDC_TRACK_SPEED_PERCENT, tempoFree}};
    for (const auto& control : controls)
        ::EnableWindow(::GetDlgItem(m_hWnd, control.id), control.enable);
}

void CTrackPropertiesDlg::ShowTempo(BOOL moveSlider)
{
    m_strShownTempo = FormatBpm(m_playbackTempo);
    ::SetDlgItemTextW(m_hWnd, IDC_TRACK_PLAYBACK_BPM, m_strShownTempo);
    if (m_originalTempo == 0.0f)
        return;
    const double percent = static_cast<double>(m_playbackTempo) / m_originalTempo * 100.0;
    CString text;
    text.Format(L"%.1f%%", percent);
    ::SetDlgItemTextW(m_hWnd, IDC_TRACK_SPEED_PERCENT, text);
    if (moveSlider)
        ::SendDlgItemMessageW(m_hWnd, IDC_TRACK_SPEED_SLIDER, TBM_SETPOS, TRUE,
                              static_cast<LPARAM>(std::trunc(percent - 100.0)));
}

CTrackPropertiesDlg::Typed CTrackPropertiesDlg::TakeTypedTempo(bool tell)
{
    CString text;
    GetDlgItem(IDC_TRACK_PLAYBACK_BPM)->GetWindowText(text);
    const std::optional<double> typed = ReadBpmText(text);
    if (!typed) {
        // The field keeps the text (the person corrects it, or Cancel leaves the tempo); while
        // the message box has the focus, the field's leaving finds the box and tells nothing.
        const HWND field = ::GetDlgItem(m_hWnd, IDC_TRACK_PLAYBACK_BPM);
        if (tell) {
            TellBpmRange();
            RefocusField(field);
        }
        return Typed::Refused;
    }
    m_playbackTempo = static_cast<float>(ClampBpm(*typed));
    ShowTempo();
    return ClampBpm(*typed) == *typed ? Typed::Taken : Typed::Clamped;
}

LRESULT CTrackPropertiesDlg::OnHScroll(WPARAM, LPARAM lParam)
{
    const HWND slider = ::GetDlgItem(m_hWnd, IDC_TRACK_SPEED_SLIDER);
    if (reinterpret_cast<HWND>(lParam) != slider || !m_bCanApply)
        return 0;
    const auto position = static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
    m_playbackTempo = static_cast<float>((position + 100) * 0.01 * m_originalTempo);
    // The slider stays where the user put it: only the texts follow.
    ShowTempo(FALSE);
    Apply(FALSE);
    return 0;
}

void CTrackPropertiesDlg::OnOriginalTempoClicked()
{
    m_playbackTempo = m_originalTempo;
    m_bPlayOriginal = ::IsDlgButtonChecked(m_hWnd, IDC_TRACK_ORIGINAL_TEMPO) == BST_CHECKED;
    EnableTempoControls();
    ShowTempo();
    Apply(FALSE);
}

BOOL CTrackPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_TRACK_PLAYBACK_BPM && code == EN_KILLFOCUS) {
        // A refused text is told only while the person stays in the dialog: Cancel, or another
        // window taking the focus, leave it for OK to refuse.
        // A press on OK takes the focus before its click: the typed tempo is left to OK, which
        // takes it as it does on Enter (one that had to be clamped is shown before it is kept).
        if (::GetFocus() == ::GetDlgItem(m_hWnd, IDOK) && ::GetKeyState(VK_LBUTTON) < 0)
            return TRUE;
        const HWND field = ::GetDlgItem(m_hWnd, IDC_TRACK_PLAYBACK_BPM);
        if (m_bCanApply && !m_bClosing && IsTempoTyped() &&
            TakeTypedTempo(FocusStayedInTheDialog(field)) != Typed::Refused)
            Apply(FALSE);
        return TRUE;
    }
    if (id == IDC_TRACK_ORIGINAL_TEMPO && code == BN_CLICKED) {
        if (m_bCanApply)
            OnOriginalTempoClicked();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTrackPropertiesDlg::OnOK()
{
    // Enter in the tempo field, or a click on OK, comes here with the typed tempo not yet taken:
    // it counts as it would when the focus left. One that had to be clamped is heard and shown
    // first, the dialog kept open, so that the person sees the tempo before keeping it.
    if (m_bCanApply && !m_bClosing && IsTempoTyped()) {
        const Typed typed = TakeTypedTempo(true);
        if (typed == Typed::Refused)
            return;
        if (typed == Typed::Clamped) {
            Apply(FALSE);
            RefocusField(::GetDlgItem(m_hWnd, IDC_TRACK_PLAYBACK_BPM));
            return;
        }
    }
    m_bClosing = TRUE;
    CDialog::OnOK();
    Apply(TRUE);
}

bool CTrackPropertiesDlg::IsTempoTyped() const
{
    wchar_t text[64] = {};
    ::GetDlgItemTextW(m_hWnd, IDC_TRACK_PLAYBACK_BPM, text, static_cast<int>(std::size(text)));
    return m_strShownTempo != text;
}

void CTrackPropertiesDlg::OnCancel()
{
    m_bClosing = TRUE;
    // The copy taken at opening holds the track as it was: committed, it puts the track back.
    if (m_bCanApply)
        Commit(*m_opening.get(), FALSE);
    CDialog::OnCancel();
}

void CTrackPropertiesDlg::Apply(BOOL final)
{
    LONG trackId = -1;
    if (!m_bCanApply || FAILED(m_opening->GetTrackId(&trackId)))
        return;
    ComPtr<ITrackEditItem> copy;
    if (FAILED(m_mix->BeginTrackEdit(static_cast<DWORD>(trackId), copy.put())) || !copy)
        return;
    copy->SetTempo(m_playbackTempo, m_bPlayOriginal);
    Commit(*copy.get(), final);
    m_mix->EndTrackEdit(copy.get());
}

void CTrackPropertiesDlg::Commit(ITrackEditItem& copy, BOOL final)
{
    LONG editId = -1;
    if (FAILED(copy.GetEditCopyId(&editId)))
        return;
    CItemDataSource ids(kEditTrackIdsFormat);
    ids.Add(static_cast<DWORD>(editId));
    m_mix->CommitTrackEdits(&ids, final);
}
