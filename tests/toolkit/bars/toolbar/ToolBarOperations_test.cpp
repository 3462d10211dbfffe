// What the program's views and the Customize dialog ask of a toolbar, in a frame that is never
// shown: its buttons with the enabled bit handed out as a disabled bit, docking with an added bar
// style, buttons inserted from the dialog's command descriptors, the colour popup's messages and
// open flag, a refused state that leaves every part of the bar as it was, and what the customise
// core hears of a toolbar.
#include "tests/toolkit/bars/toolbar/ToolBarFixture.h"

#include "tests/classlib/ui/BarInput.h"
#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/PopupMenu.h"
#include "toolkit/controls/customize/CommandDescriptor.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/ToolbarEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolBarOperations, GetButtonHandsOutTheEnabledBitAsADisabledBit)
{
    OffscreenToolBarFrame t;
    struct Case {
        BYTE state;
        BYTE expected;
    } cases[] = {{TBSTATE_ENABLED, 0},
                 {0, TBSTATE_ENABLED},
                 {TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTATE_CHECKED},
                 {TBSTATE_CHECKED, TBSTATE_CHECKED | TBSTATE_ENABLED}};
    for (const Case& c : cases) {
        // Index 2 is command 102. Across the cases only TBSTATE_ENABLED is flipped;
        // TBSTATE_CHECKED passes through unchanged.
        t.bar->SetButtonState(2, c.state);
        TBBUTTON button{};
        ASSERT_TRUE(t.bar->GetButton(2, &button));
        EXPECT_EQ(button.idCommand, 102);
        EXPECT_EQ(button.fsState, c.expected) << "state " << int(c.state);
        // GetButtonStyle's high word shows the same inverted state as GetButton.
        EXPECT_EQ(t.bar->GetButtonStyle(2) >> 16, c.expected) << "state " << int(c.state);
    }
    TBBUTTON past{};
    // Index 5 is past the five buttons, so the call fails.
    EXPECT_FALSE(t.bar->GetButton(5, &past));
}

TEST(ToolBarOperations, DockingWithAStyleAddsItAndDocks)
{
    OffscreenToolBarFrame t;
    // CBRS_SIZE_DYNAMIC is added to the bar style the bar already has, not put in its place.
    t.bar->EnableDockingWithStyle(CBRS_ALIGN_ANY, CBRS_SIZE_DYNAMIC);
    EXPECT_TRUE(t.bar->GetBarStyle() & CBRS_SIZE_DYNAMIC);
    EXPECT_TRUE(t.bar->GetBarStyle() & CBRS_GRIPPER) << "the bar's own style stays";
    t.frame->DockControlBar(t.bar.get(), AFX_IDW_DOCKBAR_TOP);
    // Docking needs the dock context that EnableDockingWithStyle set up.
    EXPECT_TRUE(t.bar->m_pDockContext != nullptr);
    EXPECT_FALSE(t.bar->IsFloating());
}

TEST(ToolBarOperations, CustomButtonsTakeTheDescriptorsIconTextAndRecord)
{
    OffscreenToolBarFrame t;
    t.Dock();
    // The count is taken before any insertion, so the first new icon is expected at exactly this
    // index.
    const int images = ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(t.bar->SendMessage(TB_GETIMAGELIST)));
    // A 16 by 16, 32-bit icon with no bits is enough to be appended to the image list.
    HICON icon = CreateIcon(nullptr, 16, 16, 1, 32, nullptr, nullptr);
    ASSERT_NE(icon, nullptr);

    CUVCommandDescriptor plain;
    plain.command = 120;
    plain.text = L"Fade\nFade the track out";
    plain.normalIcon = icon;
    // Inserting at index 1 places 120 between 101 and the separator.
    ASSERT_TRUE(t.bar->InsertCustomButton(plain, 1));
    TBBUTTON button{};
    t.bar->GetButton(1, &button);
    EXPECT_EQ(button.idCommand, 120);
    EXPECT_EQ(button.iBitmap, images) << "its icon appended to the bar's images";
    // A descriptor without a record gives a plain button, style 0.
    EXPECT_EQ(button.fsStyle, 0);
    EXPECT_TRUE(t.bar->GetButtonText(120).IsEmpty()) << "a bar without texts beside its images: no caption";
    // A bar that shows texts beside its images gives the caption.
    SetWindowLongPtrW(t.bar->m_hWnd, GWL_STYLE, t.bar->GetStyle() | TBSTYLE_LIST);
    plain.command = 121;
    // 121 is inserted at index 1 as well, which moves 120 to index 2.
    ASSERT_TRUE(t.bar->InsertCustomButton(plain, 1));
    EXPECT_TRUE(t.bar->GetButtonText(121) == L"Fade") << "the caption before the line break";
    // The list style is removed again, so the popup cases below get their caption without it.
    SetWindowLongPtrW(t.bar->m_hWnd, GWL_STYLE, t.bar->GetStyle() & ~TBSTYLE_LIST);

    CUVCommandDescriptor popup;
    popup.text = L"Effects";
    CUVToolBarButtonInfo record;
    record.flags = CUVToolBarButtonInfo::isDropDown;
    record.handler = 1;
    record.menuId = 4300;
    popup.record = record;
    struct Case {
        int index;
        int command;
    } cases[] = {{0, 100}, {0, 101}};  // a fresh id past the bar's own, at least 100
    for (const Case& c : cases) {
        ASSERT_TRUE(t.bar->InsertCustomButton(popup, c.index));
        t.bar->GetButton(c.index, &button);
        EXPECT_EQ(button.idCommand, c.command);
        // -2 is I_IMAGENONE, meaning a button drawn with no image.
        EXPECT_EQ(button.iBitmap, -2) << "no icon: no image";
        EXPECT_TRUE(t.bar->GetButtonText(static_cast<UINT>(c.command)) == L"Effects") << "no image: its caption";
        EXPECT_EQ(button.fsStyle, BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN);
        const CUVToolBarButtonInfo* info = t.bar->FindButtonInfo(static_cast<UINT>(c.command));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->menuId, 4300u);
    }
    EXPECT_TRUE(t.bar->SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    // Nine buttons: the resource's five, plus 120, 121, 100 and 101.
    EXPECT_EQ(t.bar->GetButtonCount(), 9);
    DestroyIcon(icon);
}

TEST(ToolBarOperations, EveryToolbarReportsItsEntryWhenToolbarsAreListed)
{
    std::vector<CUVToolbarEntry> listed;
    UVToolbarEnumerator collect;
    collect.object = &listed;
    // A captureless lambda converts to the plain function pointer the enumerator stores, and
    // object is passed back to it as list.
    collect.function = [](void* list, const CUVToolbarEntry& entry) {
        static_cast<std::vector<CUVToolbarEntry>*>(list)->push_back(entry);
    };
    // Clears the previous results, asks every registered toolbar to report itself, and returns the
    // windows in the order they were reported.
    auto windowsListed = [&] {
        listed.clear();
        CUVCustomizeSession::GetInstance()
            ->GetList(CUVCustomizeSession::enumerateToolbars)
            .CallAllWithArg(reinterpret_cast<LPARAM>(&collect));
        std::vector<HWND> windows;
        for (const CUVToolbarEntry& entry : listed)
            windows.push_back(entry.window);
        return windows;
    };
    HWND first = nullptr;
    {
        OffscreenToolBarFrame t;
        OffscreenToolBarFrame second(0xE8B3);
        first = t.bar->m_hWnd;
        EXPECT_EQ(windowsListed(), (std::vector<HWND>{t.bar->m_hWnd, second.bar->m_hWnd}));
        ASSERT_EQ(listed.size(), 2u);
        // The first entry says its bar can be hidden and carries a reset callback.
        EXPECT_EQ(listed[0].hideable, 1);
        EXPECT_TRUE(listed[0].reset.IsSet());
        second.bar->DestroyWindow();
        EXPECT_EQ(windowsListed(), (std::vector<HWND>{first})) << "a destroyed bar is no longer listed";
    }
    EXPECT_TRUE(windowsListed().empty());
}

// What the Toolbars page hears of toolbars through the customise core.
struct ToolbarEvents {
    std::vector<std::pair<HWND, BOOL>> shown;
    std::vector<std::pair<HWND, CString>> renamed;
    std::vector<HWND> destroyed;
};

TEST(ToolBarOperations, TheCoreHearsOfAToolbarsVisibilityNameAndEnd)
{
    ToolbarEvents events;
    CUVCustomizeSession& session = *CUVCustomizeSession::GetInstance();
    // All three observers use &events as their context, so the single RemoveObserver call below
    // drops all of them.
    session.GetList(CUVCustomizeSession::toolbarVisibility)
        .Add(
            [](void* self, LPARAM change) {
                const auto* visibility = reinterpret_cast<const UVToolbarVisibility*>(change);
                static_cast<ToolbarEvents*>(self)->shown.emplace_back(visibility->toolbar, visibility->shown);
            },
            &events);
    session.GetList(CUVCustomizeSession::toolbarRenamed)
        .Add(
            [](void* self, LPARAM change) {
                const auto* rename = reinterpret_cast<const UVToolbarRename*>(change);
                static_cast<ToolbarEvents*>(self)->renamed.emplace_back(rename->toolbar, CString(rename->name));
            },
            &events);
    session.GetList(CUVCustomizeSession::toolbarDestroyed)
        .Add([](void* self,
                LPARAM bar) { static_cast<ToolbarEvents*>(self)->destroyed.push_back(reinterpret_cast<HWND>(bar)); },
             &events);
    HWND window = nullptr;
    {
        OffscreenToolBarFrame t;
        t.Dock();
        window = t.bar->m_hWnd;
        // Hiding and then showing the bar should each be reported once, in that order.
        t.frame->ShowControlBar(t.bar.get(), FALSE, TRUE);
        t.frame->ShowControlBar(t.bar.get(), TRUE, TRUE);
        // Setting the window text is the rename the core hears of.
        t.bar->SetWindowText(L"Transport");
    }
    // The session outlives this test, so the observers are removed before events goes out of
    // scope.
    session.RemoveObserver(&events);
    EXPECT_EQ(events.shown, (std::vector<std::pair<HWND, BOOL>>{{window, FALSE}, {window, TRUE}}));
    ASSERT_EQ(events.renamed.size(), 1u);
    EXPECT_EQ(events.renamed[0].first, window);
    EXPECT_TRUE(events.renamed[0].second == L"Transport");
    EXPECT_EQ(events.destroyed, (std::vector<HWND>{window}));
}

// The colour popup's stand-in: any window; the toolbar only remembers that one is open.
CWnd* OpenColourPopup(CUVToolBar* bar, const UVColorPopupRequest&)
{
    // Returns the bar itself, so the toolbar sees a window as open without a real popup being
    // created.
    return bar;
}

TEST(ToolBarOperations, TheColourPopupsMessagesReachTheOwnerAndItsFlagFollowsIt)
{
    OffscreenToolBarFrame t;
    t.Dock();
    // Index 3 (command 103) becomes a drop-down with a record but no swatch flag.
    t.bar->SetButtonStyle(3, BTNS_DROPDOWN);
    CUVToolBarButtonInfo info;
    info.command = 103;
    info.flags = CUVToolBarButtonInfo::isDropDown;
    t.bar->SetButtonInfo(info);
    const UVColorPopupFactory real = GetUVColorPopupFactory();
    GetUVColorPopupFactory() = &OpenColourPopup;
    // Opening the drop-down at index 3 sets the global popup-open flag.
    t.bar->OnButtonDropDown(3, RECT{0, 0, 10, 10});
    EXPECT_TRUE(uvAfxData.m_bPopupOpen) << "while the popup is open";
    // Sends every message in the popup range, each with wParam 7 and command 103 in lParam.
    for (UINT message = WM_UV_COLOR_POPUP_FIRST; message <= WM_UV_COLOR_POPUP_LAST; ++message)
        t.bar->SendMessage(message, 7, 103);
    GetUVColorPopupFactory() = real;
    EXPECT_FALSE(uvAfxData.m_bPopupOpen) << "cleared when it closed";
    // Of the whole range, only the closed and chosen messages are recorded as colour messages, in
    // the order they were sent.
    ASSERT_EQ(t.frame->colourMessages.size(), 2u);
    EXPECT_EQ(t.frame->colourMessages[0].message, WM_UV_COLOR_POPUP_CLOSED);
    EXPECT_EQ(t.frame->colourMessages[1].message, WM_UV_COLOR_CHOSEN);
    // The frame's forwarded list holds exactly these four ids, in sending order.
    EXPECT_EQ(t.frame->forwarded, (std::vector<UINT>{0x89C4, 0x89C5, 0x89C8, 0x89C9}));
}

TEST(ToolBarOperations, ARefusedStateLeavesTheRecordsStylesAndImages)
{
    // This frame supplies only the parent; the bar under test is the CRefusingToolBar created
    // below.
    OffscreenToolBarFrame t(0xE8B0, false);
    auto bar = std::make_unique<CRefusingToolBar>();
    bar->CreateEx(t.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, RECT{0, 0, 0, 0}, 0xE8B1);
    ASSERT_TRUE(bar->LoadToolBar(320));
    CUVToolBarButtonInfo old;
    old.command = 102;
    old.menuId = 1;
    bar->SetButtonInfo(old);
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETIMAGELIST));
    const int imageCount = ImageList_GetImageCount(images);

    // The state is captured from the bar as it stands and then changed in two ways: it adds the
    // list style, and it replaces 102's record with a drop-down record that has menu id 2.
    UVToolBarState state = bar->CaptureState();
    state.flags |= UVToolBarState::kListStyle;
    CUVToolBarButtonInfo changed;
    changed.command = 102;
    changed.menuId = 2;
    changed.flags = CUVToolBarButtonInfo::isDropDown;
    state.buttons[2].record = changed;
    // refuseNext makes the next ApplyState fail. The checks that follow show the bar's style,
    // records, extended style and image count unchanged.
    bar->refuseNext = true;
    EXPECT_FALSE(bar->ApplyState(state));
    EXPECT_FALSE(bar->GetStyle() & TBSTYLE_LIST) << "the list style comes only with the state";
    ASSERT_NE(bar->FindButtonInfo(102), nullptr);
    EXPECT_EQ(bar->FindButtonInfo(102)->menuId, 1u) << "the old record stays";
    EXPECT_FALSE(bar->SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_EQ(ImageList_GetImageCount(images), imageCount) << "no images left behind";

    // Applying the same state again succeeds and brings in all of its changes.
    EXPECT_TRUE(bar->ApplyState(state));
    EXPECT_TRUE(bar->GetStyle() & TBSTYLE_LIST);
    EXPECT_EQ(bar->FindButtonInfo(102)->menuId, 2u);
    EXPECT_TRUE(bar->SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
}

TEST(ToolBarOperations, ANewSizeGoesToTheParentBeforeTheNextLayout)
{
    OffscreenToolBarFrame t;  // not docked: the frame is the bar's parent
    // Startup messages are pumped before the log is cleared, so only the resize below is counted.
    PumpInput(30);
    t.frame->resized.clear();
    SetWindowPos(t.bar->m_hWnd, nullptr, 0, 0, 200, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The request is posted, so the parent is told only once PumpInput runs the queue.
    t.bar->PostLayoutRequest();
    PumpInput(50);
    ASSERT_GE(t.frame->resized.size(), 1u);
    EXPECT_EQ(t.frame->resized[0].wParam, reinterpret_cast<WPARAM>(t.bar->m_hWnd));
    // The new size is packed as width in the low word and height in the high word: MAKELPARAM(200,
    // 30).
    EXPECT_EQ(t.frame->resized[0].lParam, MAKELPARAM(200, 30));
    const size_t told = t.frame->resized.size();
    // A second request at the same size adds no report.
    t.bar->PostLayoutRequest();
    PumpInput(50);
    EXPECT_EQ(t.frame->resized.size(), told) << "only when the size changed";
}

// Draws one image over a single RGB(1, 2, 3) pixel and reads back only its top-left pixel. A
// transparent pixel therefore reads RGB(1, 2, 3).
COLORREF ImagePixel(HIMAGELIST images, int index)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.Attach(CreateBitmap(1, 1, 1, 32, nullptr));
    const CSelectedObject selected(mem, bitmap.m_hObject);
    const RECT pixel{0, 0, 1, 1};
    mem.FillSolidRect(&pixel, RGB(1, 2, 3));
    ImageList_Draw(images, index, mem.m_hDC, 0, 0, ILD_NORMAL);
    return mem.GetPixel(0, 0);
}

TEST(ToolBarOperations, ASystemColourChangeMapsTheBarsStandardColoursAgain)
{
    OffscreenToolBarFrame t(0xE8B2, false);
    ASSERT_TRUE(t.bar->LoadToolBar(330));
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(t.bar->SendMessage(TB_GETIMAGELIST));
    ASSERT_EQ(ImagePixel(images, 1), RGB(128, 128, 128)) << "as the resource has it";
    // The check means something only where the scheme differs from the standard colours.
    ASSERT_NE(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    // WM_SYSCOLORCHANGE makes the bar map the standard colours in its images to the current system
    // colours again.
    t.bar->SendMessage(WM_SYSCOLORCHANGE);
    struct Case {
        int image;
        COLORREF expected;
    } cases[] = {{0, GetSysColor(COLOR_BTNTEXT)},
                 {1, GetSysColor(COLOR_BTNSHADOW)},
                 {2, RGB(1, 2, 3)},  // the face colour is the bar's background: transparent
                 {3, GetSysColor(COLOR_BTNHIGHLIGHT)},
                 {4, RGB(200, 30, 30)}};
    // Image 4's colour is not one of the standard colours, so it keeps its resource value.
    for (const Case& c : cases)
        EXPECT_EQ(ImagePixel(images, c.image), c.expected) << "image " << c.image;
}

TEST(ToolBarOperations, APopupMenusSubMenuIsAToolkitPopupMenu)
{
    HMENU root = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 1, L"Inner");
    AppendMenuW(root, MF_STRING, 2, L"Plain");
    AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
    {
        CUVPopupMenu menu;
        menu.Attach(root);
        // Position 0 is the plain item "Plain", so it has no submenu.
        EXPECT_EQ(menu.GetSubMenu(0), nullptr) << "a plain item opens none";
        CUVPopupMenu* more = menu.GetSubMenu(1);
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->m_hMenu, sub);
        // Repeated calls for one position return the same wrapper object.
        EXPECT_EQ(menu.GetSubMenu(1), more) << "the same object each time";
    }
    EXPECT_TRUE(IsMenu(sub)) << "attached, not owned";
    // DestroyMenu destroys the root together with its submenus, so sub is freed here as well.
    DestroyMenu(root);
}

}  // namespace
