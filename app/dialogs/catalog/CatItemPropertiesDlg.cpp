/*
 * Fills the tag and tempo fields from the item's attributes when the dialog opens. OK's data
 * exchange checks the year and the tempo as it reads them, and every field is written back into
 * the item after the dialog has ended. The tempo field is normalized through NormalizeBpmText when
 * it loses the focus and when the double or halve button is clicked. m_bClosing silences that
 * focus check once OK or Cancel has run. Tap, Auto Detect and the preview buttons act directly on
 * the field or on the previewer.
 */
#include "app/dialogs/catalog/CatItemPropertiesDlg.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/BpmText.h"
#include "app/dialogs/fields/TypedNumber.h"
#include "classlib/ui/DataExchange.h"

namespace {

// Attributes of ICatDisplayItem.
constexpr WORD kTitle = 1;
constexpr WORD kAlbum = 2;
constexpr WORD kArtist = 4;
constexpr WORD kFilePath = 8;
constexpr WORD kYear = 16;
constexpr WORD kGenre = 32;
constexpr WORD kBpm = 256;
constexpr WORD kAnalysedBpm = 512;
constexpr WORD kLength = 1024;
// Kept as doubles so they compare directly with the typed number and pass straight to
// TellTypedRange.
constexpr double kFirstYear = 1;
constexpr double kLastYear = 9999;

}  // namespace

BEGIN_MESSAGE_MAP(CCatItemPropertiesDlg, CDialog)
ON_COMMAND(IDC_PROP_AUTO_DETECT, &CCatItemPropertiesDlg::OnAutoDetect)
ON_COMMAND(IDC_PROP_TAP, &CCatItemPropertiesDlg::OnTap)
ON_COMMAND(IDC_PROP_DOUBLE, &CCatItemPropertiesDlg::OnDouble)
ON_COMMAND(IDC_PROP_HALVE, &CCatItemPropertiesDlg::OnHalve)
ON_COMMAND(IDC_PROP_PREVIEW, &CCatItemPropertiesDlg::OnPreview)
ON_COMMAND(IDC_PROP_STOP, &CCatItemPropertiesDlg::OnStop)
ON_COMMAND(IDC_PROP_FAST_FORWARD, &CCatItemPropertiesDlg::OnFastForward)
END_MESSAGE_MAP()

CCatItemPropertiesDlg::CCatItemPropertiesDlg(ICatDisplayItem* item, ICatPreviewer* previewer, CWnd* parent)
    : CDialog(IDD_CAT_ITEM_PROPERTIES, parent), m_pItem(item), m_pPreviewer(previewer)
{}

CString CCatItemPropertiesDlg::Attribute(WORD attribute) const
{
    BstrResult text;
    if (!m_pItem || FAILED(m_pItem->GetAttribute(attribute, text.put())))
        return CString();
    return CString(text.text(), text.length());
}

BOOL CCatItemPropertiesDlg::OnInitDialog()
{
    DWORD id = 0;
    // SetItem is skipped when there is no item id or no previewer.
    if (m_pItem && SUCCEEDED(m_pItem->GetId(&id)) && m_pPreviewer)
        m_pPreviewer->SetItem(id);
    m_strTitle = Attribute(kTitle);
    m_strArtist = Attribute(kArtist);
    m_strAlbum = Attribute(kAlbum);
    m_strGenre = Attribute(kGenre);
    // The opening year is kept so that an unchanged year skips CheckYear's checks and is written
    // back as it was.
    m_strYear = m_strOpeningYear = Attribute(kYear);
    m_strBpm = Attribute(kBpm);
    // The members are filled before the base OnInitDialog, whose data exchange copies them into
    // the fields. The file path and the length are set afterwards as plain texts that no member
    // keeps.
    CDialog::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, IDC_PROP_FILE, Attribute(kFilePath));
    ::SetDlgItemTextW(m_hWnd, IDC_PROP_TIME, Attribute(kLength));
    return TRUE;
}

void CCatItemPropertiesDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_PROP_TITLE, m_strTitle);
    DDX_Text(dx, IDC_PROP_ARTIST, m_strArtist);
    DDX_Text(dx, IDC_PROP_ALBUM, m_strAlbum);
    DDX_Text(dx, IDC_PROP_GENRE, m_strGenre);
    DDX_Text(dx, IDC_PROP_YEAR, m_strYear);
    // Each check runs right after its own field is read, so a failure concerns that field.
    if (dx->m_bSaveAndValidate)
        CheckYear(dx);
    DDX_Text(dx, IDC_PROP_BPM, m_strBpm);
    if (dx->m_bSaveAndValidate)
        CheckBpm(dx);
}

void CCatItemPropertiesDlg::CheckYear(CDataExchange* dx)
{
    // Comparing with the opening text first lets a stored year that is no plain year pass
    // untouched.
    if (m_strYear == m_strOpeningYear)
        return;
    if (IsBlankText(m_strYear)) {
        m_strYear.Empty();
        return;
    }
    const std::optional<double> year = ReadTypedWholeNumber(m_strYear);
    if (!year || *year < kFirstYear || *year > kLastYear) {
        TellTypedRange(IDS_YEAR_RANGE, kFirstYear, kLastYear);
        dx->Fail();
    }
    // The year is rewritten from the number read, so the stored text is plain digits.
    m_strYear.Format(L"%d", static_cast<int>(*year));
}

void CCatItemPropertiesDlg::CheckBpm(CDataExchange* dx)
{
    // With a factor of 1 this only normalizes: an empty field stays empty, and a number is clamped
    // and given one decimal.
    const std::optional<CString> shown = NormalizeBpmText(m_strBpm, 1.0);
    if (!shown) {
        TellBpmRange();
        dx->Fail();
    }
    // A tempo beyond the range is shown as it will be stored before OK stores it.
    const std::optional<double> typed = ReadBpmText(m_strBpm);
    // Example: for a typed 300, shown becomes "250.0", the field is updated, and the exchange
    // fails once so the person sees the value that will be stored. The next OK reads 250.0, which
    // needs no clamping, and passes.
    const bool clamped = typed && ClampBpm(*typed) != *typed;
    m_strBpm = *shown;
    if (clamped) {
        ::SetDlgItemTextW(m_hWnd, IDC_PROP_BPM, m_strBpm);
        dx->Fail();
    }
}

void CCatItemPropertiesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Set before EndDialog, whose closing can take the focus from the tempo field; without it,
    // OnBpmLeft would check the field as the dialog goes.
    m_bClosing = TRUE;
    EndDialog(IDOK);
    if (!m_pItem)
        return;
    // Each attribute is paired with its member by reference, so the loop reads the validated texts
    // directly.
    const struct {
        WORD attribute;
        const CString& text;
    } fields[] = {{kTitle, m_strTitle}, {kArtist, m_strArtist}, {kAlbum, m_strAlbum},
                  {kGenre, m_strGenre}, {kYear, m_strYear},     {kBpm, m_strBpm}};
    for (const auto& field : fields) {
        UniqueBstr text(field.text);
        m_pItem->SetAttribute(field.attribute, text.get());
    }
}

void CCatItemPropertiesDlg::OnCancel()
{
    m_bClosing = TRUE;
    CDialog::OnCancel();
}

BOOL CCatItemPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The tempo edit's focus-loss notification is handled here rather than through the message
    // map. Returning TRUE keeps it from the base class.
    if (LOWORD(wParam) == IDC_PROP_BPM && HIWORD(wParam) == EN_KILLFOCUS) {
        OnBpmLeft();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CCatItemPropertiesDlg::OnBpmLeft()
{
    if (m_bClosing)
        return;
    const HWND field = ::GetDlgItem(m_hWnd, IDC_PROP_BPM);
    CString text;
    GetDlgItem(IDC_PROP_BPM)->GetWindowText(text);
    const std::optional<CString> normalized = NormalizeBpmText(text, 1.0);
    if (!normalized) {
        // Told only while the person stays in the dialog: a Cancel or another window taking the
        // focus leaves the text for OK to refuse.
        if (FocusStayedInTheDialog(field)) {
            TellBpmRange();
            RefocusField(field);
        }
        return;
    }
    // The field is written only when normalizing changed the text, for example when "120" becomes
    // "120.0".
    if (*normalized != text)
        ::SetDlgItemTextW(m_hWnd, IDC_PROP_BPM, *normalized);
}

void CCatItemPropertiesDlg::ScaleBpm(double factor)
{
    const HWND field = ::GetDlgItem(m_hWnd, IDC_PROP_BPM);
    CString text;
    GetDlgItem(IDC_PROP_BPM)->GetWindowText(text);
    const std::optional<CString> normalized = NormalizeBpmText(text, factor);
    if (!normalized) {
        // A click on the button took the focus from the field, whose leaving told the person and
        // gave the focus back: that message is not shown twice.
        if (::GetFocus() != field)
            TellBpmRange();
        // The focus goes back to the field in either case so the text can be corrected.
        RefocusField(field);
        return;
    }
    if (*normalized != text)
        ::SetDlgItemTextW(m_hWnd, IDC_PROP_BPM, *normalized);
}

void CCatItemPropertiesDlg::OnAutoDetect()
{
    BstrResult text;
    // The analysed tempo is shown as the item gives it, and it is normalized like a typed one when
    // the field loses the focus or on OK.
    if (m_pItem && SUCCEEDED(m_pItem->GetAttribute(kAnalysedBpm, text.put())))
        ::SetDlgItemTextW(m_hWnd, IDC_PROP_BPM, text.text());
}

void CCatItemPropertiesDlg::OnTap()
{
    double bpm = 0;
    // When Tap gives no tempo, the field is left as it is. A tempo it gives is shown unclamped and
    // left to the field's own checks.
    if (!m_taps.Tap(m_clock(), bpm))
        return;
    ::SetDlgItemTextW(m_hWnd, IDC_PROP_BPM, FormatBpm(bpm));
}

void CCatItemPropertiesDlg::OnPreview()
{
    // Each preview button does nothing when there is no previewer.
    if (m_pPreviewer)
        m_pPreviewer->Play();
}

void CCatItemPropertiesDlg::OnStop()
{
    if (m_pPreviewer)
        m_pPreviewer->Stop();
}

void CCatItemPropertiesDlg::OnFastForward()
{
    if (m_pPreviewer)
        m_pPreviewer->SeekAhead();
}
