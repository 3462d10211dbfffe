// Pictures of the Customize sheet over a toolkit frame with two toolbars: its Toolbars page, its
// Commands page with a command's description tip, the New Toolbar dialog, and a command dragged
// from the page onto a toolbar with the insertion mark showing, in the classic and the XP look.
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "toolkit/bars/frames/FrameWnd.h"
#include "toolkit/bars/toolbar/ToolBar.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/sheet/CustCommandsPage.h"
#include "toolkit/controls/customize/sheet/CustomizeSheet.h"
#include "toolkit/controls/customize/sheet/ToolbarNameDlg.h"
#include "toolkit/controls/res/CustomizeSheetIds.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Pixels that Around adds on each side of a window's rectangle. The frame ends at x = 520 and the
// sheet is moved to x = 540, so the two grown rectangles meet at 530.
constexpr int kMargin = 10;

// A toolkit frame with two customisable toolbars and the categories of a small menu.
class CustomizeScene {
public:
    // Both toolbars load button resource 320 and differ only in id and title. The layout is
    // recalculated after each toolbar is docked, and BuildCategories is registered with this as
    // its key.
    CustomizeScene()
    {
        m_frame = new CUVFrameWnd;
        m_frame->Create(nullptr, L"Carrowfold", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{20, 20, 520, 320},
                        nullptr, nullptr, 0, nullptr);
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        for (const auto& [id, title] : {std::pair<UINT, const wchar_t*>{0xE881, L"Mix"}, {0xE882, L"Transport"}}) {
            auto bar = std::make_unique<CUVToolBar>();
            bar->CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, RECT{0, 0, 0, 0}, id);
            bar->LoadToolBar(320);
            bar->SetWindowText(title);
            bar->SetCustomizable(TRUE);
            bar->EnableDocking(CBRS_ALIGN_ANY);
            m_frame->DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
            m_frame->RecalcLayout();
            m_bars.push_back(std::move(bar));
        }
        // Registered under this so that RemoveObserver(this) in the destructor takes it off again.
        // BuildCategories ignores the pointer it is given.
        CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::buildCategories).Add(&BuildCategories, this);
        GalleryPump(200);
    }
    ~CustomizeScene()
    {
        // The observer goes before the windows do, so the session no longer calls back into a
        // scene being torn down.
        CUVCustomizeSession::GetInstance()->RemoveObserver(this);
        m_bars.clear();
        m_frame->DestroyWindow();
        GalleryPump(50);
    }
    CUVFrameWnd* Frame() const { return m_frame; }
    // The index is not checked; only 0 and 1 exist.
    CUVToolBar* Bar(int index) const { return m_bars[static_cast<size_t>(index)].get(); }

    // Runs the sheet on `page`; `act` runs once it is up and shown, then the sheet closes.
    void RunSheet(int page, std::function<void(CUVCustomizeSheet&)> act)
    {
        s_act = std::move(act);
        s_page = page;
        SetTimer(nullptr, 0, 300, &OnSheetUp);
        m_frame->SendMessage(WM_COMMAND, ID_UV_CUSTOMIZE_BAR);
    }

private:
    // Appends two categories in order, File and then Play. The File entry "Export" has command 0.
    static void BuildCategories(void*, LPARAM categories)
    {
        auto* list = reinterpret_cast<UVCommandCategoryArray*>(categories);
        auto file = std::make_unique<CUVCommandCategory>(1000, L"File");
        auto play = std::make_unique<CUVCommandCategory>(1001, L"Play");
        const std::pair<const wchar_t*, UINT> fileItems[] = {{L"Open...", 101}, {L"Save", 102}, {L"Export", 0}};
        const std::pair<const wchar_t*, UINT> playItems[] = {{L"Play from Beginning", 103}, {L"Stop", 104}};
        for (const auto& [text, command] : fileItems) {
            CUVCommandDescriptor descriptor;
            descriptor.text = text;
            descriptor.command = command;
            file->Add(descriptor);
        }
        for (const auto& [text, command] : playItems) {
            CUVCommandDescriptor descriptor;
            descriptor.text = text;
            descriptor.command = command;
            play->Add(descriptor);
        }
        list->push_back(std::move(file));
        list->push_back(std::move(play));
    }
    // Fires every 300 ms until a running sheet with a window exists. It then kills itself, so the
    // action runs exactly once.
    static void CALLBACK OnSheetUp(HWND, UINT, UINT_PTR id, DWORD)
    {
        CUVCustomizeSheet* sheet = CUVCustomizeSheet::GetRunning();
        if (!sheet || !sheet->m_hWnd)
            return;
        KillTimer(nullptr, id);
        ::SetWindowPos(sheet->m_hWnd, HWND_TOP, 540, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        // The page is chosen after the move, and the pump lets it paint before the action sees it.
        sheet->SetActivePage(s_page);
        GalleryPump(300);
        s_act(*sheet);
        // Cancel closes the sheet, which ends the command sent by RunSheet.
        sheet->PressButton(PSBTN_CANCEL);
    }

    CUVFrameWnd* m_frame = nullptr;
    std::vector<std::unique_ptr<CUVToolBar>> m_bars;
    static inline std::function<void(CUVCustomizeSheet&)> s_act;
    static inline int s_page = 0;
};

// The window rectangle is grown by kMargin on every side, so a sheet whose left edge is at 540
// gives a rectangle starting at 530.
RECT Around(HWND window)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::InflateRect(&rect, kMargin, kMargin);
    return rect;
}

// a is taken by value, so the caller's rectangle is left unchanged.
RECT Union(RECT a, const RECT& b)
{
    ::UnionRect(&a, &a, &b);
    return a;
}

// Setting a list box selection in code sends no LBN_SELCHANGE, so each notification is sent by
// hand. The category one goes first so the page can update its command list before a command is
// picked.
void SelectCommand(CUVCustCommandsPage& page, int category, int command)
{
    ::SendDlgItemMessageW(page.m_hWnd, IDC_UV_CATEGORY_LIST, LB_SETCURSEL, category, 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UV_CATEGORY_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_UV_CATEGORY_LIST)));
    page.GetCommandList().SetCurSel(command);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UV_COMMAND_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.GetCommandList().m_hWnd));
}

// Absolute input is scaled to 0..65535 over the primary screen. For example, x = 959 on a
// 1920-wide screen gives 959 * 65535 / 1919 = 32750. MOVE is always set, so a button flag also
// moves the cursor to `at`.
void SendMouse(DWORD flags, POINT at)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
}

// A command dragged from the Commands page onto the first toolbar: the picture is taken while the
// mark shows, then the button is dropped there.
struct DragShot {
    GalleryShots* shots = nullptr;
    RECT area{};
    POINT target{};
    std::thread thread;

    // Called by the session when a drag begins. The pointer is moved from a second thread so that
    // the UI thread stays free to run the drag.
    static void OnDragStarted(void* self, LPARAM)
    {
        auto* shot = static_cast<DragShot*>(self);
        shot->thread = std::thread([shot] {
            POINT from;
            ::GetCursorPos(&from);
            // Eight steps of 25 ms, each covering one eighth of the way. From x = 600 to a target
            // at 300, step 4 gives 600 - 300 * 4 / 8 = 450.
            for (int step = 1; step <= 8; ++step) {
                Sleep(25);
                SendMouse(0, POINT{from.x + (shot->target.x - from.x) * step / 8,
                                   from.y + (shot->target.y - from.y) * step / 8});
            }
            // The 300 ms wait gives the mark time to draw before the picture is taken.
            Sleep(300);
            shot->shots->Save(std::wstring(L"customize_drag_") + shot->shots->Look() + L".bmp", shot->area);
            // Releasing the button ends the drag and drops the command at the target.
            SendMouse(MOUSEEVENTF_LEFTUP, shot->target);
        });
    }
};

}  // namespace

int main()
{
    return RunGallery(
        "gallery_customizesheet",
        {
            [](GalleryShots& shots) {
                CustomizeScene scene;
                scene.RunSheet(0, [&](CUVCustomizeSheet& sheet) {
                    // Only the sheet is shown in this picture, with a margin around it.
                    shots.Save(std::wstring(L"customize_toolbars_") + shots.Look() + L".bmp", Around(sheet.m_hWnd));
                });
            },
            [](GalleryShots& shots) {
                CustomizeScene scene;
                scene.RunSheet(1, [&](CUVCustomizeSheet& sheet) {
                    CUVCustCommandsPage& page = *sheet.GetCommandsPage();
                    // Selects the second category and its first command. The description button
                    // then shows that command's tip, which the picture includes.
                    SelectCommand(page, 1, 0);
                    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UV_DESCRIPTION, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_UV_DESCRIPTION)));
                    GalleryPump(300);
                    shots.Save(std::wstring(L"customize_commands_tip_") + shots.Look() + L".bmp",
                               Union(Around(sheet.m_hWnd), Around(page.GetTip().m_hWnd)));
                    // The tip is hidden before the sheet closes.
                    page.GetTip().Hide();
                });
            },
            [](GalleryShots& shots) {
                CustomizeScene scene;
                CUVToolbarNameDlg dialog(scene.Frame());
                ShowModalShot(shots, dialog, L"customize", L"new_toolbar");
            },
            [](GalleryShots& shots) {
                CustomizeScene scene;
                DragShot shot;
                shot.shots = &shots;
                // The drag hook is keyed by the local shot, so it is removed at the end of this
                // scene after the thread has finished.
                CUVCustomizeSession::GetInstance()
                    ->GetList(CUVCustomizeSession::dragStarted)
                    .Add(&DragShot::OnDragStarted, &shot);
                scene.RunSheet(1, [&](CUVCustomizeSheet& sheet) {
                    CUVCustCommandsPage& page = *sheet.GetCommandsPage();
                    SelectCommand(page, 1, 0);
                    CUVToolBar* bar = scene.Bar(0);
                    RECT button{};
                    // The target is 3 pixels inside the right edge of the toolbar's button at
                    // index 2, at its vertical middle, in screen coordinates.
                    bar->SendMessage(TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&button));
                    shot.target = POINT{button.right - 3, (button.top + button.bottom) / 2};
                    ::ClientToScreen(bar->m_hWnd, &shot.target);
                    // The picture spans the frame and the sheet together.
                    shot.area = Union(Around(scene.Frame()->m_hWnd), Around(sheet.m_hWnd));
                    RECT item{};
                    page.GetCommandList().GetItemRect(0, &item);
                    POINT press{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
                    ::ClientToScreen(page.GetCommandList().m_hWnd, &press);
                    // The cursor is moved and the message queue pumped before the button goes
                    // down, so the list sees the pointer over the item before it is pressed.
                    SendMouse(0, press);
                    GalleryPump(50);
                    SendMouse(MOUSEEVENTF_LEFTDOWN, press);
                    // Both waits use the same start time. The drag has 3 s to begin, and the
                    // button release must come within 5 s of the press.
                    const DWORD start = GetTickCount();
                    while (!shot.thread.joinable() && GetTickCount() - start < 3000)
                        GalleryPump(10);
                    while ((GetKeyState(VK_LBUTTON) & 0x8000) && GetTickCount() - start < 5000)
                        GalleryPump(10);
                    // Lets the drop finish before the sheet is cancelled.
                    GalleryPump(200);
                });
                // The thread is joinable only if the drag began, and it must be joined before shot
                // is destroyed.
                if (shot.thread.joinable())
                    shot.thread.join();
                CUVCustomizeSession::GetInstance()->RemoveObserver(&shot);
            },
        });
}
