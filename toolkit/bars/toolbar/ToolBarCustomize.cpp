// The toolbar's saved state (with the snapshot of its resource layout) and its part in
// customisation: taking part in customise mode and applying a state to its buttons.
#include "toolkit/bars/toolbar/ToolBar.h"

#include "classlib/core/WinApp.h"
#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/look/CommandImages.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/toolbar/SavedToolBarState.h"
#include "toolkit/bars/toolbar/ToolBarEditor.h"
#include "toolkit/controls/customize/CommandCategory.h"
#include "toolkit/controls/customize/CommandDescriptor.h"
#include "toolkit/controls/customize/CommandIconMap.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/ToolbarEntry.h"
#include "toolkit/controls/customize/UserToolsList.h"

#include <algorithm>

namespace {

void OnCustomizeModeChanged(void* bar, LPARAM on)
{
    static_cast<CUVToolBar*>(bar)->SetCustomizeMode(on != 0);
}

// A button as the Customize dialog takes it (see GetButtonDescriptor). A drop-down the bar keeps
// no record for gets one that marks a drop-down: the record is what makes a descriptor a popup.
// The icon stays the command images' (kept for the process).
BOOL DescribeButton(UINT command, BYTE style, const CUVToolBarButtonInfo* record, const CString& text,
                    CUVCommandDescriptor& descriptor)
{
    if (command == 0 || (style & BTNS_SEP))
        return FALSE;
    descriptor = CUVCommandDescriptor{};
    descriptor.command = command;
    descriptor.text = text;
    if (style & BTNS_DROPDOWN) {
        CUVToolBarButtonInfo popup;
        popup.command = command;
        popup.flags = CUVToolBarButtonInfo::isDropDown;
        descriptor.record = record ? *record : popup;
        descriptor.popupText = text;
    }
    if (const CUVCommandImage* image = GetUVCommandImages().Lookup(command, TRUE))
        descriptor.normalIcon = image->normal.Get();
    return TRUE;
}

}  // namespace

void CUVToolBar::SetCustomizable(BOOL customizable)
{
    if (customizable == m_bCustomizable)
        return;
    m_bCustomizable = customizable;
    m_bStateToRestore = customizable;
    CUVObserverList& list = CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::customizeModeChanged);
    if (customizable)
        list.Add(&OnCustomizeModeChanged, this);
    else
        list.RemoveContext(this);
}

void CUVToolBar::RestoreStateOnce()
{
    if (!m_bStateToRestore)
        return;
    m_bStateToRestore = FALSE;
    LoadState(L"Settings", m_strBarEntry);
}

const std::vector<BYTE>& CUVToolBar::Snapshot()
{
    if (!m_bHaveSnapshot) {
        m_snapshot = SerializeToolBarState(CaptureState());
        m_bHaveSnapshot = TRUE;
    }
    return m_snapshot;
}

UVToolBarState CUVToolBar::CaptureState() const
{
    UVToolBarState state;
    if (GetStyle() & TBSTYLE_LIST)
        state.flags |= UVToolBarState::kListStyle;
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        UVToolBarState::Button saved;
        saved.command = static_cast<uint32_t>(button.idCommand);
        saved.style = button.fsStyle;
        // A separator's image is its width (a control's over it is wider than the others).
        saved.image = button.iBitmap;
        for (const CUVToolBarButtonInfo& info : m_buttonInfos) {
            if (info.command == saved.command && saved.command != 0)
                saved.record = info;
        }
        state.buttons.push_back(saved);
    }
    for (const auto& [command, text] : m_texts)
        state.texts.push_back({command, text});
    return state;
}

BOOL CUVToolBar::SaveState(const wchar_t* section, const wchar_t* entry)
{
    const std::vector<BYTE>& snapshot = Snapshot();
    return SaveToolBarState(section, entry, snapshot, CaptureState());
}

BOOL CUVToolBar::LoadState(const wchar_t* section, const wchar_t* entry)
{
    const std::vector<BYTE>& snapshot = Snapshot();
    UVToolBarState state;
    return LoadToolBarState(section, entry, snapshot, state) && ApplyState(state);
}

BOOL CUVToolBar::ApplyState(const UVToolBarState& state)
{
    if (!m_hWnd)
        return FALSE;

    // The bar's own images, collected before its buttons are replaced: a command that has one
    // keeps its index, so the image lists do not grow with every restore or reset.
    std::map<UINT, int> ownImages;
    const int oldCount = GetButtonCount();
    std::vector<TBBUTTON> oldButtons(static_cast<size_t>(oldCount));
    for (int i = 0; i < oldCount; ++i) {
        TBBUTTON& button = oldButtons[static_cast<size_t>(i)];
        SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        if (!(button.fsStyle & BTNS_SEP) && button.iBitmap >= 0 && m_hImages &&
            button.iBitmap < ImageList_GetImageCount(m_hImages))
            ownImages.emplace(static_cast<UINT>(button.idCommand), button.iBitmap);
    }
    // The icons the core's providers (every bar among them) supply: asked for only when the bar's
    // own images lack a command.
    CUVCommandIconMap providedIcons;
    bool providersAsked = false;
    const auto provided = [&]() -> const CUVCommandIconMap& {
        if (!providersAsked) {
            providersAsked = true;
            CUVCustomizeSession::GetInstance()
                ->GetList(CUVCustomizeSession::fillCommandIcons)
                .CallAllWithArg(reinterpret_cast<LPARAM>(&providedIcons));
        }
        return providedIcons;
    };

    // Images appended for the state go again if the control refuses it.
    const int oldImageCount = m_hImages ? ImageList_GetImageCount(m_hImages) : 0;
    // A kept image must be one of the bar's: a state that names another is damaged.
    for (const UVToolBarState::Button& saved : state.buttons) {
        if (!(saved.style & BTNS_SEP) && saved.record && (saved.record->flags & CUVToolBarButtonInfo::keepsImage) &&
            saved.image != UVToolBarState::kNoImage && (saved.image < 0 || saved.image >= oldImageCount))
            return FALSE;
    }
    std::vector<TBBUTTON> buttons;
    std::vector<CUVToolBarButtonInfo> records;
    BOOL dropDownArrows = FALSE;
    for (const UVToolBarState::Button& saved : state.buttons) {
        TBBUTTON button{};
        button.idCommand = static_cast<int>(saved.command);
        button.fsStyle = saved.style;
        button.fsState = TBSTATE_ENABLED;
        button.iString = -1;
        if (saved.style & BTNS_SEP) {
            button.iBitmap = saved.image >= 0 ? saved.image : 6;
            buttons.push_back(button);
            continue;
        }
        button.iBitmap = UVToolBarState::kNoImage;
        if (saved.record) {
            records.push_back(*saved.record);
            dropDownArrows |= (saved.record->flags & CUVToolBarButtonInfo::isDropDown) != 0;
        }
        HICON normal = nullptr, hot = nullptr, disabled = nullptr;
        if (saved.record && (saved.record->flags & CUVToolBarButtonInfo::keepsImage)) {
            button.iBitmap = saved.image;
        } else if (const auto own = ownImages.find(saved.command); own != ownImages.end()) {
            button.iBitmap = own->second;
        } else if (provided().Lookup(saved.command, &normal, &hot, &disabled) && normal && m_hImages) {
            button.iBitmap = ImageList_ReplaceIcon(m_hImages, -1, normal);
            if (HIMAGELIST hotList = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETHOTIMAGELIST)); hotList && hot)
                ImageList_ReplaceIcon(hotList, -1, hot);
            if (HIMAGELIST off = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETDISABLEDIMAGELIST)); off && disabled)
                ImageList_ReplaceIcon(off, -1, disabled);
        } else if (CUVUserToolsList::GetInstance()->GetIconMap().Lookup(saved.command, &normal, nullptr, nullptr) &&
                   normal && m_hImages) {
            // A user tool's button: its icon also goes to the command images the painters draw from.
            button.iBitmap = ImageList_ReplaceIcon(m_hImages, -1, normal);
            GetUVCommandImages().AddIcon(saved.command, normal, m_sizeImage.cx, m_sizeImage.cy, TRUE,
                                         CUVCommandImages::toolbarMap);
        }
        buttons.push_back(button);
    }
    const std::map<UINT, CString> oldTexts = m_texts;
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    m_hiddenButtons.clear();
    m_dropped.clear();
    m_texts.clear();
    for (const UVToolBarState::Text& text : state.texts)
        m_texts[text.command] = text.text;
    const BOOL added = buttons.empty() || SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(buttons.size()),
                                                      reinterpret_cast<LPARAM>(buttons.data()));
    if (!added) {
        // The bar keeps what it had rather than lose its buttons.
        while (SendMessage(TB_BUTTONCOUNT) > 0)
            SendMessage(TB_DELETEBUTTON, 0);
        m_texts = oldTexts;
        if (!oldButtons.empty())
            SendMessage(TB_ADDBUTTONSW, oldButtons.size(), reinterpret_cast<LPARAM>(oldButtons.data()));
        for (int i = m_hImages ? ImageList_GetImageCount(m_hImages) : 0; i > oldImageCount; --i)
            ImageList_Remove(m_hImages, i - 1);
        PostLayoutRequest();
        return FALSE;
    }
    // Only a state the control took changes the bar's records and looks.
    for (const CUVToolBarButtonInfo& record : records)
        SetButtonInfo(record);
    if (dropDownArrows)
        SendMessage(TB_SETEXTENDEDSTYLE, 0, SendMessage(TB_GETEXTENDEDSTYLE) | TBSTYLE_EX_DRAWDDARROWS);
    if ((state.flags & UVToolBarState::kListStyle) && !(GetStyle() & TBSTYLE_LIST))
        SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() | TBSTYLE_LIST);
    OnStateApplied();
    PostLayoutRequest();
    return TRUE;
}

CUVToolbarEntry& CUVToolBar::GetResetHandler(CUVToolbarEntry& entry)
{
    entry.hideable = 1;
    entry.userToolbar = 0;
    entry.window = m_hWnd;
    entry.reset.function = [](void* bar) { static_cast<CUVToolBar*>(bar)->AskAndReset(); };
    entry.reset.object = this;
    return entry;
}

BOOL CUVToolBar::AskAndReset()
{
    CWinApp* app = AfxGetApp();
    CString question;
    question.LoadString(uvAfxData.m_hResources, IDS_UV_RESET_TOOLBAR);
    if (MessageBoxW(GetFocus(), question, app ? app->m_pszAppName : nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return FALSE;
    UVToolBarState initial;
    const std::vector<BYTE>& snapshot = Snapshot();
    if (!ParseToolBarState(snapshot.data(), snapshot.size(), initial) || !ApplyState(initial))
        return FALSE;
    if (m_pEditor)
        m_pEditor->ClearSelection();
    RepositionControls();
    PostLayoutRequest();
    return TRUE;
}

BOOL CUVToolBar::InsertCustomButton(const CUVCommandDescriptor& descriptor, int index)
{
    TBBUTTON button{};
    button.idCommand = static_cast<int>(descriptor.command);
    button.fsState = TBSTATE_ENABLED;
    button.iString = -1;
    button.iBitmap = UVToolBarState::kNoImage;
    if (descriptor.normalIcon && m_hImages) {
        button.iBitmap = ImageList_ReplaceIcon(m_hImages, -1, descriptor.normalIcon);
        if (HIMAGELIST hot = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETHOTIMAGELIST)); hot && descriptor.hotIcon)
            ImageList_ReplaceIcon(hot, -1, descriptor.hotIcon);
    }
    std::optional<CUVToolBarButtonInfo> record = descriptor.record;
    if (record) {
        button.fsStyle |= BTNS_DROPDOWN;
        if (record->handler) {
            // A command of the bar's own: past every other such command, and at least 100.
            UINT next = 100;
            for (const CUVToolBarButtonInfo& info : m_buttonInfos) {
                if (info.handler)
                    next = std::max(next, info.command + 1);
            }
            button.idCommand = static_cast<int>(next);
            button.fsStyle |= BTNS_WHOLEDROPDOWN;
        }
        record->command = static_cast<uint32_t>(button.idCommand);
    }
    if (!SendMessage(TB_INSERTBUTTONW, index, reinterpret_cast<LPARAM>(&button)))
        return FALSE;
    if (record)
        SetButtonInfo(*record);
    // A bar that shows no texts beside its images (no list style) gives the caption only to a
    // button without an image, which would be blank otherwise: a text belongs to the command, so
    // it would widen the command's other buttons on the bar too.
    const CString text = descriptor.ShownText();
    if (!text.IsEmpty() && ((GetStyle() & TBSTYLE_LIST) || button.iBitmap < 0))
        SetButtonText(static_cast<UINT>(button.idCommand), text);
    if (CFrameWnd* frame = GetParentFrame()) {
        PostLayoutRequest();
        frame->DelayRecalcLayout();
    }
    return TRUE;
}

BOOL CUVToolBar::GetButtonDescriptor(int index, CUVCommandDescriptor& descriptor)
{
    TBBUTTON button{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)))
        return FALSE;
    const UINT command = static_cast<UINT>(button.idCommand);
    return DescribeButton(command, button.fsStyle, FindButtonInfo(command), GetButtonText(command), descriptor);
}

std::unique_ptr<CUVCommandCategory> CUVToolBar::BuildCommandCategory()
{
    CString title;
    GetWindowText(title);
    auto category =
        std::make_unique<CUVCommandCategory>(GetDlgCtrlID() + 2000, title.IsEmpty() ? CString(L"Toolbar") : title);
    UVToolBarState state;
    if (!m_bHaveSnapshot || !ParseToolBarState(m_snapshot.data(), m_snapshot.size(), state))
        state = CaptureState();
    for (const UVToolBarState::Button& button : state.buttons) {
        CString text;
        for (const UVToolBarState::Text& saved : state.texts) {
            if (saved.command == button.command)
                text = saved.text;
        }
        CUVCommandDescriptor descriptor;
        if (DescribeButton(button.command, button.style, button.record ? &*button.record : nullptr, text, descriptor))
            category->Add(descriptor);
    }
    return category;
}

void CUVToolBar::AddCommandIcons(CUVCommandIconMap& icons) const
{
    if (!m_hImages)
        return;
    auto* self = const_cast<CUVToolBar*>(this);
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        self->SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        if ((button.fsStyle & BTNS_SEP) || button.idCommand == 0 || button.iBitmap < 0)
            continue;
        // The icons are made from the bar's image lists only for the commands the page shows.
        icons.SetFromToolbar(static_cast<UINT>(button.idCommand), m_hWnd);
    }
}

void CUVToolBar::SetCustomizeMode(BOOL on)
{
    if (on && !m_pEditor) {
        m_pEditor = std::make_unique<CUVToolBarEditor>(this);
    } else if (!on && m_pEditor) {
        m_pEditor.reset();
        PostLayoutRequest();
    }
}
