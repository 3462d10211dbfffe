// In-place customisation of a real toolbar: in customise mode (entered through the customise
// core) a button dragged by SendInput moves one place, one dragged off every bar leaves it, and
// one dragged onto another bar moves there; the core hears of every bar a drop changed.
#include "tests/toolkit/bars/toolbar/ToolBarFixture.h"

#include "tests/classlib/ui/BarInput.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/toolbar/ToolBarEditor.h"
#include "toolkit/controls/customize/CommandDescriptor.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <gtest/gtest.h>

namespace {

std::vector<UINT> Ids(const CUVToolBar& bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetButtonCount(); ++i)
        ids.push_back(bar.GetItemID(i));
    return ids;
}

// A left click at a screen point, sent from a thread of its own while this thread pumps the bar's
// messages (its editor sees the press as the bar's).
void ClickWhilePumping(POINT point)
{
    std::thread mouse([point] {
        INPUT inputs[] = {MouseAt(point), MouseAt(point, MOUSEEVENTF_LEFTDOWN), MouseAt(point, MOUSEEVENTF_LEFTUP)};
        for (INPUT& input : inputs) {
            SendInput(1, &input, sizeof(INPUT));
            Sleep(150);
        }
    });
    PumpInput(800);
    mouse.join();
}

class Customise : public ::testing::Test {
protected:
    void SetUp() override
    {
        uvAfxData.LoadCursors();
        t.bar->SetCustomizable(TRUE);
        t.Dock();
        CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::dragStarted).Add(&Customise::Seen, this);
        CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::barChanged).Add(&Customise::Changed, this);
        CUVCustomizeSession::GetInstance()->SetCustomizeMode(TRUE);
    }
    void TearDown() override
    {
        CUVCustomizeSession::GetInstance()->SetCustomizeMode(FALSE);
        CUVCustomizeSession::GetInstance()->RemoveObserver(this);
        t.bar->SetCustomizable(FALSE);
    }
    // What every bar hears when a drag starts: the dragged button's descriptor.
    static void Seen(void* self, LPARAM context)
    {
        auto* data = static_cast<CUVCommandDescriptor*>(reinterpret_cast<CUVDragContext*>(context)->data);
        static_cast<Customise*>(self)->dragged.push_back(data->command);
    }
    static void Changed(void* self, LPARAM bar)
    {
        static_cast<Customise*>(self)->changed.push_back(reinterpret_cast<HWND>(bar));
    }
    POINT ScreenPoint(int index, int dx) const
    {
        const CRect rect = t.bar->GetItemRect(index);
        POINT point{dx < 0 ? rect.right + dx : rect.left + dx, (rect.top + rect.bottom) / 2};
        ClientToScreen(t.bar->m_hWnd, &point);
        return point;
    }

    ToolBarFrame t;
    std::vector<UINT> dragged;
    std::vector<HWND> changed;  // the bars the core was told a drop changed
};

TEST_F(Customise, AButtonDraggedPastItsNeighbourMovesOnePlace)
{
    ASSERT_NE(t.bar->GetEditor(), nullptr) << "customise mode reaches the customisable bar";
    DragBySendInput(ScreenPoint(2, 8), ScreenPoint(3, -2));
    EXPECT_EQ(Ids(*t.bar), (std::vector<UINT>{101, 0, 103, 102, 104}));
    EXPECT_EQ(t.bar->GetEditor()->GetSelection(), 3) << "the selection follows the button";
    EXPECT_EQ(dragged, (std::vector<UINT>{102}));
    EXPECT_EQ(changed, (std::vector<HWND>{t.bar->m_hWnd}));
}

TEST_F(Customise, AButtonDroppedOffEveryBarLeavesIt)
{
    POINT outside = ScreenPoint(4, 8);
    outside.y += 150;
    DragBySendInput(ScreenPoint(4, 8), outside);
    EXPECT_EQ(Ids(*t.bar), (std::vector<UINT>{101, 0, 102, 103}));
    EXPECT_EQ(dragged, (std::vector<UINT>{104})) << "the core handed the drag to the bars";
    EXPECT_EQ(changed, (std::vector<HWND>{t.bar->m_hWnd}));
}

TEST_F(Customise, AButtonDraggedOntoAnotherBarMovesThere)
{
    ToolBarFrame other(RECT{320, 200, 920, 500}, 0xE8C3, false);
    const UINT ids[] = {201, 202};
    other.bar->SetButtons(ids, 2);
    other.Dock();
    other.bar->SetCustomizable(TRUE);
    other.bar->SetCustomizeMode(TRUE);
    MakeDropDown(*t.bar, 3, 4300, 0);
    t.bar->SetButtonText(103, L"Send");

    const CRect target = other.bar->GetItemRect(0);
    POINT to{target.right - 2, (target.top + target.bottom) / 2};
    ClientToScreen(other.bar->m_hWnd, &to);
    DragBySendInput(ScreenPoint(3, 8), to);
    EXPECT_EQ(Ids(*t.bar), (std::vector<UINT>{101, 0, 102, 104}));
    ASSERT_EQ(Ids(*other.bar), (std::vector<UINT>{201, 103, 202}));
    EXPECT_EQ(other.bar->GetButtonStyle(1) & 0xFF, BTNS_DROPDOWN);
    ASSERT_NE(other.bar->FindButtonInfo(103), nullptr);
    EXPECT_EQ(other.bar->FindButtonInfo(103)->menuId, 4300u) << "its record went with it";
    EXPECT_TRUE(other.bar->GetButtonText(103) == L"Send");
    EXPECT_EQ(changed, (std::vector<HWND>{other.bar->m_hWnd, t.bar->m_hWnd})) << "the target, then the source";
    other.bar->SetCustomizable(FALSE);
}

TEST_F(Customise, ADragThatStaysNearItsButtonMovesNothing)
{
    // From the first button to just past the separator beside it: still within half a button
    // of where the drag began.
    POINT to = ScreenPoint(2, 1);
    DragBySendInput(ScreenPoint(0, 8), to);
    EXPECT_EQ(Ids(*t.bar), (std::vector<UINT>{101, 0, 102, 103, 104}));
}

TEST_F(Customise, AControlOverAButtonIsSelectedAsThatButtonAndItsTimersStop)
{
    HWND combo = CreateWindowExW(0, L"COMBOBOX", nullptr, WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 100, t.bar->m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(103)), nullptr, nullptr);
    ASSERT_TRUE(t.bar->PositionControl(CWnd::FromHandle(combo)));
    RECT rect;
    GetWindowRect(combo, &rect);
    ClickWhilePumping({rect.left + 10, (rect.top + rect.bottom) / 2});
    ASSERT_NE(t.bar->GetEditor(), nullptr);
    EXPECT_EQ(t.bar->GetEditor()->GetSelection(), 3) << "the press selected the combo's button";
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the combo itself saw no press";

    SetTimer(combo, 77, 10, nullptr);
    PumpInput(200);
    EXPECT_FALSE(KillTimer(combo, 77)) << "the child's timer was stopped";
    DestroyWindow(combo);
}

TEST_F(Customise, LeavingCustomiseModeEndsEditing)
{
    // A button selected by a click, as the user starts editing it.
    ASSERT_NE(t.bar->GetEditor(), nullptr) << "customise mode gave the bar its editor";
    ClickWhilePumping(ScreenPoint(2, 8));
    ASSERT_EQ(t.bar->GetEditor()->GetSelection(), 2) << "the click selected the button";

    CUVCustomizeSession::GetInstance()->SetCustomizeMode(FALSE);
    EXPECT_EQ(t.bar->GetEditor(), nullptr) << "the editor outlived customise mode";
    EXPECT_EQ(Ids(*t.bar), (std::vector<UINT>{101, 0, 102, 103, 104})) << "leaving moved or removed a button";
}

}  // namespace
