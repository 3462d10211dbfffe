// The colour dialog run modally in a shown owner, driven from a thread timer inside its loop by
// messages to its real controls: the swatch, the hex label and the six values after typed values,
// data exchange's refusal of an out-of-range value, a honeycomb cell and a spectrum pick, OK by a
// double click, and "More Colors..." of a selector that opens it.
#include "toolkit/controls/colour/ColorDialog.h"

#include "tests/toolkit/controls/colour/ColorDialogRun.h"
#include "tests/toolkit/controls/colour/ColourFixture.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/colour/ColorCellGrid.h"
#include "toolkit/controls/colour/ColorTables.h"
#include "toolkit/controls/res/ColourIds.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Typing 255, 0, 0 gives luminance (255 + 0) / 2 = 127.5, shown as 127 on the 0 to 255 scale, with
// hue 0 and full saturation. The new colour follows the fields, while GetCurrentColor keeps the
// starting green.
TEST(ColourDialog, TypedRgbShowsHexHlsAndTheNewSwatch)
{
    Owner owner;
    CUVColorDialog dialog(RGB(0, 128, 0), CUVColorDialog::styleHexLabel, &owner.wnd);
    std::wstring hex, hue, sat, lum;
    const INT_PTR result = RunDialog(dialog, [&](HWND sheet) {
        SelectPage(sheet, 1);
        HWND page = ActivePage(sheet);
        SetDlgItemTextW(page, IDC_UV_RED, L"255");
        SetDlgItemTextW(page, IDC_UV_GREEN, L"0");
        SetDlgItemTextW(page, IDC_UV_BLUE, L"0");
        // Dispatches what the text changes queued before any field is read.
        Pump();
        // The hex label is read from the sheet, not from the page.
        hex = Text(GetDlgItem(sheet, IDC_UV_HEX_LABEL));
        hue = Text(GetDlgItem(page, IDC_UV_HUE));
        sat = Text(GetDlgItem(page, IDC_UV_SAT));
        lum = Text(GetDlgItem(page, IDC_UV_LUM));
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(hex, L"Hex: FF0000");
    EXPECT_EQ(hue, L"0");
    EXPECT_EQ(sat, L"255");
    EXPECT_EQ(lum, L"127");
    EXPECT_EQ(dialog.GetNewColor(), RGB(255, 0, 0));
    EXPECT_EQ(dialog.GetCurrentColor(), RGB(0, 128, 0));
}

// Global because the timer callback below is a lambda without captures, which converts to a timer
// procedure.
std::wstring g_boxText;

TEST(ColourDialog, AValueOutOfRangeGetsDataExchangesMessageAndThePageStays)
{
    Owner owner;
    CUVColorDialog dialog(RGB(0, 128, 0), 0, &owner.wnd);
    HWND customPage = nullptr, afterwards = nullptr;
    g_boxText.clear();
    RunDialog(dialog, [&](HWND sheet) {
        SelectPage(sheet, 1);
        customPage = ActivePage(sheet);
        SetDlgItemTextW(customPage, IDC_UV_RED, L"300");
        Pump();
        // The refusal's message box comes up inside the page change; a timer reads and closes it.
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND box = GetActiveWindow();
            // While the sheet is still the active window the box is not up yet, and the timer
            // waits for a later tick.
            if (!box || PropSheet_GetTabControl(box))
                return;
            KillTimer(nullptr, id);
            wchar_t text[200] = {};
            // The message text is read from the box's control with id 0xFFFF, and posting IDOK
            // closes the box so the page change can finish.
            GetDlgItemTextW(box, 0xFFFF, text, 200);
            g_boxText = text;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        // Leaving the page checks its values; the test expects the custom page still current after
        // the refused red.
        SelectPage(sheet, 0);
        afterwards = ActivePage(sheet);
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(g_boxText, L"Please enter an integer between 0 and 255.") << "data exchange's message";
    EXPECT_EQ(afterwards, customPage) << "the page stays";
}

// COLORREF 0x663300 holds red 0x00, green 0x33 and blue 0x66, which the label writes in
// red-green-blue order as 003366.
TEST(ColourDialog, AHoneycombCellSetsTheNewColourAndADoubleClickPressesOK)
{
    Owner owner;
    CUVColorDialog dialog(RGB(0, 128, 0), CUVColorDialog::styleHexLabel, &owner.wnd);
    std::wstring hex;
    const INT_PTR result = RunDialog(dialog, [&](HWND sheet) {
        HWND hexControl = GetDlgItem(ActivePage(sheet), IDC_UV_HONEYCOMB);
        const LPARAM centre = MAKELPARAM(58 + 6, 7 + 4);  // the first cell: 0x663300
        SendMessageW(hexControl, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        SendMessageW(hexControl, WM_LBUTTONUP, 0, centre);
        hex = Text(GetDlgItem(sheet, IDC_UV_HEX_LABEL));
        // No button is pressed after this, so the double click alone must end the modal loop for
        // RunDialog to return IDOK.
        SendMessageW(hexControl, WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
    });
    EXPECT_EQ(result, IDOK) << "the double click pressed OK";
    EXPECT_EQ(dialog.GetNewColor(), 0x663300u);
    EXPECT_EQ(hex, L"Hex: 003366");
}

// A pick at (100, 10) of the spectrum leaves the luminance bar's marker at the same height but
// redraws the bar, and the new colour equals the spectrum's pixel at the pick.
TEST(ColourDialog, ASpectrumPickRecoloursTheBarAndLeavesItsMarker)
{
    Owner owner;
    CUVColorDialog dialog(RGB(200, 60, 30), 0, &owner.wnd);
    POINT markerBefore{}, markerAfter{};
    COLORREF barBefore = 0, barAfter = 0, picked = 0;
    RunDialog(dialog, [&](HWND sheet) {
        SelectPage(sheet, 1);
        HWND page = ActivePage(sheet);
        auto* spectrum = static_cast<CUVColorSpectrum*>(CWnd::FromHandlePermanent(GetDlgItem(page, IDC_UV_SPECTRUM)));
        auto* bar = static_cast<CUVColorLuminance*>(CWnd::FromHandlePermanent(GetDlgItem(page, IDC_UV_LUMINANCE)));
        markerBefore = bar->GetMarker();
        barBefore = bar->PixelAt(POINT{2, 40});
        spectrum->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
        spectrum->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
        picked = spectrum->PixelAt(POINT{100, 10});
        markerAfter = bar->GetMarker();
        barAfter = bar->PixelAt(POINT{2, 40});
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(markerAfter.y, markerBefore.y) << "the bar's marker stays";
    EXPECT_NE(barAfter, barBefore) << "the bar takes the picked hue";
    EXPECT_EQ(dialog.GetNewColor(), picked);
}

// EndSelection of the last item, More Colors, runs the dialog modally inside the call, so the
// steps are armed before it. The colour typed and accepted reaches the owner as WM_UV_COLOR_CHOSEN
// and becomes the one recent colour.
TEST(ColourDialog, MoreColorsOfASelectorReportsTheDialogsColourAndKeepsItAsRecent)
{
    Owner owner;
    ClearUVRecentColors();
    CUVColorCellGrid grid;
    grid.Create(RECT{0, 0, 0, 0}, &owner.wnd, CUVColorCellGrid::styleMoreColors, RGB(0, 0, 255), RGB(0, 0, 0));
    RunWhenTheSheetShows([](HWND sheet) {
        HWND page = ActivePage(sheet);
        SelectPage(sheet, 1);
        page = ActivePage(sheet);
        SetDlgItemTextW(page, IDC_UV_RED, L"12");
        SetDlgItemTextW(page, IDC_UV_GREEN, L"34");
        SetDlgItemTextW(page, IDC_UV_BLUE, L"56");
        Pump();
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    grid.EndSelection(static_cast<int>(grid.GetItems().size()) - 1);
    ASSERT_EQ(owner.wnd.messages.size(), 1u);
    EXPECT_EQ(owner.wnd.messages[0].message, WM_UV_COLOR_CHOSEN);
    EXPECT_EQ(owner.wnd.messages[0].wParam, static_cast<WPARAM>(RGB(12, 34, 56)));
    ASSERT_EQ(GetUVRecentColors().size(), 1u);
    EXPECT_EQ(GetUVRecentColors()[0], RGB(12, 34, 56));
    grid.DestroyWindow();
    ClearUVRecentColors();
}

}  // namespace
