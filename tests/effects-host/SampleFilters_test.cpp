// The host's own feeder and receiver filters, their pins, allocator and samples, driven directly:
// the COM rules every object keeps, the two media types, and audio from feeder to receiver on a
// float and on a 16-bit connection (the 16-bit path that chains with the standard compressor
// take, which Wine's compressor cannot reach).
#include "effects-host/FeederPin.h"
#include "effects-host/ReceiverPin.h"
#include "effects-host/SampleAllocator.h"
#include "effects-host/SampleBuffer.h"
#include "effects-host/SampleFilter.h"
#include "effects-host/SampleMediaTypes.h"
#include "interfaces/IOstrel.h"
#include "tests/effects-host/OstrelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Returns a non-null value that is put into out-parameters before a call, so the checks can tell a
// callee that writes NULL or a result from one that leaves the parameter as it was.
void* PoisonedPointer()
{
    return reinterpret_cast<void*>(0xDEADBEEF);
}

// One row of an interface table: a name for failure messages, the IID to ask for, and whether the
// object must answer it with S_OK.
struct IidCase {
    const char* name;
    const IID* iid;
    bool answered;
};

// Every IID of the table: answered ones give an interface and add exactly one reference to
// `count` (read through counter), the others E_NOINTERFACE with a NULL pointer.
template <typename Counter>
void CheckInterfaces(IUnknown* object, const std::vector<IidCase>& cases, Counter counter)
{
    for (const IidCase& c : cases) {
        // Reset for every row, so a NULL seen after a refused query was written by that query, not
        // left over from the row before.
        void* out = PoisonedPointer();
        // The count is read before each query, so the check is relative and any references held
        // elsewhere do not matter.
        const ULONG before = counter();
        const HRESULT hr = object->QueryInterface(*c.iid, &out);
        if (c.answered) {
            // ASSERT returns from this helper, so a failed query ends the table there and the NULL
            // pointer is never released below.
            ASSERT_EQ(hr, S_OK) << c.name;
            ASSERT_NE(out, nullptr) << c.name;
            EXPECT_EQ(counter(), before + 1) << c.name;
            // Releasing the interface must undo exactly the one reference the query added.
            static_cast<IUnknown*>(out)->Release();
            EXPECT_EQ(counter(), before) << c.name;
        } else {
            EXPECT_EQ(hr, E_NOINTERFACE) << c.name;
            EXPECT_EQ(out, nullptr) << c.name;
        }
    }
    // A null out pointer must be refused with E_POINTER; this is checked once per object, after
    // its table.
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

// Reads a reference count without changing it: AddRef raises it by one and Release lowers it back,
// and the test takes Release's return value as the count, e.g. a count of 1 goes to 2 and reads
// back as 1.
ULONG CountOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

TEST(SampleFilters, EachObjectAnswersItsOwnInterfacesAndNothingElse)
{
    ComPtr<CSampleFilter> feeder = ComPtr<CSampleFilter>::attach(CSampleFilter::CreateFeeder());
    ComPtr<CSampleFilter> receiver = ComPtr<CSampleFilter>::attach(CSampleFilter::CreateReceiver());
    ASSERT_TRUE(feeder && receiver);
    IBaseFilter* filter = feeder.get();
    // The pin checks below reuse this counter, so a query on the feeder's output pin must raise
    // the feeder filter's count by one.
    auto filterCount = [&] { return CountOf(filter); };
    CheckInterfaces(filter,
                    {{"IUnknown", &IID_IUnknown, true},
                     {"IBaseFilter", &IID_IBaseFilter, true},
                     {"IMediaFilter", &IID_IMediaFilter, true},
                     {"IPersist", &IID_IPersist, true},
                     {"IPin", &IID_IPin, false},
                     {"IEnumPins", &IID_IEnumPins, false},
                     {"IMemInputPin", &IID_IMemInputPin, false},
                     {"IOstrel", &IID_IOstrel, false}},
                    filterCount);

    // Pins count on their filter.
    IPin* output = &feeder->Pin();
    CheckInterfaces(output,
                    {{"IUnknown", &IID_IUnknown, true},
                     {"IPin", &IID_IPin, true},
                     {"IMemInputPin", &IID_IMemInputPin, false},
                     {"IBaseFilter", &IID_IBaseFilter, false}},
                    filterCount);
    IPin* input = &receiver->Pin();
    IBaseFilter* receiverFilter = receiver.get();
    // The receiver's input pin is checked against the receiver filter's count the same way, and it
    // is the only pin here that must answer IMemInputPin.
    CheckInterfaces(input,
                    {{"IUnknown", &IID_IUnknown, true},
                     {"IPin", &IID_IPin, true},
                     {"IMemInputPin", &IID_IMemInputPin, true},
                     {"IBaseFilter", &IID_IBaseFilter, false}},
                    [&] { return CountOf(receiverFilter); });

    ComPtr<IMemAllocator> allocator;
    auto* made = new CSampleAllocator;
    made->AddRef();
    allocator = ComPtr<IMemAllocator>::attach(made);
    CheckInterfaces(allocator.get(),
                    {{"IUnknown", &IID_IUnknown, true},
                     {"IMemAllocator", &IID_IMemAllocator, true},
                     {"IMediaSample", &IID_IMediaSample, false}},
                    [&] { return CountOf(allocator.get()); });
    ComPtr<IMediaSample> sample;
    // The sample from the allocator is checked like the other objects, including a private IID
    // that the sample must also answer.
    ASSERT_EQ(allocator->GetBuffer(sample.put(), nullptr, nullptr, 0), S_OK);
    CheckInterfaces(sample.get(),
                    {{"IUnknown", &IID_IUnknown, true},
                     {"IMediaSample", &IID_IMediaSample, true},
                     {"private sample IID", &IID_CSampleBuffer, true},
                     {"IMemAllocator", &IID_IMemAllocator, false}},
                    [&] { return CountOf(sample.get()); });
    // Each buffer holds 8192 bytes; the delivery tests below expect the same size from the feeder
    // and the receiver.
    EXPECT_EQ(sample->GetSize(), 8192);

    ComPtr<IEnumPins> pins;
    ASSERT_EQ(feeder->EnumPins(pins.put()), S_OK);
    CheckInterfaces(pins.get(),
                    {{"IUnknown", &IID_IUnknown, true},
                     {"IEnumPins", &IID_IEnumPins, true},
                     {"IBaseFilter", &IID_IBaseFilter, false}},
                    [&] { return CountOf(pins.get()); });
    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(output->EnumMediaTypes(types.put()), S_OK);
    CheckInterfaces(types.get(),
                    {{"IUnknown", &IID_IUnknown, true},
                     {"IEnumMediaTypes", &IID_IEnumMediaTypes, true},
                     {"IPin", &IID_IPin, false}},
                    [&] { return CountOf(types.get()); });
}

TEST(SampleFilters, EnumeratorsHandOutOnePinAndTheTwoTypesInOrder)
{
    ComPtr<CSampleFilter> feeder = ComPtr<CSampleFilter>::attach(CSampleFilter::CreateFeeder());
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(feeder->EnumPins(pins.put()), S_OK);
    IPin* pin[2] = {};
    // Starts at a value neither call should leave, so each check sees the count that Next actually
    // wrote.
    ULONG fetched = 9;
    // Asking for two pins from an enumerator that has one gives S_FALSE with a fetched count of 1.
    EXPECT_EQ(pins->Next(2, pin, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    ComPtr<IPin> first = ComPtr<IPin>::attach(pin[0]);
    EXPECT_EQ(first.get(), &feeder->Pin());
    // At the end Next still answers, with S_FALSE and a count of 0.
    EXPECT_EQ(pins->Next(1, pin, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(pins->Reset(), S_OK);
    // After Reset, a request for one item may pass a null fetched pointer.
    ASSERT_EQ(pins->Next(1, pin, nullptr), S_OK);
    // The pin handed out carries a reference that the caller must release.
    pin[0]->Release();
    IEnumPins* clone = static_cast<IEnumPins*>(PoisonedPointer());
    // Clone is not supported, but it must still set its out parameter to NULL.
    EXPECT_EQ(pins->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);

    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(feeder->Pin().EnumMediaTypes(types.put()), S_OK);
    const WORD expectedTags[] = {WAVE_FORMAT_IEEE_FLOAT, WAVE_FORMAT_PCM};
    // Bytes per stereo frame: 2 channels of 4-byte floats make 8, and 2 channels of 16-bit samples
    // make 4.
    const LONG expectedSampleSizes[] = {8, 4};
    for (int i = 0; i < 2; ++i) {
        AM_MEDIA_TYPE* type = nullptr;
        ASSERT_EQ(types->Next(1, &type, &fetched), S_OK) << i;
        // 18 bytes is sizeof(WAVEFORMATEX), so both formats carry no extra bytes after it.
        ASSERT_EQ(type->cbFormat, 18u);
        const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
        EXPECT_EQ(format->wFormatTag, expectedTags[i]);
        EXPECT_EQ(format->nSamplesPerSec, 44100u);
        EXPECT_EQ(format->nChannels, 2);
        EXPECT_EQ(type->lSampleSize, expectedSampleSizes[i]);
        // Both types share the PCM subtype, so only the format tag tells float apart from integer.
        EXPECT_TRUE(IsEqualGUID(type->subtype, MEDIASUBTYPE_PCM));
        EXPECT_EQ(feeder->Pin().QueryAccept(type), S_OK);
        // Frees the format block and the structure that Next allocated for the caller.
        DeleteMediaType(type);
    }
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(types->Next(1, &type, &fetched), S_FALSE);
    EXPECT_EQ(types->Reset(), S_OK);
    // Once at the end after the Reset, a request for two types gives S_FALSE and a count of 0.
    EXPECT_EQ(types->Next(2, &type, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // In 16-bit mode the feeder starts at the 16-bit type and takes nothing else.
    feeder->Pin().SetFirstType(kSampleTypePcm16);
    // The test expects the enumerator it already holds to start at the 16-bit type after Reset.
    ASSERT_EQ(types->Reset(), S_OK);
    ASSERT_EQ(types->Next(1, &type, &fetched), S_OK);
    EXPECT_EQ(reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat)->wFormatTag, WAVE_FORMAT_PCM);
    DeleteMediaType(type);
    AM_MEDIA_TYPE floatType{};
    WAVEFORMATEX floatFormat{};
    GetSampleType(kSampleTypeFloat, &floatType, &floatFormat);
    // The float type is refused with S_FALSE, not with an error code.
    EXPECT_EQ(feeder->Pin().QueryAccept(&floatType), S_FALSE);
}

// Feeder output straight into the receiver input, both filters running.
struct DirectChain {
    // The first type is set before Connect so that the connection is made on it, and both filters
    // run only once they are linked.
    explicit DirectChain(int firstType)
    {
        feeder->Pin().SetFirstType(firstType);
        // Kept rather than asserted here, so that each test checks it with its own message.
        connected = feeder->Pin().Connect(&receiver->Pin(), nullptr);
        feeder->Run(0);
        receiver->Run(0);
    }
    // Member initialisers run before the constructor body, so both filters exist by the time it
    // connects them.
    ComPtr<CSampleFilter> feeder = ComPtr<CSampleFilter>::attach(CSampleFilter::CreateFeeder());
    ComPtr<CSampleFilter> receiver = ComPtr<CSampleFilter>::attach(CSampleFilter::CreateReceiver());
    HRESULT connected;
};

TEST(SampleFilters, FloatAndSixteenBitConnectionsCarryTheSamples)
{
    // Full scale and beyond: floats are scaled by 32768 on the way in, clip symmetrically at
    // +-32767, and come back scaled by 2^-15.
    const float in[] = {0.0f, 0.5f, -0.5f, -1.0f, 1.0f, 2.0f, 1.0f / 32768.0f, -3.0f / 32768.0f};
    // Worked through: 0.5 becomes 16384 and returns exactly; -1.0 becomes -32768 and clips to
    // -32767; 2.0 becomes 65536 and clips to 32767; 1/32768 becomes 1 and returns unchanged.
    const float sixteen[] = {0.0f,
                             0.5f,
                             -0.5f,
                             -32767.0f / 32768.0f,
                             32767.0f / 32768.0f,
                             32767.0f / 32768.0f,
                             1.0f / 32768.0f,
                             -3.0f / 32768.0f};
    struct Case {
        const char* name;
        int firstType;
        const float* expected;
    };
    // On the float connection the samples must arrive bit for bit as they were fed.
    const Case cases[] = {{"float", kSampleTypeFloat, in}, {"16-bit", kSampleTypePcm16, sixteen}};
    for (const Case& c : cases) {
        DirectChain chain(c.firstType);
        ASSERT_EQ(chain.connected, S_OK) << c.name;
        EXPECT_EQ(chain.feeder->Pin().ConnectedType(), c.firstType) << c.name;
        EXPECT_EQ(chain.receiver->Pin().ConnectedType(), c.firstType) << c.name;
        BYTE* data = nullptr;
        DWORD bytes = 0;
        ASSERT_EQ(chain.feeder->Feeder().GetInputBuffer(FALSE, &data, &bytes), S_OK) << c.name;
        ASSERT_EQ(bytes, 8192u);
        // Only the first 32 bytes carry test values; the rest of the 8192 is zeroed, so the whole
        // delivered buffer is known.
        memset(data, 0, bytes);
        memcpy(data, in, sizeof(in));
        ASSERT_EQ(chain.feeder->Feeder().DeliverInputBuffer(), S_OK) << c.name;
        LONGLONG handle = -1;
        // The handle names this buffer when it is handed back by ReleaseOutputBuffer.
        ASSERT_EQ(chain.receiver->Receiver().GetOutputBuffer(&data, &bytes, &handle), S_OK) << c.name;
        EXPECT_EQ(bytes, 8192u) << c.name;
        EXPECT_EQ(memcmp(data, c.expected, sizeof(in)), 0) << c.name;
        EXPECT_EQ(chain.receiver->Receiver().ReleaseOutputBuffer(handle), S_OK);
        // With the one delivered buffer already released, the next request finds nothing and gives
        // E_FAIL.
        EXPECT_EQ(chain.receiver->Receiver().GetOutputBuffer(&data, &bytes, &handle), E_FAIL) << c.name;
    }
}

// Samples the engine has not taken out yet are never refused: past the reserved queue depth the
// receiver keeps every one, and they come out in delivery order.
TEST(SampleFilters, TheReceiverKeepsEverySamplePastItsReservedDepth)
{
    DirectChain chain(kSampleTypeFloat);
    ASSERT_EQ(chain.connected, S_OK);
    // More than twice the reserved depth, so the receiver has to keep samples well past the size
    // it asked its allocator for.
    constexpr int kDelivered = 2 * kReceiverQueueDepth + 3;
    for (int n = 0; n < kDelivered; ++n) {
        BYTE* data = nullptr;
        DWORD bytes = 0;
        ASSERT_EQ(chain.feeder->Feeder().GetInputBuffer(FALSE, &data, &bytes), S_OK) << n;
        auto* samples = reinterpret_cast<float*>(data);
        // Every float of delivery n holds n, so any single float of an output tells which delivery
        // it came from.
        std::fill(samples, samples + bytes / sizeof(float), static_cast<float>(n));
        ASSERT_EQ(chain.feeder->Feeder().DeliverInputBuffer(), S_OK) << "sample " << n;
    }
    for (int n = 0; n < kDelivered; ++n) {
        BYTE* data = nullptr;
        DWORD bytes = 0;
        LONGLONG handle = -1;
        ASSERT_EQ(chain.receiver->Receiver().GetOutputBuffer(&data, &bytes, &handle), S_OK) << "sample " << n;
        ASSERT_EQ(bytes, 8192u);
        // The last float is compared, so the whole buffer must have come through and in delivery
        // order.
        EXPECT_EQ(reinterpret_cast<const float*>(data)[bytes / sizeof(float) - 1], static_cast<float>(n));
        EXPECT_EQ(chain.receiver->Receiver().ReleaseOutputBuffer(handle), S_OK);
    }
}

TEST(SampleFilters, FeederRefusesBuffersWhileStoppedOrUnconnected)
{
    ComPtr<CSampleFilter> feeder = ComPtr<CSampleFilter>::attach(CSampleFilter::CreateFeeder());
    BYTE* data = nullptr;
    DWORD bytes = 0;
    // Before Run the feeder gives E_FAIL; once running but unconnected it gives
    // VFW_E_NOT_CONNECTED, and delivering with no buffer taken gives S_FALSE.
    EXPECT_EQ(feeder->Feeder().GetInputBuffer(FALSE, &data, &bytes), E_FAIL);
    feeder->Run(0);
    EXPECT_EQ(feeder->Feeder().GetInputBuffer(FALSE, &data, &bytes), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(feeder->Feeder().DeliverInputBuffer(), S_FALSE);

    DirectChain chain(kSampleTypeFloat);
    EXPECT_EQ(chain.feeder->Pin().Connect(&chain.receiver->Pin(), nullptr), VFW_E_ALREADY_CONNECTED);
    // The receiver asks its upstream allocator for as many buffers as its queue holds.
    ComPtr<IMemInputPin> input;
    ASSERT_EQ(chain.receiver->Pin().QueryInterface(IID_IMemInputPin, input.put_void()), S_OK);
    ALLOCATOR_PROPERTIES wanted{};
    // The return value is not checked; only the buffer count it fills in is compared.
    input->GetAllocatorRequirements(&wanted);
    EXPECT_EQ(wanted.cBuffers, kReceiverQueueDepth);
    EXPECT_EQ(chain.feeder->Pin().Disconnect(), S_OK);
    // A second Disconnect finds nothing to undo and gives S_FALSE.
    EXPECT_EQ(chain.feeder->Pin().Disconnect(), S_FALSE);
    AM_MEDIA_TYPE type{};
    // After the disconnect the pin reports no media type.
    EXPECT_EQ(chain.feeder->Pin().ConnectionMediaType(&type), VFW_E_NOT_CONNECTED);
}

}  // namespace
