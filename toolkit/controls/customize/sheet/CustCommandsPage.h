// CUVCustCommandsPage: the Customize sheet's Commands page. Its categories (sorted by id, then by
// name) come from the "build categories" listeners, the commands' icons from the "fill command
// icons" listeners; a command pressed in the list is dragged at once onto a bar as a copy, and a
// selected command's description shows in a tip.
#pragma once

#include "toolkit/controls/customize/CommandCategory.h"
#include "toolkit/controls/customize/CommandIconMap.h"
#include "toolkit/controls/customize/sheet/CommandListBox.h"
#include "toolkit/controls/customize/sheet/DescriptionTipWnd.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"

#include <memory>
#include <vector>

class CUVCustCommandsPage : public CUVResizePropertyPage, public CUVCommandDragSource {
public:
    CUVCustCommandsPage();
    ~CUVCustCommandsPage() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    HICON GetCommandIcon(UINT command, BOOL selected) override;
    UINT GetItemCommand(DWORD_PTR itemData) override;
    void BeginCommandDrag(DWORD_PTR itemData) override;

    const UVCommandCategoryArray& GetCategories() const { return m_categories; }
    CUVCommandListBox& GetCommandList() { return m_commands; }
    CUVDescriptionTipWnd& GetTip() { return m_tip; }
    // The description of the selected command as the tip shows it; empty when none.
    const CString& GetDescription() const { return m_strDescription; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void OnCommandRemoved(void* self, LPARAM command);

    const CUVCommandCategory* SelectedCategory() const;
    void FillCommandList();
    void OnCommandSelected();
    void ShowDescription();
    // Hides the description tip if it was ever made.
    void HideTip();
    void EnableDescription(BOOL enable);

    UVCommandCategoryArray m_categories;
    CUVCommandIconMap m_icons;
    CListBox m_categoryList;
    CUVCommandListBox m_commands;
    CUVDescriptionTipWnd m_tip;
    CString m_strDescription;
    BOOL m_bDescriptionEnabled = FALSE;
};
