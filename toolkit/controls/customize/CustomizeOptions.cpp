#include "toolkit/controls/customize/CustomizeOptions.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/state/ProfileStore.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr wchar_t kEntry[] = L"Options";

}  // namespace

CUVCustomizeOptions* CUVCustomizeOptions::GetInstance()
{
    static const std::unique_ptr<CUVCustomizeOptions> instance(new CUVCustomizeOptions);
    return instance.get();
}

CUVCustomizeOptions::CUVCustomizeOptions()
{
    Load();
}

CUVCustomizeOptions::~CUVCustomizeOptions()
{
    CommitChanges();
}

void CUVCustomizeOptions::Load()
{
    std::vector<BYTE> data;
    if (!CUVProfileStore(HKEY_CURRENT_USER).GetProfileBinary(kSection, kEntry, data) ||
        data.size() != sizeof(UVStoredCustomizeOptions)) {
        TakeGlobals();
        return;
    }
    UVStoredCustomizeOptions stored{};
    std::memcpy(&stored, data.data(), sizeof(stored));
    m_nAnimation = stored.animation;
    m_bDragShowsContents = stored.dragShowsContents == 1;
    m_bMenuShadows = stored.menuShadows == 1;
    m_bRecentFirst = stored.recentFirst == 1;
    m_bToolTips = stored.toolTips == 1;
    m_bFullMenusAfterDelay = stored.fullMenusAfterDelay == 1;
    m_bShortcutsInToolTips = stored.shortcutsInToolTips == 1;
    SetGlobals();
}

BOOL CUVCustomizeOptions::Save()
{
    const UVStoredCustomizeOptions stored{m_nAnimation,
                                          static_cast<uint8_t>(m_bDragShowsContents ? 1 : 0),
                                          static_cast<uint8_t>(m_bMenuShadows ? 1 : 0),
                                          static_cast<uint8_t>(m_bRecentFirst ? 1 : 0),
                                          static_cast<uint8_t>(m_bToolTips ? 1 : 0),
                                          static_cast<uint8_t>(m_bFullMenusAfterDelay ? 1 : 0),
                                          static_cast<uint8_t>(m_bShortcutsInToolTips ? 1 : 0),
                                          0};
    SetGlobals();
    return CUVProfileStore(HKEY_CURRENT_USER)
        .WriteProfileBinary(kSection, kEntry, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
}

BOOL CUVCustomizeOptions::CommitChanges()
{
    if (!m_bChanged)
        return TRUE;
    if (!Save())
        return FALSE;
    m_bChanged = FALSE;
    return TRUE;
}

void CUVCustomizeOptions::TakeGlobals()
{
    const CUVGlobalData& data = uvAfxData;
    m_nAnimation = GetUVMenuAnimation().kind;
    m_bDragShowsContents = data.m_bDragShowsContents == 1;
    m_bMenuShadows = data.m_bMenuShadows == 1;
    m_bRecentFirst = data.m_bPersonalizedMenus == 1;
    m_bToolTips = data.m_bToolTips == 1;
    m_bFullMenusAfterDelay = data.m_bExpandMenusOnHover == 1;
    m_bShortcutsInToolTips = data.m_bShortcutsInToolTips == 1;
}

void CUVCustomizeOptions::SetGlobals() const
{
    CUVGlobalData& data = uvAfxData;
    GetUVMenuAnimation().kind = m_nAnimation;
    data.m_bDragShowsContents = m_bDragShowsContents ? 1 : 0;
    data.m_bMenuShadows = m_bMenuShadows ? 1 : 0;
    data.m_bPersonalizedMenus = m_bRecentFirst ? 1 : 0;
    data.m_bToolTips = m_bToolTips ? 1 : 0;
    data.m_bExpandMenusOnHover = m_bFullMenusAfterDelay ? 1 : 0;
    data.m_bShortcutsInToolTips = m_bShortcutsInToolTips ? 1 : 0;
}
