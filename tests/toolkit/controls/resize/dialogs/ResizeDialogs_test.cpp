/*
 * Drives CUVResizeDialog through real modal dialogs built from resource templates, checking the
 * size grip, the minimum size, group-box repainting, and saving and restoring placement.
 * CScriptDialog anchors four controls in OnInitDialog, loads placement when given a section, then
 * posts itself WM_RUN_SCRIPT. Its handler records the opening rectangle and minimised state, runs
 * the test's lambda inside the modal loop and ends the dialog with IDOK. Each test builds a
 * dialog, calls DoModal and then checks values the lambda wrote into captured locals. Stored
 * placement is cleared, written and read back with raw helpers, so a test can start from a known
 * record or a damaged one.
 */
#include "tests/support/Programs.h"
#include "toolkit/controls/resize/DialogPlacement.h"
#include "toolkit/controls/resize/ResizeDialog.h"

#include "ResizeTestSupport.h"

#include <cstring>
#include <functional>

namespace {

using namespace resize_test;

// IDD_RESIZABLE has a resizing border and IDD_FIXED a modal frame, as the grip cases name them.
constexpr UINT IDD_RESIZABLE = 300;
constexpr UINT IDD_FIXED = 301;
constexpr int IDC_GROUP = 1000;
constexpr int IDC_EDIT = 1001;
// Placement is stored under this section. Tests clear it or overwrite it so each one starts from a
// known record.
constexpr wchar_t kSection[] = L"Resize Dialog Test";

// A resizable dialog that anchors its controls, restores its placement when given a section,
// notes where it opened and then runs a script from its own modal loop.
class CScriptDialog : public CUVResizeDialog {
public:
    using Script = std::function<void(CScriptDialog&)>;
    // A null section skips loading placement, and a null script just opens the dialog and closes
    // it.
    CScriptDialog(UINT templateId, DWORD flags, const wchar_t* section, Script script)
        : CUVResizeDialog(templateId, nullptr, flags), m_section(section), m_script(std::move(script))
    {}
    // These are filled when the script starts, after OnInitDialog and any placement load, so they
    // show where and how the dialog actually opened.
    RECT rectAtOpen{};
    BOOL placementLoaded = FALSE;
    BOOL iconicAtOpen = FALSE;

    BOOL OnInitDialog() override
    {
        CUVResizeDialog::OnInitDialog();
        m_resize.SetControlAnchor(IDC_GROUP, nullptr, kUVAnchorStretch);
        m_resize.SetControlAnchor(IDC_EDIT, nullptr, UVAnchor{0, 0, 1, 0});
        m_resize.SetControlAnchor(IDOK, nullptr, kUVAnchorBottomRight);
        m_resize.SetControlAnchor(IDCANCEL, nullptr, kUVAnchorBottomRight);
        // Placement is loaded after the anchors are set, so the relayout caused by a restored size
        // moves the anchored controls. PlacementIsSavedAndRestored checks that OK moved by the
        // stored 50 x 30.
        if (m_section)
            placementLoaded = m_resize.AutoLoadPlacement(m_section);
        // Posted rather than called here, so the script runs from the modal loop once
        // initialisation has finished.
        PostMessage(WM_RUN_SCRIPT);
        return TRUE;
    }

protected:
    LRESULT OnRunScript(WPARAM, LPARAM)
    {
        GetWindowRect(&rectAtOpen);
        iconicAtOpen = IsIconic();
        if (m_script)
            m_script(*this);
        // Ending with IDOK is what every DoModal check expects, whatever the script did.
        EndDialog(IDOK);
        return 0;
    }

    const wchar_t* m_section;
    Script m_script;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptDialog, CUVResizeDialog)
ON_MESSAGE(WM_RUN_SCRIPT, &CScriptDialog::OnRunScript)
END_MESSAGE_MAP()

class ResizeDialog : public ProfileFixture {};

TEST_F(ResizeDialog, GripDraggedByTheMouseResizesTheDialog)
{
    struct Case {
        const char* name;
        DWORD flags;
        POINT drag;
        bool grows;  // else the size stays the set-up size
    } cases[] = {
        {"outward", 0, {60, 40}, true},
        {"inward below the set-up size", 0, {-50, -30}, false},
        {"inward with no minimum", UVRS_NOMINIMUM, {-50, -30}, true},
    };
    for (const auto& c : cases) {
        SIZE before{}, after{};
        RECT okBefore{}, okAfter{}, client{};
        CScriptDialog dialog(IDD_RESIZABLE, c.flags, nullptr, [&](CScriptDialog& d) {
            before = SizeOf(d.rectAtOpen);
            okBefore = ChildRect(d.m_hWnd, IDOK);
            // The drag by (x, y) starts on the grip. The size and OK's place are read afterwards,
            // while the dialog is still open.
            DragGrip(d.m_hWnd, c.drag.x, c.drag.y);
            RECT now;
            d.GetWindowRect(&now);
            after = SizeOf(now);
            okAfter = ChildRect(d.m_hWnd, IDOK);
            d.GetClientRect(&client);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        // SendInput's absolute coordinates may round by a pixel.
        const SIZE expected = c.grows ? SIZE{before.cx + c.drag.x, before.cy + c.drag.y} : before;
        EXPECT_NEAR(after.cx, expected.cx, c.grows ? 1 : 0) << c.name;
        EXPECT_NEAR(after.cy, expected.cy, c.grows ? 1 : 0) << c.name;
        // OK is anchored to the bottom-right corner, so it moves by exactly the size change, which
        // is zero when the minimum holds the size.
        EXPECT_EQ(okAfter.left - okBefore.left, after.cx - before.cx) << c.name << ": OK follows the corner";
        EXPECT_EQ(okAfter.top - okBefore.top, after.cy - before.cy) << c.name;
    }
}

// The stretching group box is transparent: after a relayout its old frame lines, now inside the
// box, must be painted over with the dialog's face, and its frame drawn at its new edges.
TEST_F(ResizeDialog, GrownTransparentGroupBoxLeavesNoOldFrameLines)
{
    RECT before{}, after{};
    // The two innermost pixels are sampled at the old bottom edge, at the old right edge and at
    // the new bottom edge.
    COLORREF oldBottom[2] = {}, oldRight[2] = {}, newBottom[2] = {};
    CScriptDialog dialog(IDD_RESIZABLE, 0, nullptr, [&](CScriptDialog& d) {
        d.ShowWindow(SW_SHOW);  // the script runs before the dialog manager shows the dialog
        d.UpdateWindow();
        before = ChildRect(d.m_hWnd, IDC_GROUP);
        const SIZE size = SizeOf(d.rectAtOpen);
        ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, size.cx + 40, size.cy + 30, SWP_NOMOVE | SWP_NOZORDER);
        ::RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        after = ChildRect(d.m_hWnd, IDC_GROUP);
        HDC dc = ::GetDC(d.m_hWnd);
        const int x = before.left + 40;  // below the edit, away from the box's text
        const int y = (before.top + before.bottom) / 2 + 10;
        for (int i = 0; i < 2; ++i) {
            oldBottom[i] = ::GetPixel(dc, x, before.bottom - 1 - i);
            oldRight[i] = ::GetPixel(dc, before.right - 1 - i, y);
            newBottom[i] = ::GetPixel(dc, x, after.bottom - 1 - i);
        }
        ::ReleaseDC(d.m_hWnd, dc);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The group is stretch-anchored, so its right and bottom edges move by exactly the growth;
    // otherwise the samples below would be taken at the wrong places.
    ASSERT_EQ(after.right - before.right, 40) << Text(after);
    ASSERT_EQ(after.bottom - before.bottom, 30) << Text(after);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(oldBottom[i], face) << "old bottom line " << i;
        EXPECT_EQ(oldRight[i], face) << "old right line " << i;
    }
    // At least one of the two new bottom rows must differ from the face colour, which shows a
    // frame was drawn there.
    EXPECT_TRUE(newBottom[0] != face || newBottom[1] != face) << "the frame at the new bottom edge";
}

TEST_F(ResizeDialog, GripOnlyWithAResizingBorder)
{
    struct Case {
        const char* name;
        UINT templateId;
        bool grip;
    } cases[] = {
        {"resizing border", IDD_RESIZABLE, true},
        {"modal frame", IDD_FIXED, false},
    };
    for (const auto& c : cases) {
        HWND grip = nullptr;
        RECT gripRect{}, client{};
        DWORD flags = 0;
        CScriptDialog dialog(c.templateId, 0, nullptr, [&](CScriptDialog& d) {
            // Read even when there is no grip, in which case GetDlgItem returns null. The flags
            // show whether the engine turned the grip off for a frame without a resizing border.
            grip = ::GetDlgItem(d.m_hWnd, static_cast<int>(kUVSizeGripId));
            gripRect = ChildRect(d.m_hWnd, static_cast<int>(kUVSizeGripId));
            d.GetClientRect(&client);
            flags = d.m_resize.GetFlags();
        });
        dialog.DoModal();
        EXPECT_EQ(grip != nullptr, c.grip) << c.name;
        EXPECT_EQ((flags & UVRS_NOGRIP) != 0, !c.grip) << c.name;
        if (c.grip) {
            EXPECT_EQ(Text(gripRect), Text({client.right - 16, client.bottom - 16, client.right, client.bottom}))
                << c.name;
        }
    }
}

TEST_F(ResizeDialog, PlacementIsSavedAndRestored)
{
    // Starts with nothing stored, so the first dialog's load fails.
    DeleteRaw(kSection);
    RECT closedAt{};
    CScriptDialog first(IDD_RESIZABLE, 0, kSection, [&](CScriptDialog& d) {
        const SIZE size = SizeOf(d.rectAtOpen);
        ::SetWindowPos(d.m_hWnd, nullptr, 123, 87, size.cx + 50, size.cy + 30, SWP_NOZORDER | SWP_NOACTIVATE);
        d.GetWindowRect(&closedAt);
    });
    first.DoModal();
    EXPECT_FALSE(first.placementLoaded) << "nothing stored yet";

    // Read back by Wine's reg.exe and decoded field by field.
    const std::vector<BYTE> stored = QueryRegistryBinary(SectionKey(kSection), L"WindowPlacement");
    // 44 is sizeof(WINDOWPLACEMENT): three 4-byte fields, two 8-byte POINTs and a 16-byte RECT, 12
    // + 16 + 16.
    ASSERT_EQ(stored.size(), 44u);
    WINDOWPLACEMENT record{};
    std::memcpy(&record, stored.data(), sizeof(record));
    EXPECT_EQ(record.length, 44u);
    EXPECT_EQ(record.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // rcNormalPosition holds the window rectangle the dialog had when it closed.
    EXPECT_EQ(Text(record.rcNormalPosition), Text(closedAt));
    EXPECT_EQ(Text(closedAt),
              Text({123, 87, 123 + SizeOf(first.rectAtOpen).cx + 50, 87 + SizeOf(first.rectAtOpen).cy + 30}));

    RECT okAtOpen{}, client{};
    CScriptDialog second(IDD_RESIZABLE, 0, kSection, [&](CScriptDialog& d) {
        okAtOpen = ChildRect(d.m_hWnd, IDOK);
        d.GetClientRect(&client);
    });
    second.DoModal();
    EXPECT_TRUE(second.placementLoaded);
    EXPECT_EQ(Text(second.rectAtOpen), Text(closedAt));
    RECT okFirst{};
    // The same template with no section opens at the set-up size, which gives the reference place
    // for OK.
    CScriptDialog plain(IDD_RESIZABLE, 0, nullptr, [&](CScriptDialog& d) { okFirst = ChildRect(d.m_hWnd, IDOK); });
    plain.DoModal();
    EXPECT_EQ(okAtOpen.left - okFirst.left, 50) << "the controls are laid out for the restored size";
    EXPECT_EQ(okAtOpen.top - okFirst.top, 30);
}

// A child window (a property page) takes its stored place but stays as visible as it was: the
// sheet shows the page it makes active.
TEST_F(ResizeDialog, AChildTakesItsStoredPlaceAndKeepsItsVisibility)
{
    const HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                          nullptr, nullptr, nullptr);
    const HWND child =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, parent, nullptr, nullptr, nullptr);
    // Stored at (10, 10, 110, 60) in the parent's coordinates, the place where the child was
    // created.
    ASSERT_TRUE(SaveDialogPlacement(child, kSection)) << "stored while shown";
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        ::SetWindowPos(child, nullptr, 40, 30, 60, 20,
                       SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        // Before each load the child has been moved and resized away from its stored place, and
        // shown or hidden.
        EXPECT_TRUE(LoadDialogPlacement(child, kSection, SIZE{0, 0}));
        RECT rect{};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(Text(rect), Text({10, 10, 110, 60}));
        EXPECT_EQ(::IsWindowVisible(child) != FALSE, visible);
    }
    ::DestroyWindow(parent);
    DeleteRaw(kSection);
}

TEST_F(ResizeDialog, DamagedPlacementOpensAtTheTemplatesPlace)
{
    DeleteRaw(kSection);
    CScriptDialog baseline(IDD_RESIZABLE, 0, kSection, nullptr);
    baseline.DoModal();
    // With the section cleared nothing is loaded, so this is where the template alone puts the
    // dialog.
    const RECT templatePlace = baseline.rectAtOpen;
    const SIZE setup = SizeOf(templatePlace);

    WINDOWPLACEMENT good{};
    good.length = sizeof(good);
    good.showCmd = SW_SHOWNORMAL;
    // A valid record at (40, 30), 20 x 10 larger than the set-up size. Each case damages one thing
    // in a copy of it.
    good.rcNormalPosition = {40, 30, 40 + setup.cx + 20, 30 + setup.cy + 10};
    struct Case {
        const char* name;
        std::function<void(WINDOWPLACEMENT&)> damage;
        DWORD bytes;
        bool accepted;
        RECT expected;  // when accepted
    } cases[] = {
        {"intact", [](WINDOWPLACEMENT&) {}, 44, true, good.rcNormalPosition},
        {"43 bytes", [](WINDOWPLACEMENT&) {}, 43, false, {}},
        {"45 bytes", [](WINDOWPLACEMENT&) {}, 45, false, {}},
        {"wrong length field", [](WINDOWPLACEMENT& p) { p.length = 40; }, 44, false, {}},
        {"show command 0 (hidden)", [](WINDOWPLACEMENT& p) { p.showCmd = SW_HIDE; }, 44, false, {}},
        {"minimised", [](WINDOWPLACEMENT& p) { p.showCmd = SW_SHOWMINIMIZED; }, 44, false, {}},
        {"empty rectangle",
         [](WINDOWPLACEMENT& p) {
             p.rcNormalPosition = {50, 50, 50, 200};
         },
         44,
         false,
         {}},
        {"inverted rectangle",
         [](WINDOWPLACEMENT& p) {
             p.rcNormalPosition = {300, 300, 100, 100};
         },
         44,
         false,
         {}},
        {"off every screen",
         [](WINDOWPLACEMENT& p) {
             p.rcNormalPosition = {5000, 4000, 5400, 4300};
         },
         44,
         false,
         {}},
        {"smaller than the set-up size grows to it",
         [](WINDOWPLACEMENT& p) {
             // A 40 x 20 rectangle is accepted, but grown to the set-up size from the same
             // top-left corner.
             p.rcNormalPosition = {60, 70, 100, 90};
         },
         44,
         true,
         {60, 70, 60 + setup.cx, 70 + setup.cy}},
    };
    for (const auto& c : cases) {
        // The zeroed buffer is larger than the record, so the 45-byte case writes the record plus
        // one zero byte.
        BYTE bytes[64] = {};
        WINDOWPLACEMENT record = good;
        c.damage(record);
        std::memcpy(bytes, &record, sizeof(record));
        // Only c.bytes bytes are written, so the 43-byte case drops the record's last byte.
        WriteRaw(kSection, bytes, c.bytes);
        CScriptDialog dialog(IDD_RESIZABLE, 0, kSection, nullptr);
        dialog.DoModal();
        EXPECT_EQ(dialog.placementLoaded != FALSE, c.accepted) << c.name;
        // A rejected record leaves the dialog at the template's place, where the baseline dialog
        // opened.
        EXPECT_EQ(Text(dialog.rectAtOpen), Text(c.accepted ? c.expected : templatePlace)) << c.name;
        EXPECT_FALSE(dialog.iconicAtOpen) << c.name << ": never opens minimised";
    }
}

}  // namespace
