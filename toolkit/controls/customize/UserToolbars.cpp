/*
 * Implements the session's user-toolbar delegates. Creation builds a customizable CUVCustomToolBar
 * in a frame, and floating places a new bar at the session's running float point. The bar-state
 * save and load pair move a frame's user toolbars to and from the profile as a versioned archive.
 * Save asks every registered toolbar to report itself through the "enumerate toolbars" list and
 * keeps only user toolbars that are the frame's own control bars. Load parses the whole value
 * first, then calls the session's create delegate for each id the frame does not already have.
 */
#include "toolkit/controls/customize/UserToolbars.h"

#include "classlib/core/Archive.h"
#include "classlib/core/MemFile.h"
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/state/ProfileStore.h"
#include "toolkit/controls/customize/CustomToolBar.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/ToolbarEntry.h"

#include <algorithm>
#include <set>

namespace {

// Written first in the stored value; the parser rejects the whole value for any other version.
constexpr int32_t kVersion = 1;
constexpr DWORD kControlStyle = TBSTYLE_FLAT | TBSTYLE_LIST;  // 0x1800
// WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS |
// CBRS_SIZE_DYNAMIC: not visible until it floats or the layout shows it.
constexpr DWORD kWindowStyle = 0x40402834;
// What one stored toolbar takes at least: its id and an empty string (marker, 0xFFFE, length).
constexpr ULONGLONG kMinToolbarBytes = 4 + 4;

// Null for a null window or one whose runtime class is not CFrameWnd or derived from it, so each
// operation below stops early for a non-frame.
CFrameWnd* AsFrame(CWnd* wnd)
{
    return wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(wnd) : nullptr;
}

// The object argument is unused. request->toolbar stays null for a non-frame or a failed creation,
// so callers test it rather than a return value.
void CreateUserToolbar(void*, UVUserToolbarRequest* request)
{
    request->toolbar = nullptr;
    CFrameWnd* frame = AsFrame(request->frame);
    if (!frame)
        return;
    auto* bar = static_cast<CUVCustomToolBar*>(RUNTIME_CLASS(CUVCustomToolBar)->CreateObject());
    // A failed creation has run PostNcDestroy: the object waits in the deletion queue.
    if (!bar->CreateEx(frame, kControlStyle, kWindowStyle, RECT{0, 0, 0, 0}, request->controlId))
        return;
    // Only a fully created bar is docked, marked customizable, named and handed back.
    bar->EnableDocking(CBRS_ALIGN_ANY);
    bar->SetCustomizable(TRUE);
    bar->Rename(request->name);
    request->toolbar = bar;
}

void FloatUserToolbar(void* session, CWnd* frameWnd, CWnd* toolbar)
{
    CFrameWnd* frame = AsFrame(frameWnd);
    if (!frame || !toolbar || !toolbar->IsKindOf(RUNTIME_CLASS(CControlBar)))
        return;
    auto* bar = static_cast<CControlBar*>(toolbar);
    // A reference, so the step below carries over to the next toolbar: a bar floated at (200,200)
    // leaves (215,215) for the next one.
    POINT& next = static_cast<CUVCustomizeSession*>(session)->m_ptNextFloat;
    frame->FloatControlBar(bar, next, CBRS_ALIGN_TOP);
    frame->ShowControlBar(bar, TRUE, FALSE);
    next.x += kUVFloatStep;
    next.y += kUVFloatStep;
    // Layout is recalculated once, after the point has moved on.
    frame->RecalcLayout();
}

// Customise mode for the duration of a save, unless it is on already.
class CustomizeModeGuard {
public:
    // m_bEntered records whether this guard switched the mode on, so a save that runs while the
    // user is already customizing leaves the mode on afterwards.
    explicit CustomizeModeGuard(CUVCustomizeSession& session)
        : m_session(session), m_bEntered(!session.IsCustomizeMode())
    {
        if (m_bEntered)
            m_session.SetCustomizeMode(TRUE);
    }
    ~CustomizeModeGuard()
    {
        if (m_bEntered)
            m_session.SetCustomizeMode(FALSE);
    }
    CustomizeModeGuard(const CustomizeModeGuard&) = delete;
    CustomizeModeGuard& operator=(const CustomizeModeGuard&) = delete;

private:
    CUVCustomizeSession& m_session;
    bool m_bEntered;
};

}  // namespace

// Matches by window handle, with a linear scan of the frame's bar list.
BOOL UVIsFrameBar(const CFrameWnd& frame, HWND toolbar)
{
    const auto& bars = frame.GetControlBars();
    return std::any_of(bars.begin(), bars.end(), [toolbar](const CControlBar* bar) { return bar->m_hWnd == toolbar; });
}

namespace {

struct UserToolbarCollector {
    CFrameWnd* frame;
    std::vector<UVUserToolbarRecord> toolbars;

    // Enumerator callback: it skips entries that are not user toolbars, have no window or are not
    // the collector frame's bars. The id comes from the window's control id and the name from its
    // window text.
    static void Add(void* self, const CUVToolbarEntry& entry)
    {
        auto* collector = static_cast<UserToolbarCollector*>(self);
        if (!entry.userToolbar || !entry.window)
            return;
        if (!UVIsFrameBar(*collector->frame, entry.window))
            return;
        UVUserToolbarRecord record;
        record.id = static_cast<UINT>(::GetDlgCtrlID(entry.window));
        const int length = ::GetWindowTextLengthW(entry.window);
        // The buffer holds length characters plus a terminator, hence length + 1 for
        // GetWindowTextW; ReleaseBuffer then sets the string's length to that count.
        wchar_t* text = record.name.GetBufferSetLength(length);
        ::GetWindowTextW(entry.window, text, length + 1);
        record.name.ReleaseBuffer(length);
        collector->toolbars.push_back(record);
    }
};

// Returns TRUE in every case, for a non-frame as well.
BOOL SaveUserToolbars(void* session, CWnd* frameWnd, const wchar_t* section)
{
    CFrameWnd* frame = AsFrame(frameWnd);
    if (!frame)
        return TRUE;
    auto& self = *static_cast<CUVCustomizeSession*>(session);
    UserToolbarCollector collector{frame, {}};
    {
        // The guard's scope closes before the profile is touched, so a mode this call entered is
        // left again before anything is written.
        CustomizeModeGuard guard(self);
        UVToolbarEnumerator enumerator{&UserToolbarCollector::Add, &collector};
        self.GetList(CUVCustomizeSession::enumerateToolbars).CallAllWithArg(reinterpret_cast<LPARAM>(&enumerator));
    }
    const CUVProfileStore store(HKEY_CURRENT_USER);
    // With no user toolbar the value is deleted rather than stored as an empty list, so a later
    // load finds nothing and returns FALSE.
    if (collector.toolbars.empty()) {
        store.DeleteValue(section, kUVCustomBarsValue);
        return TRUE;
    }
    const std::vector<BYTE> value = UVSerializeUserToolbars(collector.toolbars);
    store.WriteProfileBinary(section, kUVCustomBarsValue, value.data(), static_cast<UINT>(value.size()));
    return TRUE;
}

// FALSE for a non-frame, a missing value or any parse failure, and nothing is created then;
// otherwise TRUE, even when every record was skipped.
BOOL LoadUserToolbars(void* session, CWnd* frameWnd, const wchar_t* section)
{
    CFrameWnd* frame = AsFrame(frameWnd);
    std::vector<BYTE> value;
    std::vector<UVUserToolbarRecord> toolbars;
    if (!frame || !CUVProfileStore(HKEY_CURRENT_USER).GetProfileBinary(section, kUVCustomBarsValue, value) ||
        !UVParseUserToolbars(value.data(), value.size(), toolbars))
        return FALSE;
    // Ids of bars the frame already has are skipped, so a second load creates no duplicates.
    std::set<UINT> existing;
    for (const CControlBar* bar : frame->GetControlBars())
        existing.insert(static_cast<UINT>(bar->GetDlgCtrlID()));
    const UVCreateToolbarDelegate& create = static_cast<CUVCustomizeSession*>(session)->m_createUserToolbar;
    for (const UVUserToolbarRecord& toolbar : toolbars) {
        // Without a create delegate every record is skipped, yet the load still reports TRUE.
        if (existing.count(toolbar.id) || !create.function)
            continue;
        UVUserToolbarRequest request{toolbar.id, frame, toolbar.name, nullptr};
        create.function(create.object, &request);
    }
    return TRUE;
}

}  // namespace

void UVInstallUserToolbarOperations(CUVCustomizeSession& session)
{
    session.m_createUserToolbar = {&CreateUserToolbar, &session};
    session.m_floatUserToolbar = {&FloatUserToolbar, &session};
    session.m_loadBarState = {&LoadUserToolbars, &session};
    session.m_saveBarState = {&SaveUserToolbars, &session};
}

// Layout: int32 version, int32 count, then for each toolbar a uint32 id followed by the archive's
// encoding of its name. Close flushes the archive into the memory file, and the inner scope ends
// the archive before the bytes are copied out.
std::vector<BYTE> UVSerializeUserToolbars(const std::vector<UVUserToolbarRecord>& toolbars)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << kVersion << static_cast<int32_t>(toolbars.size());
        for (const UVUserToolbarRecord& toolbar : toolbars)
            ar << static_cast<uint32_t>(toolbar.id) << toolbar.name;
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

BOOL UVParseUserToolbars(const BYTE* data, size_t size, std::vector<UVUserToolbarRecord>& toolbars)
{
    std::vector<UVUserToolbarRecord> parsed;
    try {
        CMemFile file;
        // The input is copied into a memory file for the archive to read; a read past its end
        // throws a CException, which the catch below turns into FALSE.
        file.Write(data, static_cast<UINT>(size));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        int32_t version = 0, count = 0;
        ar >> version >> count;
        // Each toolbar takes at least 8 bytes, so a count of 10 needs 80 bytes left. The check
        // runs before resize, so a huge count never allocates a huge vector.
        if (version != kVersion || count < 0 || static_cast<ULONGLONG>(count) * kMinToolbarBytes > ar.GetAvailable())
            return FALSE;
        std::set<UINT> ids;
        parsed.resize(static_cast<size_t>(count));
        for (UVUserToolbarRecord& toolbar : parsed) {
            uint32_t id = 0;
            ar >> id >> toolbar.name;
            // insert(...).second is false for a repeated id: two records both holding 59392 reject
            // the whole value.
            if (id < kUVFirstUserToolbarId || id > kUVLastUserToolbarId || !ids.insert(id).second)
                return FALSE;
            toolbar.id = id;
        }
        // Leftover bytes mean the count and the data disagree, so the value is rejected.
        if (ar.GetAvailable() != 0)
            return FALSE;
    } catch (const CException&) {
        return FALSE;
    }
    toolbars = std::move(parsed);
    return TRUE;
}
