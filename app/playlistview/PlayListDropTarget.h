// The playlist view as a target of drags: it takes music files (the shell's file lists), catalog
// items and its own tracks, shows where they will go with the list's drop mark and scrolls the
// list when the pointer nears its top or bottom edge.
#pragma once

#include "classlib/ole/OleDropTarget.h"

class CPlayListView;

class CPlayListDropTarget : public COleDropTarget {
public:
    explicit CPlayListDropTarget(CPlayListView& view) : m_view(view) {}

    // TRUE when the data offers something the playlist takes.
    static BOOL IsAccepted(const COleDataObject& data);

    DWORD OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
    DWORD OnDragOver(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* dataObject, DWORD dropEffect, POINT point) override;

private:
    CPlayListView& m_view;
};
