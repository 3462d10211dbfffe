// What the timeline benchmarks stand on: the program's set-up around the real engine in this
// process (tests/app/EngineProgramSetUp), the long mix (`tracks` tracks over `files` click files
// of 30 s, laid out by hand by WriteRepeatedClickMix) in its folder, loaded into the engine, and
// the timeline view over it in a test frame, 1200 x 700.
#pragma once

#include "interfaces/IBrennock.h"
#include "tests/app/EngineProgramSetUp.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/timeline/view/TimelineHost.h"

class CLongClickMixBench {
public:
    // `title` names the application, its profile and the folder ("Timeline Bench").
    CLongClickMixBench(const wchar_t* title, int files, int tracks);
    ~CLongClickMixBench();
    CLongClickMixBench(const CLongClickMixBench&) = delete;
    CLongClickMixBench& operator=(const CLongClickMixBench&) = delete;

    // The engine holding the mix; null when the mix was not made.
    IBrennock* GetEngine() const { return m_loaded ? m_setUp.GetEngine() : nullptr; }
    // Shows the view with the mix's tracks built (update 8); with `follow` false it stays where it
    // is while the mix plays. The view goes with the bench.
    CTestTimelineView* ShowView(bool follow = true);
    CEngineDoc& Doc() { return m_doc; }
    CModesFrame& Frame() { return m_frame; }

private:
    CEngineProgramSetUp m_setUp;
    bool m_loaded = false;
    CEngineDoc m_doc;
    CModesFrame m_frame;
};
