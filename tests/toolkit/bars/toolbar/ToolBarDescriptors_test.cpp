// What a toolbar gives the Customize dialog, in frames that are never shown: its category of
// commands (as built, once its initial state was taken), the descriptor of each button, a
// descriptor that makes the same button on another bar, and a drop of another bar's button that
// the customise core and the bar's idle update hear of.
#include "tests/toolkit/bars/toolbar/ToolBarFixture.h"

#include "tests/toolkit/bars/TestProfile.h"
#include "toolkit/bars/toolbar/ToolBarEditor.h"
#include "toolkit/controls/customize/CommandCategory.h"
#include "toolkit/controls/customize/CommandDescriptor.h"
#include "toolkit/controls/customize/CommandIconMap.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <gtest/gtest.h>

namespace {

// Walks positions 0 to GetCount()-1 and keeps each entry's command, so a comparison against an
// expected list checks order and count at once; an empty category gives an empty vector.
std::vector<UINT> Commands(const CUVCommandCategory& category)
{
    std::vector<UINT> commands;
    for (int i = 0; i < category.GetCount(); ++i)
        commands.push_back(category.GetAt(i).command);
    return commands;
}

// Every pixel of image `index` drawn over a fixed background.
std::vector<COLORREF> ImagePixels(HIMAGELIST images, int index)
{
    // The bitmap is sized to the list's icon size, so each pixel of one image is read exactly
    // once.
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    // A memory DC compatible with the screen is all that is needed, so the screen DC is released
    // as soon as the bitmap exists.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    const RECT all{0, 0, cx, cy};
    // Transparent parts of the image show this background, so two images compare equal only when
    // their masks agree as well as their colours.
    HBRUSH background = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(mem, &all, background);
    DeleteObject(background);
    ImageList_Draw(images, index, mem, 0, 0, ILD_NORMAL);
    std::vector<COLORREF> pixels;
    // Rows are read top to bottom and each row left to right, so two images of the same size
    // compare pixel for pixel.
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x)
            pixels.push_back(GetPixel(mem, x, y));
    }
    // The old object is selected back before the bitmap is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    return pixels;
}

// Asks the toolbar control itself for its image list. The const_cast is there because MFC's
// SendMessage is not a const member.
HIMAGELIST Images(const CUVToolBar& bar)
{
    return reinterpret_cast<HIMAGELIST>(const_cast<CUVToolBar&>(bar).SendMessage(TB_GETIMAGELIST));
}

// Two cases: a titled bar and an untitled one, whose category falls back to the name "Toolbar".
TEST(ToolBarCategory, ItsIdIsTheControlIdPast2000AndItsNameTheTitle)
{
    struct Case {
        UINT barId;
        const wchar_t* title;
        const wchar_t* name;
    } cases[] = {{0xE881, L"Transport", L"Transport"}, {0xE8C0, L"", L"Toolbar"}};
    for (const Case& c : cases) {
        OffscreenToolBarFrame t(c.barId);
        t.bar->SetWindowText(c.title);
        const std::unique_ptr<CUVCommandCategory> category = t.bar->BuildCommandCategory();
        // For example, 0xE881 gives a category id of 0xE881 + 2000.
        EXPECT_EQ(category->GetId(), static_cast<int>(c.barId) + 2000) << c.name;
        EXPECT_TRUE(category->GetName() == c.name) << c.name;
        // The resource's five buttons are 101, a separator, then 102 to 104; the separator, id 0,
        // is left out of the category.
        EXPECT_EQ(Commands(*category), (std::vector<UINT>{101, 102, 103, 104})) << "no separator";
    }
}

using ToolBarInitialCategory = TestProfile;

// Before the initial state is taken, the category follows the buttons as they stand. Once it is
// taken, the category follows that snapshot, whatever later happens to the buttons.
TEST_F(ToolBarInitialCategory, OnceTakenTheInitialStateGivesTheDescriptors)
{
    OffscreenToolBarFrame t(0xE8C1);
    CUVCommandDescriptor fade;
    fade.command = 120;
    // Index 0 puts 120 ahead of the resource's buttons.
    ASSERT_TRUE(t.bar->InsertCustomButton(fade, 0));
    EXPECT_EQ(Commands(*t.bar->BuildCommandCategory()), (std::vector<UINT>{120, 101, 102, 103, 104}))
        << "no initial state yet: the buttons as they are";

    // Loading the bar's state takes its initial state, even when nothing is stored.
    t.bar->LoadState(L"Settings", t.bar->GetProfileEntry());
    // Two deletions at index 0 remove 120 and then 101, leaving the separator first: {0, 102, 103,
    // 104}.
    t.bar->SendMessage(TB_DELETEBUTTON, 0);
    t.bar->SendMessage(TB_DELETEBUTTON, 0);
    ASSERT_EQ(ToolBarIds(*t.bar), (std::vector<UINT>{0, 102, 103, 104}));
    // The category still lists 120 and 101, and still leaves out the separator.
    EXPECT_EQ(Commands(*t.bar->BuildCommandCategory()), (std::vector<UINT>{120, 101, 102, 103, 104}))
        << "the buttons as the state was taken";
}

TEST(ToolBarDescriptor, EachButtonGivesItsKindRecordAndText)
{
    OffscreenToolBarFrame t;
    // Button index 2 is command 102, given a drop-down record whose menu id is 4300 and whose
    // flags are 0.
    MakeDropDown(*t.bar, 2, 4300, 0);         // 102: a drop-down with a record
    t.bar->SetButtonStyle(3, BTNS_DROPDOWN);  // 103: a drop-down the bar keeps no record for
    t.bar->SetButtonText(104, L"Loop\nLoop the selection");
    CUVCommandDescriptor commandless;
    // Index 5 appends the button after the resource's five.
    ASSERT_TRUE(t.bar->InsertCustomButton(commandless, 5));

    struct Case {
        int index;
        bool described;
        UINT command;
        bool popup;
        UINT menuId;
        const wchar_t* text;
    } cases[] = {
        {0, true, 101, false, 0, L""},
        {1, false, 0, false, 0, L""},  // the separator
        {2, true, 102, true, 4300, L""},
        {3, true, 103, true, 0, L""},
        {4, true, 104, false, 0, L"Loop\nLoop the selection"},
        {5, false, 0, false, 0, L""},  // a button without a command
    };
    for (const Case& c : cases) {
        CUVCommandDescriptor descriptor;
        // Separators and the commandless button give FALSE; when that happens the descriptor is
        // not examined further.
        ASSERT_EQ(t.bar->GetButtonDescriptor(c.index, descriptor), c.described ? TRUE : FALSE) << c.index;
        if (!c.described)
            continue;
        EXPECT_EQ(descriptor.command, c.command);
        EXPECT_TRUE(descriptor.text == c.text) << c.index;
        EXPECT_NE(descriptor.normalIcon, nullptr) << "the command's image goes with it: " << c.index;
        // A record is present exactly for drop-downs. That includes 103, whose style alone was
        // set: its record carries the command, menu id 0 and the drop-down flag.
        ASSERT_EQ(descriptor.record.has_value(), c.popup) << c.index;
        if (c.popup) {
            EXPECT_EQ(descriptor.record->command, c.command);
            EXPECT_EQ(descriptor.record->menuId, c.menuId);
            EXPECT_TRUE(descriptor.record->flags & CUVToolBarButtonInfo::isDropDown);
        }
    }
    // A combo box whose child id is 103 is placed on button 103 by PositionControl, which turns
    // index 3 into a control's button.
    HWND combo = CreateWindowExW(0, L"COMBOBOX", nullptr, WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 100, t.bar->m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(103)), nullptr, nullptr);
    ASSERT_TRUE(t.bar->PositionControl(CWnd::FromHandle(combo)));
    CUVCommandDescriptor control;
    EXPECT_FALSE(t.bar->GetButtonDescriptor(3, control)) << "a control's button";
    // The combo box is a child of the bar, so it is destroyed before the frame goes away.
    DestroyWindow(combo);
}

TEST(ToolBarDescriptor, ADescriptorMakesTheSameButtonOnAnotherBar)
{
    OffscreenToolBarFrame source;
    // The loop below deletes index 0 until the count reaches 0, so the descriptor's button ends up
    // alone at index 0.
    OffscreenToolBarFrame target(0xE8C2);  // emptied: its image list stays
    while (target.bar->GetButtonCount() > 0)
        target.bar->SendMessage(TB_DELETEBUTTON, 0);
    // A bar that shows its buttons' texts beside their images.
    SetWindowLongPtrW(target.bar->m_hWnd, GWL_STYLE, target.bar->GetStyle() | TBSTYLE_LIST);
    // Source index 2 (command 102) becomes a drop-down with menu 4300, a colour swatch and a
    // selected colour of RGB(10, 20, 30).
    MakeDropDown(*source.bar, 2, 4300, CUVToolBarButtonInfo::hasColorSwatch, RGB(10, 20, 30));
    source.bar->SetButtonText(102, L"Send");

    CUVCommandDescriptor descriptor;
    ASSERT_TRUE(source.bar->GetButtonDescriptor(2, descriptor));
    ASSERT_TRUE(target.bar->InsertCustomButton(descriptor, 0));
    TBBUTTON made{};
    TBBUTTON original{};
    ASSERT_TRUE(target.bar->GetButton(0, &made));
    source.bar->GetButton(2, &original);
    EXPECT_EQ(made.idCommand, 102);
    EXPECT_EQ(made.fsStyle, original.fsStyle);
    // The text travels with the button because the target was given TBSTYLE_LIST above.
    EXPECT_TRUE(target.bar->GetButtonText(102) == L"Send");
    const CUVToolBarButtonInfo* record = target.bar->FindButtonInfo(102);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->menuId, 4300u);
    // The whole record travels: menu id, selected colour and flags.
    EXPECT_EQ(record->selectedColor, RGB(10, 20, 30));
    EXPECT_EQ(record->flags, source.bar->FindButtonInfo(102)->flags);
    // Inserting a drop-down button turns on the arrow drawing on a bar that had no drop-downs.
    EXPECT_TRUE(target.bar->SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    ASSERT_GE(made.iBitmap, 0);
    // Image indexes can differ between the two lists, so the images are compared by their drawn
    // pixels.
    EXPECT_EQ(ImagePixels(Images(*target.bar), made.iBitmap), ImagePixels(Images(*source.bar), original.iBitmap))
        << "the same image";
}

// Every live toolbar answers the fillCommandIcons list. The second bar holds only 201 and draws
// from the first bar's image list.
TEST(ToolBarIcons, EveryBarGivesItsButtonsImagesWhenCommandIconsAreWanted)
{
    OffscreenToolBarFrame t;
    OffscreenToolBarFrame other(0xE8C4, false);
    const UINT ids[] = {201};
    other.bar->SetButtons(ids, 1);
    other.bar->SetImageList(Images(*t.bar));
    CUVCommandIconMap icons;
    CUVCustomizeSession::GetInstance()
        ->GetList(CUVCustomizeSession::fillCommandIcons)
        .CallAllWithArg(reinterpret_cast<LPARAM>(&icons));
    for (UINT command : {101u, 102u, 103u, 104u, 201u}) {
        HICON normal = nullptr;
        EXPECT_TRUE(icons.Lookup(command, &normal, nullptr, nullptr)) << command;
        EXPECT_NE(normal, nullptr) << command;
    }
    EXPECT_FALSE(icons.Lookup(0, nullptr, nullptr, nullptr)) << "separators give none";
    // Five entries: 101 to 104 from the first bar and 201 from the second; the separator adds
    // none.
    EXPECT_EQ(icons.GetCount(), 5);
}

TEST(ToolBarIcons, AStateGivesAButtonFromAnotherBarThatBarsImage)
{
    OffscreenToolBarFrame t;
    OffscreenToolBarFrame other(0xE8C5);
    // Index 3 is command 103, which sits behind the separator at index 1 and uses image 2.
    const int otherImage = 2;  // 103 on the other bar, given a command of its own
    TBBUTTON moved{};
    other.bar->GetButton(3, &moved);
    ASSERT_EQ(moved.iBitmap, otherImage);
    // Renumbering that button to 150 puts command 150 on the other bar only, so its image can come
    // from nowhere else.
    other.bar->SendMessage(TB_SETCMDID, 3, 150);

    // The captured state holds this bar's five buttons, so the appended one lands at index 5.
    UVToolBarState state = t.bar->CaptureState();
    UVToolBarState::Button button;
    button.command = 150;
    state.buttons.push_back(button);
    ASSERT_TRUE(t.bar->ApplyState(state));
    TBBUTTON made{};
    ASSERT_TRUE(t.bar->GetButton(5, &made));
    EXPECT_EQ(made.idCommand, 150);
    ASSERT_GE(made.iBitmap, 0) << "the other bar supplied its image";
    EXPECT_EQ(ImagePixels(Images(*t.bar), made.iBitmap), ImagePixels(Images(*other.bar), otherImage));
}

// A bar in customise mode whose "bar changed" calls are counted.
class ToolBarDrop : public ::testing::Test {
protected:
    // The bar is docked and made customizable first, and the observer is registered before
    // customise mode is switched on. Pump then lets the messages posted by that switch run before
    // the test starts.
    void SetUp() override
    {
        t.Dock();
        t.bar->SetCustomizable(TRUE);
        Session().GetList(CUVCustomizeSession::barChanged).Add(&ToolBarDrop::OnChanged, this);
        Session().SetCustomizeMode(TRUE);
        Pump();
    }
    // Undoes SetUp in reverse, turning customise mode off before the observer is removed.
    // RemoveObserver(this) drops the callback that was added with this fixture as its context.
    void TearDown() override
    {
        Session().SetCustomizeMode(FALSE);
        Session().RemoveObserver(this);
        t.bar->SetCustomizable(FALSE);
    }
    static CUVCustomizeSession& Session() { return *CUVCustomizeSession::GetInstance(); }
    // The customise core hands back the context pointer given to Add as self; the LPARAM carries
    // the changed bar's HWND.
    static void OnChanged(void* self, LPARAM bar)
    {
        static_cast<ToolBarDrop*>(self)->changed.push_back(reinterpret_cast<HWND>(bar));
    }

    OffscreenToolBarFrame t;
    std::vector<HWND> changed;
};

TEST_F(ToolBarDrop, AnotherBarsButtonDroppedIsInsertedAndTheCoreIsTold)
{
    CUVToolBarEditor* editor = t.bar->GetEditor();
    ASSERT_NE(editor, nullptr);
    MSG msg;
    // Drains any queued idle-update messages, so the check at the end sees only the one posted by
    // the drop.
    while (PeekMessageW(&msg, t.bar->m_hWnd, WM_IDLEUPDATECMDUI, WM_IDLEUPDATECMDUI, PM_REMOVE)) {
    }
    // The point is 2 pixels inside the right edge of index 2 (command 102), at mid-height,
    // converted to screen coordinates as Enter expects.
    const CRect button = t.bar->GetItemRect(2);
    POINT right{button.right - 2, (button.top + button.bottom) / 2};
    ClientToScreen(t.bar->m_hWnd, &right);
    BOOL copyAllowed = TRUE;
    CUVCommandDescriptor empty;
    // An empty descriptor, with no command, is refused at this point.
    EXPECT_FALSE(editor->Enter(&empty, right, &copyAllowed)) << "a control's button stays on its own bar";

    CUVCommandDescriptor fade;
    fade.command = 120;
    fade.text = L"Fade";
    // The same point accepts a descriptor that has a command.
    ASSERT_TRUE(editor->Enter(&fade, right, &copyAllowed));
    editor->Drop(&fade, right);
    // Dropped nearer 102's right edge, 120 is inserted after it at index 3, pushing 103 and 104
    // along.
    EXPECT_EQ(ToolBarIds(*t.bar), (std::vector<UINT>{101, 0, 102, 120, 103, 104})) << "after the nearer edge";
    EXPECT_TRUE(t.bar->GetButtonText(120) == L"Fade");
    // The editor selects the new button's index.
    EXPECT_EQ(editor->GetSelection(), 3);
    // barChanged is heard exactly once, and it names this bar.
    EXPECT_EQ(changed, (std::vector<HWND>{t.bar->m_hWnd}));
    ASSERT_TRUE(PeekMessageW(&msg, t.bar->m_hWnd, WM_IDLEUPDATECMDUI, WM_IDLEUPDATECMDUI, PM_REMOVE))
        << "the bar updates its buttons' states at the next idle pass";
    // The posted idle update carries TRUE in its wParam.
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(TRUE));
}

}  // namespace
