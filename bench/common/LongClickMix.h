// What the timeline benchmarks stand on: the program's set-up around the real engine in this
// process (tests/app/EngineProgramSetUp) and the long mix (`tracks` tracks over `files` click
// files of 30 s, laid out by hand by WriteRepeatedClickMix) in its folder, loaded into the engine.
#pragma once

#include "interfaces/IBrennock.h"
#include "tests/app/EngineProgramSetUp.h"

class CLongClickMixBench {
public:
    // `title` names the application, its profile and the folder ("Timeline Bench").
    CLongClickMixBench(const wchar_t* title, int files, int tracks);

    // The engine holding the mix; null when the mix was not made.
    IBrennock* GetEngine() const { return m_loaded ? m_setUp.GetEngine() : nullptr; }

private:
    CEngineProgramSetUp m_setUp;
    bool m_loaded = false;
};
