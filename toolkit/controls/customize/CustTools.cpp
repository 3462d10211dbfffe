/*
 * Runs the Tools page. Its edit list holds user tools whose item data point at CUVUserTool
 * records, and three browse edits show and edit the selected record. Records for existing tools
 * come through FillList, while records for items added here are owned by m_newRecords until the
 * page goes. Every edit change is copied straight into the selected record, and list notifications
 * handle renames, additions and deletions. On destruction the page copies all records in list
 * order and rebuilds the tools list from them, and only then frees its own records.
 */
#include "toolkit/controls/customize/CustTools.h"

#include "classlib/core/WinApp.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/UserToolsList.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CUVCustTools, CUVResizePropertyPage)

BEGIN_MESSAGE_MAP(CUVCustTools, CUVResizePropertyPage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

CString ToolkitString(UINT id)
{
    CString text;
    text.LoadString(uvAfxData.ResourceModule(), id);
    return text;
}

}  // namespace

CUVCustTools::CUVCustTools()
    : CUVResizePropertyPage(IDD_UV_CUST_TOOLS),
      m_commandDialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      ToolkitString(IDS_UV_TOOLS_FILTER))
{
    m_strCommandTitle = ToolkitString(IDS_UV_TOOLS_BROWSE_TITLE);
    // The file dialog keeps only a pointer to its title, so the text lives in a member for as long
    // as the dialog.
    m_commandDialog.m_ofn.lpstrTitle = m_strCommandTitle.GetString();
}

CUVCustTools::~CUVCustTools() = default;

BOOL CUVCustTools::OnInitDialog()
{
    const BOOL result = CUVResizePropertyPage::OnInitDialog();
    const CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    m_command.SetBrowseStyle(UVBROWSE_FILE);
    m_command.SetFileDialog(&m_commandDialog);
    m_command.SetDialogOwner(this);
    // A non-zero menu id gives the edit a browse menu; otherwise arguments browse for a file and
    // the directory for a folder.
    if (tools->m_nArgumentMenu)
        m_arguments.SetBrowseStyle(UVBROWSE_MENU, tools->m_nArgumentMenu);
    else
        m_arguments.SetBrowseStyle(UVBROWSE_FILE);
    if (tools->m_nDirectoryMenu)
        m_directory.SetBrowseStyle(UVBROWSE_MENU, tools->m_nDirectoryMenu);
    else
        m_directory.SetBrowseStyle(UVBROWSE_FOLDER);
    m_list.SetListEditStyle(ToolkitString(IDS_UV_TOOLS_LIST_CAPTION), 0);
    m_list.SubclassDlgItem(IDC_UV_TOOLS_LIST, this);
    m_command.SubclassDlgItem(IDC_UV_TOOLS_COMMAND, this);
    m_arguments.SubclassDlgItem(IDC_UV_TOOLS_ARGUMENTS, this);
    m_directory.SubclassDlgItem(IDC_UV_TOOLS_DIRECTORY, this);

    m_resize.SetControlAnchor(IDC_UV_TOOLS_LIST, nullptr, kUVAnchorStretch);
    for (const int label : {IDC_UV_TOOLS_COMMAND_LABEL, IDC_UV_TOOLS_ARGUMENTS_LABEL, IDC_UV_TOOLS_DIRECTORY_LABEL})
        m_resize.SetControlAnchor(static_cast<UINT>(label), nullptr, UVAnchor{0, 1, 0, 1});
    for (const int edit : {IDC_UV_TOOLS_COMMAND, IDC_UV_TOOLS_ARGUMENTS, IDC_UV_TOOLS_DIRECTORY})
        m_resize.SetControlAnchor(static_cast<UINT>(edit), nullptr, UVAnchor{0, 1, 1, 1});

    tools->FillList(m_list.m_hWnd);
    // On an empty list no item is selected, so ShowSelection leaves the fields empty and disabled.
    m_list.SetCurSel(0);
    ShowSelection();
    return result;
}

CUVUserTool* CUVCustTools::RecordAt(int index) const
{
    // Turns LB_ERR (-1) from GetCurSel, or any other out-of-range index, into null instead of
    // reading item data.
    if (index < 0 || index >= m_list.GetCount())
        return nullptr;
    return reinterpret_cast<CUVUserTool*>(m_list.GetItemData(index));
}

CUVUserTool* CUVCustTools::SelectedRecord() const
{
    return RecordAt(m_list.GetCurSel());
}

void CUVCustTools::ShowSelection()
{
    // Remembered so that UVELN_EDITENDED can select this item again.
    m_nSelection = m_list.GetCurSel();
    const CUVUserTool* tool = SelectedRecord();
    // SetWindowText raises EN_CHANGE. m_bShowing makes StoreFields ignore those notifications,
    // otherwise showing a tool would write it back and mark the list modified.
    m_bShowing = TRUE;
    m_command.SetWindowText(tool ? tool->command : L"");
    m_arguments.SetWindowText(tool ? tool->arguments : L"");
    m_directory.SetWindowText(tool ? tool->directory : L"");
    m_bShowing = FALSE;
    for (CWnd* field :
         {static_cast<CWnd*>(&m_command), static_cast<CWnd*>(&m_arguments), static_cast<CWnd*>(&m_directory)})
        field->EnableWindow(tool != nullptr);
    if (tool)
        m_list.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(m_list.GetCurSel()));
}

void CUVCustTools::StoreFields()
{
    CUVUserTool* tool = SelectedRecord();
    if (m_bShowing || !tool)
        return;
    CString text;
    m_command.GetWindowText(text);
    // Copies into the record's fixed-size buffers, each with its own length limit.
    UVCopyToolText(tool->command, kUVUserToolPathLength, text);
    m_arguments.GetWindowText(text);
    UVCopyToolText(tool->arguments, kUVUserToolArgumentsLength, text);
    m_directory.GetWindowText(text);
    UVCopyToolText(tool->directory, kUVUserToolPathLength, text);
    CUVUserToolsList::GetInstance()->SetModified();
}

BOOL CUVCustTools::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Notifications are handled only once the list has been subclassed.
    if (id == IDC_UV_TOOLS_LIST && m_list.m_hWnd) {
        if (code == LBN_SELCHANGE)
            ShowSelection();
        else
            OnListNotification(code);
        return TRUE;
    }
    if ((id == IDC_UV_TOOLS_COMMAND || id == IDC_UV_TOOLS_ARGUMENTS || id == IDC_UV_TOOLS_DIRECTORY) &&
        code == EN_CHANGE) {
        StoreFields();
        return TRUE;
    }
    return CUVResizePropertyPage::OnCommand(wParam, lParam);
}

void CUVCustTools::OnListNotification(WORD code)
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    switch (code) {
    case UVELN_ITEMCHANGED:
        // The edited item was put back in its place, unselected.
        if (CUVUserTool* tool = RecordAt(m_list.m_nCurIndex)) {
            CString text;
            m_list.GetText(m_list.m_nCurIndex, text);
            UVCopyToolText(tool->title, kUVUserToolTitleLength, text);
            tools->SetModified();
        }
        m_list.SetCurSel(m_list.m_nCurIndex);
        break;
    case UVELN_EDITENDED:
        // The remembered index may lie past the end after deletions; then nothing is selected.
        m_list.SetCurSel(m_nSelection < m_list.GetCount() ? m_nSelection : LB_ERR);
        break;
    case UVELN_NEWITEM: {
        // The page owns the new record through m_newRecords, and the list holds only its raw
        // pointer as item data.
        auto tool = std::make_unique<CUVUserTool>();
        CString text;
        m_list.GetText(m_list.m_nCurIndex, text);
        UVCopyToolText(tool->title, kUVUserToolTitleLength, text);
        m_list.SetItemData(m_list.m_nCurIndex, reinterpret_cast<DWORD_PTR>(tool.get()));
        m_newRecords.push_back(std::move(tool));
        m_list.SetCurSel(m_list.m_nCurIndex);
        break;
    }
    case UVELN_DELETINGITEM:
        // The record is noted now, while its item still exists; the fields are not refreshed until
        // the deletion completes.
        m_pDeleting = SelectedRecord();
        return;
    case UVELN_DELETEITEM: {
        CUVUserTool* gone = std::exchange(m_pDeleting, nullptr);
        const auto isGone = [gone](const std::unique_ptr<CUVUserTool>& tool) { return tool.get() == gone; };
        // A record made on this page is simply freed. One from the tools list is removed there,
        // and commandRemoved listeners get its command id when it has a non-zero one.
        const auto made = std::find_if(m_newRecords.begin(), m_newRecords.end(), isGone);
        if (made != m_newRecords.end()) {
            m_newRecords.erase(made);
        } else if (gone) {
            // The list already lacks the item: it keeps the user's order and the tools not yet
            // handed over, which filling it again from the tools list would lose.
            const UINT id = gone->id;
            if (tools->RemoveTool(gone) && id != 0)
                CUVCustomizeSession::GetInstance()
                    ->GetList(CUVCustomizeSession::commandRemoved)
                    .CallAllWithArg(static_cast<LPARAM>(id));
        }
        break;
    }
    default:
        return;
    }
    ShowSelection();
}

BOOL CUVCustTools::Validate()
{
    // While a browse edit's dialog or menu is up, the page passes without checking.
    for (const CUVBrowseEdit* edit : {&m_command, &m_arguments, &m_directory})
        if (edit->m_bBrowsing)
            return TRUE;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        const CUVUserTool* tool = RecordAt(i);
        // Items without a record and tools with a valid command are skipped, and the first invalid
        // tool stops the loop.
        if (!tool || UVIsToolCommandValid(tool->command))
            continue;
        CWinApp* app = AfxGetApp();
        ::MessageBoxW(m_hWnd, ToolkitString(IDS_UV_INVALID_PATH), app ? app->m_pszAppName : nullptr,
                      MB_OK | MB_ICONEXCLAMATION);
        m_list.SetFocus();
        m_list.SetCurSel(i);
        ShowSelection();
        // A FALSE result from OnKillActive keeps the page active.
        return FALSE;
    }
    return TRUE;
}

BOOL CUVCustTools::OnKillActive()
{
    return Validate() && CUVResizePropertyPage::OnKillActive();
}

void CUVCustTools::HandOverTools()
{
    std::vector<CUVUserTool> copies;
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (const CUVUserTool* tool = RecordAt(i))
            copies.push_back(*tool);
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->Clear();
    // The values are copied out before Clear empties the tools list. Walking the copies from the
    // back adds the bottom item first; for example, list items A, B, C are added as C, B, A.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it)
        tools->AddTool(*it);
    if (tools->IsEnabled())
        tools->CommitChanges(false);
}

void CUVCustTools::OnDestroy()
{
    // HandOverTools reads the list's item data, so it runs only while the list window exists and
    // before m_newRecords frees the records those items point at.
    if (m_list.m_hWnd)
        HandOverTools();
    m_newRecords.clear();
    CUVResizePropertyPage::OnDestroy();
}
