// CUVCustToolBarPage: the Customize sheet's Toolbars page. It lists the frame's toolbars as they
// report themselves (checked while shown), shows and hides the hideable ones by their check, and
// creates, renames, deletes and resets toolbars through the session's and the toolbars' own
// delegates. It follows toolbars created, shown or hidden, renamed and destroyed meanwhile.
#pragma once

#include "toolkit/controls/customize/ToolbarEntry.h"
#include "toolkit/controls/listbox/CheckListBox.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"

#include <vector>

class CFrameWnd;

class CUVCustToolBarPage : public CUVResizePropertyPage {
public:
    explicit CUVCustToolBarPage(CFrameWnd* frame);
    ~CUVCustToolBarPage() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CUVCheckListBox& GetList() { return m_list; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void OnToolbarCreated(void* self, LPARAM entry);
    static void OnToolbarVisibility(void* self, LPARAM change);
    static void OnToolbarRenamed(void* self, LPARAM rename);
    static void OnToolbarDestroyed(void* self, LPARAM window);

    // The list item of the toolbar, -1 when it has none.
    int FindItem(HWND toolbar) const;
    const CUVToolbarEntry* SelectedEntry() const;
    int AddEntry(const CUVToolbarEntry& entry);
    void UpdateButtons();
    void OnCheckChanged();
    void OnNewToolbar();
    void OnRenameToolbar();
    void OnDeleteToolbar();
    void OnResetToolbar();

    CFrameWnd* m_pFrame;
    CUVCheckListBox m_list;
    std::vector<CUVToolbarEntry> m_entries;
};
