// Customize sheet figure, taken inside one Wine process on Xvfb (tools/bench): a shown toolkit
// frame with five docked toolbars of 30 buttons, each button with its own icon, and a menu of ten
// popups with 15 commands each (the 150 commands of the toolbars). Timed: from the frame's
// Customize command until the sheet, opened on its Commands page, has been painted and its loop is
// idle (the first tick of a 1 ms thread timer set just before the command: timer messages come
// after every posted, input and paint message). The page's set-up in it (categories, the bars'
// icons, the first category's commands) is part of it. Ten openings; target:
// median and worst <= 100 ms. No peer: no other program runs this sheet.
#include "bench/common/Clock.h"
#include "classlib/core/WinApp.h"
#include "classlib/ui/ImageList.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/customize/sheet/CustCommandsPage.h"
#include "toolkit/controls/customize/sheet/CustomizeSheet.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBars = 5;
constexpr int kButtonsPerBar = 30;
constexpr int kPopups = 10;
constexpr int kCommandsPerPopup = 15;
constexpr UINT kFirstCommand = 1000;
constexpr int kRounds = 10;
constexpr wchar_t kRegistryKey[] = L"Carrowfold Customize Bench";

double g_opened = 0;  // when the first timer tick came, seconds

void CALLBACK OnOpened(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_opened = bench::NowSeconds();
    if (CUVCustomizeSheet* sheet = CUVCustomizeSheet::GetRunning())
        sheet->PressButton(PSBTN_CANCEL);
}

// The menu's categories as the menu bar builds them: popup p is category 1000 + p.
void BuildCategories(void* menu, LPARAM categories)
{
    auto* list = reinterpret_cast<UVCommandCategoryArray*>(categories);
    const auto frameMenu = static_cast<HMENU>(menu);
    for (int p = 0; p < GetMenuItemCount(frameMenu); ++p) {
        wchar_t name[64] = L"";
        GetMenuStringW(frameMenu, static_cast<UINT>(p), name, 64, MF_BYPOSITION);
        auto category = std::make_unique<CUVCommandCategory>(1000 + p, name);
        const HMENU popup = GetSubMenu(frameMenu, p);
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            wchar_t text[64] = L"";
            GetMenuStringW(popup, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            CUVCommandDescriptor descriptor;
            descriptor.text = text;
            descriptor.command = GetMenuItemID(popup, i);
            category->Add(descriptor);
        }
        list->push_back(std::move(category));
    }
}

// 30 images of their own colour, 16 x 15.
void MakeImages(CImageList& images, int bar)
{
    images.Create(16, 15, ILC_COLOR24 | ILC_MASK, kButtonsPerBar, 0);
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < kButtonsPerBar; ++i) {
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 15);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 16, 15};
        HBRUSH brush = CreateSolidBrush(RGB(40 * bar, 8 * i, 255 - 8 * i));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
        ImageList_Add(images, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, screen);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    CWinApp app(L"Customize Bench");
    app.SetRegistryKey(kRegistryKey);
    {
        HKEY key = nullptr;
        const std::wstring section = std::wstring(L"Software\\") + kRegistryKey + L"\\Customize Bench\\Settings";
        RegCreateKeyExW(HKEY_CURRENT_USER, section.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        const DWORD commandsPage = 1;
        RegSetValueExW(key, L"Active Page", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&commandsPage),
                       sizeof(commandsPage));
        RegCloseKey(key);
    }
    GetUVGlobalData();
    uvAfxData.LoadCursors();
    auto* frame = new CUVFrameWnd;
    frame->Create(nullptr, L"bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 1200, 500}, nullptr, nullptr,
                  0, nullptr);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    std::vector<std::unique_ptr<CUVToolBar>> bars;
    std::vector<std::unique_ptr<CImageList>> images;
    for (int b = 0; b < kBars; ++b) {
        auto bar = std::make_unique<CUVToolBar>();
        bar->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, RECT{0, 0, 0, 0},
                      0xE881 + static_cast<UINT>(b));
        std::vector<UINT> ids;
        for (int i = 0; i < kButtonsPerBar; ++i)
            ids.push_back(kFirstCommand + static_cast<UINT>(b * kButtonsPerBar + i));
        bar->SetButtons(ids.data(), kButtonsPerBar);
        images.push_back(std::make_unique<CImageList>());
        MakeImages(*images.back(), b);
        bar->SetImageList(*images.back(), TRUE);
        bar->SetCustomizable(TRUE);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
        frame->RecalcLayout();
        bars.push_back(std::move(bar));
    }
    HMENU menu = CreateMenu();
    for (int p = 0; p < kPopups; ++p) {
        HMENU popup = CreatePopupMenu();
        for (int i = 0; i < kCommandsPerPopup; ++i) {
            const std::wstring text = L"Command " + std::to_wstring(p * kCommandsPerPopup + i + 1);
            AppendMenuW(popup, MF_STRING, kFirstCommand + static_cast<UINT>(p * kCommandsPerPopup + i), text.c_str());
        }
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), (L"Menu &" + std::to_wstring(p + 1)).c_str());
    }
    CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::buildCategories).Add(&BuildCategories, menu);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);

    // The bars' icons alone, as the page asks for them.
    std::vector<double> iconTimes;
    for (int round = 0; round < kRounds; ++round) {
        CUVCommandIconMap icons;
        const double start = bench::NowSeconds();
        CUVCustomizeSession::GetInstance()
            ->GetList(CUVCustomizeSession::fillCommandIcons)
            .CallAllWithArg(reinterpret_cast<LPARAM>(&icons));
        iconTimes.push_back((bench::NowSeconds() - start) * 1000.0);
    }
    // Customise mode on and off alone (the bars' editors), as the sheet switches it.
    std::vector<double> modeTimes;
    for (int round = 0; round < kRounds; ++round) {
        const double start = bench::NowSeconds();
        CUVCustomizeSession::GetInstance()->SetCustomizeMode(TRUE);
        CUVCustomizeSession::GetInstance()->SetCustomizeMode(FALSE);
        modeTimes.push_back((bench::NowSeconds() - start) * 1000.0);
    }

    std::vector<double> openings;
    for (int round = 0; round < kRounds; ++round) {
        // What the last closing left to do (the bars repaint as they leave customise mode) is done
        // before the next opening, as it is long before a person opens the sheet again.
        ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        g_opened = 0;
        SetTimer(nullptr, 0, 1, &OnOpened);
        const double start = bench::NowSeconds();
        frame->SendMessage(WM_COMMAND, ID_UV_CUSTOMIZE_BAR);
        openings.push_back((g_opened - start) * 1000.0);
    }
    std::printf("bench_customize: Commands page opened (%d commands in %d categories, %d toolbars of %d icons): "
                "median %.1f ms, worst %.1f ms over %d openings (target <= 100 ms)\n",
                kPopups * kCommandsPerPopup, kPopups, kBars, kButtonsPerBar, Median(openings),
                *std::max_element(openings.begin(), openings.end()), kRounds);
    std::printf("where it goes (medians): the bars' %d icons %.1f ms, customise mode on and off %.1f ms\n",
                kBars * kButtonsPerBar, Median(iconTimes), Median(modeTimes));
    std::printf("how taken: steady clock from the frame's Customize command to the first tick of a 1 ms thread "
                "timer in the sheet's loop (after its painting); in process under Wine on Xvfb\n");

    CUVCustomizeSession::GetInstance()->RemoveObserver(menu);
    bars.clear();
    frame->DestroyWindow();
    DestroyMenu(menu);
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(L"Software\\") + kRegistryKey).c_str());
    return 0;
}
