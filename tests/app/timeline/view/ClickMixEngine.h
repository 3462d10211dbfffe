// The click mix of WriteClickMix in a temporary folder of its own, over the real engine made in
// this process: what the view's engine tests share for a test suite. At its end the engine shuts
// down, the click files leave the catalog and the folder goes.
#pragma once

#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

class CClickMixEngine {
public:
    // Tracks `seconds` long with `pause` microseconds of pause after the first, in the folder
    // `folderName`; also loads the colour scheme the view draws with.
    CClickMixEngine(const wchar_t* folderName, double seconds, LONGLONG pause);
    ~CClickMixEngine();
    CClickMixEngine(const CClickMixEngine&) = delete;
    CClickMixEngine& operator=(const CClickMixEngine&) = delete;

    // Null when the engine could not be made.
    IBrennock* Engine() const { return m_engine.get(); }
    // The saved mix; empty when it was not written.
    const std::wstring& Document() const { return m_document; }
    std::wstring File(const wchar_t* name) const { return m_folder.File(name); }
    // WriteRepeatedClickMix's long mix of `tracks` tracks over `files` click files of 30 s, written
    // to `name` in the folder; its files leave the catalog with the others. Empty when not written.
    std::wstring WriteLongMix(const wchar_t* name, int files, int tracks);

private:
    fixtures::TempDir m_folder;
    ComPtr<IBrennock> m_engine;
    std::wstring m_document;
    std::vector<std::wstring> m_longMixFiles;
};
