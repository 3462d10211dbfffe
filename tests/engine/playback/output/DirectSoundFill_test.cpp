// The fill count of a looping DirectSound buffer over a buffer whose cursor and turn marks the test
// moves: the device plays on while the thread that feeds it is held up, for less than one turn of
// the buffer or for more than a whole one, at the format's rate, four times faster (as the tests'
// sound sink drains) or stalled with the machine; or its mixer moves on while the thread looks.
#include <gtest/gtest.h>

#include <windows.h>
#include <dsound.h>

#include <vector>

#include "engine/playback/output/DirectSoundDevice.h"

namespace {

constexpr DWORD kBufferBytes = 88200;
constexpr DWORD kBytesPerSecond = 176400;
constexpr DWORD kBlockAlign = 4;
constexpr IID kNotifyIid = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

// The position notifications of the buffer below: the marks the fill sets.
class MarkList : public IDirectSoundNotify {
public:
    virtual ~MarkList() = default;
    STDMETHOD(QueryInterface)(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(SetNotificationPositions)(DWORD count, LPCDSBPOSITIONNOTIFY positions) override
    {
        marks.assign(positions, positions + count);
        return S_OK;
    }

    std::vector<DSBPOSITIONNOTIFY> marks;
};

// A secondary buffer that answers only its cursors, moved by the test as a device plays, and,
// when it takes notifications, signals each mark the play cursor passes. A mixer step can be set
// to come right after the next look at the cursors, as a device's own mixing thread may.
class CursorBuffer : public IDirectSoundBuffer {
public:
    explicit CursorBuffer(bool notifiable) : m_notifiable(notifiable) {}
    virtual ~CursorBuffer() = default;
    STDMETHOD(QueryInterface)(REFIID iid, void** object) override
    {
        *object = m_notifiable && IsEqualIID(iid, kNotifyIid) ? static_cast<IDirectSoundNotify*>(&m_marks) : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return E_NOTIMPL; }
    STDMETHOD(GetCurrentPosition)(LPDWORD playCursor, LPDWORD writeCursor) override
    {
        *playCursor = play;
        *writeCursor = (play + kWriteAhead) % kBufferBytes;
        PlayOn(stepAfterLook);
        stepAfterLook = 0;
        return S_OK;
    }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetVolume)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetPan)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetStatus)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
    STDMETHOD(Lock)(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Play)(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetCurrentPosition)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
    STDMETHOD(SetVolume)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetPan)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetFrequency)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Stop)() override { return E_NOTIMPL; }
    STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Restore)() override { return E_NOTIMPL; }

    // The device plays `bytes` (more than a turn when it went round).
    void PlayOn(DWORD bytes)
    {
        for (const DSBPOSITIONNOTIFY& mark : m_marks.marks) {
            if ((mark.dwOffset + kBufferBytes - play) % kBufferBytes < bytes)
                SetEvent(mark.hEventNotify);
        }
        play = (play + bytes) % kBufferBytes;
    }
    // The device plays `bytes` and signals the marks passed only later, as Wine's mixer does after
    // it has moved its cursor: the thread may look in between.
    std::vector<HANDLE> PlayOnSignallingLater(DWORD bytes)
    {
        std::vector<HANDLE> passed;
        for (const DSBPOSITIONNOTIFY& mark : m_marks.marks) {
            if ((mark.dwOffset + kBufferBytes - play) % kBufferBytes < bytes)
                passed.push_back(mark.hEventNotify);
        }
        play = (play + bytes) % kBufferBytes;
        return passed;
    }

    static constexpr DWORD kWriteAhead = 7056;
    DWORD play = 0;
    DWORD stepAfterLook = 0;

private:
    bool m_notifiable;
    MarkList m_marks;
};

TEST(DirectSoundFill, AStallOfMoreThanAWholeBufferIsSeenAndWritingResumesAtTheWriteCursor)
{
    struct Case {
        const char* name;
        bool marks;
        DWORD heldMs;
        // How far the play cursor went over the hold.
        DWORD played;
        DWORD expectedQueued;
        // Bytes the device played again (0: nothing late).
        DWORD expectedLate;
        // A step of the device's mixer right after the thread's first look at the cursors.
        DWORD mixerStep = 0;
    };
    constexpr DWORD kFull = kBufferBytes - kBlockAlign;
    constexpr DWORD kAhead = CursorBuffer::kWriteAhead;
    const Case cases[] = {
        // One pass: what the cursor shows is what was played.
        {"a pass of 20 ms", true, 20, 3528, kFull - 3528, 0},
        // The device went round the whole buffer once and on by 20 ms: it ran dry, so writing
        // resumes at the write cursor with only what lies before it still to be heard, and the
        // stretch it played again is counted.
        {"a stall of 1.04 buffers", true, 520, 91728, kAhead, 91728 - kFull},
        // A device four times as fast as the clock (the tests' sink) went round in 300 ms, which
        // the clock tells as a third of a turn: the marks tell it (at least the one turn).
        {"a 300 ms stall of a device four times as fast", true, 300, 211680, kAhead, 123480 - kFull},
        // The device stalled with the machine and moved on 100 ms in 300 ms: nothing was lost.
        {"a 300 ms stall of the whole machine", true, 300, 17640, kFull - 17640, 0},
        // A buffer that takes no notifications: the clock at the format's rate tells the turn.
        {"a stall of 1.04 buffers, no marks", false, 520, 91728, kAhead, 91728 - kFull},
        // Wine's mixer passed the next mark, 50 ms on, while the thread read the cursor and then
        // the marks: a mark passed just now is no turn.
        {"a mixer step past a mark during the look", true, 20, 3528, kFull - 3528 - 8820, 0, 8820},
    };
    for (const Case& c : cases) {
        CursorBuffer buffer(c.marks);
        CDSoundFill fill;
        CLostSoundCounter late;
        fill.Reset(kBufferBytes, kBlockAlign);
        EXPECT_EQ(fill.MarkTurns(&buffer), c.marks) << c.name;
        fill.SetBytesPerSecond(kBytesPerSecond);
        fill.SetLateWriteCounter(&late);
        DWORD free = 0;
        ASSERT_TRUE(fill.Update(&buffer, &free)) << c.name;
        ASSERT_EQ(free, kFull) << c.name;
        fill.Advance(free);
        Sleep(c.heldMs);
        buffer.PlayOn(c.played);
        buffer.stepAfterLook = c.mixerStep;
        ASSERT_TRUE(fill.Update(&buffer, &free)) << c.name;
        EXPECT_EQ(fill.Queued(), c.expectedQueued) << c.name;
        if (c.expectedLate) {
            EXPECT_EQ(fill.WriteOffset(), (buffer.play + kAhead) % kBufferBytes) << c.name;
        }
        EXPECT_EQ(late.Read().times, c.expectedLate ? 1 : 0) << c.name;
        EXPECT_EQ(late.Read().microseconds, static_cast<LONGLONG>(c.expectedLate) * 1000000 / kBytesPerSecond)
            << c.name;
    }
}

// A mark the device signals after its cursor has moved on, one look late, is no turn either: a turn
// passes every mark.
TEST(DirectSoundFill, AMarkSignalledAfterTheCursorMovedOnIsNoTurn)
{
    CursorBuffer buffer(true);
    CDSoundFill fill;
    CLostSoundCounter late;
    fill.Reset(kBufferBytes, kBlockAlign);
    ASSERT_TRUE(fill.MarkTurns(&buffer));
    fill.SetBytesPerSecond(kBytesPerSecond);
    fill.SetLateWriteCounter(&late);
    DWORD free = 0;
    ASSERT_TRUE(fill.Update(&buffer, &free));
    fill.Advance(free);
    // Past the second mark (11024) by 7056 bytes, a step of Wine's mixer, signalled after the look.
    const std::vector<HANDLE> passed = buffer.PlayOnSignallingLater(18080);
    ASSERT_EQ(passed.size(), 2u);
    ASSERT_TRUE(fill.Update(&buffer, &free));
    for (HANDLE mark : passed)
        SetEvent(mark);
    fill.Advance(free);
    buffer.PlayOn(3528);
    ASSERT_TRUE(fill.Update(&buffer, &free));
    EXPECT_EQ(fill.Queued(), kBufferBytes - kBlockAlign - 3528);
    EXPECT_EQ(late.Read().times, 0);
}

}  // namespace
