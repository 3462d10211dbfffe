/*
 * Reads the player's export types and their formats once, at construction, and keeps only the
 * types that have at least one format. The user then picks a type, a format, a target path and the
 * per-track option. ShowFormats refills the formats for the selected type and rewrites the
 * target's extension. Browse and OK both ask before replacing an existing file; m_strConfirmed
 * remembers the file Browse already asked about, so OK does not ask twice. m_options and m_strPath
 * change only when OK passes every check.
 */
#include "app/dialogs/export/ExportMixDlg.h"

#include "app/document/BstrResult.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/OpenerHelpers.h"
#include "classlib/ui/FileDialog.h"
#include "classlib/ui/WindowedApp.h"

#include <shlwapi.h>

#include <algorithm>

namespace {

// Where the extension of `path` begins (its point), or the path's length when it has none.
int ExtensionStart(const CString& path)
{
    const int point = path.ReverseFind(L'.');
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    // A point before the last separator belongs to a folder: "C:\my.dir\mix" has its point at 5
    // and its slash at 9, so 13, its length, is returned. A path with no point returns its length
    // too.
    return point > slash ? point : path.GetLength();
}

CString WithExtension(const CString& path, const CString& extension)
{
    // Any extension is replaced: "mix.wav" or "mix." with "mp3" gives "mix.mp3", and "mix" gives
    // "mix.mp3" as well.
    return path.Left(ExtensionStart(path)) + L"." + extension;
}

}  // namespace

CExportMixDlg::CExportMixDlg(IPlayer* player, CWnd* parent) : CDialog(IDD_EXPORT_MIX, parent)
{
    // Without a player the type list stays empty, so HasTypes answers FALSE.
    if (!player)
        return;
    // Types, and each type's formats, are read by index until the player answers anything but
    // S_OK.
    for (int index = 0;; ++index) {
        Type type;
        BstrResult name;
        BstrResult extension;
        if (player->GetExportType(index, &type.id, name.put(), extension.put()) != S_OK)
            break;
        type.name = name.text();
        type.extension = extension.text();
        for (int f = 0;; ++f) {
            Format format{};
            BstrResult formatName;
            int bitRate = 0;
            if (player->GetExportFormat(type.id, f, &format.id, formatName.put(), &bitRate) != S_OK)
                break;
            format.name = formatName.text();
            type.formats.push_back(format);
        }
        if (!type.formats.empty())
            m_types.push_back(type);
    }
}

BOOL CExportMixDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND types = ::GetDlgItem(m_hWnd, IDC_EXPORT_TYPE);
    // If m_options.exportType matches no listed type, the first type is selected.
    int selected = 0;
    for (size_t i = 0; i < m_types.size(); ++i) {
        ::SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_types[i].name.GetString()));
        if (m_types[i].id == m_options.exportType)
            selected = static_cast<int>(i);
    }
    ::SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    ::SetDlgItemTextW(m_hWnd, IDC_EXPORT_PATH, m_strPath);
    ::CheckDlgButton(m_hWnd, IDC_EXPORT_PER_TRACK, m_options.perTrackInfo ? BST_CHECKED : BST_UNCHECKED);
    // Runs after the path is set, so a preset target already gets the selected type's extension.
    ShowFormats();
    return TRUE;
}

int CExportMixDlg::SelectedType() const
{
    const LRESULT index = ::SendDlgItemMessageW(m_hWnd, IDC_EXPORT_TYPE, CB_GETCURSEL, 0, 0);
    // Gives -1 both for no selection and for an index outside m_types, so callers need only one
    // check.
    return index >= 0 && static_cast<size_t>(index) < m_types.size() ? static_cast<int>(index) : -1;
}

CString CExportMixDlg::TargetText() const
{
    CString text;
    const int length = ::GetWindowTextLengthW(::GetDlgItem(m_hWnd, IDC_EXPORT_PATH));
    ::GetDlgItemTextW(m_hWnd, IDC_EXPORT_PATH, text.GetBuffer(length), length + 1);
    text.ReleaseBuffer();
    // The text is trimmed, so a target of only spaces counts as empty.
    return text.Trim();
}

void CExportMixDlg::ShowFormats()
{
    HWND formats = ::GetDlgItem(m_hWnd, IDC_EXPORT_FORMAT);
    ::SendMessageW(formats, CB_RESETCONTENT, 0, 0);
    const int type = SelectedType();
    // The format list has been cleared above, so an invalid type leaves it empty rather than
    // holding the old type's formats.
    if (type < 0)
        return;
    int selected = 0;
    for (size_t i = 0; i < m_types[type].formats.size(); ++i) {
        const Format& format = m_types[type].formats[i];
        ::SendMessageW(formats, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format.name.GetString()));
        // The format whose id matches m_options.formatId is preselected; if none matches, the
        // first one is.
        if (format.id == m_options.formatId)
            selected = static_cast<int>(i);
    }
    ::SendMessageW(formats, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    const CString target = TargetText();
    // An empty target is left empty rather than becoming just "." plus the extension.
    if (!target.IsEmpty())
        ::SetDlgItemTextW(m_hWnd, IDC_EXPORT_PATH, WithExtension(target, m_types[type].extension));
}

BOOL CExportMixDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EXPORT_TYPE && HIWORD(wParam) == CBN_SELCHANGE) {
        ShowFormats();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_EXPORT_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CExportMixDlg::OnBrowse()
{
    const int type = SelectedType();
    if (type < 0)
        return;
    const Type& chosen = m_types[type];
    // For a type named "MP3" with extension "mp3", the filter is "MP3 (*.mp3)|*.mp3||".
    const CString filter = chosen.name + L" (*." + chosen.extension + L")|*." + chosen.extension + L"||";
    CFileDialog dialog(FALSE, chosen.extension, TargetText(), OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                       filter, this);
    CString title;
    title.LoadString(IDS_EXPORT_SAVE_TITLE);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return;
    // Asked here rather than by the system's dialog, whose question does not name the file.
    const CString picked = dialog.GetPathName();
    if (::PathFileExistsW(picked) && !AskToReplace(picked))
        return;
    // Remembered so that OK does not ask again about the same file.
    m_strConfirmed = picked;
    ::SetDlgItemTextW(m_hWnd, IDC_EXPORT_PATH, m_strConfirmed);
}

bool CExportMixDlg::AskToReplace(const CString& target)
{
    return AfxMessageBox(FormatString(IDS_EXPORT_REPLACE, target), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CExportMixDlg::OnOK()
{
    const int type = SelectedType();
    const LRESULT format = ::SendDlgItemMessageW(m_hWnd, IDC_EXPORT_FORMAT, CB_GETCURSEL, 0, 0);
    // Both lists must hold a valid selection; otherwise OK does nothing and the dialog stays open.
    if (type < 0 || format < 0 || static_cast<size_t>(format) >= m_types[type].formats.size())
        return;
    CString target = TargetText();
    if (target.IsEmpty()) {
        AfxMessageBox(IDS_EXPORT_NO_TARGET, MB_ICONEXCLAMATION);
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_EXPORT_PATH));
        return;
    }
    // Only a target without an extension gets the type's; "mix.txt" stays as typed.
    if (ExtensionStart(target) == target.GetLength())
        target = WithExtension(target, m_types[type].extension);
    // The comparison ignores case, so the file Browse already confirmed is not asked about again
    // even in other letters; any other target that exists is asked about.
    if (target.CompareNoCase(m_strConfirmed) != 0 && ::PathFileExistsW(target) && !AskToReplace(target))
        return;
    // The results are stored only after every check has passed, so a refused OK leaves the earlier
    // choice intact.
    m_strPath = target;
    m_options.exportType = m_types[type].id;
    m_options.formatId = m_types[type].formats[static_cast<size_t>(format)].id;
    m_options.perTrackInfo = ::IsDlgButtonChecked(m_hWnd, IDC_EXPORT_PER_TRACK) == BST_CHECKED;
    EndDialog(IDOK);
}
