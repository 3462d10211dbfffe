// CUVFlatComboBox's borders drawn into a memory DC, in both looks: flat, raised and pressed,
// enabled and disabled, and through WM_PRINTCLIENT.
#include "tests/toolkit/bars/Canvas.h"
#include "tests/toolkit/controls/combo/ComboHost.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/PaintTheme.h"
#include "toolkit/bars/look/UVColors.h"

#include <gtest/gtest.h>

namespace {

using State = CUVFlatComboBox::DrawState;

// Paints the flat combo box into a memory DC and compares single pixels with the UV or system
// colours that each state should use. Look switches the global XP flag for one test and sets it
// back to FALSE afterwards. The classic test covers the flat, raised, pressed and disabled states
// at the outer ring, the inner ring and the drop button's frame. The XP test checks the top two
// rows, and the last test paints the focused and unfocused looks through WM_PRINTCLIENT.
struct Look {
    explicit Look(BOOL xp) { uvAfxData.m_bXPLook = xp; }
    ~Look() { uvAfxData.m_bXPLook = FALSE; }
};

TEST(UVFlatComboBox, ClassicBorderAndButtonByState)
{
    Look classic(FALSE);
    ComboHost host(false);
    RECT client{};
    host.combo.GetClientRect(&client);
    const int w = client.right, h = client.bottom;
    // The drop button starts 2 px plus its own width in from the client's right edge. The sample
    // points sit 3 px inside its left side.
    const int buttonLeft = w - 2 - CUVComboButtonPainter::ButtonWidth();
    const COLORREF face = GetUVColor(COLOR_3DFACE), light = GetUVColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetUVColor(COLOR_BTNSHADOW), window = GetUVColor(COLOR_WINDOW);
    const COLORREF disabled = GetUVColor(COLOR_GRAYTEXT);
    struct Case {
        const char* name;
        State state;
        BOOL enabled;
        POINT point;
        COLORREF expected;
    } cases[] = {
        {"flat outer", State::stateFlat, TRUE, {0, 0}, window},
        {"flat inner", State::stateFlat, TRUE, {1, 1}, face},
        {"flat button", State::stateFlat, TRUE, {buttonLeft + 3, 3}, face},
        {"raised outer top", State::stateRaised, TRUE, {5, 0}, shadow},
        {"raised outer bottom", State::stateRaised, TRUE, {5, h - 1}, light},
        {"raised button top", State::stateRaised, TRUE, {buttonLeft + 3, 3}, light},
        {"raised button bottom", State::stateRaised, TRUE, {buttonLeft + 3, h - 4}, shadow},
        {"pressed outer top", State::statePressed, TRUE, {5, 0}, shadow},
        {"pressed button top", State::statePressed, TRUE, {buttonLeft + 3, 4}, shadow},
        {"pressed button bottom", State::statePressed, TRUE, {buttonLeft + 3, h - 3}, light},
        {"disabled inner", State::stateRaised, FALSE, {1, 1}, disabled},
        {"disabled: no button frame", State::stateRaised, FALSE, {buttonLeft + 3, 3}, face},
        {"disabled: no button frame below", State::stateRaised, FALSE, {buttonLeft + 3, h - 4}, face},
    };
    // Each case gets a fresh canvas so that no earlier drawing shows through. The enabled state is
    // set before each draw because DrawCombo reads it.
    for (const Case& c : cases) {
        host.combo.EnableWindow(c.enabled);
        Canvas canvas(w, h);
        host.combo.DrawCombo(&canvas.dc, c.state);
        EXPECT_EQ(c.expected, canvas.At(c.point.x, c.point.y)) << c.name;
    }
}

TEST(UVFlatComboBox, XPLookLetsTheThemeDraw)
{
    Look xp(TRUE);
    ComboHost host(false);
    RECT client{};
    host.combo.GetClientRect(&client);
    struct Case {
        const char* name;
        State state;
        COLORREF ring;
    } cases[] = {
        {"flat", State::stateFlat, GetSysColor(COLOR_WINDOW)},
        {"raised", State::stateRaised, GetUVColor(32)},
        {"pressed", State::statePressed, GetUVColor(32)},
    };
    for (const Case& c : cases) {
        Canvas canvas(client.right, client.bottom);
        host.combo.DrawCombo(&canvas.dc, c.state);
        // Row 1 carries the state's ring colour, while row 0 stays button face in every state.
        EXPECT_EQ(c.ring, canvas.At(5, 1)) << c.name;
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), canvas.At(5, 0)) << c.name;
    }
}

TEST(UVFlatComboBox, PrintClientDrawsTheBorder)
{
    Look classic(FALSE);
    ComboHost host(false);
    RECT client{};
    host.combo.GetClientRect(&client);
    for (BOOL focused : {FALSE, TRUE}) {
        // The focus flag is set directly, so the same unshown control can be painted with and
        // without focus. Only the top row changes, from the window colour to the shadow colour.
        host.combo.m_bHasFocus = focused;
        Canvas canvas(client.right, client.bottom);
        host.combo.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc.m_hDC), PRF_CLIENT);
        EXPECT_EQ(focused ? GetUVColor(COLOR_BTNSHADOW) : GetUVColor(COLOR_WINDOW), canvas.At(5, 0)) << focused;
        EXPECT_EQ(GetUVColor(COLOR_3DFACE), canvas.At(5, 1)) << focused;
    }
}

}  // namespace
