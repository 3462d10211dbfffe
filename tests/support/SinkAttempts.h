// The honest re-plays of a test that compares what it hears in the sound sink. The sink drains
// several times faster than real time, so on a loaded machine the sound system below the player
// can insert silence (a capture that is the reference with silence put in and nothing else
// changed): that spoils the capture, not the product, and the test plays again. Sound the program
// itself lost is never excused: the program counts every late DirectSound write, every wave-out
// buffer that ran dry and every read that found no rendered block ready (LostSound), and an
// attempt over which any of them grew fails the test, naming the count. Every attempt is noted in
// the test's result ("attempts", "spoilt_attempts", "spoilt_why", "program_lost"), which tools/test
// lists after the run; a test whose every attempt was spoilt checked nothing and fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/playback/graph/LostSound.h"

namespace fixtures {

// How many times a sink test plays at most. Each replay is excused only by a gap the program
// counted nothing for; on a machine loaded by other builds three attempts were once all spoilt so.
inline constexpr int kSinkAttempts = 5;

// The current test's integer property `key`; 0 when it has none.
inline int CurrentTestProperty(const char* key)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return 0;
    const ::testing::TestResult* result = info->result();
    for (int i = 0; i < result->test_property_count(); ++i)
        if (std::strcmp(result->GetTestProperty(i).key(), key) == 0)
            return std::atoi(result->GetTestProperty(i).value());
    return 0;
}

// Notes one attempt: clean when `why` is empty, else spoilt for that reason.
inline void NoteSinkAttempt(const std::string& why)
{
    ::testing::Test::RecordProperty("attempts", CurrentTestProperty("attempts") + 1);
    if (why.empty())
        return;
    ::testing::Test::RecordProperty("spoilt_attempts", CurrentTestProperty("spoilt_attempts") + 1);
    ::testing::Test::RecordProperty("spoilt_why", why);
}

// What a gap in the capture is called when the program counted nothing for it.
inline constexpr const char* kSystemGap = "the sound system put silence into the capture";

// What the program lost, each count named with its length; empty when it lost nothing.
inline std::string DescribeLoss(const LostSound& lost)
{
    std::string text;
    const auto add = [&text](const LostSoundCount& count, const char* what) {
        if (count.times <= 0)
            return;
        text += (text.empty() ? "" : ", ") + std::to_string(count.times) + " " + what + " (" +
                std::to_string(count.microseconds / 1000) + " ms)";
    };
    add(lost.lateWrites, "DirectSound writes after the play cursor had passed");
    add(lost.dryBuffers, "wave-out runs with every buffer played");
    add(lost.unreadyReads, "reads with no rendered block ready");
    return text;
}

// Notes one attempt from what the program counted over it (`lost`) and whether the capture had a
// gap (`gapped`, called `why`). The program's own loss fails the test, naming it; a gap it counted
// nothing for is the machine's and spoils the attempt. True when no further attempt is wanted (a
// clean one, or a failure).
inline bool SinkAttemptDone(const LostSound& lost, bool gapped, const std::string& why = kSystemGap)
{
    const std::string loss = DescribeLoss(lost);
    if (!loss.empty()) {
        ::testing::Test::RecordProperty("program_lost", loss);
        NoteSinkAttempt("");
        ADD_FAILURE() << "the program lost sound while playing: " << loss
                      << (gapped ? " (and the capture has a gap)" : "");
        return true;
    }
    NoteSinkAttempt(gapped ? why : std::string());
    return !gapped;
}

// Runs `play` (a whole scenario, from its first command to its last wait) up to kSinkAttempts
// times, judging each attempt by the program's counts (`lost`, read before and after) and by
// `gapped` when given; `again` (when given) puts things back before a replay. False when every
// attempt was spoilt: the caller fails.
inline bool PlayCleanly(const std::function<LostSound()>& lost, const std::function<void()>& play,
                        const std::function<bool()>& gapped = {}, const std::function<void()>& again = {},
                        const std::string& why = kSystemGap)
{
    for (int attempt = 0; attempt < kSinkAttempts; ++attempt) {
        if (attempt > 0 && again)
            again();
        const LostSound before = lost();
        play();
        if (SinkAttemptDone(LostSince(before, lost()), gapped && gapped(), why))
            return true;
    }
    return false;
}

}  // namespace fixtures
