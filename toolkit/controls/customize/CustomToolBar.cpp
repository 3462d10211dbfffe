/*
 * Implements a toolbar the user made. On creation it gets an empty image list of its own, sized to
 * the bar's images. If customise mode is already on, it enters that mode and announces itself to
 * toolbarCreated listeners with an entry that carries rename and delete callbacks. Rename updates
 * the window text and, for a floating bar, its frame's caption. Delete destroys the window and
 * then drops the saved profile value, and PostNcDestroy queues the object for the session to
 * delete later.
 */
#include "toolkit/controls/customize/CustomToolBar.h"

#include "classlib/ui/DockBar.h"
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/state/ProfileStore.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/ToolbarEntry.h"

IMPLEMENT_DYNCREATE(CUVCustomToolBar, CUVToolBar)

BEGIN_MESSAGE_MAP(CUVCustomToolBar, CUVToolBar)
ON_WM_CREATE()
END_MESSAGE_MAP()

CUVCustomToolBar::CUVCustomToolBar()
{
    SetCustomizable(TRUE);
}

int CUVCustomToolBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CUVToolBar::OnCreate(cs) == -1)
        return -1;
    // The bar owns the image list through m_pImages; the toolbar control receives only its handle.
    m_pImages = std::make_unique<CImageList>();
    if (!m_pImages->Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK, kInitialImages, kImageGrowth))
        return -1;
    SetImageList(m_pImages->GetSafeHandle());
    CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
    if (session->IsCustomizeMode()) {
        SetCustomizeMode(TRUE);
        CUVToolbarEntry entry;
        entry.window = m_hWnd;
        GetResetHandler(entry);
        // The entry is a local, so listeners must copy what they keep before this call returns.
        session->GetList(CUVCustomizeSession::toolbarCreated).CallAllWithArg(reinterpret_cast<LPARAM>(&entry));
    }
    return 0;
}

CUVToolbarEntry& CUVCustomToolBar::GetResetHandler(CUVToolbarEntry& entry)
{
    CUVToolBar::GetResetHandler(entry);
    // Captureless lambdas convert to plain function pointers, and the bar comes back to them
    // through object.
    entry.rename.function = [](void* bar, const wchar_t* name) {
        return static_cast<CUVCustomToolBar*>(bar)->Rename(name);
    };
    entry.rename.object = this;
    entry.remove.function = [](void* bar) { static_cast<CUVCustomToolBar*>(bar)->Delete(); };
    entry.remove.object = this;
    entry.userToolbar = 1;
    return entry;
}

BOOL CUVCustomToolBar::Rename(const wchar_t* name)
{
    const CString newName(name ? name : L"");
    // An unchanged name, including null when the name is empty, returns FALSE without touching any
    // window.
    if (newName == m_strName)
        return FALSE;
    SetWindowText(newName);
    if (IsFloating() && m_pDockBar) {
        if (CFrameWnd* floating = m_pDockBar->GetParentFrame())
            floating->SetWindowText(newName);
    }
    m_strName = newName;
    return TRUE;
}

void CUVCustomToolBar::Delete()
{
    // The window saves the bar's state as it goes; the value goes after it.
    const CString entry = GetProfileEntry();
    DestroyWindow();
    if (!entry.IsEmpty())
        CUVProfileStore(HKEY_CURRENT_USER).DeleteValue(L"Settings", entry);
}

void CUVCustomToolBar::PostNcDestroy()
{
    // A window that failed in its creation never saw WM_DESTROY: the session forgets it here too.
    CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
    session->RemoveObserver(this);
    // The object is not deleted here; DeleteQueuedObjects frees it when customise mode is switched
    // off.
    session->QueueForDeletion(this);
}
