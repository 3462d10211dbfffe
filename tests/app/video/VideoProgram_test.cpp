// The video montage library in the real program over the real engine: with the library's double on
// the program's library search path the frame shows the video pane beside the timeline at the
// stored "Main Window Configuration #3" and keeps it at close; without it the pane stays hidden, the
// timeline fills its row and the stored share is left as it was, so that the pane has its room at
// the next start with the library. Each run ends with Alt+F4 on the frame, with Wine's windows left
// to no window manager and to one (the key reaches the frame by another path). Read from outside:
// window rectangles, the profile by Wine's reg.exe.
#include "tests/app/frame/FramePanes.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/video/SearchPathInFront.h"
#include "tests/support/Programs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr wchar_t kTimelineShare[] = L"Main Window Configuration #3";

long TimelineShareByReg()
{
    const std::string text = SettingsDwordByReg(kTimelineShare);
    return text.empty() ? -1 : static_cast<long>(std::strtoul(text.c_str(), nullptr, 16));
}

class VideoProgram : public testing::TestWithParam<ProgramWindows> {};

TEST_P(VideoProgram, TheVideoPaneShowsAtTheStoredShareOnlyWithTheLibrary)
{
    struct Case {
        const char* name;
        bool library;
        bool videoShown;
        int timelineShare;  // seen in the frame
        int storedShare;    // stored at close
    } cases[] = {
        {"the library on the search path", true, true, 6000, 6000},
        {"no library", false, false, 10000, 6000},
    };
    for (const Case& c : cases) {
        DeleteProgramProfile();
        WriteSettingsDword(kTimelineShare, 6000);
        {
            std::unique_ptr<SearchPathInFront> path;
            if (c.library)
                path = std::make_unique<SearchPathInFront>(BinFolder() + L"app_video_saltcombe");
            ProgramRun run(BinFolder() + L"Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
            const HWND main = run.WaitForMainWindow(kProgramMs);
            ASSERT_NE(main, nullptr) << c.name;
            const Panes panes(main);
            ASSERT_TRUE(panes.Found()) << c.name;
            EXPECT_EQ(Visible(panes.video), c.videoShown) << c.name;
            EXPECT_NEAR(panes.TimelineShare(), c.timelineShare, 100) << c.name;
            if (c.videoShown) {
                EXPECT_GT(InFrame(main, panes.video).left, InFrame(main, panes.timeline).right - 1)
                    << c.name << ": the video pane right of the timeline";
            }
            PressAltKey(main, VK_F4);
            EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << c.name;
        }
        EXPECT_NEAR(TimelineShareByReg(), c.storedShare, 50) << c.name;
    }
    DeleteProgramProfile();
}

// The width of the video pane in a run with the library, after what went before: runs without the
// library, or a share stored as all of the row by an earlier build. The pane shows with room.
TEST_P(VideoProgram, TheVideoPaneHasRoomAfterRunsWithoutTheLibrary)
{
    struct Case {
        const char* name;
        int runsWithout;
        long stored;  // -1: nothing stored at first
    } cases[] = {
        {"two runs without the library", 2, -1},
        {"a run without the library after a share", 1, 7000},
        {"all of the row stored", 0, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteProgramProfile();
        if (c.stored >= 0)
            WriteSettingsDword(kTimelineShare, static_cast<DWORD>(c.stored));
        for (int run = 0; run <= c.runsWithout; ++run) {
            const bool library = run == c.runsWithout;
            std::unique_ptr<SearchPathInFront> path;
            if (library)
                path = std::make_unique<SearchPathInFront>(BinFolder() + L"app_video_saltcombe");
            ProgramRun program(BinFolder() + L"Carrowfold.exe", L"", WelcomeDialog::Suppressed, GetParam());
            const HWND main = program.WaitForMainWindow(kProgramMs);
            ASSERT_NE(main, nullptr);
            const Panes panes(main);
            ASSERT_TRUE(panes.Found());
            if (library) {
                EXPECT_TRUE(Visible(panes.video));
                EXPECT_GE(Width(InFrame(main, panes.video)), 120) << "the video pane has its least width";
                EXPECT_GT(InFrame(main, panes.video).left, InFrame(main, panes.timeline).right - 1);
            }
            PressAltKey(main, VK_F4);
            ASSERT_EQ(program.WaitForExit(kProgramMs), 0);
        }
        const long stored = TimelineShareByReg();
        EXPECT_GT(stored, 0);
        EXPECT_LT(stored, 10000) << "the share stored beside the pane leaves it room";
    }
    DeleteProgramProfile();
}

INSTANTIATE_TEST_SUITE_P(WineWindows, VideoProgram, testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());

}  // namespace
