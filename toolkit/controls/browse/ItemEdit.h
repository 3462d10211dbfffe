// CUVItemEdit: the in-place editor a list box opens over one of its items. It ends itself on
// Enter, Escape or a loss of the focus to anything but its own browse button, and tells its parent
// (WM_COMMAND from control id 5503): UVN_ITEMEDIT_SAVED once the text is in the caller's string,
// UVN_ITEMEDIT_CANCELLED after Escape (the string untouched). It closes its window (and its
// button's) by posted WM_CLOSE; an auto-delete editor then deletes itself.
// Not handled here: keeping the item's place when the list scrolls.
#pragma once

#include "toolkit/controls/browse/BrowseEdit.h"

inline constexpr UINT kUVItemEditId = 5503;
inline constexpr WORD UVN_ITEMEDIT_SAVED = 0x89CA;
inline constexpr WORD UVN_ITEMEDIT_CANCELLED = 0x89CB;

class CUVItemEdit : public CUVBrowseEdit {
    DECLARE_DYNAMIC(CUVItemEdit)
public:
    // Opens the editor in `listBox` over `rect` with the text of `text`, which receives the text
    // when the edit ends saved; `browseMode` as CUVBrowseEdit's.
    CUVItemEdit(CWnd* listBox, const RECT& rect, CString* text, UINT browseMode, BOOL autoDelete);

    virtual void EndEdit();

    BOOL PreTranslateMessage(MSG* msg) override;

    CString* m_pText;
    BOOL m_bEnded = FALSE;
    BOOL m_bSaved = FALSE;
    BOOL m_bAutoDelete;
    BOOL m_bCancel = FALSE;

protected:
    void PostNcDestroy() override;
    // Enter or Escape ends the edit; FALSE for any other key.
    BOOL EndOnKey(WPARAM key);

    LRESULT OnKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
