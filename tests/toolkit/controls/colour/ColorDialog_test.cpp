// The colour dialog run modally in a shown owner, driven from a thread timer inside its loop by
// messages to its real controls: the swatch, the hex label and the six values after typed values,
// data exchange's refusal of an out-of-range value, a honeycomb cell and a spectrum pick, OK by a
// double click, and "More Colors..." of a selector that opens it.
#include "toolkit/controls/colour/ColorDialog.h"

#include "tests/classlib/ui/BarInput.h"
#include "tests/toolkit/controls/colour/ColourFixture.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/colour/ColorCellGrid.h"
#include "toolkit/controls/colour/ColorTables.h"
#include "toolkit/controls/edit/Edit.h"
#include "toolkit/controls/res/ColourIds.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs `steps` from a timer once the sheet is up; the last step ends the dialog.
std::function<void(HWND)> g_steps;

HWND FindSheet()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND wnd, LPARAM out) {
            if (IsWindowVisible(wnd) && PropSheet_GetTabControl(wnd)) {
                *reinterpret_cast<HWND*>(out) = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK RunSteps(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND sheet = FindSheet();
    if (!sheet)
        return;
    KillTimer(nullptr, id);
    auto steps = std::move(g_steps);
    steps(sheet);
}

INT_PTR RunDialog(CUVColorDialog& dialog, std::function<void(HWND)> steps)
{
    g_steps = std::move(steps);
    SetTimer(nullptr, 0, 50, RunSteps);
    return dialog.DoModal();
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::wstring Text(HWND wnd)
{
    wchar_t text[64] = {};
    GetWindowTextW(wnd, text, 64);
    return text;
}

HWND ActivePage(HWND sheet)
{
    return PropSheet_GetCurrentPageHwnd(sheet);
}

void SelectPage(HWND sheet, int index)
{
    PropSheet_SetCurSel(sheet, nullptr, index);
    Pump();
}

struct Owner {
    Owner() { RefreshUVColors(); }
    CRecordingWnd wnd;
};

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
        Pump();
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

// Types `digits` into the focused edit with real keys, one at a time, each taken before the next.
void TypeDigits(const std::wstring& digits)
{
    for (const wchar_t digit : digits) {
        KeyInput(static_cast<WORD>(digit), false);
        KeyInput(static_cast<WORD>(digit), true);
        PumpInput(60);
    }
}

// Each field of the custom page typed into digit by digit with real keys (its old text selected
// first): every other field follows, but the one typed in keeps what was typed, and OK returns it.
TEST(ColourDialog, DigitsTypedIntoEachFieldStayAsTypedAndOkReturnsThem)
{
    struct Row {
        const char* name;
        UINT edit;
        const wchar_t* typed;
        COLORREF start;
        COLORREF returned;  // the colour OK returns; CLR_INVALID: only the field is checked
    };
    const Row rows[] = {
        {"red", IDC_UV_RED, L"25", RGB(0, 128, 0), RGB(25, 128, 0)},
        {"red 200", IDC_UV_RED, L"200", RGB(0, 128, 0), RGB(200, 128, 0)},
        {"green", IDC_UV_GREEN, L"137", RGB(10, 20, 30), RGB(10, 137, 30)},
        {"blue", IDC_UV_BLUE, L"201", RGB(10, 20, 30), RGB(10, 20, 201)},
        {"hue", IDC_UV_HUE, L"170", RGB(200, 60, 30), CLR_INVALID},
        {"saturation", IDC_UV_SAT, L"143", RGB(200, 60, 30), CLR_INVALID},
        {"luminance", IDC_UV_LUM, L"102", RGB(200, 60, 30), CLR_INVALID},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner;
        CUVColorDialog dialog(row.start, 0, &owner.wnd);
        std::vector<std::wstring> shown;
        bool toolkitEdit = false;
        const INT_PTR result = RunDialog(dialog, [&](HWND sheet) {
            SelectPage(sheet, 1);
            HWND page = ActivePage(sheet);
            HWND edit = GetDlgItem(page, static_cast<int>(row.edit));
            toolkitEdit = dynamic_cast<CUVEdit*>(CWnd::FromHandlePermanent(edit)) != nullptr;
            SetForegroundWindow(sheet);
            SetFocus(edit);
            SendMessageW(edit, EM_SETSEL, 0, -1);
            PumpInput(50);
            for (size_t length = 1; length <= wcslen(row.typed); ++length) {
                TypeDigits(std::wstring(row.typed + length - 1, 1));
                shown.push_back(Text(edit));
            }
            PropSheet_PressButton(sheet, PSBTN_OK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(toolkitEdit) << "the field is the toolkit's edit";
        std::vector<std::wstring> expected;
        for (size_t length = 1; length <= wcslen(row.typed); ++length)
            expected.emplace_back(row.typed, length);
        EXPECT_EQ(shown, expected) << "the field shows each digit where it was typed";
        if (row.returned != CLR_INVALID) {
            EXPECT_EQ(dialog.GetNewColor(), row.returned);
            continue;
        }
        // Hue, saturation or luminance: the colour returned has the typed value (within the
        // rounding of its 8-bit components).
        double hue = 0, saturation = 0, luminance = 0;
        RGBToHLS(dialog.GetNewColor(), &hue, &saturation, &luminance);
        const double value = row.edit == IDC_UV_HUE ? hue : row.edit == IDC_UV_SAT ? saturation : luminance;
        EXPECT_NEAR(value * 255, std::stoi(row.typed), 3.0);
    }
}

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
            if (!box || PropSheet_GetTabControl(box))
                return;
            KillTimer(nullptr, id);
            wchar_t text[200] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 200);
            g_boxText = text;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        SelectPage(sheet, 0);
        afterwards = ActivePage(sheet);
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(g_boxText, L"Please enter an integer between 0 and 255.") << "data exchange's message";
    EXPECT_EQ(afterwards, customPage) << "the page stays";
}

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
        SendMessageW(hexControl, WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
    });
    EXPECT_EQ(result, IDOK) << "the double click pressed OK";
    EXPECT_EQ(dialog.GetNewColor(), 0x663300u);
    EXPECT_EQ(hex, L"Hex: 003366");
}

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

TEST(ColourDialog, MoreColorsOfASelectorReportsTheDialogsColourAndKeepsItAsRecent)
{
    Owner owner;
    ClearUVRecentColors();
    CUVColorCellGrid grid;
    grid.Create(RECT{0, 0, 0, 0}, &owner.wnd, CUVColorCellGrid::styleMoreColors, RGB(0, 0, 255), RGB(0, 0, 0));
    g_steps = [](HWND sheet) {
        HWND page = ActivePage(sheet);
        SelectPage(sheet, 1);
        page = ActivePage(sheet);
        SetDlgItemTextW(page, IDC_UV_RED, L"12");
        SetDlgItemTextW(page, IDC_UV_GREEN, L"34");
        SetDlgItemTextW(page, IDC_UV_BLUE, L"56");
        Pump();
        PropSheet_PressButton(sheet, PSBTN_OK);
    };
    SetTimer(nullptr, 0, 50, RunSteps);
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
