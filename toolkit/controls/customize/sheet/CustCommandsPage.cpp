/*
 * The page asks the session's buildCategories observers for its categories and sorts them by id,
 * then by name ignoring case. Choosing a category lists its customizable commands, and each item's
 * data is the descriptor's index within that category. Choosing a command loads its description
 * for the tip and the description button. Dragging a command hands the session a copy of its
 * descriptor, carrying the icons that the fillCommandIcons observers put in m_icons. The page
 * observes commandRemoved from OnInitDialog and stops observing both on WM_DESTROY and in its
 * destructor.
 */
#include "toolkit/controls/customize/sheet/CustCommandsPage.h"

#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/res/CustomizeSheetIds.h"

#include <algorithm>

namespace {

CUVCustomizeSession& Session()
{
    return *CUVCustomizeSession::GetInstance();
}

constexpr UINT kTipStyle = CUVDescriptionTipWnd::innerBorder | CUVDescriptionTipWnd::shadow;
constexpr UINT kTipDisplayMs = 5000;

}  // namespace

CUVCustCommandsPage::CUVCustCommandsPage() : CUVResizePropertyPage(IDD_UV_CUST_COMMANDS)
{
    // The command list asks this page for icons, for item commands and to start drags.
    m_commands.SetDragSource(this);
}

CUVCustCommandsPage::~CUVCustCommandsPage()
{
    Session().RemoveObserver(this);
}

BOOL CUVCustCommandsPage::OnInitDialog()
{
    CUVResizePropertyPage::OnInitDialog();
    m_categoryList.SubclassDlgItem(IDC_UV_CATEGORY_LIST, this);
    m_commands.SubclassDlgItem(IDC_UV_COMMAND_LIST, this);
    m_resize.SetControlAnchor(IDC_UV_CATEGORY_LIST, nullptr, UVAnchor{0, 0, 0.5f, 1});
    m_resize.SetControlAnchor(IDC_UV_COMMAND_LABEL, nullptr, UVAnchor{0.5f, 0, 0.5f, 0});
    m_resize.SetControlAnchor(IDC_UV_COMMAND_LIST, nullptr, UVAnchor{0.5f, 0, 1, 1});
    m_resize.SetControlAnchor(IDC_UV_SELECTED_COMMAND, nullptr, UVAnchor{0, 1, 0, 1});
    m_resize.SetControlAnchor(IDC_UV_DESCRIPTION, nullptr, UVAnchor{0, 1, 0, 1});
    m_resize.AutoLoadPlacement(L"CUVCustCommandsPage");
    m_commands.SetItemHeight(0, CUVCommandListBox::kItemHeight);

    // The vector is cleared first so a repeated OnInitDialog does not list categories twice. The
    // observers receive the vector's address as their argument.
    m_categories.clear();
    Session().GetList(CUVCustomizeSession::buildCategories).CallAllWithArg(reinterpret_cast<LPARAM>(&m_categories));
    // A stable sort keeps the observers' order among categories whose id and name are both equal.
    std::stable_sort(m_categories.begin(), m_categories.end(), [](const auto& a, const auto& b) {
        if (a->GetId() != b->GetId())
            return a->GetId() < b->GetId();
        return a->GetName().CompareNoCase(b->GetName()) < 0;
    });
    for (size_t i = 0; i < m_categories.size(); ++i) {
        const int item = m_categoryList.AddString(m_categories[i]->GetName());
        // The item data holds the index into m_categories; SelectedCategory reads it back instead
        // of relying on the list position.
        m_categoryList.SetItemData(item, i);
    }
    m_icons.RemoveAll();
    Session().GetList(CUVCustomizeSession::fillCommandIcons).CallAllWithArg(reinterpret_cast<LPARAM>(&m_icons));
    // The first category is selected and its commands are listed. With no categories,
    // SelectedCategory returns null and the command list stays empty.
    m_categoryList.SetCurSel(0);
    FillCommandList();

    // The description tip's window is made when it is first shown: opening the page need not wait
    // for a window nobody may ask for.
    m_tip.m_cxMargin = 5;
    m_tip.m_cyMargin = 5;
    Session().GetList(CUVCustomizeSession::commandRemoved).Add(&OnCommandRemoved, this);
    return TRUE;
}

const CUVCommandCategory* CUVCustCommandsPage::SelectedCategory() const
{
    const int item = m_categoryList.GetCurSel();
    if (item < 0)
        return nullptr;
    const auto index = static_cast<size_t>(m_categoryList.GetItemData(item));
    // Item data beyond the vector gives null.
    return index < m_categories.size() ? m_categories[index].get() : nullptr;
}

void CUVCustCommandsPage::FillCommandList()
{
    m_commands.ResetContent();
    if (const CUVCommandCategory* category = SelectedCategory()) {
        for (int i = 0; i < category->GetCount(); ++i) {
            const CUVCommandDescriptor& descriptor = category->GetAt(i);
            // Descriptors with style 1, and commands the session calls not customizable, are left
            // out. Storing i rather than the item position keeps the data pointing at the right
            // descriptor even when items are skipped.
            if (descriptor.style == 1 || !Session().IsCommandCustomizable(descriptor.command))
                continue;
            const int item = m_commands.AddString(descriptor.ShownText());
            m_commands.SetItemData(item, static_cast<DWORD_PTR>(i));
        }
    }
    // Afterwards no command is selected, the description is cleared and the description button is
    // disabled.
    m_commands.SetCurSel(-1);
    m_strDescription.Empty();
    EnableDescription(FALSE);
}

void CUVCustCommandsPage::EnableDescription(BOOL enable)
{
    // WindowProc reads this flag to colour the "Selected Command:" label.
    m_bDescriptionEnabled = enable;
    GetDlgItem(IDC_UV_DESCRIPTION)->EnableWindow(enable);
    // "Selected Command:" takes the enabled or the disabled text colour.
    GetDlgItem(IDC_UV_SELECTED_COMMAND)->Invalidate();
}

void CUVCustCommandsPage::HideTip()
{
    if (m_tip.m_hWnd)
        m_tip.Hide();
}

void CUVCustCommandsPage::OnCommandSelected()
{
    HideTip();
    const int item = m_commands.GetCurSel();
    const CUVCommandCategory* category = SelectedCategory();
    if (item < 0 || !category)
        return;
    const CUVCommandDescriptor& descriptor = category->GetAt(static_cast<int>(m_commands.GetItemData(item)));
    CString description;
    // The description is the string resource with the command's id. When it is missing or empty,
    // IDS_UV_NO_HELP_TOPIC is formatted with the id instead. Only the text before the first
    // newline is kept, so "Opens a file\nOpen" gives "Opens a file".
    if (!description.LoadString(descriptor.command) || description.IsEmpty()) {
        CString format;
        format.LoadString(IDS_UV_NO_HELP_TOPIC);
        description.Format(format, static_cast<int>(descriptor.command));
    }
    if (const int newline = description.Find(L'\n'); newline >= 0)
        description = description.Left(newline);
    m_strDescription = description;
    if (!description.IsEmpty())
        m_tip.SetText(descriptor.ShownText(), description, TRUE);
    EnableDescription(!description.IsEmpty());
}

void CUVCustCommandsPage::ShowDescription()
{
    // The tip's window is created on its first show; if creation fails, nothing is shown.
    if (!m_tip.m_hWnd && !m_tip.Create(this))
        return;
    RECT button;
    ::GetWindowRect(GetDlgItem(IDC_UV_DESCRIPTION)->m_hWnd, &button);
    // The tip appears in screen coordinates, 50 pixels left of the button's left edge and 5 pixels
    // below its bottom.
    m_tip.Show(POINT{button.left - 50, button.bottom + 5}, kTipStyle, 0, kTipDisplayMs);
}

// `self` is the page that registered in OnInitDialog. The search stops at the first category that
// removes the command, and refilling the list also clears the selection and the description.
void CUVCustCommandsPage::OnCommandRemoved(void* self, LPARAM command)
{
    auto* page = static_cast<CUVCustCommandsPage*>(self);
    for (auto& category : page->m_categories) {
        if (category->Remove(static_cast<UINT>(command))) {
            page->FillCommandList();
            return;
        }
    }
}

HICON CUVCustCommandsPage::GetCommandIcon(UINT command, BOOL selected)
{
    // A selected item shows the command's third icon where it has one; only that one is made.
    HICON normal = nullptr;
    HICON third = nullptr;
    // The third icon is asked for only for a selected item; the normal icon is used when there is
    // no third one.
    if (!m_icons.Lookup(command, &normal, nullptr, selected ? &third : nullptr))
        return nullptr;
    return third ? third : normal;
}

UINT CUVCustCommandsPage::GetItemCommand(DWORD_PTR itemData)
{
    const CUVCommandCategory* category = SelectedCategory();
    // Item data out of range gives command 0, which the list draws as a popup arrow.
    if (!category || itemData >= static_cast<DWORD_PTR>(category->GetCount()))
        return 0;
    return category->GetAt(static_cast<int>(itemData)).command;
}

void CUVCustCommandsPage::BeginCommandDrag(DWORD_PTR itemData)
{
    const CUVCommandCategory* category = SelectedCategory();
    if (!category || itemData >= static_cast<DWORD_PTR>(category->GetCount()))
        return;
    HideTip();
    // The dragged descriptor carries the icons the bars showed for its command (the map keeps
    // them while the drag runs; a bar that takes the button copies them).
    CUVCommandDescriptor dragged = category->GetAt(static_cast<int>(itemData));
    HICON icons[3] = {};
    // When the lookup fails, the copy keeps the icons it already had.
    if (m_icons.Lookup(dragged.command, &icons[0], &icons[1], &icons[2])) {
        dragged.normalIcon = icons[0];
        dragged.hotIcon = icons[1];
        dragged.selectedIcon = icons[2];
    }
    Session().GetList(CUVCustomizeSession::beforeButtonDrag).CallAll();
    // Always a copy: the page keeps its command.
    Session().RunButtonDrag(m_hWnd, FALSE, &dragged);
}

BOOL CUVCustCommandsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_UV_CATEGORY_LIST && code == LBN_SELCHANGE) {
        HideTip();
        FillCommandList();
        return TRUE;
    }
    if (id == IDC_UV_COMMAND_LIST && code == LBN_SELCHANGE) {
        OnCommandSelected();
        return TRUE;
    }
    if (id == IDC_UV_DESCRIPTION && code == BN_CLICKED) {
        ShowDescription();
        return TRUE;
    }
    return CUVResizePropertyPage::OnCommand(wParam, lParam);
}

LRESULT CUVCustCommandsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC &&
        reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, IDC_UV_SELECTED_COMMAND)) {
        // The default brush is kept, and only the label's text colour follows
        // m_bDescriptionEnabled.
        const LRESULT brush = CUVResizePropertyPage::WindowProc(message, wParam, lParam);
        ::SetTextColor(reinterpret_cast<HDC>(wParam),
                       GetUVColor(m_bDescriptionEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        return brush;
    }
    if (message == WM_DESTROY) {
        // Observing stops and the tip window is destroyed before the page's default WM_DESTROY
        // handling runs.
        Session().RemoveObserver(this);
        if (m_tip.m_hWnd)
            m_tip.DestroyWindow();
    }
    return CUVResizePropertyPage::WindowProc(message, wParam, lParam);
}
