// The time the view's thread spends inside calls on the engine's objects, for the timeline
// benchmark's engine-call share. Every method slot of an engine object's interface is pointed at a
// small thunk that runs the method as before; on the timed thread the outermost call is timed
// (calls the engine makes into itself, or into the program's callbacks, count as part of it), on
// every other thread the thunk only jumps on. The objects' classes are changed for the process:
// all objects of a hooked class are timed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>

namespace enginecalls {

// Times the calls made on this thread from now on, until StopTiming (untimed, a hooked call costs
// a thunk's two jumps).
void TimeThisThread();
void StopTiming();
// What one reading of the clock costs, in seconds: a timed call reads it twice, and about one
// read's worth of the thunk lies inside the time counted as the engine's.
double ClockReadSeconds();
// The time spent inside timed calls, in seconds, and their number, since the last Reset.
double Seconds();
long long Calls();
void Reset();

// Points the first `slots` entries of the object's interface table at timing thunks; a table
// already hooked is left alone.
void HookSlots(void* object, size_t slots);

// The number of entries of the interface table of `I` up to its method `last` (a pointer to a
// virtual member keeps, under this compiler's ABI, one plus the entry's byte offset).
template <class Method>
size_t SlotsUpTo(Method last)
{
    struct {
        ptrdiff_t pointer;
        ptrdiff_t adjust;
    } raw;
    static_assert(sizeof(raw) == sizeof(last));
    std::memcpy(&raw, &last, sizeof(raw));
    return static_cast<size_t>(raw.pointer - 1) / sizeof(void*) + 1;
}

template <class I, class Method>
void Hook(I* object, Method last)
{
    if (object)
        HookSlots(object, SlotsUpTo(last));
}

}  // namespace enginecalls
