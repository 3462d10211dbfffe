// Pictures of the toolkit's resizable dialog and property sheet, each at its set-up size and
// enlarged by the user (a resize as the grip would make it), in the classic and the XP look.
#include "gallery/common/GalleryRunner.h"
#include "toolkit/controls/resize/ResizeDialog.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"
#include "toolkit/controls/resize/ResizePropertySheet.h"

#include <functional>
#include <string>

namespace {

// Posted from OnInitDialog and handled once the modal loop runs. The WM_APP range keeps it apart
// from the system's messages.
constexpr UINT WM_SHOOT = WM_APP + 1;
// Added to the window's outer width and height for the large picture. For example, a 400 x 300
// dialog is saved again at 580 x 420.
constexpr SIZE kGrowth{180, 120};

// Saves the window, grows it, saves it again: "resize_<scene>_<look>_small.bmp" and "_large".
void ShootTwoSizes(GalleryShots& shots, HWND window, const wchar_t* scene)
{
    // A modal dialog is shown once its loop is idle: here it is shown at once.
    ::SetWindowPos(window, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(window);
    // The pause comes after the show and foreground calls, so the first rectangle is read only
    // once the window has had time to appear.
    GalleryPump(500);
    RECT rect{};
    ::GetWindowRect(window, &rect);
    const std::wstring base = L"resize_" + std::wstring(scene) + L"_" + shots.Look();
    shots.Save(base + L"_small.bmp", rect);
    ::SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left + kGrowth.cx, rect.bottom - rect.top + kGrowth.cy,
                   SWP_NOMOVE | SWP_NOZORDER);
    // The rectangle is read again after this pause, so the large picture uses the size the window
    // actually took.
    GalleryPump(500);
    ::GetWindowRect(window, &rect);
    shots.Save(base + L"_large.bmp", rect);
}

// A resizable dialog from template 100 that anchors and fills its controls. When WM_SHOOT arrives,
// it takes both pictures and closes itself.
class CFoldersDialog : public CUVResizeDialog {
public:
    explicit CFoldersDialog(GalleryShots& shots) : CUVResizeDialog(100), m_shots(shots) {}
    BOOL OnInitDialog() override
    {
        // The base OnInitDialog runs before any anchor is set on m_resize.
        CUVResizeDialog::OnInitDialog();
        m_resize.SetControlAnchor(1000, nullptr, kUVAnchorStretch);
        m_resize.SetControlAnchor(1001, nullptr, kUVAnchorStretch);
        m_resize.SetControlAnchor(1002, nullptr, UVAnchor{0, 1, 1, 1});
        // The four controls share one anchor, so they move together when the dialog grows.
        for (UINT id : {IDOK, IDCANCEL, 1003, 1004})
            m_resize.SetControlAnchor(id, nullptr, UVAnchor{1, 0, 1, 0});
        m_resize.SetControlAnchor(1005, nullptr, UVAnchor{0, 1, 1, 1});
        // The list gets three folders, and field 1002 shows the last of them, so both pictures
        // show filled controls.
        for (const wchar_t* folder : {L"D:\\Music\\House", L"D:\\Music\\Breaks", L"E:\\Vinyl rips"})
            ::SendDlgItemMessageW(m_hWnd, 1001, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder));
        ::SetDlgItemTextW(m_hWnd, 1002, L"E:\\Vinyl rips");
        // The pictures can't be taken here, because the dialog is not yet shown while OnInitDialog
        // runs.
        PostMessage(WM_SHOOT);
        return TRUE;
    }

protected:
    LRESULT OnShoot(WPARAM, LPARAM)
    {
        ShootTwoSizes(m_shots, m_hWnd, L"dialog");
        // Ending the dialog returns control from DoModal in main, so RunGallery can go on to the
        // next scene.
        EndDialog(IDOK);
        return 0;
    }
    GalleryShots& m_shots;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFoldersDialog, CUVResizeDialog)
ON_MESSAGE(WM_SHOOT, &CFoldersDialog::OnShoot)
END_MESSAGE_MAP()

class CGeneralPage : public CUVResizePropertyPage {
public:
    // This page holds no GalleryShots; only the sheet takes pictures.
    CGeneralPage() : CUVResizePropertyPage(110) {}
    BOOL OnInitDialog() override
    {
        CUVResizePropertyPage::OnInitDialog();
        m_resize.SetControlAnchor(1102, nullptr, UVAnchor{0, 0, 1, 0});
        m_resize.SetControlAnchor(1103, nullptr, kUVAnchorStretch);
        ::SetDlgItemTextW(m_hWnd, 1102, L"Friday set");
        ::CheckDlgButton(m_hWnd, 1104, BST_CHECKED);
        return TRUE;
    }
};

class CPreferencesSheet : public CUVResizePropertySheet {
public:
    explicit CPreferencesSheet(GalleryShots& shots) : CUVResizePropertySheet(120), m_shots(shots) {}
    BOOL OnInitDialog() override
    {
        // The base result is kept and returned, and the post comes after the base call.
        const BOOL result = CUVResizePropertySheet::OnInitDialog();
        PostMessage(WM_SHOOT);
        return result;
    }

protected:
    LRESULT OnShoot(WPARAM, LPARAM)
    {
        ShootTwoSizes(m_shots, m_hWnd, L"sheet");
        // Cancelling closes the sheet, which ends its DoModal.
        PressButton(PSBTN_CANCEL);
        return 0;
    }
    GalleryShots& m_shots;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreferencesSheet, CUVResizePropertySheet)
ON_MESSAGE(WM_SHOOT, &CPreferencesSheet::OnShoot)
END_MESSAGE_MAP()

}  // namespace

int main()
{
    // Each lambda blocks in DoModal until its window closes itself from WM_SHOOT.
    return RunGallery("gallery_resize", {
                                            [](GalleryShots& shots) {
                                                CFoldersDialog dialog(shots);
                                                dialog.DoModal();
                                            },
                                            [](GalleryShots& shots) {
                                                CGeneralPage general;
                                                // A second page from template 111, with no anchors
                                                // of its own.
                                                CUVResizePropertyPage folders(111);
                                                CPreferencesSheet sheet(shots);
                                                // Both pages are declared before the sheet, so they
                                                // outlive it. They are added before DoModal, in the
                                                // order they appear.
                                                sheet.AddPage(&general);
                                                sheet.AddPage(&folders);
                                                sheet.DoModal();
                                            },
                                        });
}
