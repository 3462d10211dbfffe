// CUVResizeLayout: the resize engine of the toolkit's resizable dialogs, pages and sheets. Each
// anchored control follows the owner's growth by four fractions (how much of the growth in width
// its left and right edges take, and of the growth in height its top and bottom edges take).
// The owner calls Init from its initialisation, Relayout from WM_SIZE, GetMinMaxInfo from
// WM_GETMINMAXINFO and SavePlacement/Clear from WM_DESTROY.
//
// Rectangles are kept in floats and always computed from each control's rectangle as added plus
// its anchors times the owner's growth since set-up, so fractional anchors never drift however
// many small steps the user drags: back at the set-up size every control is where it started.
// Not handled here: controls created or destroyed by others while anchored (a destroyed control
// simply drops out), right-to-left mirroring.
#pragma once

#include "classlib/core/String.h"
#include "toolkit/controls/resize/SizeGrip.h"

#include <windows.h>

#include <vector>

// Option flags of a resizable window.
inline constexpr DWORD UVRS_NOGRIP = 0x01;          // no size grip (set when the window lacks WS_THICKFRAME)
inline constexpr DWORD UVRS_FIXEDWIDTH = 0x02;      // the width stays what it was at set-up
inline constexpr DWORD UVRS_FIXEDHEIGHT = 0x04;     // the height stays what it was at set-up
inline constexpr DWORD UVRS_NOMINIMUM = 0x08;       // may shrink below the set-up size
inline constexpr DWORD UVRS_NOCLIPCHILDREN = 0x10;  // leave the owner's WS_CLIPCHILDREN alone
inline constexpr DWORD UVRS_OPAQUEGROUPS = 0x20;    // leave group boxes opaque

// Asked of each control as it is anchored: a control that places companions beside itself (the
// edit list box's strip) answers TRUE and fills the RECT* in lParam with the screen rectangle that
// it and they take, the rectangle it expects to be placed in. Other windows answer 0.
inline constexpr UINT UVM_GETLAYOUTRECT = 0x89E7;

// The size grip's control id.
inline constexpr UINT kUVSizeGripId = 0x7FFF;

// How much of the owner's growth each edge follows: 0 stays, 1 moves with the far edge.
struct UVAnchor {
    float left;
    float top;
    float right;
    float bottom;
};
inline constexpr UVAnchor kUVAnchorTopLeft{0, 0, 0, 0};
inline constexpr UVAnchor kUVAnchorBottomRight{1, 1, 1, 1};
inline constexpr UVAnchor kUVAnchorStretch{0, 0, 1, 1};

// One anchored control. The rectangles are the control's in the owner's client coordinates.
struct CUVResizeItem {
    BOOL m_bPlaced = FALSE;  // moved by a relayout since it was added or reset
    HWND m_hWnd = nullptr;
    UVAnchor m_anchor{};
    float m_rect[4] = {};     // left, top, right, bottom as last placed
    float m_initial[4] = {};  // as added: the control's place at the set-up size
};

class CUVResizeLayout {
public:
    CUVResizeLayout(CWnd* owner, DWORD flags) : m_pOwner(owner), m_dwFlags(flags) {}
    CUVResizeLayout(const CUVResizeLayout&) = delete;
    CUVResizeLayout& operator=(const CUVResizeLayout&) = delete;

    // Anchors the control `id` (or the window `hwnd` when given); a control already anchored only
    // takes the new anchors. Group boxes become transparent unless UVRS_OPAQUEGROUPS. FALSE when
    // there is no such control.
    BOOL SetControlAnchor(UINT id, HWND hwnd, const UVAnchor& anchor);
    // Anchors `hwnd` with `rect` (owner client coordinates, at the set-up size) as its place,
    // whatever its present place: for windows others create and place later (sheet pages).
    void AddItem(HWND hwnd, const UVAnchor& anchor, const RECT& rect);
    BOOL HasItem(HWND hwnd) const;

    // Forgets the items, takes the owner's size as the set-up size, and makes the size grip.
    void Init();
    // Places every item for the owner's present size.
    void Relayout();
    // Every item goes back to its place at the set-up size and is placed again by the next Relayout.
    void Reset();
    void GetMinMaxInfo(MINMAXINFO* info) const;
    // Drops the items (the owner's controls are going away).
    void Clear() { m_items.clear(); }

    // Keeps `section` and restores the owner's placement from its "WindowPlacement" value.
    // FALSE, leaving the owner at its template's place, when the value is missing or unusable.
    BOOL AutoLoadPlacement(const wchar_t* section);
    // Saves the owner's placement when a section was given.
    void SavePlacement() const;

    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD flags) { m_dwFlags = flags; }
    const std::vector<CUVResizeItem>& GetItems() const { return m_items; }
    SIZE GetMinTrackSize() const { return m_minTrack; }
    CUVSizeGrip& GetSizeGrip() { return m_grip; }

private:
    CWnd* m_pOwner;
    DWORD m_dwFlags;
    RECT m_rcReference{};  // the owner's window rectangle at the last relayout
    RECT m_rcSetup{};      // the owner's window rectangle at Init
    SIZE m_minTrack{};
    CString m_strSection;
    CUVSizeGrip m_grip;
    std::vector<CUVResizeItem> m_items;
};
