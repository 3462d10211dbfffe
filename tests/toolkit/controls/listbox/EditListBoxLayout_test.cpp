// Edit list boxes anchored in a resizable page: one from the page's template (anchored before its
// strip is made), one made by the page (its strip made with it, before it is anchored). Through
// repeated relayouts each keeps its strip in the band above it and the two together in the
// rectangle their anchors give, and back at the set-up size both are where they started: the
// 22-pixel strip never creeps into the list's place. A browse edit beside them keeps its button in
// the edit's rectangle the same way.
#include "tests/toolkit/controls/resize/dialogs/ResizeTestSupport.h"
#include "tests/toolkit/controls/resize/dialogs/ScriptSheet.h"
#include "toolkit/controls/browse/BrowseEdit.h"
#include "toolkit/controls/listbox/EditListBox.h"
#include "toolkit/controls/res/ControlResourceIds.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace resize_test;

constexpr UINT IDD_LISTS_PAGE = 330;
constexpr UINT IDS_LISTS_SHEET = 331;
constexpr int IDC_TEMPLATE_LIST = 1201;
constexpr int IDC_MADE_LIST = 1202;
constexpr int IDC_BROWSE_EDIT = 1203;

class CListsPage : public CUVResizePropertyPage {
public:
    CListsPage() : CUVResizePropertyPage(IDD_LISTS_PAGE) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CUVResizePropertyPage::OnInitDialog();
        m_templateList.SubclassDlgItem(IDC_TEMPLATE_LIST, this);
        RECT left{};
        ::GetWindowRect(m_templateList.m_hWnd, &left);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&left), 2);
        const RECT right{left.right + 10, left.top, left.right + 10 + (left.right - left.left), left.bottom};
        m_madeList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, right, this, IDC_MADE_LIST);
        m_madeRect = right;
        m_resize.SetControlAnchor(IDC_TEMPLATE_LIST, nullptr, UVAnchor{0, 0, 0.5f, 1});
        m_resize.SetControlAnchor(IDC_MADE_LIST, nullptr, UVAnchor{0.5f, 0, 1, 1});
        m_browseEdit.SetBrowseStyle(UVBROWSE_FILE);
        m_browseEdit.SubclassDlgItem(IDC_BROWSE_EDIT, this);
        m_resize.SetControlAnchor(IDC_BROWSE_EDIT, nullptr, UVAnchor{0, 1, 1, 1});
        return result;
    }
    CUVEditListBox m_templateList;
    CUVEditListBox m_madeList;
    CUVBrowseEdit m_browseEdit;
    RECT m_madeRect{};
};

class EditListLayout : public ProfileFixture {};

// The list's and its strip's rectangle together, in the page's coordinates; empty when the strip
// is not right above the list, as wide as it.
RECT Together(const CUVEditListBox& list)
{
    const HWND page = ::GetParent(list.m_hWnd);
    RECT listRect{}, stripRect{};
    ::GetWindowRect(list.m_hWnd, &listRect);
    ::GetWindowRect(const_cast<CUVEditListBox&>(list).GetEditGroup().m_hWnd, &stripRect);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&listRect), 2);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&stripRect), 2);
    if (stripRect.bottom != listRect.top || stripRect.left != listRect.left || stripRect.right != listRect.right ||
        stripRect.bottom - stripRect.top != 22)
        return RECT{};
    return RECT{listRect.left, stripRect.top, listRect.right, listRect.bottom};
}

// The browse edit's and its button's rectangle together; empty when the button is not right of
// the edit, as high as it.
RECT EditAndButton(CUVBrowseEdit& edit)
{
    const HWND page = ::GetParent(edit.m_hWnd);
    const CUVBrowseBtn* button = edit.GetBrowseButton();
    if (!button || !button->m_hWnd)
        return RECT{};
    RECT editRect{}, buttonRect{};
    ::GetWindowRect(edit.m_hWnd, &editRect);
    ::GetWindowRect(button->m_hWnd, &buttonRect);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&editRect), 2);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&buttonRect), 2);
    if (buttonRect.left <= editRect.right || buttonRect.top != editRect.top || buttonRect.bottom != editRect.bottom)
        return RECT{};
    return RECT{editRect.left, editRect.top, buttonRect.right, editRect.bottom};
}

TEST_F(EditListLayout, ListsAndStripsStayInTheirRectanglesThroughRepeatedRelayouts)
{
    CListsPage page;
    RECT templateStart{}, madeStart{}, templateGrown{}, madeGrown{}, templateBack{}, madeBack{};
    RECT templatePlace{}, browsePlace{};
    RECT browseStart{}, browseGrown{}, browseBack{};
    int brokenSteps = 0;
    CScriptSheet sheet(IDS_LISTS_SHEET, nullptr, [&](CScriptSheet& s) {
        PumpUntil([&] {
            return page.m_templateList.GetEditGroup().m_hWnd != nullptr && page.m_browseEdit.GetBrowseButton();
        });
        PumpUntil([] { return false; }, 100);
        browsePlace = RECT{7, 95, 157, 109};
        ::MapDialogRect(page.m_hWnd, &browsePlace);
        browseStart = EditAndButton(page.m_browseEdit);
        templatePlace = RECT{7, 7, 97, 87};  // the template's rectangle, in dialog units
        ::MapDialogRect(page.m_hWnd, &templatePlace);
        templateStart = Together(page.m_templateList);
        madeStart = Together(page.m_madeList);
        RECT window{};
        s.GetWindowRect(&window);
        const SIZE size = SizeOf(window);
        const auto resize = [&](int dx, int dy) {
            ::SetWindowPos(s.m_hWnd, nullptr, 0, 0, size.cx + dx, size.cy + dy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        };
        for (int step = 1; step <= 40; ++step) {
            resize(step * 3, step * 2);
            const RECT left = Together(page.m_templateList);
            const RECT right = Together(page.m_madeList);
            const RECT browse = EditAndButton(page.m_browseEdit);
            if (::IsRectEmpty(&left) || ::IsRectEmpty(&right) || ::IsRectEmpty(&browse))
                ++brokenSteps;
        }
        resize(40, 30);
        templateGrown = Together(page.m_templateList);
        madeGrown = Together(page.m_madeList);
        browseGrown = EditAndButton(page.m_browseEdit);
        for (int step = 40; step >= 0; --step)
            resize(step * 3, step * 2);
        templateBack = Together(page.m_templateList);
        madeBack = Together(page.m_madeList);
        browseBack = EditAndButton(page.m_browseEdit);
    });
    sheet.AddPage(&page);
    sheet.DoModal();

    EXPECT_EQ(brokenSteps, 0) << "a strip left the band above its list, or a button the edit's end";
    // The template's list box was anchored before its strip took the band, the made one after:
    // either way the two share the rectangle the list was given.
    EXPECT_EQ(templateStart.left, templatePlace.left);
    EXPECT_EQ(templateStart.top, templatePlace.top);
    EXPECT_EQ(madeStart.top, page.m_madeRect.top);
    // The template's list box (fixed heights) keeps to whole items: its bottom may stop short of
    // where its rectangle's went, by less than the strip's band; the made one (variable heights)
    // fills its rectangle.
    EXPECT_EQ(templateGrown.left, templateStart.left);
    EXPECT_EQ(templateGrown.top, templateStart.top);
    EXPECT_EQ(templateGrown.right, templateStart.right + 20);
    EXPECT_LE(templateGrown.bottom, templatePlace.bottom + 30);
    EXPECT_GT(templateGrown.bottom, templatePlace.bottom + 30 - 22);
    EXPECT_EQ(Text(madeGrown),
              Text(RECT{madeStart.left + 20, madeStart.top, madeStart.right + 40, madeStart.bottom + 30}));
    EXPECT_EQ(Text(templateBack), Text(templateStart));
    EXPECT_EQ(Text(madeBack), Text(madeStart));
    // The browse edit was anchored before its button took the edit's right end: the two share the
    // template's width, the width following the page and the place its bottom.
    EXPECT_EQ(browseStart.left, browsePlace.left);
    EXPECT_EQ(SizeOf(browseStart).cy, SizeOf(browsePlace).cy);
    EXPECT_EQ(Text(browseGrown),
              Text(RECT{browseStart.left, browseStart.top + 30, browseStart.right + 40, browseStart.bottom + 30}));
    EXPECT_EQ(Text(browseBack), Text(browseStart));
}

}  // namespace
