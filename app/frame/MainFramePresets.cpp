// The main frame's effect presets: the "Load Effects Preset" submenu listing them, loading one,
// and Normalize Track Volume, which switches the master effects chain between no effects and the
// first named preset.
#include "app/frame/MainFrame.h"

#include "app/document/BstrResult.h"
#include "app/menus/PresetMenu.h"
#include "app/resource.h"
#include "interfaces/IEfxManager.h"
#include "interfaces/IEfxPresetMgr.h"

namespace {

// Where the submenu stands: the eighth menu of the bar, its eighth item.
constexpr int kEffectsMenuPosition = 7;
constexpr int kPresetSubmenuPosition = 7;
// Preset items take ids 1000-1199; past them lie the catalog's column commands.
constexpr int kMaxPresetItems = ID_PRESET_LAST - ID_PRESET_FIRST + 1;

}  // namespace

// The submenu is rebuilt whenever the Effects menu opens: its first item, the placeholder before
// the first rebuild and a preset's item afterwards, asks for this update. The preset ids end
// where the catalog's column commands begin, so the list stops at kMaxPresetItems presets.
void CMainFrame::OnUpdatePresetMenu(CCmdUI* cmdUI)
{
    if (cmdUI->m_pSubMenu)
        FillPresetMenu(
            ::GetSubMenu(::GetSubMenu(GetMenuBar().GetMenu(), kEffectsMenuPosition), kPresetSubmenuPosition));
}

// Also as the submenu itself opens, from the Effects menu or from a toolbar it was dropped on.
BOOL CMainFrame::FillPresetMenu(HMENU popup)
{
    HMENU submenu = ::GetSubMenu(::GetSubMenu(GetMenuBar().GetMenu(), kEffectsMenuPosition), kPresetSubmenuPosition);
    if (!popup || popup != submenu)
        return FALSE;
    if (const auto presets = QueryEngine<IEfxPresetMgr>(IID_IEfxPresetMgr)) {
        while (::GetMenuItemCount(submenu) > 0)
            ::DeleteMenu(submenu, 0, MF_BYPOSITION);
        AppendPresetItems(submenu, presets.get());
    }
    return TRUE;
}

void CMainFrame::OnLoadPreset(UINT id)
{
    if (const auto presets = QueryEngine<IEfxPresetMgr>(IID_IEfxPresetMgr))
        presets->LoadPreset(static_cast<int>(id - ID_PRESET_FIRST), TRUE);
}

// With effects in the chain the first unnamed preset (no effects) is loaded, otherwise the first
// named one; the loaded preset becomes the default of new mixes.
void CMainFrame::OnNormalizeVolume()
{
    const auto presets = QueryEngine<IEfxPresetMgr>(IID_IEfxPresetMgr);
    const auto chain = QueryEngine<IEfxManager>(IID_IEfxManager);
    if (!presets || !chain)
        return;
    BstrResult first;
    const bool hasEffects = chain->GetChainPlugIn(0, first.put(), nullptr) == S_OK;
    for (int i = 0; i < kMaxPresetItems; ++i) {
        BstrResult name;
        if (presets->GetPresetName(i, name.put()) != S_OK)
            return;
        if ((name.length() == 0) != hasEffects)
            continue;
        if (SUCCEEDED(presets->LoadPreset(i, TRUE)))
            presets->SetDefaultPreset(name.get());
        return;
    }
}

void CMainFrame::OnUpdateNormalizeVolume(CCmdUI* cmdUI)
{
    if (const auto chain = QueryEngine<IEfxManager>(IID_IEfxManager)) {
        BstrResult first;
        cmdUI->SetCheck(chain->GetChainPlugIn(0, first.put(), nullptr) == S_OK ? 1 : 0);
    }
}
