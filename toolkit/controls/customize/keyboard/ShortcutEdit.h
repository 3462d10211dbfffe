// CUVShortcutEdit: the edit of the Keyboard page that captures one key combination. It takes
// every key itself (Tab, Enter and Esc too): pressing Ctrl, then K shows "Ctrl+K" and completes
// the combination; the next key press starts over; Backspace clears it. Leaving the control with
// an incomplete combination clears it; a right click shows no menu.
#pragma once

#include "classlib/ui/Edit.h"

class CUVShortcutEdit : public CEdit {
public:
    // FALSE while no combination is complete.
    BOOL GetShortcut(WORD& key, BOOL& ctrl, BOOL& alt, BOOL& shift) const;
    // Forgets the combination and empties the text.
    void Clear();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnKey(WORD key, bool pressed);
    void ShowCombination();

    WORD m_key = 0;
    BOOL m_bCtrl = FALSE;
    BOOL m_bAlt = FALSE;
    BOOL m_bShift = FALSE;
    BOOL m_bComplete = FALSE;
};
