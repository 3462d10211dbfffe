/*
 * Mixes the sound of the play items it is given into one stereo stream of 32-bit floats, which a
 * device thread pulls with Read. A ring of blocks is requested ahead of the read position, and
 * every CMixInput is told of each request. An input adds its item's sound into a block between
 * LockBlock and CommitBlock, under the block lock. Read hands out a block once no input still owes
 * it, and puts in counted silence where no block is ready. Seeks, loops and shifts move the
 * positions under the state lock, then the block lock. SetBufferedBytes turns what the device
 * still holds into the audible time given to every input.
 */
#include "engine/playback/graph/MixOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/playback/graph/MixInput.h"
#include "engine/playback/graph/PlayItem.h"

namespace {
// The first block after a shift starts this far into the block being heard, so the two overlap
// by 4096 bytes (512 frames), which are blended.
constexpr LONGLONG kSeamOffset = 61440;
// Floats blended at a seam: 1024 interleaved stereo floats, which are the 4096 bytes of overlap.
constexpr int kBlendFloats = 1024;
// The number of Reads in a row that may come up short before every request is dropped and made
// again from the read position.
constexpr LONG kMaxShortReads = 50;
}  // namespace

CMixOutput::CMixOutput()
{
    // Tag 3 is IEEE float, so a frame holds one 32-bit float for each of the two channels.
    m_format.wFormatTag = 3;
    m_format.nChannels = 2;
    m_format.nSamplesPerSec = kRate;
    m_format.nAvgBytesPerSec = kRate * kFrameBytes;
    m_format.nBlockAlign = kFrameBytes;
    m_format.wBitsPerSample = 32;
    m_format.cbSize = 0;
    // A failed allocation leaves a block's data null; LockBlock and the destructor check for that.
    for (Block& block : m_blocks)
        block.data = static_cast<float*>(VirtualAlloc(nullptr, kBlockBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    // The weights cos²(πk/2048) fall from 1 at k=0 to nearly 0 at k=1023. Blend pairs weight k
    // with weight 1023−k, so the old tail fades out as the new block fades in, and each pair sums
    // to about one.
    for (int k = 0; k < kBlendFloats; ++k) {
        const double c = std::cos(std::numbers::pi * k / 2048.0);
        m_blendWeights[static_cast<size_t>(k)] = static_cast<float>(c * c);
    }
}

CMixOutput::~CMixOutput()
{
    {
        // Requests are dropped and every input is told to quit under both locks, in the usual
        // order. The buffers are freed only afterwards, when no input is left to write into them.
        CSingleThreadLock state(&m_stateLock);
        CSingleThreadLock blocks(&m_blockLock);
        ReleaseAll();
        for (CMixInput* input : m_inputs) {
            input->Quit();
            input->Release();
        }
        m_inputs.clear();
    }
    for (Block& block : m_blocks)
        if (block.data)
            VirtualFree(block.data, 0, MEM_RELEASE);
}

HRESULT STDMETHODCALLTYPE CMixOutput::GetFormat(WAVEFORMATEX* format)
{
    if (!format)
        return E_POINTER;
    *format = m_format;
    return S_OK;
}

void CMixOutput::RequestBlock(Block& block, bool wake)
{
    // With a loop on, a block that would start past the jump point is placed at the loop's target
    // instead, so the blocks ahead follow the jump the read will make.
    if (m_loop && m_nextBlockPosition > m_loopFrom)
        m_nextBlockPosition = m_loopTo;
    block.position = m_nextBlockPosition;
    block.requested = 1;
    block.filled = 0;
    block.partner = -1;
    // A fresh sequence tells this request from an earlier one at the same position; the inputs and
    // LockBlock match on both.
    block.sequence = m_nextSequence++;
    m_nextBlockPosition += kBlockBytes;
    // Callers inside Read pass wake false and wake the inputs only after the locks are left.
    for (CMixInput* input : m_inputs)
        input->QueueRequest(block.position, block.sequence, wake);
}

void CMixOutput::ReleaseBlock(Block& block, bool wake)
{
    block.requested = 0;
    for (CMixInput* input : m_inputs)
        input->DropRequest(block.position, wake);
}

void CMixOutput::RequestAll(bool wake)
{
    for (Block& block : m_blocks)
        if (!block.requested)
            RequestBlock(block, wake);
}

void CMixOutput::ReleaseAll(bool wake)
{
    for (Block& block : m_blocks)
        if (block.requested)
            ReleaseBlock(block, wake);
}

// Chains every input through SetNextToWake, last input first, taking a reference on each. The
// chain is built under the locks and walked by WakeInputs outside them.
CMixInput* CMixOutput::ListInputsToWake()
{
    // Counted, so an input the owner removes meanwhile stays alive until it is woken.
    CMixInput* first = nullptr;
    for (CMixInput* input : m_inputs) {
        input->AddRef();
        input->SetNextToWake(first);
        first = input;
    }
    return first;
}

void CMixOutput::WakeInputs(CMixInput* first)
{
    while (first) {
        CMixInput* const input = first;
        first = input->GetNextToWake();
        input->SetNextToWake(nullptr);
        input->Wake();
        input->Release();
    }
}

// Fails only for a null item.
bool CMixOutput::AddInput(CPlayItem* item)
{
    if (!item)
        return false;
    // Bound or made before the locks are taken: the device thread's Read waits for them.
    CMixInput* input = m_spares.Take();
    if (input)
        input->Bind(item);
    else
        input = new CMixInput(item, this);
    CSingleThreadLock state(&m_stateLock);
    CSingleThreadLock blocks(&m_blockLock);
    // The requests already out are given to the new input oldest sequence first, in the order Read
    // will need them.
    std::array<const Block*, kBlockCount> order{};
    for (int i = 0; i < kBlockCount; ++i)
        order[static_cast<size_t>(i)] = &m_blocks[static_cast<size_t>(i)];
    std::sort(order.begin(), order.end(), [](const Block* a, const Block* b) { return a->sequence < b->sequence; });
    for (const Block* block : order)
        if (block->requested)
            input->QueueRequest(block->position, block->sequence);
    // The list holds the input's reference until RemoveInput or the destructor releases it.
    m_inputs.push_back(input);
    return true;
}

bool CMixOutput::RemoveInput(CPlayItem* item)
{
    CSingleThreadLock state(&m_stateLock);
    const auto found =
        std::find_if(m_inputs.begin(), m_inputs.end(), [item](CMixInput* input) { return input->GetItem() == item; });
    // False when no input plays this item.
    if (found == m_inputs.end())
        return false;
    CMixInput* input = *found;
    m_inputs.erase(found);
    input->Quit();
    input->Release();
    return true;
}

bool CMixOutput::HasInput(const CPlayItem* item)
{
    CSingleThreadLock state(&m_stateLock);
    return std::any_of(m_inputs.begin(), m_inputs.end(), [item](CMixInput* input) { return input->GetItem() == item; });
}

void CMixOutput::SeekTo(LONGLONG time)
{
    SeekToBytes(MicrosecondsToBytes(time));
}

void CMixOutput::SeekToBytes(LONGLONG bytes)
{
    CSingleThreadLock state(&m_stateLock);
    CSingleThreadLock blocks(&m_blockLock);
    // A seek ends any loop; ResumeFrom moves the same way but leaves a loop on.
    m_loop = 0;
    m_repeat = 0;
    MoveReadPosition(bytes);
}

void CMixOutput::SeekBackTo(LONGLONG position)
{
    // Microseconds are turned to frames rounded to the nearest (the +500000), then to bytes, so
    // the position is a whole frame. For example, 1500 µs at a rate of 1000 gives 2 frames.
    SeekToBytes((position * kRate + 500000) / 1000000 * kFrameBytes);
}

void CMixOutput::ResumeFrom(LONGLONG time)
{
    CSingleThreadLock state(&m_stateLock);
    CSingleThreadLock blocks(&m_blockLock);
    MoveReadPosition(MicrosecondsToBytes(time));
}

void CMixOutput::MoveReadPosition(LONGLONG bytes)
{
    // The read position and the next request both start at the new place. The counters of
    // handed-out and buffered bytes restart, so AudibleBytes and the silence runs measure from
    // here.
    m_readPosition = m_nextBlockPosition = bytes;
    // Nothing read before the move waits to be heard.
    m_bufferedBytes = 0;
    m_handedOut = 0;
    m_musicHandedOut = 0;
    m_silenceRuns = {};
    // Stays set until the next Read clears it, so HasDiscontinuity reports the move once.
    m_discontinuity = 1;
    m_shortReads = 0;
    ReleaseAll();
    RequestAll();
}

HRESULT STDMETHODCALLTYPE CMixOutput::Rewind()
{
    SeekTo(0);
    return S_OK;
}

void CMixOutput::SetEndPosition(LONGLONG time)
{
    CSingleThreadLock state(&m_stateLock);
    m_endPosition = MicrosecondsToBytes(time);
}

void CMixOutput::SetReadyHorizon(LONGLONG time)
{
    CSingleThreadLock state(&m_stateLock);
    m_readyHorizon = MicrosecondsToBytes(time);
}

void CMixOutput::SetLoop(LONGLONG from, LONGLONG to, BOOL repeat)
{
    CSingleThreadLock state(&m_stateLock);
    CSingleThreadLock blocks(&m_blockLock);
    // Equal ends turn the loop off and leave the requests as they are.
    if (from == to) {
        m_loop = 0;
        return;
    }
    // When the read reaches m_loopFrom it jumps to m_loopTo; a loop back has m_loopTo below
    // m_loopFrom.
    m_loopFrom = MicrosecondsToBytes(from);
    m_loopTo = MicrosecondsToBytes(to);
    m_loop = 1;
    m_repeat = repeat ? 1 : 0;
    // Requested blocks the read will skip are dropped. For a loop back, that is every block at or
    // past the jump point; for a jump forward, the blocks from the jump point up to the target.
    // For example, with from 1000 and to 200, the blocks at 1000 and beyond are released.
    for (Block& block : m_blocks) {
        if (!block.requested || block.position < m_loopFrom)
            continue;
        if (m_loopTo > m_loopFrom && block.position >= m_loopTo)
            continue;
        ReleaseBlock(block);
    }
    if (m_readPosition >= m_loopFrom)
        m_readPosition = m_loopTo;
    // Blocks to come follow the read position, not the ones just released.
    LONGLONG latest = m_readPosition;
    for (const Block& block : m_blocks)
        if (block.requested)
            latest = std::max(latest, block.position + kBlockBytes);
    m_nextBlockPosition = latest;
    RequestAll();
}

// Moves the whole stream by offset but keeps the block with the given sequence, together with the
// sound already rendered into it.
void CMixOutput::Shift(LONGLONG offset, LONGLONG sequence)
{
    CSingleThreadLock state(&m_stateLock);
    CSingleThreadLock blocks(&m_blockLock);
    const LONGLONG delta = MicrosecondsToBytes(offset);
    // Requests made after the kept block were rendered for the old timing and are dropped.
    for (Block& block : m_blocks)
        if (block.requested && block.sequence > sequence)
            ReleaseBlock(block);
    // Every position moves by the same delta, so the kept block's sound now stands at its shifted
    // place.
    for (Block& block : m_blocks)
        block.position += delta;
    m_readPosition += delta;
    m_endPosition += delta;
    m_loopFrom += delta;
    m_loopTo += delta;
    bool kept = false;
    for (Block& block : m_blocks) {
        if (block.requested && block.sequence == sequence) {
            // The next request takes m_nextSequence and starts kSeamOffset into the kept block, so
            // its first 4096 bytes overlap the kept block's last ones, for Blend to mix.
            block.partner = m_nextSequence;
            m_nextBlockPosition = block.position + kSeamOffset;
            kept = true;
        }
    }
    // With no block of that sequence still requested, the next request simply moves with the
    // stream.
    if (!kept)
        m_nextBlockPosition += delta;
    RequestAll();
}

// Acts only once the partner is requested, filled and exactly at the seam. Otherwise it does
// nothing, and a later read tries again while partner stays set.
void CMixOutput::Blend(Block& block)
{
    for (Block& next : m_blocks) {
        if (next.sequence != block.partner || !next.requested || !next.filled ||
            next.position != block.position + kSeamOffset)
            continue;
        float* tail = block.data + kSeamOffset / sizeof(float);
        for (int k = 0; k < kBlendFloats; ++k) {
            const float v = m_blendWeights[static_cast<size_t>(kBlendFloats - 1 - k)] * next.data[k] +
                            m_blendWeights[static_cast<size_t>(k)] * tail[k];
            // Both blocks get the blended value, so the overlap sounds the same whichever block it
            // is read from.
            tail[k] = v;
            next.data[k] = v;
        }
        block.partner = -1;
        return;
    }
}

// A requested block older than the last one read can no longer be reached and is sent to the next
// position. Of the blocks covering position, the oldest sequence wins, so after a shift the kept
// block is read to its end before the overlapping seam block.
CMixOutput::Block* CMixOutput::FindBlockFor(LONGLONG position, bool& requestsChanged)
{
    Block* found = nullptr;
    for (Block& block : m_blocks) {
        if (!block.requested)
            continue;
        if (block.sequence < m_currentSequence) {
            ReleaseBlock(block, false);
            RequestBlock(block, false);
            requestsChanged = true;
        }
        if (block.position <= position && position <= block.position + kBlockBytes - 1 &&
            (!found || block.sequence < found->sequence))
            found = &block;
    }
    return found;
}

bool CMixOutput::IsOwed(const Block& block) const
{
    const MIXINPUTBUFFER request{block.position, block.sequence};
    return std::any_of(m_inputs.begin(), m_inputs.end(), [&request](CMixInput* in) { return in->Owes(request); });
}

unsigned CMixOutput::CopyReadyBlocks(BYTE* buffer, unsigned bytes, bool& requestsChanged)
{
    // Returns the bytes copied from ready blocks, which is fewer than asked when a block is not
    // ready or the end is reached.
    LONGLONG position = m_readPosition;
    unsigned done = 0;
    while (done < bytes && position < m_endPosition) {
        Block* found = FindBlockFor(position, requestsChanged);
        // A block some input has still to add its part to is not handed out: the read stops
        // here and goes on from this very byte once the block is ready.
        if (!found || IsOwed(*found))
            break;
        const LONGLONG wanted = bytes - done;
        const LONGLONG offset = position - found->position;
        LONGLONG available = found->position + kBlockBytes - position;
        // The chunk stops at the jump point, so the jump lands exactly there.
        if (m_loop && m_loopFrom > position && m_loopFrom < found->position + kBlockBytes)
            available = m_loopFrom - position;
        LONGLONG chunk = std::min(available, wanted);
        if (position + chunk > m_endPosition)
            chunk = m_endPosition - position;
        if (chunk <= 0)
            break;
        // Blending is tried once the chunk reaches the seam's first byte.
        if (found->partner != -1 && position + chunk > found->position + kSeamOffset - 1)
            Blend(*found);
        if (offset < 0 || offset + chunk > kBlockBytes)
            break;
        // Unfilled and owed by no input: no item plays there, and silence is the music.
        if (found->filled)
            std::memcpy(buffer + done, reinterpret_cast<const BYTE*>(found->data) + offset, static_cast<size_t>(chunk));
        else
            std::memset(buffer + done, 0, static_cast<size_t>(chunk));
        // FindBlockFor recycles blocks older than this sequence.
        m_currentSequence = found->sequence;
        // A block read to its end is recycled to the next position at once.
        if (offset + chunk == kBlockBytes) {
            ReleaseBlock(*found, false);
            RequestBlock(*found, false);
            requestsChanged = true;
        }
        position += chunk;
        m_readPosition = position;
        m_bufferedBytes += chunk;
        m_handedOut += chunk;
        // Marks the handed-out count at the last music byte; SetBufferedBytes measures the silence
        // played past the end from it.
        m_musicHandedOut = m_handedOut;
        done += static_cast<unsigned>(chunk);
        // Without repeat, the loop is used once and then turned off.
        if (m_loop && position == m_loopFrom) {
            position = m_readPosition = m_loopTo;
            if (!m_repeat)
                m_loop = 0;
        }
    }
    return done;
}

void CMixOutput::PutInSilence(BYTE* at, unsigned bytes, bool& requestsChanged)
{
    std::memset(at, 0, bytes);
    // Before the end this is sound lost; after it, the tail that lets the end be heard.
    if (m_readPosition < m_endPosition)
        m_unreadyReads.Add(BytesToMicroseconds(bytes));
    NoteSilence(bytes);
    // After more than kMaxShortReads short Reads in a row, the pipeline restarts: every request is
    // dropped and made again from the read position, which moves to the loop target if it is past
    // the jump point. A full Read resets the count.
    if (++m_shortReads > kMaxShortReads) {
        ReleaseAll(false);
        if (m_loop && m_readPosition > m_loopFrom)
            m_readPosition = m_loopTo;
        m_nextBlockPosition = m_readPosition;
        RequestAll(false);
        requestsChanged = true;
        m_shortReads = 0;
    }
}

void CMixOutput::NoteSilence(LONGLONG bytes)
{
    // Silence is kept as runs of handed-out byte counts in a ring of kSilenceRuns. A run grows
    // while silence directly follows silence; otherwise a new run overwrites the oldest.
    SilenceRun& last = m_silenceRuns[m_lastSilenceRun];
    if (last.end == m_handedOut && last.end > last.start) {
        last.end += bytes;
    } else {
        m_lastSilenceRun = (m_lastSilenceRun + 1) % kSilenceRuns;
        m_silenceRuns[m_lastSilenceRun] = {m_handedOut, m_handedOut + bytes};
    }
    // Silence advances the handed-out and buffered counts but not the read position, since it
    // takes no music.
    m_handedOut += bytes;
    m_bufferedBytes += bytes;
}

// For example, with 10000 bytes handed out and lastBytes 3000, the window starts at 7000, so a run
// [6000, 8000) counts 1000. Runs the ring has already overwritten count nothing.
LONGLONG CMixOutput::SilenceIn(LONGLONG lastBytes) const
{
    const LONGLONG from = m_handedOut - lastBytes;
    LONGLONG silence = 0;
    for (const SilenceRun& run : m_silenceRuns)
        silence += std::max<LONGLONG>(0, run.end - std::max(run.start, from));
    return silence;
}

// The music position being heard is the read position less the music still buffered; silence in
// the buffer takes no music. For example, read at 50000 with 8000 buffered, 2000 of it silence,
// gives 44000.
LONGLONG CMixOutput::AudibleBytes(LONGLONG buffered) const
{
    return m_readPosition - (buffered - SilenceIn(buffered));
}

HRESULT STDMETHODCALLTYPE CMixOutput::Read(BYTE* buffer, unsigned bytes)
{
    // While inactive, the buffer is filled with silence and no position moves.
    if (bytes == 0)
        return E_FAIL;
    if (!m_active) {
        std::memset(buffer, 0, bytes);
        return S_FALSE;
    }
    CMixInput* toWake = nullptr;
    {
        // The state lock, then the block lock (the order of every operation here; a mix input
        // takes only the block lock, for one block's copy or sum). Read's steps never wait for a
        // render: a block not ready is silence counted, never a wait under the locks.
        CSingleThreadLock state(&m_stateLock);
        CSingleThreadLock blocks(&m_blockLock);
        bool requestsChanged = false;
        m_discontinuity = 0;
        const unsigned done = CopyReadyBlocks(buffer, bytes, requestsChanged);
        if (done < bytes)
            PutInSilence(buffer + done, bytes - done, requestsChanged);
        else
            m_shortReads = 0;
        // The read position never passes the end.
        m_readPosition = std::min(m_readPosition, m_endPosition);
        if (requestsChanged)
            toWake = ListInputsToWake();
    }
    WakeInputs(toWake);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMixOutput::SetBufferedBytes(LONGLONG bytes)
{
    // The list of inputs changes under the state lock on the owner's thread.
    CSingleThreadLock state(&m_stateLock);
    if (!m_active) {
        m_bufferedBytes = 0;
        return S_OK;
    }
    // bytes is how much the device holds still unplayed.
    m_bufferedBytes = bytes;
    LONGLONG audible = AudibleBytes(bytes);
    // The end is heard once the silence after the last byte of music has begun to play; the time
    // handed on is then past the end by as much of it as has played, so every item ends with it.
    const LONGLONG pastMusic = m_handedOut - bytes - m_musicHandedOut;
    // For example, with music ending at 100000 handed out, 120000 handed out and 15000 buffered,
    // 105000 have played. That makes pastMusic 5000, so the time given is the end plus 5000 bytes,
    // and the output turns itself off.
    if (m_readPosition >= m_endPosition && pastMusic > 0) {
        m_active = 0;
        m_endReached = 1;
        audible = m_readPosition + pastMusic;
    }
    const LONGLONG time = BytesToMicroseconds(audible);
    for (CMixInput* input : m_inputs)
        input->SetAudiblePosition(time);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMixOutput::SetActive(BOOL active)
{
    CSingleThreadLock state(&m_stateLock);
    m_active = active ? 1 : 0;
    // Turning on clears the end flag; turning off also turns off every input's item.
    if (active) {
        m_endReached = 0;
    } else {
        for (CMixInput* input : m_inputs)
            input->GetItem()->SetActive(FALSE);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMixOutput::GetLength(LONGLONG* bytes)
{
    if (!bytes)
        return E_POINTER;
    *bytes = m_endPosition;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CMixOutput::IsDataReady()
{
    CSingleThreadLock state(&m_stateLock);
    // Not ready while the ready horizon is short of the end yet falls within the kBlockCount
    // blocks ahead of the read position, or while any input is not idle.
    if (m_readyHorizon < m_endPosition && m_readPosition + kBlockCount * kBlockBytes > m_readyHorizon)
        return S_FALSE;
    for (const CMixInput* input : m_inputs)
        if (!input->IsIdle())
            return S_FALSE;
    return S_OK;
}

int STDMETHODCALLTYPE CMixOutput::HasDiscontinuity()
{
    return m_discontinuity ? 1 : 0;
}

LONGLONG CMixOutput::GetPosition()
{
    CSingleThreadLock state(&m_stateLock);
    LONGLONG p = AudibleBytes(m_bufferedBytes);
    // After a jump back, the buffered bytes still hold sound from before the jump point. For
    // example, with from 1000 and to 200, read at 300 and 400 buffered, p is −100, and adding 800
    // gives 700, which is what is being heard.
    if (m_loop && m_loopFrom > m_loopTo && p < m_loopTo)
        p += m_loopFrom - m_loopTo;
    p = std::min(p, m_endPosition);
    return std::max<LONGLONG>(0, BytesToMicroseconds(p));
}

LONGLONG CMixOutput::GetCurrentSequence()
{
    CSingleThreadLock state(&m_stateLock);
    return m_currentSequence;
}

bool CMixOutput::LockBlock(const MIXINPUTBUFFER& request, float** data, int* filled)
{
    // On a match it returns with the block lock held, and the caller must end with CommitBlock,
    // which leaves it. Matching position and sequence keeps a render meant for a recycled block
    // out of it.
    m_blockLock.Enter();
    for (Block& block : m_blocks) {
        if (block.requested && block.data && block.position == request.blockPosition &&
            block.sequence == request.sequence) {
            *data = block.data;
            *filled = block.filled;
            return true;
        }
    }
    m_blockLock.Leave();
    return false;
}

void CMixOutput::CommitBlock(const MIXINPUTBUFFER& request)
{
    // Must follow a LockBlock that returned true.
    for (Block& block : m_blocks)
        if (block.requested && block.position == request.blockPosition && block.sequence == request.sequence)
            block.filled = 1;
    m_blockLock.Leave();
}

void CMixOutput::Lock()
{
    // Holds the state lock across calls. m_locked keeps a second Lock from entering again and an
    // Unlock without a Lock from leaving.
    if (m_locked)
        return;
    m_stateLock.Enter();
    m_locked = 1;
}

void CMixOutput::Unlock()
{
    if (!m_locked)
        return;
    m_locked = 0;
    m_stateLock.Leave();
}
