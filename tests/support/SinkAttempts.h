// The honest re-plays of a test that compares what it hears in the sound sink. The sink drains
// several times faster than real time, so on a loaded machine a render thread can miss its blocks
// (the mix output counts every missed byte) or the sound system below the player can insert silence
// (a capture that is the reference with silence put in and nothing else changed): either spoils the
// capture, not the product, and the test plays again. Every attempt is noted in the test's result
// ("attempts", "spoilt_attempts", "spoilt_why"), which tools/test lists after the run; a test whose
// every attempt was spoilt checked nothing and fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace fixtures {

// How many times a sink test plays at most.
inline constexpr int kSinkAttempts = 3;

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

// Why a capture was spoilt, from the renderer's own count of missed bytes over the attempt and the
// capture's inserted silence; empty when neither happened.
inline std::string SinkSpoilt(long long missedBytes, bool silenceInserted)
{
    if (missedBytes > 0)
        return "the renderer missed " + std::to_string(missedBytes) + " bytes";
    return silenceInserted ? "the sound system put silence into the capture" : std::string();
}

}  // namespace fixtures
