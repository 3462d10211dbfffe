// CUVEditGroup: the strip of four flat buttons (New, Delete, Move Item Up, Move Item Down) that an
// edit list box shows above itself, with the list's title as its caption. A button reports to the
// list box as a WM_COMMAND from the strip (its own control id, the list's notification code for
// the button's action); each button names its action and key in a tool tip.
// Not handled here: keyboard focus among the buttons (the list box takes the keys).
#pragma once

#include "classlib/ui/ImageList.h"
#include "classlib/ui/Static.h"
#include "classlib/ui/ToolTipCtrl.h"
#include "toolkit/controls/buttons/Button.h"

class CUVEditListBox;

// The strip's control id.
inline constexpr UINT kUVEditGroupId = 5501;

class CUVEditGroup : public CStatic {
    DECLARE_DYNAMIC(CUVEditGroup)
public:
    static constexpr int kButtonCount = 4;
    static constexpr int kButtonWidth = 22;
    static constexpr int kStripHeight = 22;

    // Makes the buttons with their images and tool tips; FALSE when the strip has no window or a
    // button cannot be made.
    virtual BOOL Initialize(CUVEditListBox* owner);
    // Lays the buttons out right to left inside the strip.
    virtual void MoveButtons();

    CUVButton& GetButton(int index) { return m_buttons[index]; }

    CUVButton m_buttons[kButtonCount];  // New, Delete, Up, Down
    CImageList m_images;
    CToolTipCtrl m_toolTip;
    HICON m_icons[kButtonCount] = {};  // the buttons' icons, owned by the buttons
    CUVEditListBox* m_pOwner = nullptr;
    RECT m_buttonRects[kButtonCount] = {};
    int m_cxIcon = 14;
    int m_cyIcon = 12;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
    LRESULT OnEnable(WPARAM enable, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
