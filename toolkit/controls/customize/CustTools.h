// CUVCustTools: the Customize dialog's Tools page. The user adds, renames, orders and deletes
// tools in an edit list (the last record on top, as the Tools menu shows them) and sets each
// tool's command, arguments and initial directory in three browse edits. The page refuses to
// let go while a tool's command is neither an existing file nor a web address. When its window
// goes, the tools list takes the page's tools in the page's order (and commits them while the
// user-tools switch is on).
#pragma once

#include "classlib/ui/FileDialog.h"
#include "toolkit/controls/browse/BrowseEdit.h"
#include "toolkit/controls/customize/UserTool.h"
#include "toolkit/controls/listbox/EditListBox.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"

#include <memory>
#include <vector>

class CUVCustTools : public CUVResizePropertyPage {
    DECLARE_DYNAMIC(CUVCustTools)
public:
    CUVCustTools();
    ~CUVCustTools() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // TRUE when the page may close: every tool can be started (or a browse edit is busy). Else
    // "The path is invalid.", and the first such tool is selected.
    BOOL Validate();

    CUVEditListBox m_list;
    CUVBrowseEdit m_command;
    CUVBrowseEdit m_arguments;
    CUVBrowseEdit m_directory;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy();

    CUVUserTool* RecordAt(int index) const;
    CUVUserTool* SelectedRecord() const;
    // The fields show the selected tool (empty and disabled without one).
    void ShowSelection();
    void StoreFields();
    void OnListNotification(WORD code);
    // Gives the tools list the page's tools, bottom item first.
    void HandOverTools();

    CFileDialog m_commandDialog;
    CString m_strCommandTitle;
    std::vector<std::unique_ptr<CUVUserTool>> m_newRecords;  // made here, not yet in the list
    CUVUserTool* m_pDeleting = nullptr;
    int m_nSelection = LB_ERR;
    BOOL m_bShowing = FALSE;  // the fields are being filled: their changes are not the user's

    DECLARE_MESSAGE_MAP()
};
