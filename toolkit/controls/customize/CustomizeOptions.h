// CUVCustomizeOptions: the menu and toolbar options of the Customize dialog's Options page,
// kept as the 12-byte value "Options" under "Settings" and mirrored in the toolkit's global
// flags and menu animation. One instance, made on first use; saved at process exit when changed.
#pragma once

#include <windows.h>

class CUVGlobalData;

#include <cstddef>
#include <cstdint>

// The stored form: the animation, then one byte (0 or 1) a switch in the order of
// CUVCustomizeOptions::kSwitches, then two zero bytes.
struct UVStoredCustomizeOptions {
    int32_t animation;  // 0 system default, 1 random, 2 unfold, 3 slide, 4 fade, 5 none
    uint8_t switches[6];
    uint16_t zero;
};
static_assert(offsetof(UVStoredCustomizeOptions, switches) == 4);
static_assert(offsetof(UVStoredCustomizeOptions, zero) == 10);
static_assert(sizeof(UVStoredCustomizeOptions) == 12);

class CUVCustomizeOptions {
public:
    static CUVCustomizeOptions* GetInstance();

    ~CUVCustomizeOptions();
    CUVCustomizeOptions(const CUVCustomizeOptions&) = delete;
    CUVCustomizeOptions& operator=(const CUVCustomizeOptions&) = delete;

    // From "Options" into the globals; a value that is missing or not exactly 12 bytes is ignored
    // and the options take the globals' values instead.
    void Load();
    // Writes "Options" and sets the globals.
    BOOL Save();
    // Saves when changed.
    BOOL CommitChanges();

    int m_nAnimation = 0;
    BOOL m_bDragShowsContents = TRUE;
    BOOL m_bMenuShadows = TRUE;
    BOOL m_bRecentFirst = TRUE;
    BOOL m_bToolTips = TRUE;
    BOOL m_bFullMenusAfterDelay = TRUE;
    BOOL m_bShortcutsInToolTips = FALSE;
    BOOL m_bChanged = FALSE;

    // Each switch beside the global flag it sets, in their stored order.
    struct Switch {
        BOOL CUVCustomizeOptions::*option;
        BOOL CUVGlobalData::*global;
    };
    static const Switch kSwitches[6];

private:
    CUVCustomizeOptions();

    void TakeGlobals();
    void SetGlobals() const;
};
