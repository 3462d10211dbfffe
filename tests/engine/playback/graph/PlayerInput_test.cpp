/*
 * Checks the defaults of the CPlayerInput base through a minimal subclass: QueryInterface refuses
 * every IID, the unimplemented slots return fixed codes without changing their outputs or the
 * active flag, the last Release destroys the object exactly once, and DeleteThis(0) runs the
 * destructor without freeing the memory.
 */
#include "engine/playback/graph/PlayerInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A stage that counts its destructions; its Read writes silence, as every stage must write what
// it is asked for.
class CountingStage : public CPlayerInput {
public:
    // The destruction count lives outside the stage, so the test can read it after the object is
    // gone.
    explicit CountingStage(int* destroyed) : m_destroyed(destroyed) {}
    ~CountingStage() override { ++*m_destroyed; }
    HRESULT STDMETHODCALLTYPE Read(BYTE* buffer, unsigned bytes) override
    {
        std::memset(buffer, 0, bytes);
        return S_OK;
    }
    // Sets the protected flag directly, since the base SetActive leaves it alone and IsActive
    // reads it.
    void SetActiveFlag(bool on) { m_active = on ? 1 : 0; }

private:
    int* m_destroyed;
};

TEST(PlayerInput, QueryInterfaceFailsForEveryIid)
{
    int destroyed = 0;
    auto* stage = new CountingStage(&destroyed);
    const IID* iids[] = {&IID_IUnknown, &IID_IClassFactory, &IID_IMarshal};
    for (const IID* iid : iids) {
        void* out = reinterpret_cast<void*>(0x1234);  // poisoned
        EXPECT_EQ(stage->QueryInterface(*iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // A null out pointer is answered the same way.
    EXPECT_EQ(stage->QueryInterface(IID_IUnknown, nullptr), E_NOINTERFACE);
    stage->Release();
}

TEST(PlayerInput, BaseSlotsDoNothing)
{
    int destroyed = 0;
    auto* stage = new CountingStage(&destroyed);
    WAVEFORMATEX format = {};
    LONGLONG length = 77;
    EXPECT_EQ(stage->GetFormat(&format), E_FAIL);
    EXPECT_EQ(stage->GetLength(&length), E_FAIL);
    EXPECT_EQ(length, 77);
    EXPECT_EQ(stage->Seek(100), E_FAIL);
    EXPECT_EQ(stage->IsFlagSet(), S_FALSE);
    EXPECT_EQ(stage->IsActive(), S_FALSE);
    EXPECT_EQ(stage->SetActive(TRUE), S_OK);
    EXPECT_EQ(stage->IsActive(), S_FALSE);  // the base leaves the flag alone
    stage->SetActiveFlag(true);
    EXPECT_EQ(stage->IsActive(), S_OK);
    EXPECT_EQ(stage->SetBufferedBytes(4096), S_OK);
    EXPECT_EQ(stage->OpenSource(), S_OK);
    EXPECT_EQ(stage->CloseSource(), S_OK);
    EXPECT_EQ(stage->IsDataReady(), S_OK);
    EXPECT_EQ(stage->Disconnect(), S_OK);
    EXPECT_EQ(stage->Rewind(), S_OK);
    EXPECT_EQ(stage->HasDiscontinuity(), 0);
    stage->EnableActivation(TRUE);
    stage->Release();
}

TEST(PlayerInput, LastReleaseDestroysExactlyOnce)
{
    int destroyed = 0;
    auto* stage = new CountingStage(&destroyed);
    // A new stage starts with one reference, so the first AddRef returns 2.
    EXPECT_EQ(stage->AddRef(), 2u);
    EXPECT_EQ(stage->AddRef(), 3u);
    EXPECT_EQ(stage->Release(), 2u);
    EXPECT_EQ(stage->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(stage->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(PlayerInput, DeleteThisWithoutFreeRunsOnlyTheDestructor)
{
    int destroyed = 0;
    // The stage lives in local storage, so DeleteThis(0) must run only the destructor; freeing
    // this memory would be undefined behavior.
    alignas(CountingStage) unsigned char storage[sizeof(CountingStage)];
    auto* stage = new (storage) CountingStage(&destroyed);
    stage->DeleteThis(0);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
