// The colour dialog's custom page typed into digit by digit with real keys. Built twice: with the
// windows left to no window manager and with Wine's default, as a person's run of the program has
// them, since keys reach a window by another path then.
#include "tests/classlib/ui/BarInput.h"
#include "tests/toolkit/controls/colour/ColorDialogRun.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/edit/Edit.h"
#include "toolkit/controls/res/ColourIds.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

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

}  // namespace
