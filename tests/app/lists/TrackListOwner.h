// The owner of a track list as the views will be: a window that holds a CSortListCtrl with the
// views' column table in owner-data mode and answers its rows (LVN_GETDISPINFO). Row r shows
// "<column title> r" in each column and image r % 12, with the performed bit on the rows asked
// for. Shared by the tests, the gallery and the benchmark.
#pragma once

#include "app/lists/SortListCtrl.h"
#include "app/lists/TrackColumns.h"

#include <memory>
#include <set>

class CTrackListOwner : public CWnd {
public:
    // A popup at `rect` (screen), shown or not, whose client area the list fills; the list's
    // layout is kept under "Settings\<valueName>" of the running application.
    CTrackListOwner(const RECT& rect, BOOL show, const wchar_t* valueName = L"Playlist Window Settings");
    ~CTrackListOwner() override;

    void SetRows(int rows);

    std::unique_ptr<CSortListCtrl> list;
    std::set<int> performed;
    int dispInfoCalls = 0;

protected:
    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()

private:
    CString m_titles[kTrackColumnCount];
};
