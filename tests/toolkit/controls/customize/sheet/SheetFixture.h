// What the Customize sheet tests share: an application whose profile lives under a key of this run
// (deleted afterwards), a shown toolkit frame with a pane and two customisable toolbars docked at
// its top (buttons 101, separator, 102, 103, 104 from the test resource 300), the categories of a
// menu the way the menu bar builds them, and the sheet run from the frame's own Customize command
// with a script that acts inside its modal loop.
#pragma once

#include "classlib/core/WinApp.h"
#include "tests/support/DialogScript.h"
#include "tests/support/DragInput.h"
#include "toolkit/bars/docking/BarMenu.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/sheet/CustCommandsPage.h"
#include "toolkit/controls/customize/sheet/CustToolBarPage.h"
#include "toolkit/controls/customize/sheet/CustomizeSheet.h"
#include "toolkit/controls/res/CustomizeSheetIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sheet_test {

inline constexpr wchar_t kAppName[] = L"Customize Sheet Test";
inline constexpr RECT kFrameRect{100, 120, 800, 520};
inline constexpr UINT kFirstBarId = 0xE881;
inline constexpr UINT kSecondBarId = 0xE882;

// A window that counts the button presses it receives.
class CPressCounter : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_NCMBUTTONDOWN ||
            message == WM_NCLBUTTONDOWN)
            ++presses;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int presses = 0;
};

// A toolbar whose entry also offers delete, as a user toolbar's does.
class CDeletableToolBar : public CUVToolBar {
public:
    CUVToolbarEntry& GetResetHandler(CUVToolbarEntry& entry) override
    {
        CUVToolBar::GetResetHandler(entry);
        entry.remove = {[](void* bar) { static_cast<CDeletableToolBar*>(bar)->deleted++; }, this};
        return entry;
    }
    int deleted = 0;
};

// The menu the test's categories are built from, as the menu bar would build them: top-level
// item p is category 1000 + p; popups carry command 0.
struct MenuItem {
    const wchar_t* text;
    UINT command;
    int style = 0;
};
struct MenuCategory {
    int id;
    const wchar_t* name;
    std::vector<MenuItem> items;
};

class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_key = L"Carrowfold Customize Sheet Test " + std::to_wstring(GetCurrentProcessId());
        m_app.SetRegistryKey(m_key.c_str());
        GetUVGlobalData();
        uvAfxData.LoadCursors();
        frame = new CUVFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, L"Customize frame",
                                  WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, kFrameRect, nullptr,
                                  nullptr, 0, nullptr));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        first = MakeBar<CUVToolBar>(kFirstBarId, L"Standard");
        second = MakeBar<CDeletableToolBar>(kSecondBarId, L"Extra");
        frame->DockControlBar(first, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        frame->DockControlBar(second, AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        RECT client;
        frame->GetClientRect(&client);
        pane.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, 0, client.bottom - 150, client.right, 150, frame->m_hWnd,
                      nullptr);
        CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::buildCategories).Add(&BuildCategories, this);
        fixtures::PumpMessagesFor(50);
    }
    void TearDown() override
    {
        fixtures::SendMouse(0, 5, 1000);
        CUVCustomizeSession::GetInstance()->RemoveObserver(this);
        bars.clear();
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + m_key).c_str());
    }

    template <class Bar>
    Bar* MakeBar(UINT id, const wchar_t* title)
    {
        auto* bar = new Bar;
        bar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS,
                      RECT{0, 0, 0, 0}, id);
        bar->LoadToolBar(300);
        bar->SetWindowText(title);
        bar->SetCustomizable(TRUE);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        bars.emplace_back(bar);
        return bar;
    }

    static void BuildCategories(void* self, LPARAM categories)
    {
        auto* list = reinterpret_cast<UVCommandCategoryArray*>(categories);
        for (const MenuCategory& source : static_cast<SheetFixture*>(self)->menu) {
            auto category = std::make_unique<CUVCommandCategory>(source.id, source.name);
            for (const MenuItem& item : source.items) {
                CUVCommandDescriptor descriptor;
                descriptor.text = item.text;
                descriptor.command = item.command;
                descriptor.style = item.style;
                if (item.command == 0)
                    descriptor.popupText = item.text;
                category->Add(descriptor);
            }
            list->push_back(std::move(category));
        }
    }

    // Opens the sheet through the frame's Customize command; `act` runs once it is up, then the
    // sheet's Close ends it (unless `act` ended it). Further steps may drive the dialogs `act` opens.
    void RunSheet(const std::function<void(CUVCustomizeSheet&)>& act, std::vector<DialogStep> more = {})
    {
        std::vector<DialogStep> steps{{L"Customize", [&](HWND window) {
                                           CUVCustomizeSheet* sheet = CUVCustomizeSheet::GetRunning();
                                           ASSERT_NE(sheet, nullptr);
                                           ASSERT_EQ(sheet->m_hWnd, window);
                                           act(*sheet);
                                           if (::IsWindow(window))
                                               ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                                       }}};
        steps.insert(steps.end(), more.begin(), more.end());
        DialogScript script(std::move(steps));
        script.AllowSameDialog();
        frame->SendMessage(WM_COMMAND, ID_UV_CUSTOMIZE_BAR);
        EXPECT_FALSE(script.TimedOut());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(CUVCustomizeSheet::GetRunning(), nullptr);
    }

    // The stored value, -1 when missing.
    int StoredActivePage() const
    {
        DWORD value = 0;
        DWORD size = sizeof(value);
        const std::wstring key = L"Software\\" + m_key + L"\\" + kAppName + L"\\Settings";
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Active Page", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
            ERROR_SUCCESS)
            return -1;
        return static_cast<int>(value);
    }
    void StoreActivePage(int page) const
    {
        const std::wstring key = L"Software\\" + m_key + L"\\" + kAppName + L"\\Settings";
        const auto value = static_cast<DWORD>(page);
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Active Page", REG_DWORD, &value, sizeof(value));
    }

    CWinApp m_app{kAppName};
    std::wstring m_key;
    CUVFrameWnd* frame = nullptr;
    std::vector<std::unique_ptr<CUVToolBar>> bars;
    CUVToolBar* first = nullptr;
    CDeletableToolBar* second = nullptr;
    CPressCounter pane;
    std::vector<MenuCategory> menu{
        {1001, L"Edit", {{L"Cut", 102}}},
        {1000,
         L"File",
         {{L"Open...", 101},
          {L"1 recent.mix", 57616},
          {L"16 recent.mix", 57631},
          {L"Print", 103},
          {L"Undescribed", 105},
          {L"Hidden style", 104, 1},
          {L"Export", 0}}},
        {1000, L"alpha", {{L"Save", 102}}},
    };
};

}  // namespace sheet_test
