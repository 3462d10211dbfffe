/*
 * Implements the effect's OLE property page. SetObjects takes the one effect's
 * ITestEffectSettings, Activate builds a child window with a gain edit field filled from those
 * settings, and Apply parses the field and writes the gain back. Edits reported through WindowProc
 * mark the page dirty and notify the site, except while Activate fills the field itself. The page
 * counts in g_testEffectObjects, and the destructor releases its window, settings and site.
 */
#include "tests/effects-host/dmo/TestEffectPage.h"

#include <cstdio>
#include <cwchar>
#include <new>

extern LONG g_testEffectObjects;
extern HMODULE g_testEffectModule;

namespace {

// Window class registered once per module and reused by every page.
constexpr wchar_t kPageClass[] = L"CarrowfoldTestEffectPage";

bool RegisterPageClass(WNDPROC proc)
{
    WNDCLASSW wc{};
    // A class that is already registered is reused, so a repeated activation does not fail on
    // registration.
    if (GetClassInfoW(g_testEffectModule, kPageClass, &wc))
        return true;
    wc.lpfnWndProc = proc;
    wc.hInstance = g_testEffectModule;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPageClass;
    return RegisterClassW(&wc) != 0;
}

}  // namespace

CTestEffectPage::CTestEffectPage()
{
    InterlockedIncrement(&g_testEffectObjects);
}

CTestEffectPage::~CTestEffectPage()
{
    // Teardown uses the same methods a site calls, so the window, settings and site are released
    // whatever state the page is in.
    Deactivate();
    SetObjects(0, nullptr);
    SetPageSite(nullptr);
    InterlockedDecrement(&g_testEffectObjects);
}

IPropertyPage* CTestEffectPage::Create()
{
    return new (std::nothrow) CTestEffectPage();
}

HRESULT CTestEffectPage::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IPropertyPage))
        return E_NOINTERFACE;
    *object = static_cast<IPropertyPage*>(this);
    AddRef();
    return S_OK;
}

ULONG CTestEffectPage::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

ULONG CTestEffectPage::Release()
{
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

// The old site is always released first; a null site just detaches the page.
HRESULT CTestEffectPage::SetPageSite(IPropertyPageSite* site)
{
    if (m_site) {
        m_site->Release();
        m_site = nullptr;
    }
    if (!site)
        return S_OK;
    IPropertyPageSite* asked = nullptr;
    // Only a site that answers IPropertyPageSite is kept, held by the reference its QueryInterface
    // added.
    const HRESULT hr = site->QueryInterface(IID_IPropertyPageSite, reinterpret_cast<void**>(&asked));
    if (FAILED(hr) || !asked)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    m_site = asked;
    return S_OK;
}

HRESULT CTestEffectPage::Activate(HWND parent, LPCRECT rect, BOOL)
{
    // Activate needs a rect, a prior SetObjects and no open window, so a second Activate without
    // Deactivate fails.
    if (!rect || m_window || !m_settings || !RegisterPageClass(&CTestEffectPage::WindowProc))
        return E_FAIL;
    m_window = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, rect->left, rect->top,
                               rect->right - rect->left, rect->bottom - rect->top, parent, nullptr, g_testEffectModule,
                               nullptr);
    if (!m_window)
        return E_FAIL;
    // Links the window to the page for WindowProc; messages sent during CreateWindowExW find no
    // page and go to DefWindowProcW.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND label = CreateWindowExW(0, L"STATIC", L"Gain:", WS_CHILD | WS_VISIBLE, 12, 16, 60, 20, m_window, nullptr,
                                 g_testEffectModule, nullptr);
    HWND gain =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 80, 12,
                        100, 24, m_window, reinterpret_cast<HMENU>(kTestEffectPageGainId), g_testEffectModule, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(gain, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    TestEffectSettings settings{};
    m_settings->GetSettings(&settings);
    wchar_t text[32] = {};
    swprintf(text, 32, L"%.2f", static_cast<double>(settings.gain));
    // SetWindowTextW sends EN_CHANGE at once; m_filling keeps that from counting as the user's
    // edit.
    m_filling = true;
    SetWindowTextW(gain, text);
    m_filling = false;
    m_dirty = false;
    return S_OK;
}

HRESULT CTestEffectPage::Deactivate()
{
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    return S_OK;
}

HRESULT CTestEffectPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (!info)
        return E_POINTER;
    TestEffectSettings settings{};
    if (m_settings)
        m_settings->GetSettings(&settings);
    // The page size follows the effect's kTestEffectSmallPage flag; with no objects set, the
    // default settings decide.
    const SIZE size = (settings.flags & kTestEffectSmallPage) ? kTestEffectSmallPageSize : kTestEffectPageSize;
    info->cb = sizeof(*info);
    info->pszTitle = nullptr;
    info->size = size;
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
}

HRESULT CTestEffectPage::SetObjects(ULONG count, IUnknown** objects)
{
    if (m_settings) {
        m_settings->Release();
        m_settings = nullptr;
    }
    if (count == 0)
        return S_OK;
    // Exactly one object is taken, and it must expose ITestEffectSettings.
    if (count != 1 || !objects || !objects[0])
        return E_INVALIDARG;
    return objects[0]->QueryInterface(IID_ITestEffectSettings, reinterpret_cast<void**>(&m_settings));
}

HRESULT CTestEffectPage::Show(UINT command)
{
    if (!m_window)
        return E_UNEXPECTED;
    ShowWindow(m_window, static_cast<int>(command));
    return S_OK;
}

HRESULT CTestEffectPage::Move(LPCRECT rect)
{
    if (!m_window || !rect)
        return E_UNEXPECTED;
    MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

HRESULT CTestEffectPage::IsPageDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

// Parses the gain with wcstod: text with no leading number fails with E_FAIL, and trailing text is
// ignored, so "1.5x" gives 1.5. The other settings are read back first so that only the gain
// changes, and the page stays dirty if SetSettings fails.
HRESULT CTestEffectPage::Apply()
{
    if (!m_settings || !m_window)
        return E_UNEXPECTED;
    wchar_t text[32] = {};
    GetDlgItemTextW(m_window, kTestEffectPageGainId, text, 32);
    wchar_t* end = nullptr;
    const double gain = wcstod(text, &end);
    if (end == text)
        return E_FAIL;
    TestEffectSettings settings{};
    m_settings->GetSettings(&settings);
    settings.gain = static_cast<float>(gain);
    const HRESULT hr = m_settings->SetSettings(&settings);
    if (SUCCEEDED(hr))
        m_dirty = false;
    return hr;
}

HRESULT CTestEffectPage::Help(LPCOLESTR)
{
    return E_NOTIMPL;
}

HRESULT CTestEffectPage::TranslateAccelerator(MSG*)
{
    return S_FALSE;
}

void CTestEffectPage::OnGainChanged()
{
    if (m_filling)
        return;
    m_dirty = true;
    if (m_site)
        m_site->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

LRESULT CALLBACK CTestEffectPage::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* page = reinterpret_cast<CTestEffectPage*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Only EN_CHANGE from the gain field is handled; every other message goes to DefWindowProcW.
    if (page && message == WM_COMMAND && LOWORD(wParam) == kTestEffectPageGainId && HIWORD(wParam) == EN_CHANGE) {
        page->OnGainChanged();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
