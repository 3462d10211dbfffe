// CUVCommandListBox: the Commands page's owner-drawn list of commands, each with its icon (a
// popup with a small arrow) in a 22-pixel cell before its caption. A press on an item selects it,
// tells the parent and starts dragging the command at once; the page that owns the list is its
// drag source. While a paint theme with a list painter is active, the painter draws the list and
// its items.
#pragma once

#include "classlib/ui/Gdi.h"
#include "classlib/ui/ListBox.h"

// What the list asks of the page that owns it. An item's data is the index of its descriptor.
class CUVListPainter;

class CUVCommandDragSource {
public:
    virtual ~CUVCommandDragSource() = default;
    // The command's icon for a plain or a selected item, kept by the source while the list shows
    // (the caller does not destroy it); null when it has none.
    virtual HICON GetCommandIcon(UINT command, BOOL selected) = 0;
    virtual UINT GetItemCommand(DWORD_PTR itemData) = 0;
    virtual void BeginCommandDrag(DWORD_PTR itemData) = 0;
};

class CUVCommandListBox : public CListBox {
public:
    static constexpr int kIconCellWidth = 22;
    static constexpr int kItemHeight = 22;
    static constexpr int kMaxImageSize = 20;

    void SetDragSource(CUVCommandDragSource* source) { m_pSource = source; }

    void DrawItem(DRAWITEMSTRUCT* draw) override;
    void MeasureItem(MEASUREITEMSTRUCT* measure) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnLButtonDown(WPARAM keys, LPARAM point);
    void BeginDrag(int index);
    void DrawIconCell(CDC& dc, const RECT& cell, UINT command, BOOL selected);
    void PaintThemed(const CUVListPainter& painter);

    CUVCommandDragSource* m_pSource = nullptr;
};
