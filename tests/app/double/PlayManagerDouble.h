// A stand-in for one of the engine's play managers (the editing or the live one): its questions
// answer from `answers` (S_FALSE when not set; IsPerforming from `performing`), its transport
// commands record their names in `calls` and answer S_OK; the other operations answer E_NOTIMPL.
// Reference counts are kept, not acted on.
#pragma once

#include "interfaces/IPlayManager.h"

#include "tests/app/double/Answers.h"
#include "tests/app/double/NotCalled.h"

#include <windows.h>

#include <string>
#include <vector>

// Two instances can share a log, for example the engine double's live and editing managers. The
// constructor's prefix goes to answers, and Do puts answers.Prefix() before every recorded command
// name.
class PlayManagerDouble : public UnknownDouble<IPlayManager> {
public:
    explicit PlayManagerDouble(std::string prefix = "") : answers(std::move(prefix)) {}
    // This value is the fallback for IsPerforming, passed to answers.Of as the default.
    HRESULT performing = S_FALSE;
    DoubleAnswers answers;
    std::vector<std::string> calls;
    HRESULT STDMETHODCALLTYPE IsPerforming() override { return answers.Of("IsPerforming", performing); }
    // The transport commands only record and answer S_OK. No answer changes, so after
    // StartPerformance, IsPerforming still answers what the test set.
    HRESULT STDMETHODCALLTYPE PlayFromCursor() override { return Do("PlayFromCursor"); }
    HRESULT STDMETHODCALLTYPE PlayFromStart() override { return Do("PlayFromStart"); }
    HRESULT STDMETHODCALLTYPE StartPerformance() override { return Do("StartPerformance"); }
    HRESULT STDMETHODCALLTYPE StopPerformance() override { return Do("StopPerformance"); }
    HRESULT STDMETHODCALLTYPE TogglePause() override { return Do("TogglePause"); }
    HRESULT STDMETHODCALLTYPE SkipToNextTrack() override { return Do("SkipToNextTrack"); }
    HRESULT STDMETHODCALLTYPE SkipToPreviousTrack() override { return Do("SkipToPreviousTrack"); }
    HRESULT STDMETHODCALLTYPE Stop() override { return Do("Stop"); }
    // The questions are not recorded. Each passes S_FALSE as the default to answers.Of.
    HRESULT STDMETHODCALLTYPE CanPlay() override { return answers.Of("CanPlay", S_FALSE); }
    HRESULT STDMETHODCALLTYPE CanStartPerformance() override { return answers.Of("CanStartPerformance", S_FALSE); }
    HRESULT STDMETHODCALLTYPE CanPause() override { return answers.Of("CanPause", S_FALSE); }
    HRESULT STDMETHODCALLTYPE CanStopPerformance() override { return answers.Of("CanStopPerformance", S_FALSE); }
    HRESULT STDMETHODCALLTYPE CanSkipToNext() override { return answers.Of("CanSkipToNext", S_FALSE); }
    HRESULT STDMETHODCALLTYPE CanSkipToPrevious() override { return answers.Of("CanSkipToPrevious", S_FALSE); }
    HRESULT STDMETHODCALLTYPE IsPlaying() override { return answers.Of("IsPlaying", S_FALSE); }
    HRESULT STDMETHODCALLTYPE IsPlayingNormally() override { return answers.Of("IsPlayingNormally", S_FALSE); }
    // Each of these, through the macro, only answers E_NOTIMPL and records nothing.
    DOUBLE_NOT_CALLED(PlayFromPosition, (LONGLONG))
    DOUBLE_NOT_CALLED(PlayRange, (LONGLONG, LONGLONG, BOOL))
    DOUBLE_NOT_CALLED(GetCursorPosition, (LONGLONG*))
    DOUBLE_NOT_CALLED(SetCursorPosition, (LONGLONG, BOOL))
    DOUBLE_NOT_CALLED(GetPlayPosition, (LONGLONG*))
    DOUBLE_NOT_CALLED(GetHeldPosition, (LONGLONG*))
    DOUBLE_NOT_CALLED(SetHeldPosition, (LONGLONG))
    DOUBLE_NOT_CALLED(IsTrackActive, (DWORD))
    DOUBLE_NOT_CALLED(UpdateLoopRange, (LONGLONG, LONGLONG))
    DOUBLE_NOT_CALLED(ExportMix, (BSTR, const MixExportOptions*, IProgressStatus**))
    DOUBLE_NOT_CALLED(CreateCdBurner, (IBurnCdr**))
    DOUBLE_NOT_CALLED(EndCdBurn, ())
    DOUBLE_NOT_CALLED(PlayTrack, (DWORD))
    DOUBLE_NOT_CALLED(PlayTrackFromStart, (DWORD))
    DOUBLE_NOT_CALLED(StopTrack, (DWORD))
    DOUBLE_NOT_CALLED(GetOutputLevels, (float*, float*, float*, float*))
    DOUBLE_NOT_CALLED(GetNowPlayingSettings, (BOOL*, BSTR*, BSTR*, BOOL*, BSTR*))
    DOUBLE_NOT_CALLED(SetNowPlayingSettings, (BOOL, LPCWSTR, LPCWSTR, BOOL, LPCWSTR))

protected:
    // Every recording passes through this virtual, so a derived double can route the lines to a
    // shared log instead of calls.
    virtual void Record(const std::string& call) { calls.push_back(call); }

private:
    // The prefix is prepended with no separator added here, so any separator must be part of the
    // prefix itself.
    HRESULT Do(const char* name)
    {
        Record(answers.Prefix() + name);
        return S_OK;
    }
};
