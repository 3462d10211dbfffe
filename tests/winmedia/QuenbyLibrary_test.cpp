// The library as the engine and the system see it: its class factories and objects (COM
// conformance), the engine's plug-in binding, and registration through regsvr32.
#include "classlib/com/ComPtr.h"
#include "classlib/com/ServerRegistration.h"
#include "classlib/com/UniqueHandle.h"
#include "classlib/core/RegKey.h"
#include "engine/core/server/LocalCoCreate.h"
#include "interfaces/IPcmReaderWma.h"
#include "interfaces/IPlayerOutput.h"
#include "tests/support/Programs.h"
#include "tests/support/UnixTools.h"
#include "tests/winmedia/WmaFixtures.h"
#include "tests/support/ToolSkip.h"
#include "winmedia/QuenbyIds.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A non-null pointer stored in an out-parameter before a failing call, so the test can tell
// whether the callee wrote nullptr back or left the argument untouched.
void* Poison()
{
    return reinterpret_cast<void*>(0xDEADBEEF);
}

// Loads the library by file name and calls its exported entry points directly through
// GetProcAddress, without going through COM registration. A missing export yields E_FAIL.
// UniqueModule owns the module handle for the object's lifetime.
class Library {
public:
    Library() : m_module(LoadLibraryW(L"Quenby.DLL")) {}
    bool Loaded() const { return static_cast<bool>(m_module); }
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const
    {
        using Fn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module.get(), "DllGetClassObject")));
        return fn ? fn(clsid, iid, object) : E_FAIL;
    }
    HRESULT CanUnloadNow() const
    {
        using Fn = HRESULT(STDAPICALLTYPE*)();
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module.get(), "DllCanUnloadNow")));
        return fn ? fn() : E_FAIL;
    }

private:
    UniqueModule m_module;
};

// servedIids always holds three entries: the writer lists IID_IPlayerOutput twice to fill its
// third slot. refusedIid is an interface that the other class serves, so each class is checked to
// refuse the other's interface.
struct ClassCase {
    const char* name;
    const CLSID* clsid;
    const IID* servedIids[3];
    const IID* refusedIid;
};

// Each row pairs a class id with the interfaces its objects must answer and one they must refuse.
const ClassCase kClasses[] = {
    {"reader", &CLSID_PcmReaderWma, {&IID_IUnknown, &IID_IPcmReader, &IID_IPcmReaderWma}, &IID_IPlayerOutput},
    {"writer", &CLSID_WmWriteFile, {&IID_IUnknown, &IID_IPlayerOutput, &IID_IPlayerOutput}, &IID_IPcmReader},
};

TEST(QuenbyLibrary, FactoriesAndObjectsFollowTheComRules)
{
    Library library;
    ASSERT_TRUE(library.Loaded());
    void* out = Poison();
    // IID_IClassFactory used as a class id is a GUID that the library serves no class for. The
    // call must fail with CLASS_E_CLASSNOTAVAILABLE and also clear the out pointer.
    EXPECT_EQ(library.GetClassObject(IID_IClassFactory, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    // With no factory or object outstanding, the library must allow unloading.
    EXPECT_EQ(library.CanUnloadNow(), S_OK);

    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.name);
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(library.GetClassObject(*c.clsid, IID_IClassFactory, factory.put_void()), S_OK);
        // An outstanding factory must keep the module loaded, so DllCanUnloadNow now answers
        // S_FALSE.
        EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
        out = Poison();
        // The factory pointer stands only as a non-null outer unknown; any non-null outer must be
        // refused, because aggregation is not supported.
        EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.get()), IID_IUnknown, &out),
                  CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, nullptr);
        out = Poison();
        EXPECT_EQ(factory->CreateInstance(nullptr, *c.refusedIid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);

        // Asking for IID_IUnknown here is what gives every interface below the same identity to
        // compare with.
        ComPtr<IUnknown> object;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.put_void()), S_OK);
        // For every served interface, QueryInterface back to IUnknown must return the very pointer
        // held in object, which is the COM identity rule.
        for (const IID* iid : c.servedIids) {
            ComPtr<IUnknown> served;
            ASSERT_EQ(object.query(*iid, served), S_OK);
            ComPtr<IUnknown> identity;
            ASSERT_EQ(served.query(IID_IUnknown, identity), S_OK);
            EXPECT_EQ(identity.get(), object.get()) << "one identity for every interface";
        }
        // The exact counts hold because served and identity are released at the end of each loop
        // pass, which leaves object as the only reference: AddRef gives 2 and Release gives 1.
        EXPECT_EQ(object->AddRef(), 2u);
        EXPECT_EQ(object->Release(), 1u);
        out = Poison();
        EXPECT_EQ(object->QueryInterface(*c.refusedIid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        // A null out pointer must be rejected with E_POINTER rather than written through.
        EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
        object.reset();
        factory.reset();
        // Once the object and the factory are released, unloading must be allowed again, so
        // neither class leaks a reference.
        EXPECT_EQ(library.CanUnloadNow(), S_OK);
    }
}

// The engine creates the reader through its plug-in binding, from the library beside it, and
// decodes an ffmpeg-made file to what ffmpeg decodes.
TEST(QuenbyLibrary, TheEngineReadsAWmaFileThroughItsPluginBinding)
{
    if (!fixtures::HaveUnixTools())
        SKIP_FOR_MISSING_TOOL() << "ffmpeg is not reachable from this process";
    fixtures::TempDir dir;
    const std::wstring wma = dir.File(L"engine.wma");
    // Two seconds of stereo chirp at 44100 Hz are encoded by ffmpeg as wmav2 at 128k. ffmpeg's own
    // decode of that file is the reference.
    ASSERT_TRUE(wmafixtures::Encode(dir, wmafixtures::Chirp(2.0, 44100, 2), 44100, 2, "wmav2", "128k", wma));
    std::vector<int16_t> reference;
    ASSERT_TRUE(wmafixtures::DecodeWithFfmpeg(dir, wma, reference));

    CLocalCoCreate binder;
    ComPtr<IPcmReader> reader;
    // The reader is created through the engine's binder by plugin id rather than by the registered
    // class id.
    ASSERT_EQ(CLocalCoCreate::CreateInstance(PluginClsid::PcmReaderWma, &binder, IID_IPcmReader, reader.put_void()),
              S_OK);
    ASSERT_EQ(fixtures::OpenPcmReader(reader.get(), wma), S_OK);
    const std::vector<int16_t> decoded = wmafixtures::ReadAll(reader.get(), 65536);
    ASSERT_FALSE(decoded.empty());
    // Only the first channel of the interleaved stereo samples is compared.
    const std::vector<double> ours = wmafixtures::Channel(decoded, 2, 0);
    const std::vector<double> theirs = wmafixtures::Channel(reference, 2, 0);
    int lag = 0;
    size_t overlap = 0;
    // AlignedSnrDb aligns the two signals before measuring the ratio. lag and overlap receive what
    // it found and are not checked here. A ratio above 75 dB means our decode and ffmpeg's decode
    // agree almost exactly.
    EXPECT_GT(wmafixtures::AlignedSnrDb(theirs, ours, 8192, lag, overlap), 75.0);

    ComPtr<IPlayerOutput> writer;
    // The writer class must also be creatable through the same binding.
    EXPECT_EQ(CLocalCoCreate::CreateInstance(PluginClsid::WmWriteFile, &binder, IID_IPlayerOutput, writer.put_void()),
              S_OK);
    reader.reset();
    writer.reset();
}

// An entry whose value is nullopt only requires the key to exist. It adds no expected value and
// its data is not read.
struct ExpectedValue {
    std::string key;
    std::string name;  // empty: the default value
    std::optional<std::string> value;
};

// The complete set of keys and values that registration must create under HKEY_CLASSES_ROOT, with
// modulePath as the InprocServer32 default. The writer's threading model is "both" and the
// reader's is "Apartment". Only the reader has CurVer, Programmable and TypeLib entries. Because
// ExpectRegistry checks exact counts, any extra value or sub-key also fails.
std::vector<ExpectedValue> ExpectedRegistry(const std::string& modulePath)
{
    const std::string writer = "CLSID\\{2A87B0D2-649D-4ED1-9DB1-5318A8F65D2F}";
    const std::string reader = "CLSID\\{A9F41E2D-C8C7-456F-BB11-BA12C52893AB}";
    const std::string writerClsid = "{2A87B0D2-649D-4ED1-9DB1-5318A8F65D2F}";
    const std::string readerClsid = "{A9F41E2D-C8C7-456F-BB11-BA12C52893AB}";
    return {
        {"AppID\\{FE27E7FD-7EB7-4C24-A86D-92059E5148E7}", "", "Quenby"},
        {"AppID\\Quenby.DLL", "AppID", "{FE27E7FD-7EB7-4C24-A86D-92059E5148E7}"},
        {"Quenby.WmWriteFile.1", "", "WmWriteFile Class"},
        {"Quenby.WmWriteFile.1\\CLSID", "", writerClsid},
        {"Quenby.WmWriteFile", "", "WmWriteFile Class"},
        {"Quenby.WmWriteFile\\CLSID", "", writerClsid},
        {writer, "", "WmWriteFile Class"},
        {writer + "\\ProgID", "", "Quenby.WmWriteFile.1"},
        {writer + "\\VersionIndependentProgID", "", "Quenby.WmWriteFile"},
        {writer + "\\InprocServer32", "", modulePath},
        {writer + "\\InprocServer32", "ThreadingModel", "both"},
        {"Quenby.PcmReaderWma.1", "", "PcmReaderWma Class"},
        {"Quenby.PcmReaderWma.1\\CLSID", "", readerClsid},
        {"Quenby.PcmReaderWma", "", "PcmReaderWma Class"},
        {"Quenby.PcmReaderWma\\CLSID", "", readerClsid},
        {"Quenby.PcmReaderWma\\CurVer", "", "Quenby.PcmReaderWma.1"},
        {reader, "", "PcmReaderWma Class"},
        {reader + "\\ProgID", "", "Quenby.PcmReaderWma.1"},
        {reader + "\\VersionIndependentProgID", "", "Quenby.PcmReaderWma"},
        {reader + "\\Programmable", "", std::nullopt},
        {reader + "\\InprocServer32", "", modulePath},
        {reader + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {reader + "\\TypeLib", "", "{70356BC2-A2E8-4AF3-9B6C-9AA7844E06E5}"},
    };
}

// The roots that the test deletes at the end, and that must all be gone after unregistering.
const char* const kTopKeys[] = {
    "AppID\\{FE27E7FD-7EB7-4C24-A86D-92059E5148E7}",
    "AppID\\Quenby.DLL",
    "Quenby.WmWriteFile.1",
    "Quenby.WmWriteFile",
    "CLSID\\{2A87B0D2-649D-4ED1-9DB1-5318A8F65D2F}",
    "Quenby.PcmReaderWma.1",
    "Quenby.PcmReaderWma",
    "CLSID\\{A9F41E2D-C8C7-456F-BB11-BA12C52893AB}",
};

// Every listed key holds exactly the listed values (REG_SZ, ANSI) and the listed sub-keys.
void ExpectRegistry(HKEY root, const std::vector<ExpectedValue>& expected)
{
    // Entries are grouped by key path, so each key is opened once and its values and sub-keys are
    // counted against everything listed for it.
    std::map<std::string, std::vector<const ExpectedValue*>> byKey;
    for (const ExpectedValue& value : expected)
        byKey[value.key].push_back(&value);
    for (const auto& [path, values] : byKey) {
        RegKey key;
        // A missing key ends ExpectRegistry at once, because ASSERT returns from this void
        // function.
        ASSERT_EQ(RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS) << path;
        DWORD subKeys = 0;
        DWORD valueCount = 0;
        RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &valueCount, nullptr,
                         nullptr, nullptr, nullptr);
        DWORD expectedValues = 0;
        for (const ExpectedValue* value : values) {
            if (!value->value)
                continue;
            ++expectedValues;
            // A value longer than 600 bytes makes the query fail, which fails the assertion below.
            char data[600] = {};
            DWORD type = 0;
            DWORD size = sizeof(data);
            // An empty name reads the key's default value.
            const char* name = value->name.empty() ? nullptr : value->name.c_str();
            ASSERT_EQ(RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
                      ERROR_SUCCESS)
                << path << " " << value->name;
            EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << path;
            EXPECT_EQ(std::string(data), *value->value) << path << " " << value->name;
        }
        // valueCount counts every value present, so an unlisted value fails. A key listed only
        // with nullopt entries must hold no values at all.
        EXPECT_EQ(valueCount, expectedValues) << path;
        DWORD expectedSubKeys = 0;
        // A listed key counts as a sub-key of path only if it lies exactly one level below it. For
        // path "A", the key "A\B" counts, but "A\B\C" and "AB" do not.
        for (const auto& [other, unused] : byKey) {
            if (other.size() > path.size() + 1 && other.compare(0, path.size(), path) == 0 &&
                other[path.size()] == '\\' && other.find('\\', path.size() + 1) == std::string::npos)
                ++expectedSubKeys;
        }
        EXPECT_EQ(subKeys, expectedSubKeys) << path;
    }
}

// regsvr32 registers and unregisters the real library; reg reads back what it wrote, and the
// type library loads from its registration.
TEST(QuenbyLibrary, Regsvr32RegistersExactlyTheClassesAndTheTypeLibraryAndRemovesThem)
{
    // The destructor deletes the top keys on every exit from the test, including one ended early
    // by a failed ASSERT.
    struct RemoveAtEnd {
        ~RemoveAtEnd() { DeleteRegistryTrees(HKEY_CLASSES_ROOT, {std::begin(kTopKeys), std::end(kTopKeys)}); }
    } removeAtEnd;
    const std::wstring library = BinFolder() + L"Quenby.DLL";
    char ansiLibrary[MAX_PATH] = {};
    // The path is converted to the ANSI code page because the registry values are read back with
    // the ANSI functions.
    WideCharToMultiByte(CP_ACP, 0, library.c_str(), -1, ansiLibrary, MAX_PATH, nullptr, nullptr);

    // /s keeps regsvr32 from showing a message box, so only its exit code reports the result.
    ASSERT_EQ(RunProgram(L"regsvr32.exe /s \"" + library + L"\""), 0);
    ExpectRegistry(HKEY_CLASSES_ROOT, ExpectedRegistry(ansiLibrary));
    std::string output;
    // reg.exe checks the threading model through a separate reader of the registry.
    EXPECT_EQ(RunProgram(L"reg.exe query \"HKCR\\CLSID\\{A9F41E2D-C8C7-456F-BB11-BA12C52893AB}\\InprocServer32\" /v "
                         L"ThreadingModel",
                         &output),
              0);
    EXPECT_NE(output.find("Apartment"), std::string::npos) << output;

    ComPtr<ITypeLib> typeLib;
    // Version 1.0 of the type library must load from its registration alone.
    ASSERT_EQ(LoadRegTypeLib(LIBID_QUENBYLib, 1, 0, LANG_NEUTRAL, typeLib.put()), S_OK);
    BSTR name = nullptr;
    BSTR help = nullptr;
    // Index -1 asks for the documentation of the library itself rather than of one of its types.
    ASSERT_EQ(typeLib->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_STREQ(name, L"QUENBYLib");
    EXPECT_STREQ(help, L"Quenby 1.0 Type Library");
    SysFreeString(name);
    SysFreeString(help);
    // Each class and interface that the library exposes must be described in the type library.
    for (const GUID* described :
         {&CLSID_PcmReaderWma, &CLSID_WmWriteFile, &IID_IPcmReader, &IID_IPcmReaderWma, &IID_IPlayerOutput}) {
        ComPtr<ITypeInfo> info;
        EXPECT_EQ(typeLib->GetTypeInfoOfGuid(*described, info.put()), S_OK) << GuidText(*described);
    }
    typeLib.reset();

    // After unregistering, each top key must be gone and the type library must no longer load.
    EXPECT_EQ(RunProgram(L"regsvr32.exe /u /s \"" + library + L"\""), 0);
    for (const char* top : kTopKeys) {
        RegKey gone;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, top, 0, KEY_READ, gone.put()), ERROR_FILE_NOT_FOUND) << top;
    }
    EXPECT_TRUE(FAILED(LoadRegTypeLib(LIBID_QUENBYLib, 1, 0, LANG_NEUTRAL, typeLib.put())));
    // Unregistering a second time, when nothing is registered, must still return exit code 0.
    EXPECT_EQ(RunProgram(L"regsvr32.exe /u /s \"" + library + L"\""), 0) << "unregistering what is gone succeeds";
}

}  // namespace
