// The timeline model's tests over the real engine in this process: a mix of two click tracks
// (120 and 126 BPM) laid out by hand with a pause after the first, an edit copy of each track,
// and the timeline view (the owner of context menus) in a host window.
#pragma once

#include "app/document/BrennockDoc.h"
#include "app/timeline/TimelineView.h"
#include "app/timeline/panes/TimelineDrawContext.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "interfaces/IMasterBeatMap.h"
#include "interfaces/IMixManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace timelinetest {

// The paper a drawing test lays under the panes: a colour no pane paints.
inline constexpr COLORREF kPaper = RGB(1, 2, 3);

class CEngineDocument : public CBrennockDoc {
public:
    void SetEngine(IBrennock* engine) { m_pEngine = ComPtr<IBrennock>::copy(engine); }
};

// Items of a popup menu as it was shown: by position, with the items of its submenus.
struct MenuItem {
    UINT id;
    std::wstring text;
    UINT state;  // MF_GRAYED | MF_CHECKED bits
    std::vector<MenuItem> submenu;
};
// Runs `show` (which tracks a popup menu) and gives the items of the popup as it opened; the menu
// is closed at once, or, with `whileOpen`, left open for it (it may send input to the menu).
std::vector<MenuItem> CaptureMenu(const std::function<void()>& show, const std::function<void()>& whileOpen = {});
const MenuItem* FindItem(const std::vector<MenuItem>& items, UINT id);

class TimelineEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The edit copy of the track at mix position `index` (0 click120, 1 pause, 2 click126).
    ITrackEditItem* Track(int index) { return copies.at(static_cast<size_t>(index)).get(); }
    // A draw context over `dc` as the view makes it: content from x 100, scrolled by `scroll`
    // pixels, clock mode at `microsecondsPerPixel`.
    CTimelineDrawContext Context(CDC& dc, const RECT& client, const RECT& clip, LONGLONG scroll,
                                 DWORD microsecondsPerPixel);

    static inline ComPtr<IBrennock> s_engine;
    static inline fixtures::TempDir* s_folder = nullptr;
    static inline std::wstring s_document;
    ComPtr<IMixManager> mix;
    ComPtr<IMasterBeatMap> beats;
    std::vector<ComPtr<ITrackEditItem>> copies;
    CEngineDocument* doc = nullptr;
    CWnd host;
    CTimelineView* view = nullptr;
};

}  // namespace timelinetest
