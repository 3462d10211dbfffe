/*
 * A button paired with a browse edit: clicking it, or pressing Enter or Space on it, calls the
 * edit's OnBrowse. Create puts it under the edit's parent right after the edit, with the edit's
 * visibility and enabled state. Menu mode shows a small arrow icon; folder and file modes show a
 * caption from resources.
 */
#include "toolkit/controls/browse/BrowseBtn.h"

#include "classlib/ui/ImageList.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/controls/browse/BrowseEdit.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <utility>

IMPLEMENT_DYNAMIC(CUVBrowseBtn, CUVButton)

BEGIN_MESSAGE_MAP(CUVBrowseBtn, CUVButton)
ON_CONTROL_REFLECT(BN_CLICKED, &CUVBrowseBtn::OnClicked)
ON_MESSAGE(WM_KEYDOWN, &CUVBrowseBtn::OnKeyDown)
END_MESSAGE_MAP()

namespace {

// The size the menu arrow is shown at.
constexpr int kMenuIconSize = 10;

HICON LoadMenuIcon()
{
    CImageList images;
    if (!images.Attach(ImageList_LoadImageW(uvAfxData.ResourceModule(), MAKEINTRESOURCEW(IDB_UV_BROWSE_IMAGES),
                                            kUVBrowseImageWidth, 0, RGB(255, 0, 255), IMAGE_BITMAP,
                                            LR_CREATEDIBSECTION)))
        return nullptr;
    return images.ExtractIcon(kUVBrowseMenuImage);
}

}  // namespace

// The icon is loaded in every mode, but only menu mode hands it to the button; in the other modes
// the destructor frees it.
CUVBrowseBtn::CUVBrowseBtn() : m_hMenuIcon(LoadMenuIcon())
{
    m_nImageGap = 0;
    m_nTextGap = 0;
    m_dwStyle = UVBTN_FOCUS_RECT;
}

CUVBrowseBtn::~CUVBrowseBtn()
{
    if (m_hMenuIcon)
        ::DestroyIcon(m_hMenuIcon);
}

BOOL CUVBrowseBtn::Create(CUVBrowseEdit* edit, UINT mode, UINT id, UINT menuId, UINT subMenu)
{
    // Any other mode fails before a window exists. The edit must be non-null, since it is used
    // right after.
    if (mode != UVBROWSE_FOLDER && mode != UVBROWSE_FILE && mode != UVBROWSE_MENU)
        return FALSE;
    m_pEdit = edit;
    m_nMode = mode;
    m_nMenuId = menuId;
    m_nSubMenu = subMenu;
    DWORD style = WS_CHILD | WS_TABSTOP | BS_CENTER | BS_VCENTER | BS_OWNERDRAW | (edit->GetStyle() & WS_VISIBLE);
    CString caption;
    if (mode == UVBROWSE_MENU)
        style |= BS_ICON;
    else
        caption.LoadString(uvAfxData.ResourceModule(), IDS_UV_BROWSE_CAPTION);
    if (!CUVButton::Create(caption.GetString(), style, RECT{}, edit->GetParent(), id))
        return FALSE;
    if (mode == UVBROWSE_MENU && m_hMenuIcon)
        SetIcon(kMenuIconSize, kMenuIconSize, std::exchange(m_hMenuIcon, nullptr), nullptr, FALSE);
    ReplaceFont(&uvAfxData.m_fonts[CUVGlobalData::fontMenu]);
    ::SetWindowPos(m_hWnd, edit->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EnableWindow(edit->IsWindowEnabled());
    return TRUE;
}

void CUVBrowseBtn::OnClicked()
{
    if (m_pEdit)
        m_pEdit->OnBrowse();
}

LRESULT CUVBrowseBtn::OnKeyDown(WPARAM wParam, LPARAM)
{
    if ((wParam == VK_RETURN || wParam == VK_SPACE) && m_pEdit) {
        m_pEdit->OnBrowse();
        return 0;
    }
    return Default();
}
