// The fill count of a looping DirectSound buffer over a buffer whose cursors the test moves: the
// device plays on while the thread that feeds it is held up, for less than one turn of the buffer
// or for more than a whole one, with the cursor watch's looks in between (or none, when the whole
// machine was held).
#include <gtest/gtest.h>

#include <windows.h>
#include <dsound.h>

#include "engine/playback/output/DirectSoundDevice.h"

namespace {

constexpr DWORD kBufferBytes = 88200;
constexpr DWORD kBytesPerSecond = 176400;
constexpr DWORD kBlockAlign = 4;

// A secondary buffer that answers only its cursors, as the test sets them.
class CursorBuffer : public IDirectSoundBuffer {
public:
    virtual ~CursorBuffer() = default;
    STDMETHOD(QueryInterface)(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return E_NOTIMPL; }
    STDMETHOD(GetCurrentPosition)(LPDWORD playCursor, LPDWORD writeCursor) override
    {
        *playCursor = play;
        *writeCursor = write;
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

    DWORD play = 0;
    DWORD write = 0;
};

// A fill counting late writes in `late`, the buffer written full from offset 0 with the cursors
// at the start.
void StartFull(CursorBuffer& buffer, CDSoundFill& fill, CLostSoundCounter& late)
{
    fill.Reset(kBufferBytes, kBlockAlign);
    fill.SetBytesPerSecond(kBytesPerSecond);
    fill.SetLateWriteCounter(&late);
    DWORD free = 0;
    ASSERT_TRUE(fill.Update(&buffer, &free));
    ASSERT_EQ(free, kBufferBytes - kBlockAlign);
    fill.Advance(free);
}

TEST(DirectSoundFill, TurnsAreCountedAsTheCursorWasSeenToMakeThem)
{
    struct Case {
        const char* name;
        // How long the feeding thread is held, and where the watch sees the play cursor meanwhile
        // (0 ends the list; a full buffer written at offset 0 before the hold).
        DWORD heldMs;
        DWORD watchedPlay[6];
        // Where the cursors stand after the hold.
        DWORD play;
        DWORD write;
        DWORD expectedQueued;
        DWORD expectedWriteOffset;
        LONGLONG expectedLateWrites;
        LONGLONG expectedLateMicroseconds;
    };
    constexpr DWORD kFull = kBufferBytes - kBlockAlign;
    constexpr DWORD kQuarter = kBufferBytes / 4;
    constexpr DWORD kTwentyMs = kBytesPerSecond / 50;
    constexpr DWORD kWriteAhead = 7056;
    const Case cases[] = {
        // One pass: what the cursor shows is what was played.
        {"a pass of 20 ms", 20, {}, kTwentyMs, kTwentyMs + kWriteAhead, kFull - kTwentyMs, kFull, 0, 0},
        // A device four times faster than the clock, the feeder held for a third of a turn of the
        // clock: the watch saw the cursor go round once and on by 20 ms of sound. The buffer ran
        // dry, so writing resumes at the write cursor with only what lies before it still to be
        // heard, and the stretch after the last written byte is a late write.
        {"a device four times faster than the clock, the feeder held",
         40,
         {kQuarter, 2 * kQuarter, 3 * kQuarter, 1000},
         kTwentyMs,
         kTwentyMs + kWriteAhead,
         kWriteAhead,
         kTwentyMs + kWriteAhead,
         1,
         (kTwentyMs + kBlockAlign) * 1000000LL / kBytesPerSecond},
        // The whole machine held for 1.3 turns of the clock, the watch and the device's mixer with
        // it: the cursor moved 20 ms. No turn was seen, so none is counted.
        {"a whole-machine stall", 650, {}, kTwentyMs, kTwentyMs + kWriteAhead, kFull - kTwentyMs, kFull, 0, 0},
    };
    for (const Case& c : cases) {
        CursorBuffer buffer;
        CDSoundFill fill;
        CLostSoundCounter late;
        ASSERT_NO_FATAL_FAILURE(StartFull(buffer, fill, late)) << c.name;
        DWORD free = 0;
        Sleep(c.heldMs);
        for (DWORD play : c.watchedPlay) {
            if (!play)
                break;
            buffer.play = play;
            fill.Look(&buffer);
        }
        buffer.play = c.play;
        buffer.write = c.write;
        ASSERT_TRUE(fill.Update(&buffer, &free)) << c.name;
        EXPECT_EQ(fill.Queued(), c.expectedQueued) << c.name;
        EXPECT_EQ(fill.WriteOffset(), c.expectedWriteOffset) << c.name;
        EXPECT_EQ(late.Read().times, c.expectedLateWrites) << c.name;
        EXPECT_EQ(late.Read().microseconds, c.expectedLateMicroseconds) << c.name;
    }
}

// A normal run: the device thread writes every pass and the watch looks in between, both seeing
// the cursor in the same small steps; nothing is counted and the buffer stays full.
TEST(DirectSoundFill, ANormalRunWithTheWatchLookingCountsNothing)
{
    constexpr DWORD kFull = kBufferBytes - kBlockAlign;
    constexpr DWORD kStep = 7056;
    CursorBuffer buffer;
    CDSoundFill fill;
    CLostSoundCounter late;
    ASSERT_NO_FATAL_FAILURE(StartFull(buffer, fill, late));
    DWORD free = 0;
    for (int pass = 0; pass < 100; ++pass) {
        buffer.play = (buffer.play + kStep) % kBufferBytes;
        buffer.write = (buffer.play + kStep) % kBufferBytes;
        if (pass % 2)
            fill.Look(&buffer);
        ASSERT_TRUE(fill.Update(&buffer, &free)) << "pass " << pass;
        EXPECT_EQ(free, kStep) << "pass " << pass;
        fill.Advance(free);
        EXPECT_EQ(fill.Queued(), kFull) << "pass " << pass;
    }
    EXPECT_EQ(late.Read().times, 0);
}

}  // namespace
