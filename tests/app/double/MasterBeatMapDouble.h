// A stand-in for the engine's master beat map as the frame's snap commands use it: IsSnapEnabled
// and the two Get...Type questions answer from `answers` (the types' values "SnapPositionType" and
// "SnapDurationType"), the setters record "Name value" in `calls`; the other operations answer
// E_NOTIMPL. Reference counts are kept, not acted on.
#pragma once

#include "interfaces/IMasterBeatMap.h"

#include "tests/app/double/Answers.h"
#include "tests/app/double/NotCalled.h"

#include <windows.h>

#include <string>
#include <vector>

class MasterBeatMapDouble : public UnknownDouble<IMasterBeatMap> {
public:
    explicit MasterBeatMapDouble(std::string prefix = "") : answers(std::move(prefix)) {}
    DoubleAnswers answers;
    std::vector<std::string> calls;
    HRESULT STDMETHODCALLTYPE GetSnapPositionType(int* code) override { return Get("SnapPositionType", code); }
    HRESULT STDMETHODCALLTYPE SetSnapPositionType(int code) override { return Set("SetSnapPositionType", code); }
    HRESULT STDMETHODCALLTYPE GetSnapDurationType(int* code) override { return Get("SnapDurationType", code); }
    HRESULT STDMETHODCALLTYPE SetSnapDurationType(int code) override { return Set("SetSnapDurationType", code); }
    HRESULT STDMETHODCALLTYPE SetSnapEnabled(BOOL on) override { return Set("SetSnapEnabled", on); }
    HRESULT STDMETHODCALLTYPE IsSnapEnabled() override { return answers.Of("IsSnapEnabled", S_FALSE); }
    DOUBLE_NOT_CALLED(SnapToTrackGrid, (LONG, LONGLONG, LONGLONG*))
    DOUBLE_NOT_CALLED(SnapLengthToTrackGrid, (LONG, LONGLONG, LONGLONG, LONGLONG*))
    DOUBLE_NOT_CALLED(AddSnapDuration, (LONGLONG, LONGLONG*))
    DOUBLE_NOT_CALLED(SubtractSnapDuration, (LONGLONG, LONGLONG*))
    DOUBLE_NOT_CALLED(SnapTime, (LONGLONG, LONGLONG*))
    DOUBLE_NOT_CALLED(TimeToMusicTime, (LONGLONG, IMusicTime*))
    DOUBLE_NOT_CALLED(MusicTimeToTime, (IMusicTime*, LONGLONG*))
    DOUBLE_NOT_CALLED(TrackMusicTimeToTime, (LONG, IMusicTime*, LONGLONG*))
    DOUBLE_NOT_CALLED(TrackTimeToMusicTime, (LONG, LONGLONG, IMusicTime*))
    DOUBLE_NOT_CALLED(MixTimeToTrackMusicTime, (LONG, LONGLONG, IMusicTime*))
    DOUBLE_NOT_CALLED(GetSnapPositionUnit, (IMusicTime*))
    DOUBLE_NOT_CALLED(GetSnapDurationUnit, (IMusicTime*))

protected:
    virtual void Record(const std::string& call) { calls.push_back(call); }

private:
    // The value, or E_FAIL and nothing written when the test made the question fail.
    HRESULT Get(const std::string& value, int* code)
    {
        const HRESULT result = answers.Of("Get" + value, S_OK);
        if (SUCCEEDED(result))
            *code = static_cast<int>(answers.Of(value, 0));
        return result;
    }
    HRESULT Set(const char* name, int value)
    {
        Record(answers.Prefix() + name + " " + std::to_string(value));
        return S_OK;
    }
};
