// CUVCommandIconMap: command id -> three icons (normal, hot, disabled), owned by the map. A
// toolbar fills one from its image lists when a state is applied; the customise core's icon
// providers fill one with their commands' icons. A command may instead name the toolbar control
// whose button shows it: its icons are made from that bar's image lists when first looked up
// (none once the bar or its button is gone), so that filling the map for the Commands page costs
// no icon for a command nobody shows; its hot and disabled icons are made when first asked for.
// UI thread only.
#pragma once

#include "toolkit/bars/look/Icon.h"

#include <windows.h>

#include <map>

class CUVCommandIconMap {
public:
    CUVCommandIconMap() = default;
    CUVCommandIconMap(const CUVCommandIconMap&) = delete;
    CUVCommandIconMap& operator=(const CUVCommandIconMap&) = delete;

    // Takes over the three icons (any may be NULL); the icons stored before for `id` are destroyed.
    void SetAt(UINT id, HICON normal, HICON hot, HICON disabled);
    // The command's icons are the image of its button on `toolbar` (a toolbar control), made at
    // the first lookup; the icons stored before for `id` are destroyed.
    void SetFromToolbar(UINT id, HWND toolbar);
    // TRUE with the three icons (still owned by the map) when the command has icons.
    BOOL Lookup(UINT id, HICON* normal, HICON* hot, HICON* disabled) const;
    void RemoveAll() { m_icons.clear(); }
    int GetCount() const { return static_cast<int>(m_icons.size()); }

private:
    struct Icons {
        CUVIconHandle normal;
        CUVIconHandle hot;
        CUVIconHandle disabled;
        HWND toolbar = nullptr;  // set while icons are still to be made from this bar
        int image = -1;          // the button's image there, once read
        bool hotMade = false;
        bool disabledMade = false;
    };
    // The normal icon made from the bar; false when the bar, its button or the image is gone.
    static bool MakeNormalFromToolbar(UINT id, Icons& icons);
    // The hot and disabled icons are made only when asked for: each costs as much as the normal one.
    static void MakeRestFromToolbar(Icons& icons, bool hot, bool disabled);
    mutable std::map<UINT, Icons> m_icons;  // lookups make the pending icons
};
