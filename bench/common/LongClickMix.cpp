/*
 * Sets up the long mix for the timeline benchmarks: the constructor writes the mix document and
 * loads it into the engine, and ShowView later binds the document to that engine and builds the
 * view. The destructor destroys the frame's window only when it exists.
 */
#include "bench/common/LongClickMix.h"

#include "classlib/com/UniqueBstr.h"
#include "tests/app/timeline/view/ClickMix.h"

#include <string>
#include <vector>

CLongClickMixBench::CLongClickMixBench(const wchar_t* title, int files, int tracks) : m_setUp(title)
{
    const std::wstring folder = m_setUp.File(L"");
    std::vector<std::wstring> made;
    for (int i = 0; i < files; ++i)
        made.push_back(folder + L"\\bench" + std::to_wstring(i) + L".wav");
    m_setUp.ForgetAtEnd(made);
    const std::wstring document = m_setUp.File(L"long.cfp");
    IBrennock* engine = m_setUp.GetEngine();
    // True only if an engine exists, the mix was written and the load returned exactly S_OK; a
    // failed write skips the load.
    m_loaded = engine && WriteRepeatedClickMix(folder, document, files, tracks, 30.0) &&
               engine->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE) == S_OK;
}

CLongClickMixBench::~CLongClickMixBench()
{
    if (m_frame.GetSafeHwnd())
        m_frame.DestroyWindow();
}

CTestTimelineView* CLongClickMixBench::ShowView(bool follow)
{
    m_doc.SetEngine(GetEngine());
    CTestTimelineView* view = MakeTimelineView(m_frame, m_doc, 1200, 700);
    // Toggling flips the state, so it is only done when the view is following.
    if (!follow && view->IsFollowingPlayPosition())
        view->ToggleFollowPlayPosition();
    SendEngineUpdate(m_doc, 8, 0);
    // Lets the view handle the update's queued messages before the caller times anything.
    PumpMessages();
    return view;
}
