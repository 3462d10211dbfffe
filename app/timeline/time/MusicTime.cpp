/*
 * Tick arithmetic behind the timeline's musical time. GetTime and SetTime convert between a tick
 * count and whole measures plus a fraction, which lets the engine's IMusicTime calls read and fill
 * the value. The static helpers write into an out parameter and return it, so calls can be
 * chained. Any zero divisor yields 0 instead of dividing.
 */
#include "app/timeline/time/MusicTime.h"

inline namespace program_time {

HRESULT STDMETHODCALLTYPE CMusicTime::GetTime(int* measures, float* fraction)
{
    // 138240 ticks give 1 measure and a fraction of 0.25. -27648 gives 0 measures and -0.25,
    // because both parts truncate toward zero.
    if (measures)
        *measures = static_cast<int>(m_ticks / kTicksPerMeasure);
    if (fraction)
        *fraction = static_cast<float>(static_cast<double>(m_ticks % kTicksPerMeasure) / kTicksPerMeasure);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMusicTime::SetTime(int measures, float fraction)
{
    // The measures are multiplied exactly in 64 bits, and only the fraction's part is truncated.
    // Measures 2 with a fraction of 0.5 gives 221184 + 55296 = 276480.
    m_ticks = static_cast<LONGLONG>(measures) * kTicksPerMeasure +
              static_cast<LONGLONG>(static_cast<double>(fraction) * kTicksPerMeasure);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMusicTime::CopyFrom(IMusicTime* source)
{
    int measures = 0;
    float fraction = 0.0f;
    // A null or failing source returns E_FAIL and leaves this value unchanged.
    if (source == nullptr || FAILED(source->GetTime(&measures, &fraction)))
        return E_FAIL;
    return SetTime(measures, fraction);
}

HRESULT STDMETHODCALLTYPE CMusicTime::CopyTo(IMusicTime* target)
{
    int measures = 0;
    float fraction = 0.0f;
    // GetTime here always succeeds, so only the target's SetTime can fail the copy.
    GetTime(&measures, &fraction);
    if (target == nullptr || FAILED(target->SetTime(measures, fraction)))
        return E_FAIL;
    return S_OK;
}

// Code 4 gives 4 x 110592 = 442368 ticks, code 9 gives 55296 and code 11 gives 13824.
void CMusicTime::SetUnit(int code)
{
    switch (code) {
    case 1:
    case 2:
    case 4:
    case 8:
        m_ticks = code * kTicksPerMeasure;
        break;
    case 9:
        m_ticks = 2 * kTicksPerBeat;
        break;
    case 10:
        m_ticks = kTicksPerBeat;
        break;
    case 11:
        m_ticks = kTicksPerBeat / 2;
        break;
    default:
        break;
    }
}

CMusicTime CMusicTime::RoundToMultiple(const CMusicTime& unit, const CMusicTime& value)
{
    const LONGLONG u = unit.m_ticks < 0 ? -unit.m_ticks : unit.m_ticks;
    if (u == 0)
        return CMusicTime(0);
    const LONGLONG v = value.m_ticks;
    // Division truncates toward zero, so for a negative value the product lands above it and one
    // unit is taken off to reach the floor. With u = 10 and v = -15, lower is -20. Both distances
    // are then 5, and the tie gives -10.
    LONGLONG lower = v / u * u;
    if (lower > v)
        lower -= u;
    return CMusicTime(v - lower < lower + u - v ? lower : lower + u);
}

int CMusicTime::DivideRounded(const CMusicTime& divisor, const CMusicTime& dividend)
{
    const LONGLONG d = divisor.m_ticks;
    if (d == 0)
        return 0;
    // The half carries the dividend's sign, so halves round away from zero. 250 over 100 gives 300
    // / 100 = 3, and -250 gives -300 / 100 = -3.
    const LONGLONG half = dividend.m_ticks < 0 ? d / -2 : d / 2;
    return static_cast<int>((dividend.m_ticks + half) / d);
}

CMusicTime& CMusicTime::ScaleByRatio(const CMusicTime& denominator, CMusicTime& out, const CMusicTime& numerator,
                                     const CMusicTime& multiplier)
{
    if (denominator.m_ticks == 0) {
        out.m_ticks = 0;
        return out;
    }
    // The ratio is formed first in long double, so large tick counts are never multiplied together
    // in 64 bits. A numerator of 3 over a denominator of 4 times 1000 gives 750.
    const long double ratio =
        static_cast<long double>(numerator.m_ticks) / static_cast<long double>(denominator.m_ticks);
    out.m_ticks = static_cast<LONGLONG>(ratio * static_cast<long double>(multiplier.m_ticks));
    return out;
}

CMusicTime& CMusicTime::DivideBy(const CMusicTime& source, CMusicTime& out, int n)
{
    // -7 / 2 gives -3.
    out.m_ticks = n == 0 ? 0 : source.m_ticks / n;
    return out;
}

CMusicTime& CMusicTime::MultiplyBy(int n, const CMusicTime& source, CMusicTime& out)
{
    out.m_ticks = source.m_ticks * n;
    return out;
}

bool CMusicTime::IsEqual(const CMusicTime& left, const CMusicTime& right)
{
    return left.m_ticks == right.m_ticks;
}

bool CMusicTime::IsGreater(const CMusicTime& left, const CMusicTime& right)
{
    return left.m_ticks > right.m_ticks;
}

bool CMusicTime::IsGreaterOrEqual(const CMusicTime& left, const CMusicTime& right)
{
    return left.m_ticks >= right.m_ticks;
}

}  // namespace program_time
