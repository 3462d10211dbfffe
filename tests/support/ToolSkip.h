// A test that needs one of the host's tools (sox, lame, ffmpeg, ffprobe, xclip, python3, xcompmgr,
// a tmpfs mount) skips where the tool is missing, as on a Windows machine without Wine. Under CI
// (CI=true) tools/setup has installed every one of them, so a missing tool is a broken set-up that
// would otherwise turn the test into a silent pass: there the same statement fails the test.
//
//     if (!fixtures::HaveUnixTools())
//         SKIP_FOR_MISSING_TOOL() << "sox is not reachable from this process";
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace fixtures {

inline bool MissingToolFails()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

inline ::testing::TestPartResult::Type MissingToolResult()
{
    return MissingToolFails() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

inline const char* MissingToolNote()
{
    return MissingToolFails() ? "a tool the tests need is missing under CI, where tools/setup installs every one" : "";
}

}  // namespace fixtures

#define SKIP_FOR_MISSING_TOOL() return GTEST_MESSAGE_(::fixtures::MissingToolNote(), ::fixtures::MissingToolResult())
