// The playlist view's and Track Properties' tests share one suite set-up: the engine made in this
// process over a document of two click tracks laid out by hand (120 and 126 BPM), written into a
// folder of the suite's own; at the suite's end the engine shuts down and the files it made catalog
// items of leave the shared catalog with the folder.
#pragma once

#include "app/look/ColorScheme.h"
#include "classlib/com/ComPtr.h"
#include "interfaces/IBrennock.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/engine/core/mix/DocumentFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TwoClickSuite : public testing::Test {
protected:
    // The folder `name`, the engine and the document ("two.cfp"; empty when it was not written).
    static void SetUpSuite(const wchar_t* name)
    {
        TheDialogTestApp();
        g_colorScheme.Load(L"");
        s_folder = new fixtures::TempDir(name);
        s_engine = CreateEngineInProcess();
        s_document = mixtest::WriteTwoClickDocument(s_folder->File(L""), s_folder->File(L"two.cfp"), 30.0)
                         ? s_folder->File(L"two.cfp")
                         : L"";
    }
    // `made`: files of the folder (by name) that the suite's tests made catalog items of besides.
    static void TearDownSuite(const std::vector<std::wstring>& made = {})
    {
        if (s_engine)
            s_engine->Shutdown();
        s_engine.reset();
        std::vector<std::wstring> files = mixtest::TwoClickDocumentTracks(s_folder->File(L""));
        for (const std::wstring& name : made)
            files.push_back(s_folder->File(name.c_str()));
        ForgetCatalogFiles(files);
        delete s_folder;
        s_folder = nullptr;
    }

    static inline ComPtr<IBrennock> s_engine;
    static inline fixtures::TempDir* s_folder = nullptr;
    static inline std::wstring s_document;
};
