// The main program's musical time: a signed 64-bit tick count, 27648 ticks per beat and four beats
// per measure, the same value as the engine's. It implements IMusicTime, so that the engine's
// beat-map conversions read and fill it, and adds the arithmetic the timeline maps pixels with.
// A plain value, used on the user-interface thread.
#pragma once

#include <windows.h>

#include "interfaces/IMusicTime.h"

// The engine keeps a class of the same name; tests link the engine's core and the program's
// classes into one binary, so the program's copy lives in a namespace of its own (inline: the
// program still names it CMusicTime).
inline namespace program_time {

class CMusicTime : public IMusicTime {
public:
    static constexpr LONGLONG kTicksPerBeat = 27648;
    static constexpr LONGLONG kTicksPerMeasure = 4 * kTicksPerBeat;

    CMusicTime() = default;
    explicit CMusicTime(LONGLONG ticks) : m_ticks(ticks) {}
    CMusicTime(const CMusicTime& other) : m_ticks(other.m_ticks) {}
    CMusicTime& operator=(const CMusicTime& other)
    {
        m_ticks = other.m_ticks;
        return *this;
    }
    virtual ~CMusicTime() = default;

    // IMusicTime: whole measures truncated toward zero and the rest (of the same sign) as a
    // fraction of a measure; SetTime truncates to whole ticks.
    HRESULT STDMETHODCALLTYPE GetTime(int* measures, float* fraction) override;
    HRESULT STDMETHODCALLTYPE SetTime(int measures, float fraction) override;
    HRESULT STDMETHODCALLTYPE CopyFrom(IMusicTime* source) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IMusicTime* target) override;

    LONGLONG GetTicks() const { return m_ticks; }
    void SetTicks(LONGLONG ticks) { m_ticks = ticks; }

    // Unit codes: 1, 2, 4, 8 measures; 9 two beats; 10 one beat; 11 half a beat. Any other code
    // leaves the value unchanged.
    void SetUnit(int code);
    // The nearest multiple of `unit` (a tie goes up); a zero unit gives 0.
    static CMusicTime RoundToMultiple(const CMusicTime& unit, const CMusicTime& value);

    // dividend / divisor rounded to the nearest integer, halves away from zero, as its low 32
    // bits; a divisor of 0 gives 0. The pixel of a musical time at a zoom of `divisor` ticks per
    // pixel.
    static int DivideRounded(const CMusicTime& divisor, const CMusicTime& dividend);
    // out = numerator / denominator x multiplier in extended precision, truncated toward zero; a
    // zero denominator gives 0.
    static CMusicTime& ScaleByRatio(const CMusicTime& denominator, CMusicTime& out, const CMusicTime& numerator,
                                    const CMusicTime& multiplier);
    // out = source / n, truncated toward zero; n = 0 gives 0.
    static CMusicTime& DivideBy(const CMusicTime& source, CMusicTime& out, int n);
    // out = source x n.
    static CMusicTime& MultiplyBy(int n, const CMusicTime& source, CMusicTime& out);
    static bool IsEqual(const CMusicTime& left, const CMusicTime& right);
    static bool IsGreater(const CMusicTime& left, const CMusicTime& right);
    static bool IsGreaterOrEqual(const CMusicTime& left, const CMusicTime& right);

private:
    LONGLONG m_ticks = 0;
};

}  // namespace program_time
