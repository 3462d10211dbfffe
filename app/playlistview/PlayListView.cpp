/*
 * Shows the mix manager's visible tracks in an owner-data list: the row count is set, and texts
 * and images are supplied on request. Above the list sits a strip of summary texts. Engine updates
 * arrive in OnUpdate as CUiUpdateHint objects and lead to a single-row redraw, a full refresh
 * (song text cache, count, layout, selection, strip) or a strip repaint. The list's selected rows
 * are mirrored as track ids in m_selection, which the command handlers use; a changed selection
 * also moves the play cursor. Engine interfaces are queried afresh on each use.
 */
#include "app/playlistview/PlayListView.h"

#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/document/UiUpdateHint.h"
#include "app/playlistview/RowContent.h"
#include "app/lists/TrackColumns.h"
#include "app/resource.h"
#include "interfaces/EngineIids.h"
#include "interfaces/ICatDisplayItemMgr.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CPlayListView, CTrackListView)

namespace {

// Engine update codes the playlist follows.
constexpr uint32_t kUpdateCatalogItem = 4;
constexpr uint32_t kUpdateTracks = 8;
constexpr uint32_t kUpdatePosition = 10;
constexpr uint32_t kUpdateTrack = 12;
constexpr uint32_t kUpdatePerformedTracks = 13;
constexpr uint32_t kUpdatePerformance = 17;

// The column whose text is the track's own tempo rather than its song's.
constexpr WORD kTempoAttribute = 256;
// What a cell takes beside its text: the list's label inset and the row's text margins.
constexpr int kCellPadding = 14;

}  // namespace

BEGIN_MESSAGE_MAP(CPlayListView, CTrackListView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_CONTEXTMENU, &CPlayListView::OnContextMenu)
ON_NOTIFY(LVN_GETDISPINFOW, IDC_PLAYLIST_LIST, &CPlayListView::OnGetDispInfo)
ON_NOTIFY(LVN_BEGINDRAG, IDC_PLAYLIST_LIST, &CPlayListView::OnBeginDrag)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_PLAYLIST_LIST, &CPlayListView::OnItemChanged)
ON_NOTIFY(LVN_ODSTATECHANGED, IDC_PLAYLIST_LIST, &CPlayListView::OnRangeStateChanged)
ON_NOTIFY(NM_DBLCLK, IDC_PLAYLIST_LIST, &CPlayListView::OnDoubleClick)
ON_COMMAND(ID_EDIT_CUT, &CPlayListView::OnCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CPlayListView::OnUpdateRemoveSelection)
ON_COMMAND(ID_EDIT_COPY, &CPlayListView::OnCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CPlayListView::OnUpdateNeedsSelection)
ON_COMMAND(ID_EDIT_CLEAR, &CPlayListView::OnDelete)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CPlayListView::OnUpdateRemoveSelection)
ON_COMMAND(ID_EDIT_PASTE, &CPlayListView::OnPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CPlayListView::OnUpdatePaste)
ON_COMMAND(ID_PLAYLIST_RESTORE_SAVED_SETTINGS, &CPlayListView::OnRestoreSavedSettings)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_RESTORE_SAVED_SETTINGS, &CPlayListView::OnUpdateRestoreSavedSettings)
ON_COMMAND(ID_DEFAULT_TRACK_SETTINGS, &CPlayListView::OnApplyCatalogSettings)
ON_UPDATE_COMMAND_UI(ID_DEFAULT_TRACK_SETTINGS, &CPlayListView::OnUpdateNeedsSelection)
ON_COMMAND(ID_PLAYLIST_INSERT_PAUSE, &CPlayListView::OnInsertPause)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_INSERT_PAUSE, &CPlayListView::OnUpdateInsertPause)
ON_COMMAND(ID_PLAYLIST_CUE_TRACK, &CPlayListView::OnCueTrack)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_CUE_TRACK, &CPlayListView::OnUpdateCueTrack)
ON_COMMAND(ID_PLAYLIST_PRIMARY_TRACK, &CPlayListView::OnPrimaryTrack)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_PRIMARY_TRACK, &CPlayListView::OnUpdatePrimaryTrack)
ON_COMMAND(ID_PLAYLIST_OVERLAY_TRACK, &CPlayListView::OnOverlayTrack)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_OVERLAY_TRACK, &CPlayListView::OnUpdateOverlayTrack)
ON_COMMAND(ID_PLAYLIST_STANDARD_MIXING, &CPlayListView::OnStandardMixing)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_STANDARD_MIXING, &CPlayListView::OnUpdateStandardMixing)
ON_COMMAND(ID_PLAYLIST_BEAT_MIXING, &CPlayListView::OnBeatMixing)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_BEAT_MIXING, &CPlayListView::OnUpdateBeatMixing)
ON_COMMAND(ID_PLAYLIST_SORT_ASCENDING, &CPlayListView::OnSortAscending)
ON_COMMAND(ID_PLAYLIST_SORT_DESCENDING, &CPlayListView::OnSortDescending)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_SORT_ASCENDING, &CPlayListView::OnUpdateSort)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_SORT_DESCENDING, &CPlayListView::OnUpdateSort)
ON_COMMAND(ID_PLAYLIST_SHUFFLE, &CPlayListView::OnShuffle)
ON_UPDATE_COMMAND_UI(ID_PLAYLIST_SHUFFLE, &CPlayListView::OnUpdateShuffle)
ON_COMMAND(ID_PLAYLIST_LOOK_UP_BEAT_MAPS, &CPlayListView::OnLookUpBeatMaps)
ON_COMMAND(ID_CATEGORY_NEW, &CPlayListView::OnNewCategory)
ON_UPDATE_COMMAND_UI(ID_CATEGORY_NEW, &CPlayListView::OnUpdateNewCategory)
ON_COMMAND_RANGE(ID_CATEGORY_FIRST, ID_CATEGORY_LAST, &CPlayListView::OnToggleCategory)
ON_COMMAND(ID_ITEM_PROPERTIES, &CPlayListView::OnTrackProperties)
ON_UPDATE_COMMAND_UI(ID_ITEM_PROPERTIES, &CPlayListView::OnUpdateTrackProperties)
END_MESSAGE_MAP()

CPlayListView::CPlayListView() : CTrackListView(kTrackIdsFormat), m_dropTarget(*this) {}

int CPlayListView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_dropTarget.Register(this);
    // The mix keeps its own order: a header click sorts nothing, so it shows no sort arrow.
    m_wndList.EnableHeaderSort(FALSE);
    // A list that cannot be created fails the view's creation.
    if (!CreateList(IDC_PLAYLIST_LIST, kPlayListLayoutValue, IDB_ROW_IMAGES))
        return -1;
    // Runs after CreateList, once the columns it adjusts exist.
    WidenTempoColumn();
    return 0;
}

// The tempo cell ("124.0 (100.0%)") is wider than the column table's 60 pixels: the playlist's
// default layout gives the column room for its widest text, and a narrow pane keeps that room. A
// stored layout, read at the first fit, keeps the user's own widths.
void CPlayListView::WidenTempoColumn()
{
    // Two sample tempos are formatted and measured, and the wider string sets the width. Which one
    // wins depends on FormatTempoCell and the list's font.
    TRACKITEM_INFO wide{};
    wide.tempo = 100.0f;
    wide.playbackTempo = 188.8f;
    TRACKITEM_INFO narrow{};
    narrow.tempo = 10.0f;
    narrow.playbackTempo = 88.8f;
    int textWidth = 0;
    for (const TRACKITEM_INFO& info : {wide, narrow}) {
        const CString text = FormatTempoCell(info);
        textWidth = std::max(textWidth, static_cast<int>(m_wndList.SendMessage(
                                            LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.GetString()))));
    }
    // Each table entry with the tempo attribute keeps the measured width plus padding; a text
    // width of 90 pixels keeps 104.
    for (int tableIndex = 0; tableIndex < kTrackColumnCount; ++tableIndex)
        if (kTrackColumns[tableIndex].attribute == kTempoAttribute)
            m_wndList.SetKeptWidth(tableIndex, textWidth + kCellPadding);
    // Columns already shown are only widened, never narrowed: with a 104-pixel need, a 60-pixel
    // tempo column becomes 104 and a 120-pixel one stays.
    for (int column = 0; column < m_wndList.GetColumnCount(); ++column) {
        LVCOLUMNW info{};
        info.mask = LVCF_SUBITEM;
        if (m_wndList.GetColumn(column, &info) && m_wndList.GetAttributeCode(info.iSubItem) == kTempoAttribute &&
            m_wndList.GetColumnWidth(column) < textWidth + kCellPadding)
            m_wndList.SetColumnWidth(column, textWidth + kCellPadding);
    }
}

void CPlayListView::OnSize(UINT, int cx, int cy)
{
    // Empty sizes are ignored, as are sizes that come before the list exists.
    if (cx <= 0 || cy <= 0 || !m_wndList.m_hWnd)
        return;
    // Both lists start at the same height: the strip is as high as the catalog's search bar.
    m_nStripHeight = 0;
    // The last catalog view found sets the height. With none, the strip is 0 high and the list
    // fills the view.
    if (CBrennockDoc* doc = GetDocument()) {
        POSITION position = doc->GetFirstViewPosition();
        while (position) {
            CView* view = doc->GetNextView(position);
            if (view->IsKindOf(RUNTIME_CLASS(CCatalogView)))
                m_nStripHeight = static_cast<CCatalogView*>(view)->GetTopBarHeight();
        }
    }
    // The list sits at x 0 under the strip. TrackDropPoint relies on this placement.
    m_wndList.Move(0, m_nStripHeight, cx, cy - m_nStripHeight);
    // The strip's texts are laid out along the whole width.
    const CRect strip(0, 0, cx, m_nStripHeight);
    ::InvalidateRect(m_hWnd, &strip, FALSE);
}

BOOL CPlayListView::OnEraseBkgnd(HDC)
{
    // The strip and the list cover the whole view.
    return TRUE;
}

void CPlayListView::OnDraw(CDC* dc)
{
    PaintStrip(dc);
    InvalidateHeaderUnderPaint(dc);
}

void CPlayListView::PaintStrip(CDC* dc)
{
    PaintStrip(dc, GetSummaryTexts());
}

void CPlayListView::PaintStrip(CDC* dc, const SummaryTexts& texts)
{
    // Recorded before the empty-strip test, so RepaintStripIfChanged compares against the last
    // texts asked for even when nothing was drawn.
    m_shownTexts = texts;
    CRect client;
    GetClientRect(&client);
    const CRect strip(0, 0, client.right, m_nStripHeight);
    if (strip.IsRectEmpty())
        return;
    // Drawn off-screen and copied at once, so the texts never flicker as the position moves.
    CDC memory;
    CBitmap bitmap;
    // If the memory DC or bitmap cannot be made, this paint is skipped and the strip keeps its old
    // pixels.
    if (!memory.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(*dc, strip.Width(), strip.Height()))
        return;
    CSelectedObject selected(memory, bitmap);
    // The strip draws with the list's font.
    const HFONT font = reinterpret_cast<HFONT>(m_wndList.SendMessage(WM_GETFONT));
    DrawSummaryStrip(&memory, strip, texts, font);
    dc->BitBlt(0, 0, strip.Width(), strip.Height(), &memory, 0, 0, SRCCOPY);
}

void CPlayListView::RepaintStrip()
{
    // Without a window or a strip there is nothing to paint.
    if (!m_hWnd || m_nStripHeight <= 0)
        return;
    CClientDC dc(this);
    PaintStrip(&dc);
}

// The position moves on every tick of a playing stream; the strip's texts change once a second.
void CPlayListView::RepaintStripIfChanged()
{
    if (!m_hWnd || m_nStripHeight <= 0)
        return;
    const SummaryTexts texts = GetSummaryTexts();
    // Only current, total and remain are compared. Before the first paint m_shownTexts holds
    // nothing, so the first call always paints.
    if (m_shownTexts && texts.current == m_shownTexts->current && texts.total == m_shownTexts->total &&
        texts.remain == m_shownTexts->remain)
        return;
    CClientDC dc(this);
    PaintStrip(&dc, texts);
}

SummaryTexts CPlayListView::GetSummaryTexts()
{
    // Without a mix manager the texts are built from length 0, count 0, position 0 and index -1.
    LONGLONG length = 0;
    LONGLONG position = 0;
    int count = 0;
    int index = -1;
    if (const ComPtr<IMixManager> mix = Mix()) {
        mix->GetMixLength(&length);
        mix->GetTrackCount(&count);
        // When the mix has no play position (any answer but S_OK), the play manager's cursor is
        // used; when that manager is missing too, the position stays 0.
        if (mix->GetPlayPosition(&position) != S_OK) {
            position = 0;
            if (const ComPtr<IPlayManager> play = PlayManager(IID_IPlayManager))
                play->GetCursorPosition(&position);
        }
        DWORD id = 0;
        // A failed lookup gives index -1: no current track.
        if (FAILED(mix->GetTrackAtTime(position, &id, &index)))
            index = -1;
    }
    return FormatSummaryTexts(length, count, position, index);
}

void CPlayListView::OnUpdate(CView*, LPARAM hint, CObject* hintObject)
{
    // Only HINT_UI_UPDATE hints carrying a CUiUpdateHint are read; other hints are ignored.
    if (hint != HINT_UI_UPDATE || !hintObject || !hintObject->IsKindOf(RUNTIME_CLASS(CUiUpdateHint)))
        return;
    const auto* update = static_cast<const CUiUpdateHint*>(hintObject);
    switch (update->code) {
    case kUpdateCatalogItem:
        // Catalog item updates find the row by the song's catalog id; track updates find it by
        // track id.
        RedrawTrackRow(update->value, TRUE);
        break;
    case kUpdateTrack:
        RedrawTrackRow(update->value, FALSE);
        break;
    case kUpdatePerformedTracks:
        // Refreshes only while the mix answers other than S_OK to GetShowPerformedTracks.
        if (const ComPtr<IMixManager> mix = Mix(); mix && mix->GetShowPerformedTracks() != S_OK)
            RefreshRows();
        break;
    case kUpdateTracks:
        RefreshRows();
        break;
    case kUpdatePosition:
        // Position ticks repaint the strip only when its texts differ.
        RepaintStripIfChanged();
        break;
    case kUpdatePerformance:
        if (const ComPtr<IMixManager> mix = Mix())
            m_bNoPerformance = !mix->IsPerformanceRunning();
        break;
    default:
        break;
    }
}

void CPlayListView::RefreshRows()
{
    const ComPtr<IMixManager> mix = Mix();
    int count = 0;
    // The visible track count is the row count. A failure leaves the list untouched.
    if (!mix || !m_wndList.m_hWnd || FAILED(mix->GetVisibleTrackCount(&count)))
        return;
    // The song text cache is trimmed to the new rows' songs before the count changes, ahead of any
    // text request for the new rows.
    KeepSongTexts(mix.get(), count);
    // LVSICF_NOSCROLL keeps the list's scroll position.
    m_wndList.SetRowCount(count, LVSICF_NOSCROLL);
    // A new count may bring or take the scroll bar: the columns fit the width left.
    m_wndList.FitLayout(FALSE);
    m_wndList.RedrawAllRows();
    // Rows may now map to other tracks, so the selected ids are read again from the list.
    RebuildSelection();
    // The strip's counts and lengths may have changed with the rows.
    RepaintStrip();
}

void CPlayListView::KeepSongTexts(IMixManager* mix, int count)
{
    std::vector<DWORD> songs;
    // Rows whose track or catalog id cannot be read, or whose id is negative, add no song.
    for (int row = 0; row < count; ++row) {
        ComPtr<ITrackEditItem> track;
        LONG catalogId = -1;
        if (SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && track &&
            SUCCEEDED(track->GetCatalogItemId(&catalogId)) && catalogId >= 0)
            songs.push_back(static_cast<DWORD>(catalogId));
    }
    std::vector<WORD> attributes;
    // Every table attribute but tempo is kept, since the tempo cell is built from the track
    // itself.
    for (const SortListColumn& column : kTrackColumns)
        if (column.attribute != kTempoAttribute)
            attributes.push_back(column.attribute);
    m_songTexts.KeepOnly(QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr).get(), songs, attributes);
}

void CPlayListView::RedrawTrackRow(DWORD id, BOOL byCatalogItem)
{
    CBrennockDoc* doc = GetDocument();
    int row = -1;
    if (!doc || !m_wndList.m_hWnd)
        return;
    // A track or song with no row leaves the list as it is.
    const BOOL found =
        byCatalogItem ? doc->FindTrackIndexByCatalogItem(id, &row) : doc->FindTrackIndexByTrackId(id, &row);
    if (found)
        m_wndList.RedrawItems(row, row);
}

ComPtr<IMixManager> CPlayListView::Mix() const
{
    // Each call queries the engine again; a null result means the engine has no mix manager now.
    return QueryEngine<IMixManager>(IID_IMixManager);
}

ComPtr<IPlayManager> CPlayListView::PlayManager(REFIID iid) const
{
    return QueryEngine<IPlayManager>(iid);
}

ComPtr<ICategoryManager> CPlayListView::Categories() const
{
    return QueryEngine<ICategoryManager>(IID_ICategoryManager);
}

void CPlayListView::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
    // The buffer is emptied first, so a cell the lookup cannot fill shows blank.
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        item.pszText[0] = L'\0';
        RowText(item.iItem, item.iSubItem, item.pszText, item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE)
        item.iImage = ImageOfRow(item.iItem, IsRowLit(item.iItem));
}

void CPlayListView::RowText(int row, int column, wchar_t* buffer, int size)
{
    const ComPtr<IMixManager> mix = Mix();
    ComPtr<ITrackEditItem> track;
    LONG catalogId = -1;
    // Rows without a track or a non-negative catalog id show no text.
    if (!mix || FAILED(mix->GetVisibleTrack(row, track.put())) || !track ||
        FAILED(track->GetCatalogItemId(&catalogId)) || catalogId < 0)
        return;
    // The list asks by column; the column's sub-item names its entry of the table.
    LVCOLUMNW info{};
    info.mask = LVCF_SUBITEM;
    if (!m_wndList.GetColumn(column, &info))
        return;
    const WORD attribute = m_wndList.GetAttributeCode(info.iSubItem);
    if (attribute == kTempoAttribute) {
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        if (SUCCEEDED(track->GetInfo(&info)))
            lstrcpynW(buffer, FormatTempoCell(info), size);
        return;
    }
    CString text;
    // Every other column comes from the song text cache, keyed by catalog id and attribute.
    if (m_songTexts.Get(QueryEngine<ICatDisplayItemMgr>(IID_ICatDisplayItemMgr).get(), static_cast<DWORD>(catalogId),
                        attribute, &text))
        lstrcpynW(buffer, text, size);
}

int CPlayListView::ImageOfRow(int row, BOOL lit)
{
    const ComPtr<IMixManager> mix = Mix();
    ComPtr<ITrackEditItem> track;
    LONG id = -1;
    // Image 0 when the row's track cannot be read.
    if (!mix || FAILED(mix->GetVisibleTrack(row, track.put())) || !track || FAILED(track->GetTrackId(&id)))
        return 0;
    // Order of precedence: playing in the play manager, then active in the live play manager
    // (unless m_bNoPerformance), then the image TrackImage picks from the track's info.
    if (const ComPtr<IPlayManager> play = PlayManager(IID_IPlayManager);
        play && play->IsTrackActive(static_cast<DWORD>(id)) == S_OK)
        return PlayListImage::Playing;
    if (!m_bNoPerformance) {
        if (const ComPtr<IPlayManager> live = PlayManager(IID_IPlayManagerLive);
            live && live->IsTrackActive(static_cast<DWORD>(id)) == S_OK)
            return PlayListImage::PerformedLive;
    }
    TRACKITEM_INFO info{};
    info.size = sizeof(info);
    if (FAILED(track->GetInfo(&info)))
        return 0;
    return TrackImage(info, lit);
}

void CPlayListView::OnBeginDrag(NMHDR*, LRESULT* result)
{
    *result = 0;
    // The drag carries the selected track ids, which DropData moves rather than copies.
    m_selection.DoDragDrop();
}

void CPlayListView::OnItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only state changes count. While m_bSelectionUpdates is off, the list's selection changes are
    // not mirrored.
    if (!m_bSelectionUpdates || !(change->uChanged & LVIF_STATE))
        return;
    RebuildSelection();
    MoveCursorToSelection();
}

void CPlayListView::OnRangeStateChanged(NMHDR*, LRESULT* result)
{
    // Shift+click and a marquee select a range of rows in one notification.
    *result = 0;
    if (!m_bSelectionUpdates)
        return;
    RebuildSelection();
    MoveCursorToSelection();
}

void CPlayListView::RebuildSelection()
{
    // While updates are off, m_selection is left as it was, not even cleared.
    if (!m_bSelectionUpdates)
        return;
    // Cleared before the mix test, so without a mix manager the selection is empty.
    m_selection.RemoveAll();
    const ComPtr<IMixManager> mix = Mix();
    if (!mix || !m_wndList.m_hWnd)
        return;
    // Selected rows are walked top to bottom, so ids are added in row order.
    for (int row = m_wndList.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_wndList.GetNextItem(row, LVNI_SELECTED)) {
        ComPtr<ITrackEditItem> track;
        LONG id = -1;
        // A row whose track id cannot be read is left out.
        if (SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && track && SUCCEEDED(track->GetTrackId(&id)))
            m_selection.Add(static_cast<DWORD>(id));
    }
}

BOOL CPlayListView::GetAudibleStartOfRow(int row, LONGLONG* start)
{
    const ComPtr<IMixManager> mix = Mix();
    ComPtr<ITrackEditItem> track;
    // A negative row (no selection, or a click on empty space) gives FALSE.
    return row >= 0 && mix && SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && track &&
           SUCCEEDED(track->GetAudibleStart(start));
}

void CPlayListView::MoveCursorToSelection()
{
    LONGLONG start = 0;
    // Only the first selected row's audible start is used; with no selection the cursor stays.
    if (!GetAudibleStartOfRow(m_wndList.GetNextItem(-1, LVNI_SELECTED), &start))
        return;
    const ComPtr<IPlayManager> play = PlayManager(IID_IPlayManager);
    if (!play)
        return;
    play->SetCursorPosition(start, TRUE);
    if (CBrennockDoc* doc = GetDocument())
        doc->UpdateAllViews(this, HINT_PLAY_CURSOR_MOVED);
}

void CPlayListView::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    LONGLONG start = 0;
    // A double click that hits no row plays nothing.
    if (!GetAudibleStartOfRow(m_wndList.HitTest(activate->ptAction), &start))
        return;
    if (const ComPtr<IPlayManager> play = PlayManager(IID_IPlayManager))
        play->PlayFromPosition(start);
}

int CPlayListView::TrackDropPoint(POINT viewPoint)
{
    // View coordinates become list coordinates by subtracting the strip height: y 150 under a
    // 30-pixel strip becomes 120. The x is kept, since the list starts at x 0.
    const POINT listPoint{viewPoint.x, viewPoint.y - m_nStripHeight};
    return m_wndList.UpdateDropMark(listPoint);
}
