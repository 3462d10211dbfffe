// The command icon map owns its icons: replacing and clearing destroy them.
#include "toolkit/controls/customize/CommandIconMap.h"

#include "tests/toolkit/controls/customize/IsIcon.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns a copy of the stock application icon, which the caller owns and may destroy, unlike the
// shared handle LoadIconW gives; this lets IsIcon show when the map has destroyed one.
HICON MakeIcon()
{
    return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
}

}  // namespace

TEST(UVCommandIconMap, LookupGivesTheIconsAndReplacingDestroysTheOldOnes)
{
    HICON normal = MakeIcon(), hot = MakeIcon(), replacement = MakeIcon();
    {
        CUVCommandIconMap map;
        map.SetAt(100, normal, hot, nullptr);
        // d starts non-null so the check below proves Lookup writes null for an entry set without
        // a disabled icon, rather than leaving the out-parameter untouched.
        HICON n = nullptr, h = nullptr, d = reinterpret_cast<HICON>(1);
        ASSERT_TRUE(map.Lookup(100, &n, &h, &d));
        EXPECT_EQ(n, normal);
        EXPECT_EQ(h, hot);
        EXPECT_EQ(d, nullptr);
        EXPECT_FALSE(map.Lookup(101, &n, &h, &d));
        // Entry 100 is replaced with no hot icon at all, yet the old hot icon must still be
        // destroyed along with the old normal one.
        map.SetAt(100, replacement, nullptr, nullptr);
        EXPECT_FALSE(IsIcon(normal));
        EXPECT_FALSE(IsIcon(hot));
        EXPECT_TRUE(IsIcon(replacement));
    }
    EXPECT_FALSE(IsIcon(replacement)) << "the map destroys its icons";
}

namespace {

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF colour)
{
    // The colour bitmap is filled with the colour, and the one-bit mask is all black, so every
    // pixel of the icon shows the colour bitmap and none is transparent.
    const HDC screen = GetDC(nullptr);
    const HBITMAP colourBits = CreateCompatibleBitmap(screen, 16, 16);
    const HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(dc, colourBits);
    const RECT all{0, 0, 16, 16};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, mask);
    PatBlt(dc, 0, 0, 16, 16, BLACKNESS);
    // The old bitmap goes back into the DC first, so neither bitmap is still selected into a DC
    // when the icon is built from them.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // Field order is fIcon, hotspot x and y, mask, colour; CreateIconIndirect copies both bitmaps,
    // which is why they can be deleted right after.
    ICONINFO info{TRUE, 0, 0, mask, colourBits};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(colourBits);
    DeleteObject(mask);
    return icon;
}

// Draws the icon into a 16 x 16 memory bitmap and reads its centre pixel at (8, 8); for the
// one-colour icons SolidIcon makes, that pixel is the icon's colour.
COLORREF IconColour(HICON icon)
{
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 16);
    const HGDIOBJ old = SelectObject(dc, canvas);
    DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    const COLORREF colour = GetPixel(dc, 8, 8);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return colour;
}

}  // namespace

// A command named by its toolbar gets the icons of its button's image when looked up, and none
// once the button or the bar is gone.
TEST(UVCommandIconMap, ACommandNamedByItsToolbarTakesItsButtonsImageWhenLookedUp)
{
    const HWND bar =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_POPUP, 0, 0, 200, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(bar);
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // ImageList_ReplaceIcon with -1 appends, so red becomes image 0 and blue image 1; the list
    // keeps its own copy of each icon, which is why each one is destroyed at once.
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
    for (const COLORREF colour : {RGB(200, 0, 0), RGB(0, 0, 200)}) {
        const HICON icon = SolidIcon(colour);
        ImageList_ReplaceIcon(images, -1, icon);
        DestroyIcon(icon);
    }
    SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    TBBUTTON buttons[3]{};
    const int commands[3] = {200, 201, 202};
    // Command 200 shows image 1 (blue) while 201 and 202 show image 0 (red), so the colours
    // checked below prove the map follows each button's iBitmap, not its position on the bar.
    const int imageOf[3] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = imageOf[i];
        buttons[i].idCommand = commands[i];
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].iString = -1;
    }
    SendMessageW(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));

    CUVCommandIconMap map;
    for (const int command : commands)
        map.SetFromToolbar(static_cast<UINT>(command), bar);
    struct Case {
        UINT command;
        COLORREF colour;
    };
    for (const Case c : {Case{200, RGB(0, 0, 200)}, Case{201, RGB(200, 0, 0)}}) {
        HICON normal = nullptr;
        ASSERT_TRUE(map.Lookup(c.command, &normal, nullptr, nullptr)) << c.command;
        EXPECT_EQ(IconColour(normal), c.colour) << c.command;
        HICON again = nullptr;
        map.Lookup(c.command, &again, nullptr, nullptr);
        EXPECT_EQ(again, normal) << "made once, then kept";
    }
    // TB_DELETEBUTTON takes a button index, and index 2 is command 202's button.
    SendMessageW(bar, TB_DELETEBUTTON, 2, 0);
    EXPECT_FALSE(map.Lookup(202, nullptr, nullptr, nullptr)) << "its button is gone";
    // 202 is named again while its bar is still alive, then the bar and its image list are
    // destroyed before the lookup, so the lookup must fail on the dead window.
    map.SetFromToolbar(202, bar);
    DestroyWindow(bar);
    ImageList_Destroy(images);
    EXPECT_FALSE(map.Lookup(202, nullptr, nullptr, nullptr)) << "its bar is gone";
    // Command 200's icon was made by the lookups in the loop above, before the bar went, so it
    // must survive the bar and its list.
    HICON kept = nullptr;
    EXPECT_TRUE(map.Lookup(200, &kept, nullptr, nullptr)) << "icons made before stay the map's";
    EXPECT_TRUE(IsIcon(kept));
}

// A command named by its toolbar gets its hot and disabled icons from the bar's hot and disabled
// image lists when they are first asked for, after its normal icon, at the button's own image.
TEST(UVCommandIconMap, HotAndDisabledIconsComeFromTheirListsWhenFirstAskedFor)
{
    const HWND bar =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_POPUP, 0, 0, 200, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(bar);
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Each list holds two colours and the button uses image 1, so the expected colours are each
    // list's second one: blue, yellow and magenta.
    const struct {
        UINT message;
        COLORREF first, second;
    } kLists[] = {
        {TB_SETIMAGELIST, RGB(200, 0, 0), RGB(0, 0, 200)},
        {TB_SETHOTIMAGELIST, RGB(0, 200, 0), RGB(200, 200, 0)},
        {TB_SETDISABLEDIMAGELIST, RGB(0, 200, 200), RGB(200, 0, 200)},
    };
    std::vector<HIMAGELIST> lists;
    for (const auto& l : kLists) {
        const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
        for (const COLORREF colour : {l.first, l.second}) {
            const HICON icon = SolidIcon(colour);
            ImageList_ReplaceIcon(images, -1, icon);
            DestroyIcon(icon);
        }
        SendMessageW(bar, l.message, 0, reinterpret_cast<LPARAM>(images));
        // The lists are kept so the test can destroy them after the bar has gone.
        lists.push_back(images);
    }
    TBBUTTON button{};
    button.iBitmap = 1;
    button.idCommand = 300;
    button.fsState = TBSTATE_ENABLED;
    button.iString = -1;
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));

    CUVCommandIconMap map;
    map.SetFromToolbar(300, bar);
    HICON normal = nullptr;
    ASSERT_TRUE(map.Lookup(300, &normal, nullptr, nullptr));
    EXPECT_EQ(IconColour(normal), RGB(0, 0, 200));
    HICON disabled = nullptr;
    // The disabled icon alone is asked for before any hot icon, so it must come from the disabled
    // list even though the hot one was never made.
    ASSERT_TRUE(map.Lookup(300, nullptr, nullptr, &disabled));
    EXPECT_EQ(IconColour(disabled), RGB(200, 0, 200));
    HICON all[3] = {};
    // Asking for all three at once gives back the normal and disabled handles already made, and
    // makes the hot one now from the hot list at image 1, RGB(200, 200, 0).
    ASSERT_TRUE(map.Lookup(300, &all[0], &all[1], &all[2]));
    EXPECT_EQ(all[0], normal) << "made once, then kept";
    EXPECT_EQ(IconColour(all[1]), RGB(200, 200, 0));
    EXPECT_EQ(all[2], disabled);
    DestroyWindow(bar);
    for (const HIMAGELIST images : lists)
        ImageList_Destroy(images);
}
