#include "toolkit/bars/menubar/MenuCategories.h"

#include "toolkit/bars/menubar/MenuBar.h"
#include "toolkit/bars/menus/MenuItemRecord.h"
#include "toolkit/controls/customize/Crc32.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <functional>

namespace {

constexpr int kCategoryBase = 1000;
constexpr BYTE kZeros[4] = {};

// The text of the item at `position`; FALSE when it has none (a separator, a bitmap). A popup
// the cool menus have drawn once keeps its items' texts in their records, not in the menu.
BOOL ReadItemText(HMENU menu, int position, CString& text)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    if (::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_OWNERDRAW)) {
        if (const CUVMenuItemRecord* record = FindUVMenuItemRecord(info.dwItemData)) {
            text = record->text;
            return !record->IsSeparator() && !text.IsEmpty();
        }
    }
    const int length = ::GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return FALSE;
    wchar_t* buffer = text.GetBufferSetLength(length);
    const int read = ::GetMenuStringW(menu, static_cast<UINT>(position), buffer, length + 1, MF_BYPOSITION);
    text.ReleaseBuffer(read > 0 ? read : 0);
    return read > 0;
}

void Feed(CUVCrc32& crc, const CString& text)
{
    crc.Update(text.GetString(), static_cast<size_t>(text.GetLength()) * sizeof(wchar_t));
    crc.Update(kZeros, sizeof(kZeros));
}

CString WithoutFirstAmpersand(CString text)
{
    const int ampersand = text.Find(L'&');
    if (ampersand >= 0)
        text.Delete(ampersand);
    return text;
}

// One item of a top-level popup as the walk meets it.
struct MenuItem {
    int top;        // the top-level position
    UINT id;        // its command (0 for a popup)
    HMENU submenu;  // null for a command
    CString text;   // as read
    DWORD fingerprint;
};

// Walks `menu` in order: `onTop` for each readable top-level item (its position and text), then
// `onItem` for each readable item of its popup.
void WalkMenu(HMENU menu, const std::function<void(int, const CString&)>& onTop,
              const std::function<bool(const MenuItem&)>& onItem)
{
    if (!::IsMenu(menu))
        return;
    const int topCount = ::GetMenuItemCount(menu);
    for (int top = 0; top < topCount; ++top) {
        CString topText;
        if (!ReadItemText(menu, top, topText))
            continue;
        CUVCrc32 crc;
        Feed(crc, topText);
        const uint32_t prefix = crc.GetValue();
        onTop(top, topText);
        HMENU popup = ::GetSubMenu(menu, top);
        const int count = popup ? ::GetMenuItemCount(popup) : 0;
        for (int i = 0; i < count; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_ID | MIIM_SUBMENU;
            MenuItem item{top, 0, nullptr, CString(), 0};
            if (!::GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info) || !ReadItemText(popup, i, item.text))
                continue;
            crc.SetValue(prefix);
            Feed(crc, item.text);
            item.fingerprint = crc.GetValue();
            item.submenu = info.hSubMenu;
            item.id = info.hSubMenu ? 0 : info.wID;
            if (!onItem(item))
                return;
        }
    }
}

HMENU FrameMenuOf(const CUVMenuBar* bar)
{
    // A frame that keeps its own window menu shows that one; otherwise the bar's is the frame's.
    const CWnd* frame = bar->GetOwnerFrame();
    if (frame && frame->m_hWnd && !(frame->GetStyle() & WS_CHILD)) {
        if (HMENU own = ::GetMenu(frame->m_hWnd))
            return own;
    }
    return bar->GetMenu();
}

}  // namespace

void UVBuildMenuCategories(HMENU menu, UVCommandCategoryArray& categories)
{
    CUVCommandCategory* current = nullptr;
    WalkMenu(
        menu,
        [&](int top, const CString& text) {
            categories.push_back(
                std::make_unique<CUVCommandCategory>(kCategoryBase + top, WithoutFirstAmpersand(text)));
            current = categories.back().get();
        },
        [&](const MenuItem& item) {
            CUVCommandDescriptor descriptor;
            descriptor.text = WithoutFirstAmpersand(item.text);
            const int tab = descriptor.text.Find(L'\t');
            if (tab >= 0)
                descriptor.text = descriptor.text.Left(tab);
            if (item.submenu) {
                descriptor.popupText = descriptor.text;
                CUVToolBarButtonInfo record;
                record.flags = CUVToolBarButtonInfo::isDropDown | CUVToolBarButtonInfo::popupByFingerprint;
                // A command of the bar's own: the bar gives the button a fresh id.
                record.handler = 1;
                record.fingerprint = item.fingerprint;
                descriptor.record = record;
            } else {
                descriptor.command = item.id;
            }
            current->Add(descriptor);
            return true;
        });
}

HMENU UVFindPopupByFingerprint(HMENU menu, DWORD fingerprint)
{
    HMENU found = nullptr;
    WalkMenu(
        menu, [](int, const CString&) {},
        [&](const MenuItem& item) {
            if (item.fingerprint == fingerprint && item.submenu)
                found = item.submenu;
            return found == nullptr;
        });
    return found;
}

void UVRegisterMenuCategories(CUVMenuBar* bar)
{
    CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
    session->GetList(CUVCustomizeSession::buildCategories)
        .Add(
            [](void* self, LPARAM categories) {
                UVBuildMenuCategories(FrameMenuOf(static_cast<CUVMenuBar*>(self)),
                                      *reinterpret_cast<UVCommandCategoryArray*>(categories));
            },
            bar);
    session->m_findPopup.function = [](void* self, DWORD fingerprint) {
        return UVFindPopupByFingerprint(FrameMenuOf(static_cast<CUVMenuBar*>(self)), fingerprint);
    };
    session->m_findPopup.object = bar;
}

void UVUnregisterMenuCategories(CUVMenuBar* bar)
{
    CUVCustomizeSession::GetInstance()->RemoveObserver(bar);
}
