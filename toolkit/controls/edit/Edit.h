// CUVEdit: an edit control in the toolkit's font with its own right-click menu of edit commands
// (with their images) and flicker-free painting. Created through its own Create or attached to a
// dialog's edit, it sets itself up once either way.
#pragma once

#include "classlib/ui/Edit.h"
#include "toolkit/bars/menus/CoolMenu.h"

class CCmdUI;

class CUVEdit : public CEdit {
    DECLARE_DYNAMIC(CUVEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // The clipboard holds text.
    virtual BOOL CanPaste() const;
    virtual BOOL HasSelection() const;
    // Hooks the menu images on the window and sets the toolkit's font; FALSE without a window.
    virtual BOOL Initialize();

    BOOL m_bCreatedByToolkit = FALSE;

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnContextMenu(POINT point);
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
    void OnPaint();

    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    void OnUpdateEditUndo(CCmdUI* cmdUI);
    void OnUpdateNeedSelection(CCmdUI* cmdUI);
    void OnUpdateEditPaste(CCmdUI* cmdUI);
    void OnUpdateEditSelectAll(CCmdUI* cmdUI);

    // Gives the context menu the images of the edit commands.
    CUVCoolMenu m_menuHook;

    DECLARE_MESSAGE_MAP()
};
