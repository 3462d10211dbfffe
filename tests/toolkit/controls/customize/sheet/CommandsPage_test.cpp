// The Customize sheet's Commands page: its categories and commands, the descriptions, and a
// command dragged onto a toolbar with the real mouse.
#include "SheetFixture.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/UVColors.h"

#include <atomic>
#include <thread>

namespace {

using namespace sheet_test;

class CommandsPage : public SheetFixture {
protected:
    // Runs the sheet on its Commands page.
    void RunCommandsPage(const std::function<void(CUVCustCommandsPage&, CUVCustomizeSheet&)>& act)
    {
        // Page 1 is stored as the active page, so the sheet opens on the Commands page.
        StoreActivePage(1);
        RunSheet([&](CUVCustomizeSheet& sheet) {
            ::SetWindowPos(sheet.m_hWnd, nullptr, 820, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            fixtures::PumpMessagesFor(30);
            act(*sheet.GetCommandsPage(), sheet);
        });
    }
};

std::vector<std::wstring> ListTexts(HWND list)
{
    std::vector<std::wstring> texts;
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Each item's text is read into a 128-character buffer, so the listed texts must be
        // shorter than that.
        wchar_t text[128] = L"";
        ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

void SelectCategory(CUVCustCommandsPage& page, int index)
{
    // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent to the page by hand, which
    // makes it refill its command list.
    const HWND list = ::GetDlgItem(page.m_hWnd, IDC_UV_CATEGORY_LIST);
    ::SendMessageW(list, LB_SETCURSEL, index, 0);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_UV_CATEGORY_LIST, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
}

POINT ItemCenter(HWND list, int index)
{
    RECT item{};
    ::SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    // LB_GETITEMRECT gives client coordinates; the centre is turned into screen coordinates for
    // the synthesized mouse input.
    POINT center{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ::ClientToScreen(list, &center);
    return center;
}

// A press and release on the item, as the user selects a command (the press starts a drag that the
// release ends where it began).
void ClickItem(HWND list, int index)
{
    const POINT at = ItemCenter(list, index);
    // The cursor is moved onto the item first and messages are pumped, so the press lands where
    // the list expects it.
    fixtures::SendMouse(0, at.x, at.y);
    fixtures::PumpMessagesFor(20);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, at.x, at.y);
    fixtures::PumpMessagesFor(60);
}

TEST_F(CommandsPage, CategoriesSortByIdThenNameAndListOnlyCustomizableCommands)
{
    std::vector<std::wstring> categories;
    std::vector<std::wstring> commands;
    BOOL descriptionEnabled = TRUE;
    RunCommandsPage([&](CUVCustCommandsPage& page, CUVCustomizeSheet&) {
        // The category list is read before any selection; index 1 is the second category in that
        // order.
        categories = ListTexts(::GetDlgItem(page.m_hWnd, IDC_UV_CATEGORY_LIST));
        SelectCategory(page, 1);
        commands = ListTexts(page.GetCommandList().m_hWnd);
        // Read while no command is selected yet.
        descriptionEnabled = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_UV_DESCRIPTION));
    });
    EXPECT_EQ(categories, (std::vector<std::wstring>{L"alpha", L"File", L"Edit"}));
    // Not the recent files (57616-57631), nor the descriptor of style 1.
    EXPECT_EQ(commands, (std::vector<std::wstring>{L"Open...", L"Print", L"Undescribed", L"Export"}));
    EXPECT_FALSE(descriptionEnabled) << "no command is selected";
}

TEST_F(CommandsPage, ASelectedCommandsDescriptionShowsInTheTip)
{
    struct Case {
        int item;
        const wchar_t* description;
    };
    // Item 0 has its own description; items 2 and 3 get the page's fallback text.
    const Case cases[] = {
        {0, L"Opens a document"},
        {2, L"No help topic is associated with this item."},
        {3, L"No help topic is associated with this item."},  // a popup
    };
    for (const Case& c : cases) {
        CString description;
        BOOL enabled = FALSE;
        BOOL tipShown = FALSE;
        CString tipTitle;
        int selected = -1;
        RunCommandsPage([&](CUVCustCommandsPage& page, CUVCustomizeSheet&) {
            SelectCategory(page, 1);
            ClickItem(page.GetCommandList().m_hWnd, c.item);
            selected = page.GetCommandList().GetCurSel();
            description = page.GetDescription();
            enabled = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_UV_DESCRIPTION));
            // Clicking the description button shows the tip for the selected command.
            Click(page.m_hWnd, IDC_UV_DESCRIPTION);
            tipShown = ::IsWindowVisible(page.GetTip().m_hWnd);
            tipTitle = page.GetTip().GetTitle();
            // Hidden before the sheet closes, so the next case starts with no tip shown.
            page.GetTip().Hide();
        });
        EXPECT_EQ(selected, c.item);
        EXPECT_STREQ(description, c.description) << c.item;
        EXPECT_TRUE(enabled) << c.item;
        EXPECT_TRUE(tipShown) << c.item;
        EXPECT_FALSE(tipTitle.IsEmpty()) << "the command's caption";
    }
}

// The pixels of a screen rectangle, read from another thread while a drag runs.
std::vector<COLORREF> ScreenPixels(const RECT& rect)
{
    HDC screen = ::GetDC(nullptr);
    std::vector<COLORREF> pixels;
    // Pixels are stored row by row, left to right, which is the y * width + x indexing
    // ChangedColumns uses.
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            pixels.push_back(::GetPixel(screen, x, y));
    }
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// The columns (screen x) whose pixels differ between two readings of `rect`.
std::vector<int> ChangedColumns(const RECT& rect, const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    std::vector<int> columns;
    const int width = rect.right - rect.left;
    // A column is added once, at its first differing pixel, so the result ascends in screen x; a
    // change at offsets 10 to 12 in a rect with left 100 gives 110, 111, 112.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < rect.bottom - rect.top; ++y) {
            if (a[static_cast<size_t>(y * width + x)] != b[static_cast<size_t>(y * width + x)]) {
                columns.push_back(rect.left + x);
                break;
            }
        }
    }
    return columns;
}

HCURSOR CurrentCursor()
{
    CURSORINFO info{};
    // GetCursorInfo needs cbSize set first; if the call fails, hCursor stays null.
    info.cbSize = sizeof(info);
    ::GetCursorInfo(&info);
    return info.hCursor;
}

void SendKey(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

// What the helper thread saw while the drag ran.
struct DragWatch {
    // The bar's window rectangle in screen coordinates, the area compared before and during the
    // drag.
    RECT barRect{};
    // Drop point in screen coordinates.
    POINT target{};
    std::vector<COLORREF> before;
    std::vector<int> markColumns;
    HCURSOR overBar = nullptr;
    HCURSOR withCtrl = nullptr;
    // Written by the drag callback and joined by the test before any field is read.
    std::thread thread;

    // Started by the drag: the moves go once the drag holds the capture.
    static void OnDragStarted(void* self, LPARAM)
    {
        auto* watch = static_cast<DragWatch*>(self);
        // The drag runs its own message loop on the UI thread, so the moves and the release have
        // to come from a separate thread.
        watch->thread = std::thread([watch] {
            POINT from;
            ::GetCursorPos(&from);
            // Eight even steps from the start position; with a move of (80, 40), step 4 sends from
            // + (40, 20), and step 8 lands on the target.
            for (int step = 1; step <= 8; ++step) {
                Sleep(25);
                fixtures::SendMouse(0, from.x + (watch->target.x - from.x) * step / 8,
                                    from.y + (watch->target.y - from.y) * step / 8);
            }
            // Gives the bar time to draw the insertion mark before the screen is read again.
            Sleep(200);
            watch->markColumns = ChangedColumns(watch->barRect, watch->before, ScreenPixels(watch->barRect));
            watch->overBar = CurrentCursor();
            // Ctrl is pressed while over the bar and the cursor is read again 150 ticks later,
            // then Ctrl is released.
            SendKey(VK_CONTROL, false);
            Sleep(150);
            watch->withCtrl = CurrentCursor();
            SendKey(VK_CONTROL, true);
            Sleep(50);
            // The release at the target ends the drag and makes the drop.
            fixtures::SendMouse(MOUSEEVENTF_LEFTUP, watch->target.x, watch->target.y);
        });
    }
};

int CountCommand(CUVToolBar& bar, UINT command)
{
    int count = 0;
    for (int i = 0; i < bar.GetButtonCount(); ++i)
        count += bar.GetItemID(i) == command ? 1 : 0;
    return count;
}

TEST_F(CommandsPage, ACommandDraggedOntoAToolbarIsMarkedAndBecomesAButtonWithItsIcon)
{
    const int buttonsBefore = second->GetButtonCount();
    // Command 103 is already on the second bar once, so the drop adds a second button for it.
    ASSERT_EQ(CountCommand(*second, 103), 1);
    DragWatch watch;
    RECT firstButton{};
    second->SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstButton));
    // Just left of the first button's right edge: the mark goes between buttons 0 and 1.
    watch.target = POINT{firstButton.right - 3, (firstButton.top + firstButton.bottom) / 2};
    ::ClientToScreen(second->m_hWnd, &watch.target);
    ::GetWindowRect(second->m_hWnd, &watch.barRect);
    // Registered before the sheet runs, so the helper thread starts as soon as the press begins
    // the drag.
    CUVCustomizeSession::GetInstance()
        ->GetList(CUVCustomizeSession::dragStarted)
        .Add(&DragWatch::OnDragStarted, &watch);

    RunCommandsPage([&](CUVCustCommandsPage& page, CUVCustomizeSheet&) {
        SelectCategory(page, 1);
        fixtures::PumpMessagesFor(100);
        // Taken after the category is filled and drawn, so only the drag's marks differ later.
        watch.before = ScreenPixels(watch.barRect);
        // Item 1 of this category is Print.
        const POINT print = ItemCenter(page.GetCommandList().m_hWnd, 1);
        // The press starts the drag at once; the drag's own loop takes the rest of the input.
        fixtures::PressOnSource(print.x, print.y);
        const DWORD start = GetTickCount();
        // Pumps while the helper thread exists and the left button is down, for at most 5000
        // ticks, so the sheet stays open until the drop.
        while (watch.thread.joinable() && (GetKeyState(VK_LBUTTON) & 0x8000) && GetTickCount() - start < 5000)
            fixtures::PumpMessagesFor(10);
        fixtures::PumpMessagesFor(100);
    });
    // The thread writes into watch, so it is joined before the fields are read; a joinable
    // std::thread would also end the program when destroyed.
    if (watch.thread.joinable())
        watch.thread.join();
    // watch is a local, so the session must not keep it as an observer.
    CUVCustomizeSession::GetInstance()->RemoveObserver(&watch);

    ASSERT_FALSE(watch.markColumns.empty()) << "the insertion mark is drawn on the bar";
    // The first and last changed columns are at most 6 pixels apart.
    EXPECT_LE(watch.markColumns.back() - watch.markColumns.front(), 6) << "a narrow upright mark";
    RECT expected = firstButton;
    ::MapWindowPoints(second->m_hWnd, nullptr, reinterpret_cast<POINT*>(&expected), 2);
    // The button rectangle is mapped to screen coordinates to match the screen columns.
    EXPECT_NEAR(watch.markColumns.front(), expected.right, 4) << "at the first button's right edge";
    EXPECT_EQ(watch.overBar, uvAfxData.m_cursors[0]) << "the copy cursor";
    EXPECT_EQ(watch.withCtrl, uvAfxData.m_cursors[0]) << "Ctrl changes nothing in a copy from the page";

    ASSERT_EQ(second->GetButtonCount(), buttonsBefore + 1);
    // The drop at the first button's right edge inserts the new button at index 1.
    EXPECT_EQ(second->GetItemID(1), 103u);
    UINT id = 0;
    UINT style = 0;
    int image = -1;
    second->GetButtonInfo(1, id, style, image);
    const auto images = reinterpret_cast<HIMAGELIST>(second->SendMessage(TB_GETIMAGELIST));
    EXPECT_GE(image, 0);
    // The image index has to fall inside the bar's own image list.
    EXPECT_LT(image, ImageList_GetImageCount(images)) << "the button shows the command's icon";
    EXPECT_EQ(CountCommand(*first, 103), 1) << "the other bar keeps its buttons";
}

// The command list draws in the look's theme: in the XP look the theme's list painter lays the
// icon margin and the items' background (also below the last item), in the classic look the list
// draws its own window-coloured items. Read from the screen.
TEST_F(CommandsPage, TheCommandListDrawsInTheLooksTheme)
{
    // The look is global state; it is saved and set back after both passes.
    const BOOL savedLook = uvAfxData.m_bXPLook;
    for (const BOOL xp : {TRUE, FALSE}) {
        SCOPED_TRACE(xp ? "XP look" : "classic look");
        uvAfxData.m_bXPLook = xp;
        const COLORREF margin = GetUVColor(xp ? 30 : COLOR_WINDOW);
        const COLORREF background = GetUVColor(xp ? 41 : COLOR_WINDOW);
        COLORREF itemMargin = 0, itemBackground = 0, emptyMargin = 0, emptyBackground = 0;
        bool roomBelow = false;
        RunCommandsPage([&](CUVCustCommandsPage& page, CUVCustomizeSheet&) {
            SelectCategory(page, 1);
            const HWND list = page.GetCommandList().m_hWnd;
            ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            fixtures::PumpMessagesFor(100);
            RECT item{}, client{};
            ::SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
            RECT last{};
            ::SendMessageW(list, LB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&last));
            ::GetClientRect(list, &client);
            // A client-area DC, so pixel coordinates match the item rectangles from
            // LB_GETITEMRECT.
            const HDC screen = ::GetDC(list);
            itemMargin = ::GetPixel(screen, item.left + 1, item.top + 1);
            // Margin sampled just inside the item's left edge, background 3 pixels in from its
            // right edge.
            itemBackground = ::GetPixel(screen, item.right - 3, item.top + 1);
            // The empty-area samples sit 2 pixels above the client bottom, so they only fall below
            // the items if more than 4 pixels are left under the last item.
            roomBelow = last.bottom + 4 < client.bottom;
            emptyMargin = ::GetPixel(screen, client.left + 1, client.bottom - 2);
            emptyBackground = ::GetPixel(screen, client.right - 3, client.bottom - 2);
            ::ReleaseDC(list, screen);
        });
        EXPECT_EQ(itemMargin, margin);
        EXPECT_EQ(itemBackground, background);
        ASSERT_TRUE(roomBelow) << "the list shows space below its last item";
        EXPECT_EQ(emptyMargin, margin);
        EXPECT_EQ(emptyBackground, background);
    }
    uvAfxData.m_bXPLook = savedLook;
}

}  // namespace
