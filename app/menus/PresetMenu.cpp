/*
 * Lists the effects presets as menu items, asking the engine for names by index until it refuses
 * one or the preset ids run out.
 */
#include "app/menus/PresetMenu.h"

#include "app/document/BstrResult.h"
#include "app/resource.h"
#include "classlib/core/String.h"
#include "interfaces/IEfxPresetMgr.h"

namespace {

// Preset items take ids 1000-1199; past them lie the catalog's column commands.
constexpr int kMaxPresetItems = ID_PRESET_LAST - ID_PRESET_FIRST + 1;

}  // namespace

void AppendPresetItems(HMENU menu, IEfxPresetMgr* presets)
{
    CString noEffects;
    noEffects.LoadString(IDS_NO_EFFECTS);
    for (int i = 0; i < kMaxPresetItems; ++i) {
        BstrResult name;
        if (presets->GetPresetName(i, name.put()) != S_OK)
            break;
        // An empty name shows the IDS_NO_EFFECTS string instead.
        const wchar_t* text = name.length() > 0 ? name.text() : noEffects.GetString();
        ::AppendMenuW(menu, MF_STRING, ID_PRESET_FIRST + static_cast<UINT>(i), text);
    }
}
