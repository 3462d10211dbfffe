// Pictures of the customisation pieces for a person to look at, in the classic and the XP look:
// the Tools page with three tools, the Options page, the Tools menu the user tools make (web
// addresses and a program, with their icons, under the application's own items), and the MDI
// frame's "Windows" dialog over three documents.
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "toolkit/bars/frames/MDIChildWnd.h"
#include "toolkit/bars/frames/MDIFrameWnd.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menubar/MenuBar.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/controls/customize/CustOptions.h"
#include "toolkit/controls/customize/CustTools.h"
#include "toolkit/controls/customize/UserToolsList.h"
#include "toolkit/controls/resize/ResizePropertySheet.h"
#include "toolkit/controls/windowlist/WindowList.h"

#include <string>

namespace {

constexpr UINT WM_SHOOT = WM_APP + 1;

// Three tools of the kinds a user adds; nothing is stored.
void FillTools()
{
    CUVUserToolsList* tools = CUVUserToolsList::GetInstance();
    tools->SetSaveAtExit(false);
    tools->Clear();
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const struct {
        const wchar_t* title;
        const wchar_t* command;
        const wchar_t* arguments;
    } kinds[] = {
        {L"&Tag Editor", self, L"/tags"},
        {L"Label &Website", L"http://label.example/", L""},
        {L"Upload to &FTP", L"ftp://upload.example/mixes/", L""},
    };
    for (const auto& kind : kinds) {
        CUVUserTool tool;
        UVCopyToolText(tool.title, kUVUserToolTitleLength, kind.title);
        UVCopyToolText(tool.command, kUVUserToolPathLength, kind.command);
        UVCopyToolText(tool.arguments, kUVUserToolArgumentsLength, kind.arguments);
        UVCopyToolText(tool.directory, kUVUserToolPathLength, L"C:\\Mixes");
        tools->AddTool(tool);
    }
}

// The sheet with the Tools and Options pages, each page shot in turn.
class CPagesSheet : public CUVResizePropertySheet {
public:
    explicit CPagesSheet(GalleryShots& shots) : CUVResizePropertySheet(502), m_shots(shots) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CUVResizePropertySheet::OnInitDialog();
        PostMessage(WM_SHOOT);
        return result;
    }

protected:
    LRESULT OnShoot(WPARAM, LPARAM)
    {
        ::SetWindowPos(m_hWnd, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        for (const wchar_t* page : {L"tools", L"options"}) {
            if (std::wstring(page) == L"options")
                SetActivePage(1);
            GalleryPump(400);
            RECT rect{};
            GetWindowRect(&rect);
            m_shots.Save(std::wstring(L"customize-") + page + L"-" + m_shots.Look() + L".bmp", rect);
        }
        PressButton(PSBTN_CANCEL);
        return 0;
    }
    GalleryShots& m_shots;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPagesSheet, CUVResizePropertySheet)
ON_MESSAGE(WM_SHOOT, &CPagesSheet::OnShoot)
END_MESSAGE_MAP()

void Pages(GalleryShots& shots)
{
    FillTools();
    CUVCustTools tools;
    CUVCustOptions options;
    CPagesSheet sheet(shots);
    sheet.AddPage(&tools);
    sheet.AddPage(&options);
    sheet.DoModal();
}

// An MDI frame with the menu bar and its cool menus; `children` documents open in it.
class Scene {
public:
    explicit Scene(int children) : m_frame(new CUVMDIFrameWnd), m_bar(m_frame->GetMenuBar())
    {
        m_frame->m_bAutoMenuEnable = FALSE;
        m_frame->LoadFrame(500, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
        m_frame->MoveWindow(60, 60, 560, 340);
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_bar.Create(m_frame);
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBar(&m_bar);
        m_bar.LoadMenuBar(500);
        ::SetMenu(*m_frame, nullptr);
        m_frame->InstallCoolMenus(300);
        for (int i = 1; i <= children; ++i) {
            auto* child = new CUVMDIChildWnd;
            child->LoadFrame(501, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame);
            child->SetWindowText((L"Friday Set " + std::to_wstring(i) + L".mix").c_str());
        }
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        GalleryPump(300);
    }
    ~Scene()
    {
        m_frame->DestroyWindow();
        GetUVMenuState().installed = FALSE;
        uvAfxData.m_bCoolMenus = FALSE;
    }
    int Entry(int position) const
    {
        for (size_t i = 0; i < m_bar.m_items.size(); ++i) {
            const auto* entry = dynamic_cast<const CUVMenuBarEntry*>(m_bar.m_items[i].get());
            if (entry && entry->m_nPosition == position)
                return static_cast<int>(i);
        }
        return -1;
    }

    CUVMDIFrameWnd* m_frame;
    CUVMenuBar& m_bar;
};

// The Tools popup open from its entry (before Help), shot from inside the menu loop.
void ToolsMenu(GalleryShots& shots)
{
    static GalleryShots* s_shots = nullptr;
    static RECT s_rect{};
    FillTools();
    CUVUserToolsList::GetInstance()->SetEnabled(true);
    {
        Scene scene(0);
        scene.m_bar.SetMenu(nullptr, nullptr);
        s_shots = &shots;
        scene.m_frame->GetWindowRect(&s_rect);
        SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            s_shots->Save(std::wstring(L"customize-toolsmenu-") + s_shots->Look() + L".bmp", s_rect);
            EndMenu();
        });
        scene.m_bar.TrackPopup(scene.Entry(3));
        GalleryPump(300);
    }
    CUVUserToolsList::GetInstance()->SetEnabled(false);
}

void WindowList(GalleryShots& shots)
{
    Scene scene(3);
    CUVWindowList dialog(scene.m_frame);
    ShowModalShot(shots, dialog, L"customize", L"windowlist");
}

}  // namespace

int main()
{
    return RunGallery("gallery_customize", {Pages, ToolsMenu, WindowList});
}
