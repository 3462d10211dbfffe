#include "bench/timeline/EngineCallTimer.h"

#include <x86intrin.h>

#include <set>

// Shared with the thunks' common code below: one timed call at a time, on one thread.
extern "C" {
DWORD g_engineCallThread = 0;
int g_engineCallDepth = 0;
void* g_engineCallTarget = nullptr;
void* g_engineCallReturn = nullptr;
unsigned long long g_engineCallResult = 0;
void EngineCallEnter();
void EngineCallLeave();
void EngineCallStub();
}

namespace {

// The processor's time-stamp counter: Wine's performance counter costs about 150 ns a read here,
// which would weigh on the small calls; the counter is read in a few nanoseconds.
unsigned long long g_start = 0;
unsigned long long g_ticks = 0;
long long g_calls = 0;

}  // namespace

extern "C" void EngineCallEnter()
{
    ++g_calls;
    g_start = __rdtsc();
}

extern "C" void EngineCallLeave()
{
    g_ticks += __rdtsc() - g_start;
}

// The common code of the thunks, entered with the method in r11. Off the timed thread, or inside a
// timed call, it jumps to the method. Otherwise it takes the caller's return address off the stack
// (so that the method finds its arguments where the caller put them), keeps the argument registers
// in their home slots across the clock's call, calls the method, and returns its rax and xmm0 to
// the caller after reading the clock again. The stack stays 16-byte aligned at every call.
asm(R"(
    .text
    .globl EngineCallStub
EngineCallStub:
    movl %gs:0x48, %eax
    cmpl g_engineCallThread(%rip), %eax
    jne 1f
    cmpl $0, g_engineCallDepth(%rip)
    jne 1f
    movl $1, g_engineCallDepth(%rip)
    popq %rax
    movq %rax, g_engineCallReturn(%rip)
    movq %r11, g_engineCallTarget(%rip)
    movq %rcx, 0(%rsp)
    movq %rdx, 8(%rsp)
    movq %r8, 16(%rsp)
    movq %r9, 24(%rsp)
    subq $0x60, %rsp
    movdqu %xmm0, 0x20(%rsp)
    movdqu %xmm1, 0x30(%rsp)
    movdqu %xmm2, 0x40(%rsp)
    movdqu %xmm3, 0x50(%rsp)
    call EngineCallEnter
    movdqu 0x20(%rsp), %xmm0
    movdqu 0x30(%rsp), %xmm1
    movdqu 0x40(%rsp), %xmm2
    movdqu 0x50(%rsp), %xmm3
    addq $0x60, %rsp
    movq 0(%rsp), %rcx
    movq 8(%rsp), %rdx
    movq 16(%rsp), %r8
    movq 24(%rsp), %r9
    call *g_engineCallTarget(%rip)
    movq %rax, g_engineCallResult(%rip)
    subq $0x30, %rsp
    movdqu %xmm0, 0x20(%rsp)
    call EngineCallLeave
    movdqu 0x20(%rsp), %xmm0
    addq $0x30, %rsp
    movq g_engineCallResult(%rip), %rax
    movl $0, g_engineCallDepth(%rip)
    jmp *g_engineCallReturn(%rip)
1:
    jmp *%r11
)");

namespace {

constexpr size_t kThunkSize = 32;

// A thunk: mov r11, method; mov r10, EngineCallStub; jmp r10.
void WriteThunk(unsigned char* code, void* method)
{
    void* stub = reinterpret_cast<void*>(&EngineCallStub);
    const unsigned char head[] = {0x49, 0xBB};
    const unsigned char middle[] = {0x49, 0xBA};
    const unsigned char jump[] = {0x41, 0xFF, 0xE2};
    std::memcpy(code, head, 2);
    std::memcpy(code + 2, &method, 8);
    std::memcpy(code + 10, middle, 2);
    std::memcpy(code + 12, &stub, 8);
    std::memcpy(code + 20, jump, 3);
}

// Time-stamp counts a second, measured once against the performance counter over 200 ms.
double TicksPerSecond()
{
    static const double perSecond = [] {
        LARGE_INTEGER frequency;
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const unsigned long long first = __rdtsc();
        Sleep(200);
        QueryPerformanceCounter(&end);
        const unsigned long long last = __rdtsc();
        const double seconds =
            static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        return static_cast<double>(last - first) / seconds;
    }();
    return perSecond;
}

std::set<void**>& HookedTables()
{
    static std::set<void**> tables;
    return tables;
}

}  // namespace

namespace enginecalls {

void TimeThisThread()
{
    TicksPerSecond();
    g_engineCallThread = GetCurrentThreadId();
}

void StopTiming()
{
    g_engineCallThread = 0;
}

double Seconds()
{
    return static_cast<double>(g_ticks) / TicksPerSecond();
}

double ClockReadSeconds()
{
    constexpr int kReads = 100000;
    const unsigned long long start = __rdtsc();
    unsigned long long now = start;
    for (int read = 0; read < kReads; ++read)
        now = __rdtsc();
    return static_cast<double>(now - start) / TicksPerSecond() / kReads;
}

long long Calls()
{
    return g_calls;
}

void Reset()
{
    g_ticks = 0;
    g_calls = 0;
}

void HookSlots(void* object, size_t slots)
{
    void** table = *static_cast<void***>(object);
    if (!HookedTables().insert(table).second)
        return;
    auto* code = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, slots * kThunkSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!code)
        return;
    DWORD old = 0;
    if (!VirtualProtect(table, slots * sizeof(void*), PAGE_READWRITE, &old))
        return;
    for (size_t slot = 0; slot < slots; ++slot) {
        WriteThunk(code + slot * kThunkSize, table[slot]);
        table[slot] = code + slot * kThunkSize;
    }
    VirtualProtect(table, slots * sizeof(void*), old, &old);
    FlushInstructionCache(GetCurrentProcess(), code, slots * kThunkSize);
}

}  // namespace enginecalls
