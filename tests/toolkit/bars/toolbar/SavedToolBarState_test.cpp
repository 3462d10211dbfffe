// The saved toolbar state: what reg.exe reads back carries a CRC-32 that zlib agrees with, and
// every damaged value is refused, a checked one out of bounds among them.
#include "toolkit/bars/toolbar/SavedToolBarState.h"

#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"
#include "tests/toolkit/bars/TestProfile.h"
#include "toolkit/controls/customize/Crc32.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The sample has a plain button, a separator with kNoImage, a drop-down carrying its record (menu
// 500), and a negative image (-5), plus texts for 101 and 103, so the round trip covers each kind
// of button.
UVToolBarState SampleState()
{
    UVToolBarState state;
    state.flags = UVToolBarState::kListStyle;
    CUVToolBarButtonInfo info;
    info.command = 102;
    info.menuId = 500;
    info.flags = CUVToolBarButtonInfo::isDropDown;
    state.buttons = {{101, 0, 0, {}}, {0, 1, UVToolBarState::kNoImage, {}}, {102, 8, 1, info}, {103, 0, -5, {}}};
    state.texts = {{101, L"Play"}, {103, L"Stop"}};
    return state;
}

// The loader is given these same bytes, and a payload whose snapshot CRC differs from theirs is
// refused.
const std::vector<BYTE> kSnapshot{1, 2, 3, 4, 5};

class SavedState : public TestProfile {
protected:
    // The value as reg.exe lists it, as bytes.
    std::vector<BYTE> RegBytes(const wchar_t* entry) const
    {
        // Each line of the listing is split on whitespace into name, type and hex; the first
        // REG_BINARY line with the entry's name is returned, and an empty vector if there is none.
        std::istringstream listing(RegQuery(L"Settings"));
        std::string line;
        const std::string name(entry, entry + wcslen(entry));
        while (std::getline(listing, line)) {
            std::istringstream fields(line);
            std::string value, type, hex;
            fields >> value >> type >> hex;
            if (value != name || type != "REG_BINARY")
                continue;
            std::vector<BYTE> bytes;
            // Two hex digits make one byte; an odd trailing digit is dropped.
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            return bytes;
        }
        return {};
    }
    // The stored value with the checked-blob CRC put in front.
    void WriteChecked(const wchar_t* entry, const std::vector<BYTE>& payload) const
    {
        // The 4-byte CRC is copied in the machine's byte order, ahead of the payload it covers.
        std::vector<BYTE> value(4);
        const uint32_t crc = CUVCrc32::Of(payload.data(), payload.size());
        memcpy(value.data(), &crc, 4);
        value.insert(value.end(), payload.begin(), payload.end());
        WriteRaw(L"Settings", entry, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
    }
    // The payload of a saved state: snapshot CRC, count, state bytes (count as written).
    static std::vector<BYTE> Payload(const std::vector<BYTE>& state, uint16_t count, uint32_t snapshotCrc)
    {
        // The count is passed apart from the state so that the cases can make it disagree with the
        // state's real size.
        std::vector<BYTE> payload(6);
        memcpy(payload.data(), &snapshotCrc, 4);
        memcpy(payload.data() + 4, &count, 2);
        payload.insert(payload.end(), state.begin(), state.end());
        return payload;
    }
};

TEST_F(SavedState, RegQueryReadsACrcThatZlibAgreesWithAndTheStateComesBack)
{
    ASSERT_TRUE(SaveToolBarState(L"Settings", L"Main-Bar59392", kSnapshot, SampleState()));
    const std::vector<BYTE> value = RegBytes(L"Main-Bar59392");
    ASSERT_GT(value.size(), 4u);
    // This check runs only where the Unix tools are present: Python's zlib.crc32 over every byte
    // after the first four must print the same decimal number as the stored CRC.
    if (fixtures::HaveUnixTools()) {
        fixtures::TempDir dir(L"toolbar-state");
        const std::wstring rest = dir.File(L"rest.bin"), answer = dir.File(L"crc.txt");
        std::ofstream(std::filesystem::path(rest), std::ios::binary)
            .write(reinterpret_cast<const char*>(value.data() + 4), static_cast<std::streamsize>(value.size() - 4));
        ASSERT_EQ(fixtures::RunUnixTool("python3", {"-c",
                                                    "import sys, zlib; open(sys.argv[2], 'w').write(str(zlib.crc32("
                                                    "open(sys.argv[1], 'rb').read())))",
                                                    fixtures::UnixPath(rest), fixtures::UnixPath(answer)}),
                  0);
        std::ifstream in{std::filesystem::path(answer)};
        const std::string zlibCrc{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        uint32_t stored = 0;
        memcpy(&stored, value.data(), 4);
        EXPECT_EQ(std::to_string(stored), zlibCrc);
    }
    // Loading with the same snapshot must give back what was saved, field by field.
    UVToolBarState loaded;
    ASSERT_TRUE(LoadToolBarState(L"Settings", L"Main-Bar59392", kSnapshot, loaded));
    const UVToolBarState sample = SampleState();
    EXPECT_EQ(loaded.flags, sample.flags);
    ASSERT_EQ(loaded.buttons.size(), sample.buttons.size());
    for (size_t i = 0; i < sample.buttons.size(); ++i) {
        EXPECT_EQ(loaded.buttons[i].command, sample.buttons[i].command) << i;
        EXPECT_EQ(loaded.buttons[i].style, sample.buttons[i].style) << i;
        EXPECT_EQ(loaded.buttons[i].image, sample.buttons[i].image) << i;
        EXPECT_EQ(loaded.buttons[i].record.has_value(), sample.buttons[i].record.has_value()) << i;
    }
    EXPECT_EQ(loaded.buttons[2].record->menuId, 500u);
    ASSERT_EQ(loaded.texts.size(), 2u);
    // The texts come back in the order they were saved, so the second one is Stop.
    EXPECT_TRUE(loaded.texts[1].text == L"Stop");
}

TEST_F(SavedState, StateBytesHaveTheStoredLayout)
{
    const std::vector<BYTE> bytes = SerializeToolBarState(SampleState());
    // version 1, flags 1, record size 40, 4 buttons; the first: id 101, style 0, image 0, kind 4.
    const BYTE head[] = {1, 0, 1, 0, 40, 0, 4, 0, 101, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0};
    // After the 8-byte header the first button takes 11 bytes, with its kind at offset 9. The
    // separator carries no record, so it also takes 11 bytes: its kind is at 19 + 9 and the
    // drop-down's at 19 + 11 + 9.
    ASSERT_GE(bytes.size(), sizeof(head));
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + sizeof(head)),
              std::vector<BYTE>(std::begin(head), std::end(head)));
    // The separator has no image (kind 2), the drop-down carries its 40-byte record (kind 5).
    EXPECT_EQ(bytes[19 + 9], 2);
    EXPECT_EQ(bytes[19 + 11 + 9], 5);
}

TEST_F(SavedState, DamagedValuesAreRefused)
{
    const std::vector<BYTE> good = SerializeToolBarState(SampleState());
    const uint32_t snapshotCrc = CUVCrc32::Of(kSnapshot.data(), kSnapshot.size());
    // An undamaged payload's count equals the size of the state bytes.
    const auto count = static_cast<uint16_t>(good.size());
    auto patched = [&](size_t offset, std::vector<BYTE> with) {
        std::vector<BYTE> state = good;
        std::copy(with.begin(), with.end(), state.begin() + static_cast<std::ptrdiff_t>(offset));
        return Payload(state, count, snapshotCrc);
    };
    // Two texts of four characters each make 34 bytes at the end of the state (a 2-byte count,
    // then 4 + 4 + 8 bytes per text), so the text count starts 34 bytes before the end.
    const size_t textCountAt = good.size() - (2 + 2 * (4 + 4 + 4 * 2));
    // A state that passes every check but a bound.
    const auto Variant = [&](void (*change)(UVToolBarState&)) {
        UVToolBarState state = SampleState();
        change(state);
        const std::vector<BYTE> bytes = SerializeToolBarState(state);
        return Payload(bytes, static_cast<uint16_t>(bytes.size()), snapshotCrc);
    };
    struct Case {
        const char* name;
        std::vector<BYTE> payload;
        bool checked;  // with the blob's CRC in front
    } cases[] = {
        {"under 4 bytes", {1, 2, 3}, false},
        {"crc mismatch",
         [&] {
             // The blob CRC is off in its lowest bit; the case is written raw so that WriteChecked
             // does not put a correct CRC back.
             std::vector<BYTE> v = Payload(good, count, snapshotCrc);
             std::vector<BYTE> value(4, 0);
             const uint32_t crc = CUVCrc32::Of(v.data(), v.size()) ^ 1;
             memcpy(value.data(), &crc, 4);
             value.insert(value.end(), v.begin(), v.end());
             return value;
         }(),
         false},
        {"version 2", patched(0, {2, 0}), true},
        {"record size 39", patched(4, {39, 0}), true},
        {"button count past the end", patched(6, {0xE8, 0x03}), true},
        {"escaped button count past the end", patched(6, {0xFF, 0xFF}), true},
        {"text count past the end", patched(textCountAt, {200, 0}), true},
        {"text length past the end", patched(textCountAt + 2 + 4 + 3, {0xFE}), true},
        {"archive count past the end", Payload(good, static_cast<uint16_t>(count + 1), snapshotCrc), true},
        {"archive count short of the state", Payload(good, static_cast<uint16_t>(count - 3), snapshotCrc), true},
        {"snapshot of a changed resource", Payload(good, count, snapshotCrc + 1), true},
        {"a separator 30000 pixels wide", Variant([](UVToolBarState& s) { s.buttons[1].image = 30000; }), true},
        {"a text of 300 characters", Variant([](UVToolBarState& s) { s.texts[0].text = CString(L'x', 300); }), true},
    };
    // The checked cases carry a correct blob CRC, so each refusal has to come from the checks
    // inside the payload.
    for (const Case& c : cases) {
        if (c.checked)
            WriteChecked(L"Bar", c.payload);
        else
            WriteRaw(L"Settings", L"Bar", REG_BINARY, c.payload.data(), static_cast<DWORD>(c.payload.size()));
        UVToolBarState state;
        // With 77 as a sentinel, a refused load must leave the output untouched rather than partly
        // filled.
        state.flags = 77;
        EXPECT_FALSE(LoadToolBarState(L"Settings", L"Bar", kSnapshot, state)) << c.name;
        EXPECT_EQ(state.flags, 77) << c.name << ": left alone";
    }
    // The same key with the undamaged payload loads, so the refusals above came from the damage
    // and not from the key.
    WriteChecked(L"Bar", Payload(good, count, snapshotCrc));
    UVToolBarState state;
    EXPECT_TRUE(LoadToolBarState(L"Settings", L"Bar", kSnapshot, state)) << "the undamaged value loads";
}

}  // namespace
