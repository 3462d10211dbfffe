/*
 * Edits the catalog's plot-file cache folder and size. Typed size text is checked twice: when the
 * field loses the focus (OnSizeLeft) and during data exchange. Text the page wrote itself,
 * recorded in m_strShownSize by SetSizeText, passes unchecked. Commit then refuses a changed
 * folder that is not an existing directory and converts the size text with CacheSizeFromText.
 */
#include "app/dialogs/options/OptionsDlgProfile.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/fields/TypedNumber.h"
#include "app/dialogs/options/OptionsIds.h"
#include "classlib/ui/DataExchange.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatalog.h"
#include "toolkit/controls/browse/FolderBrowser.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <optional>

// Worked values: " 1500" gives 1500; "-5" and "abc" give 20; a run of digits past INT_MAX stops at
// INT_MAX, and the early break keeps value from growing further.
int CacheSizeFromText(const wchar_t* text)
{
    const wchar_t* at = text ? text : L"";
    while (std::iswspace(*at))
        ++at;
    const bool negative = *at == L'-';
    if (*at == L'-' || *at == L'+')
        ++at;
    long long value = 0;
    for (; *at >= L'0' && *at <= L'9'; ++at) {
        value = value * 10 + (*at - L'0');
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    if (negative || value < kMinCacheSize)
        return kMinCacheSize;
    return static_cast<int>(value);
}

namespace {

// The size a person typed, clamped to the range the page offers; nothing for a text that is no
// whole number.
std::optional<int> TypedCacheSize(const wchar_t* text)
{
    const std::optional<double> typed = ReadTypedWholeNumber(text);
    if (!typed)
        return std::nullopt;
    // Whole numbers outside the range are pulled to the nearest bound: 5 becomes 20 and 2000000
    // becomes 1000000.
    return static_cast<int>(std::clamp(*typed, static_cast<double>(kMinCacheSize), static_cast<double>(kMaxCacheSize)));
}

}  // namespace

COptionsDlgProfile::COptionsDlgProfile() : COptionsDlgPage(IDD_OPTIONS_PLOT_FILES) {}

BOOL COptionsDlgProfile::OnInitDialog()
{
    int size = 0;
    BOOL known = FALSE;
    if (const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog)) {
        BstrResult folder;
        if (SUCCEEDED(catalog->GetProfileCacheSettings(folder.put(), &size))) {
            m_strFolder = m_strEngineFolder = folder.text();
            known = TRUE;
        }
    }
    COptionsDlgPage::OnInitDialog();
    if (known)
        ShowSize(size);
    return TRUE;
}

void COptionsDlgProfile::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_PLOT_FOLDER, m_strFolder);
    DDX_Check(dx, IDC_PLOT_UNLIMITED, m_bUnlimited);
    DDX_Text(dx, IDC_PLOT_SIZE, m_strSize);
    // Only a text the person typed is checked: what the page showed itself (empty when the engine
    // gave no size) goes through as it always did.
    if (!dx->m_bSaveAndValidate || m_bUnlimited || m_strSize == m_strShownSize)
        return;
    const std::optional<int> size = TypedCacheSize(m_strSize);
    if (!size) {
        TellSizeRange();
        dx->Fail();
    }
    CString shown;
    shown.Format(L"%d", *size);
    // A size beyond the range is shown as it will be stored before the commit stores it.
    const bool clamped = ReadTypedWholeNumber(m_strSize) != static_cast<double>(*size);
    SetSizeText(shown);
    m_strSize = shown;
    if (clamped)
        dx->Fail();
}

void COptionsDlgProfile::SetSizeText(const wchar_t* text)
{
    // Recording the text marks it as written by the page, which DoDataExchange and OnSizeLeft both
    // skip.
    m_strShownSize = text;
    ::SetDlgItemTextW(m_hWnd, IDC_PLOT_SIZE, text);
}

void COptionsDlgProfile::TellSizeRange()
{
    TellTypedRange(IDS_PLOT_SIZE_RANGE, kMinCacheSize, kMaxCacheSize);
}

void COptionsDlgProfile::ShowSize(int size)
{
    // -1 is the catalog's unlimited size; in that case the field's text is left as it was.
    const BOOL unlimited = size == -1;
    ::CheckDlgButton(m_hWnd, IDC_PLOT_UNLIMITED, unlimited ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(IDC_PLOT_SIZE, !unlimited);
    if (!unlimited) {
        CString text;
        text.Format(L"%d", size);
        SetSizeText(text);
    }
}

BOOL COptionsDlgProfile::OnPageCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_PLOT_UNLIMITED))
        OnUnlimited();
    else if (LOWORD(wParam) == IDC_PLOT_SIZE && HIWORD(wParam) == EN_KILLFOCUS)
        OnSizeLeft();
    else if (IsClick(wParam, IDC_PLOT_BROWSE))
        OnBrowse();
    else if (IsClick(wParam, IDC_PLOT_DEFAULTS))
        OnRestoreDefaults();
    else
        return COptionsDlgPage::OnPageCommand(wParam, lParam);
    return TRUE;
}

void COptionsDlgProfile::OnUnlimited()
{
    const BOOL unlimited = IsChecked(IDC_PLOT_UNLIMITED);
    EnableItem(IDC_PLOT_SIZE, !unlimited);
    // Checking clears the field; unchecking offers 100 as a page-written size that passes without
    // range checks.
    SetSizeText(unlimited ? L"" : L"100");
}

void COptionsDlgProfile::OnSizeLeft()
{
    const CString text = ItemText(IDC_PLOT_SIZE);
    // There is nothing to check when the size is unlimited or the text is what the page itself
    // wrote.
    if (IsChecked(IDC_PLOT_UNLIMITED) || text == m_strShownSize)
        return;
    const std::optional<int> typed = TypedCacheSize(text);
    if (!typed) {
        // Told only while the person stays in the sheet: Cancel, or another window taking the
        // focus, leave the text for the commit to refuse.
        const HWND field = ::GetDlgItem(m_hWnd, IDC_PLOT_SIZE);
        if (FocusStayedInTheDialog(field)) {
            TellSizeRange();
            RefocusField(field);
        }
        return;
    }
    CString size;
    size.Format(L"%d", *typed);
    // A valid entry is rewritten in its clamped form; for example, 5 becomes 20.
    SetSizeText(size);
}

void COptionsDlgProfile::OnBrowse()
{
    CString title;
    title.LoadString(IDS_PLOT_BROWSE_TITLE);
    // No start folder is given, so the browser opens without a preselected folder.
    FolderBrowser browser(m_hWnd, title, nullptr);
    browser.m_info.ulFlags |= BIF_RETURNONLYFSDIRS;
    if (browser.Browse() == FolderBrowser::chosen)
        ::SetDlgItemTextW(m_hWnd, IDC_PLOT_FOLDER, browser.Path());
}

void COptionsDlgProfile::OnRestoreDefaults()
{
    const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog);
    BstrResult folder;
    int size = 0;
    // When the catalog or its defaults are unavailable, the page is left untouched.
    if (!catalog || FAILED(catalog->GetDefaultProfileCacheSettings(folder.put(), &size)))
        return;
    ::SetDlgItemTextW(m_hWnd, IDC_PLOT_FOLDER, folder.text());
    ShowSize(size);
    // CheckDlgButton sends no BN_CLICKED, so the change is reported directly.
    SetModified(TRUE);
}

BOOL COptionsDlgProfile::Commit()
{
    const ComPtr<ICatalog> catalog = Query<ICatalog>(EngineIid::Catalog);
    if (!catalog)
        return TRUE;
    const DWORD attributes = ::GetFileAttributesW(m_strFolder);
    const BOOL isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Only a folder that differs from the one the catalog reported is checked, so a reported
    // folder that no longer exists is still committed.
    if (m_strFolder != m_strEngineFolder && !isFolder) {
        const HWND sheet = ::GetParent(m_hWnd);
        // The sheet switches to this page before the message, so the refused field is visible when
        // it gets the focus.
        const LRESULT index = ::SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(m_hWnd), 0);
        ::SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        AfxMessageBox(FormatString(IDS_PLOT_FOLDER_MISSING, m_strFolder), MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(IDC_PLOT_FOLDER)) {
            edit->SetFocus();
            // Selecting the whole text lets the user retype the path at once.
            edit->SendMessage(EM_SETSEL, 0, -1);
        }
        return FALSE;
    }
    // An accepted "250" stores 250; unlimited stores -1.
    const int size = m_bUnlimited ? -1 : CacheSizeFromText(m_strSize);
    UniqueBstr folder(m_strFolder);
    catalog->SetProfileCacheSettings(folder.get(), size);
    return TRUE;
}
