// CTimelineView's context menus and keys. A right-click finds the pane whose menu opens (the tempo
// graph, the time range, the track blocks, then the effects strip), selects what lies under the
// point, moves the edit cursor there and has the pane show its menu with the view's availability
// flags; the menu's commands come back to the view. The letters the menus show (V, T, B, L, S,
// Ctrl+E) and Left and Right work while the view has the focus: an open in-place editor takes its
// own keys, and other views never see these.
#include "app/timeline/TimelineView.h"

#include "app/resource.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"

#include <windowsx.h>

namespace {

// Catalog flag of a video item, which cannot be reversed.
constexpr int kCatalogVideoItem = 2;

bool IsKeyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// The command a key stands for while the view has the focus; 0 for none.
UINT CommandOfKey(WPARAM key)
{
    const bool ctrl = IsKeyDown(VK_CONTROL);
    if (IsKeyDown(VK_MENU) || IsKeyDown(VK_SHIFT))
        return 0;
    if (ctrl)
        return key == 'E' ? ID_ITEM_PROPERTIES : 0;
    switch (key) {
    case 'V':
        return ID_TIMELINE_ADD_VOLUME_MARKER;
    case 'T':
        return ID_TIMELINE_ADD_TREBLE_MARKER;
    case 'B':
        return ID_TIMELINE_ADD_BASS_MARKER;
    case 'L':
        return ID_TIMELINE_ADD_LABEL_MARKER;
    case 'S':
        return ID_TIMELINE_SPLIT_SEGMENT;
    case VK_LEFT:
        return ID_TIMELINE_CURSOR_BACK;
    case VK_RIGHT:
        return ID_TIMELINE_CURSOR_FORWARD;
    default:
        return 0;
    }
}

}  // namespace

UINT CTimelineView::GetMenuFlags()
{
    UINT flags = HasCopySource() ? kMenuCanCopy : 0;
    const auto mix = Query<IMixManager>(IID_IMixManager);
    if (mix && mix->CanPasteTrackObjects() == S_OK)
        flags |= kMenuCanPaste;
    if (AskMix(&IMixManager::HasSavedTrackSettings))
        flags |= kMenuHasSavedSettings;
    if (AskMix(&IMixManager::CanEditTrackProperties))
        flags |= kMenuCanEditProperties;
    DWORD first = 0;
    CTrackBlock* block = nullptr;
    if (m_selection.GetAt(0, &first) == S_OK && m_tracks.FindByTrackId(static_cast<LONG>(first), &block) &&
        (block->GetCatalogFlags() & kCatalogVideoItem) == 0)
        flags |= kMenuCanReverse;
    return flags;
}

CTimelinePane* CTimelineView::FindContextPane(int x, int y)
{
    CTimelinePane* pane = nullptr;
    if (m_tempoGraph.HitTestHover(x, y, &pane) && pane)
        return pane;
    if (GetSelectionRange().HitTestHover(x, y, &pane) && pane)
        return pane;
    CTrackBlock* block = nullptr;
    for (int i = 0; m_tracks.GetAt(i, &block); ++i)
        if (block->HitTestHover(x, y, &pane) && pane)
            return pane;
    // The strip's cells have no menu of their own: the strip's serves them.
    if (m_effects.HitTestHover(x, y, &pane) && pane)
        return &m_effects.GetContainer();
    return nullptr;
}

LRESULT CTimelineView::OnContextMenu(WPARAM, LPARAM lParam)
{
    CloseInPlaceEdit();
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT client = screen;
    ::ScreenToClient(m_hWnd, &client);
    // As a press does: rows built anew since the last paint are laid out before the search.
    UpdateWindow();
    CTimelinePane* context = FindContextPane(client.x, client.y);
    if (!context) {
        m_nDragState = kIdle;
        return 0;
    }
    if (context != &GetSelectionRange()) {
        DropTimeRange();
        CTimelinePane* under = nullptr;
        if (context != &m_effects.GetContainer())
            under = HitTestPane(client.x, client.y);
        else if (!m_effects.HitTestHover(client.x, client.y, &under))
            under = context;
        m_selection.Select(under, kSelectOnlyNew, m_tracks, &m_effects.GetContainer());
        if (const std::optional<int64_t> time = PixelToTime(client.x))
            MoveEditCursor(*time);
    }
    Invalidate(FALSE);
    context->OnContextMenu(screen.x, screen.y, client.x, client.y, this, GetMenuFlags());
    m_nDragState = kIdle;
    return 0;
}

LRESULT CTimelineView::OnKeyDown(WPARAM wParam, LPARAM)
{
    // Escape during a press cancels it also where no accelerator turns the key into the command.
    if (wParam == VK_ESCAPE && m_nDragState != kIdle) {
        CancelMouseDrag();
        return 0;
    }
    if (const UINT id = CommandOfKey(wParam)) {
        // Through WM_COMMAND, so that a command its update rule disables is not carried out.
        SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return 0;
    }
    return Default();
}

void CTimelineView::MoveEditCursor(int64_t time)
{
    m_editCursor.SetTime(time, MakeDrawContext(nullptr, CRect()), this);
    if (const auto play = Query<IPlayManager>(IID_IPlayManager))
        play->SetCursorPosition(time, FALSE);
    StopFollowing();
}
