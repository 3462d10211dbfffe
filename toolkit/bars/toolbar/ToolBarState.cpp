/*
 * Writes and reads a toolbar's state through the class library archive: version, flags and record
 * size, then each button's command, style, image and kind word with its raw custom record when
 * present, then the texts. Reading fills a local copy and hands it over only when every check
 * passes, so a failed read leaves the caller's state as it was.
 */
#include "toolkit/bars/toolbar/ToolBarState.h"

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"

#include <commctrl.h>

namespace {

constexpr ULONGLONG kRecordSize = sizeof(CUVToolBarButtonInfo);
// The least a stored button and a stored text take: command, style, image, kind; command and an
// empty string (marker and length).
constexpr ULONGLONG kMinButtonBytes = 4 + 1 + 4 + 2;
constexpr ULONGLONG kMinTextBytes = 4 + 4;

// The kind word: bit 0 a custom record follows; bits 1-2 what the image is.
constexpr uint16_t kHasRecord = 0x1;
// Bits 1-2 hold 2 for a real image index, 1 for kNoImage and 0 for any other negative value: image
// 5 gives 0x4, -2 gives 0x2, -1 gives 0. Reading looks only at kHasRecord.
constexpr uint16_t ImageKind(int32_t image)
{
    return static_cast<uint16_t>((image >= 0 ? 2 : image == UVToolBarState::kNoImage ? 1 : 0) << 1);
}

}  // namespace

std::vector<BYTE> SerializeToolBarState(const UVToolBarState& state)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << UVToolBarState::kVersion << state.flags;
        // The record size goes first so that a reader with another CUVToolBarButtonInfo layout
        // refuses the data rather than misreading the raw records.
        ar.WriteCount(kRecordSize);
        ar.WriteCount(state.buttons.size());
        for (const UVToolBarState::Button& button : state.buttons) {
            const uint16_t kind = ImageKind(button.image) | (button.record ? kHasRecord : 0);
            ar << button.command << button.style << button.image << kind;
            if (button.record)
                ar.Write(&*button.record, sizeof(CUVToolBarButtonInfo));
        }
        ar.WriteCount(state.texts.size());
        for (const UVToolBarState::Text& text : state.texts)
            ar << text.command << text.text;
        // Closing inside the scope pushes the archive's buffered bytes into the file before its
        // data is copied out.
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

BOOL ParseToolBarState(const BYTE* data, size_t size, UVToolBarState& state)
{
    UVToolBarState parsed;
    try {
        CMemFile file;
        file.Write(data, static_cast<UINT>(size));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        uint16_t version = 0;
        ar >> version >> parsed.flags;
        if (version != UVToolBarState::kVersion || ar.ReadCount() != kRecordSize)
            return FALSE;
        // The least bytes one button takes, 11, goes with the count, so a count that the remaining
        // data cannot hold fails before the resize.
        const ULONGLONG buttons = ar.ReadCount(kMinButtonBytes);
        parsed.buttons.resize(static_cast<size_t>(buttons));
        for (UVToolBarState::Button& button : parsed.buttons) {
            uint16_t kind = 0;
            ar >> button.command >> button.style >> button.image >> kind;
            // A separator's image field is its width.
            if ((button.style & BTNS_SEP) && button.image > UVToolBarState::kMaxSeparatorWidth)
                return FALSE;
            if (kind & kHasRecord) {
                button.record.emplace();
                ar.ReadExactly(&*button.record, sizeof(CUVToolBarButtonInfo));
            }
        }
        const ULONGLONG texts = ar.ReadCount(kMinTextBytes);
        parsed.texts.resize(static_cast<size_t>(texts));
        for (UVToolBarState::Text& text : parsed.texts) {
            ar >> text.command >> text.text;
            if (text.text.GetLength() > UVToolBarState::kMaxTextLength)
                return FALSE;
        }
    } catch (const CException&) {
        return FALSE;
    }
    state = std::move(parsed);
    return TRUE;
}
