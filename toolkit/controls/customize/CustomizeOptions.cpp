/*
 * Holds the customise options in a single instance that GetInstance makes on first use. The
 * constructor loads the options, and the destructor commits them when the static goes. Load and
 * Save convert between the members and the 12-byte record through kSwitches, which pairs each
 * option with its global flag in stored order, and both end by pushing the values into the
 * globals. TakeGlobals goes the other way when no valid record exists.
 */
#include "toolkit/controls/customize/CustomizeOptions.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/state/ProfileStore.h"

#include <cstring>
#include <iterator>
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

const CUVCustomizeOptions::Switch CUVCustomizeOptions::kSwitches[6] = {
    {&CUVCustomizeOptions::m_bDragShowsContents, &CUVGlobalData::m_bDragShowsContents},
    {&CUVCustomizeOptions::m_bMenuShadows, &CUVGlobalData::m_bMenuShadows},
    {&CUVCustomizeOptions::m_bRecentFirst, &CUVGlobalData::m_bPersonalizedMenus},
    {&CUVCustomizeOptions::m_bToolTips, &CUVGlobalData::m_bToolTips},
    {&CUVCustomizeOptions::m_bFullMenusAfterDelay, &CUVGlobalData::m_bExpandMenusOnHover},
    {&CUVCustomizeOptions::m_bShortcutsInToolTips, &CUVGlobalData::m_bShortcutsInToolTips},
};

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
    // A switch counts as on only when its byte is 1, as the global flags do.
    for (size_t i = 0; i < std::size(kSwitches); ++i)
        this->*kSwitches[i].option = stored.switches[i] == 1;
    SetGlobals();
}

BOOL CUVCustomizeOptions::Save()
{
    // Value-initialised, so the trailing zero field and any padding are written as 0.
    UVStoredCustomizeOptions stored{};
    stored.animation = m_nAnimation;
    for (size_t i = 0; i < std::size(kSwitches); ++i)
        stored.switches[i] = this->*kSwitches[i].option ? 1 : 0;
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
    // Cleared only after a successful write, so a failed save is retried at the next commit.
    m_bChanged = FALSE;
    return TRUE;
}

void CUVCustomizeOptions::TakeGlobals()
{
    m_nAnimation = GetUVMenuAnimation().kind;
    for (const Switch& entry : kSwitches)
        this->*entry.option = uvAfxData.*entry.global == 1;
}

void CUVCustomizeOptions::SetGlobals() const
{
    GetUVMenuAnimation().kind = m_nAnimation;
    for (const Switch& entry : kSwitches)
        uvAfxData.*entry.global = this->*entry.option ? 1 : 0;
}
