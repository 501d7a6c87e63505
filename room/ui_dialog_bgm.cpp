/*
 * Builds and runs the room's music list and its two follow-up dialogs on top of the standard OK
 * and Yes/No dialogs. Row and Yes/No button handlers only record a click; the UpdateSelect methods
 * pick it up while the dialog is in Select mode and act on it. Save data is the shared state:
 * choosing or unlocking music writes there first, and the rows, counters and player then read it
 * back. An unlock goes from the list to the confirmation, which charges the tickets and adds the
 * music, and returns through the closed callback, which refreshes the row.
 * RegisterRoomBGMTemplates has to run before the dialogs and rows can be built by template name.
 */
#include "room/ui_dialog_bgm.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "content/global_audio_player.h"
#include "core/const.h"
#include "core/screen_raycast.h"
#include "master/trell_database.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "room/room_framework.h"
#include "save/trell_player_room_data.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/mess_database_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace bgmparts = QX::ZLUI::parts;
using Plate = UIDialogBGMItemWithDescPlate;
using QX::ZLDialog::UIDialogManager;

namespace {

// Trace lines go to the RoomBGMReport hook; while no hook is set they are dropped.
void RoomBGMSay(const std::string& line)
{
    if (RoomBGMReport) {
        RoomBGMReport(line);
    }
}

// A decimal argument; a missing or bad one leaves `fallback`.
int RoomBGMArg(const std::vector<std::string>& args, size_t index, int fallback)
{
    if (index >= args.size()) {
        return fallback;
    }
    int v = fallback;
    const std::string& s = args[index];
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string has to be a number: "12" gives 12, but "12x" stops before the end and gives
    // `fallback`, even though `v` already holds 12. Empty and out-of-range text fail through `ec`.
    return ec == std::errc() && end == s.data() + s.size() ? v : fallback;
}

// Looks a label up in the message database. A label with no text comes back unchanged, so the
// screen shows the label itself instead of a blank.
std::string RoomBGMText(const std::string& label)
{
    std::string text = QX::ZLMess::MessDatabaseManager::GetText(label, {});
    return text.empty() ? label : text;
}

// Switches an object on or off only when its state differs, so repeated refreshes cause no
// needless SetActive calls. An empty handle is ignored, which lets callers pass optional icons
// without checking.
void RoomBGMShow(const engine::Handle<engine::SceneObject>& o, bool on)
{
    if (o && o->ActiveSelf() != on) {
        o->SetActive(on);
    }
}

// The screen-wide touch blocker, while the unlock animation plays.
void RoomBGMBlockTouches(bool on)
{
    // Both the blocker and its canvas may be absent; the call then does nothing and the animation
    // plays without blocking.
    ScreenRaycast* blocker = ScreenRaycast::Instance();
    if (engine::SceneObject* canvas = blocker != nullptr ? blocker->CanvasObj() : nullptr) {
        canvas->SetActive(on);
    }
}

} // namespace

// ---- 1. One row of the list --------------------------------------------------------------

void Plate::SetButton(Button button)
{
    // Remembered even if the matching button handle is empty, because TakeClick and ShownButton go
    // by this value and not by the scene objects.
    m_Shown = button;
    const std::pair<engine::Handle<QX::ZLUI::TouchButton>*, Button> all[] = {{&m_SettingButton, Button::SettingButton},
                                                                             {&m_ReleaseButton, Button::ReleaseButton},
                                                                             {&m_LiftButton, Button::LiftButton}};
    // All three buttons are visited so that the two not wanted are switched off as well.
    // Button::None matches no entry and hides them all.
    for (auto& [b, kind] : all) {
        if (*b) {
            (*b)->GetSceneObject().SetActive(kind == button);
        }
    }
}

void Plate::OnStart()
{
    const std::pair<engine::Handle<QX::ZLUI::TouchButton>*, Button> all[] = {{&m_SettingButton, Button::SettingButton},
                                                                             {&m_ReleaseButton, Button::ReleaseButton},
                                                                             {&m_LiftButton, Button::LiftButton}};
    for (auto& [b, kind] : all) {
        if (QX::ZLUI::TouchButton* button = b->Get()) {
            button->m_CheckPlayerInput = false;
            button->m_CheckDialogInput = false;
            button->ClearTouchFlag();
            // The handler outlives the local array, so it captures its own copy of the kind. It
            // only stores the click; the list collects it later through TakeClick.
            const Button k = kind;
            button->onClicked.Add(
                [this, k](engine::SceneObject*, const engine::ui::PointerEventData*) { m_Clicked = k; });
        }
    }
}

bool Plate::TakeClick()
{
    // A click counts only if its button is still the one shown. If Release was clicked and the row
    // has since changed to Setting, the click is dropped, so it can't be taken for a click on the
    // new button.
    const bool clicked = m_Clicked != Button::None && m_Clicked == m_Shown;
    m_Clicked = Button::None;
    return clicked;
}

void Plate::SetFloor(int floor)
{
    m_Floor = floor;
    // Only the image's visibility changes here; the number itself is kept in m_Floor.
    RoomBGMShow(m_FloorImage, floor > 0);
}

// ---- 2. The list -------------------------------------------------------------------------

int UIDialogBGM::RoomShownNow()
{
    const Trell::TrellPlayerRoomData* record = RoomFramework::SaveData();
    // Room numbers start at 1. No record, or a selected floor of 0 or less, falls back to room 1,
    // so callers get a usable room number without checking.
    return record != nullptr && record->m_SelectFloor > 0 ? record->m_SelectFloor : 1;
}

// Takes the rows by value, so the caller's table keeps its own order while the copy is sorted and
// returned.
std::vector<BGMItemData::Data> UIDialogBGM::SortUp(std::vector<BGMItemData::Data> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const BGMItemData::Data& a, const BGMItemData::Data& b) {
        // ID breaks ties within one app version. Rows given as (ID 5, version 2), (ID 3, version
        // 2), (ID 9, version 1) come out as 9, 3, 5.
        return a.AppVer != b.AppVer ? a.AppVer < b.AppVer : a.ID < b.ID;
    });
    const auto def = std::find_if(rows.begin(), rows.end(),
                                  [](const BGMItemData::Data& r) { return r.ID == Const::BGM::DEFAULT_BGM_ID; });
    if (def != rows.end()) {
        // Moves the default row to the front and shifts the rows before it down by one, keeping
        // their order. With 9, 3, 5 and 5 as the default, the result is 5, 9, 3. Swapping it with
        // the first row would break the sort.
        std::rotate(rows.begin(), def, def + 1);
    }
    return rows;
}

// Returns null for an index out of range and also for a row whose plate could not be built or is
// gone, so callers have to check the result.
UIDialogBGMItemWithDescPlate* UIDialogBGM::Row(int index) const
{
    return index >= 0 && index < RowCount() ? m_BGMItemList[static_cast<size_t>(index)].Get() : nullptr;
}

// Position of a music ID in the sorted list, which is also its row index; -1 if the list has no
// such music.
int UIDialogBGM::IndexOf(int musicId) const
{
    for (size_t i = 0; i < m_Data.size(); ++i) {
        if (m_Data[i].ID == musicId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void UIDialogBGM::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(std::move(params));
    // Both lists are emptied together because they run in parallel: m_BGMItemList[i] is the plate
    // for m_Data[i].
    m_BGMItemList.clear();
    m_Data.clear();
    if (const auto* all = TrellDatabase::GetBGMItemAllData()) {
        m_Data = SortUp(*all);
    }
    engine::Engine* eng = engine::Engine::Current();
    for (size_t i = 0; i < m_Data.size(); ++i) {
        // Without an engine, a registered row template or a scroll parent no row object is made,
        // and the music stays in m_Data without a plate.
        engine::SceneObject* o = eng != nullptr && eng->HasTemplate(RowTemplateName) && m_ScrollContentParentObj
            ? engine::Instantiate(RowTemplateName, &m_ScrollContentParentObj->GetTransform())
            : nullptr;
        Plate* plate = o != nullptr ? o->GetComponent<Plate>() : nullptr;
        if (plate == nullptr) {
            // An empty handle keeps the place of the missing plate. Skipping the entry would shift
            // later plates, and a click on one would then act on another row's music.
            m_BGMItemList.emplace_back();
            continue;
        }
        o->SetName(std::string(RowTemplateName) + std::to_string(i));
        // One row under the other, from the top of the list.
        bgmparts::Place(*o, {0.0f, 150.0f - 100.0f * static_cast<float>(i)}, {1000.0f, 90.0f});
        if (plate->m_Text) {
            plate->m_Text->SetLabel(m_Data[i].ItemName);
        }
        m_BGMItemList.emplace_back(plate);
    }
    // The refresh calls from here on need m_Data and the plates complete, so they come after the
    // loop.
    if (m_HeaderText) {
        m_HeaderText->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_HEADER"), {std::to_string(RoomShownNow())});
    }
    UpdateExChangeItemNumText();
    UpdateBGMItemNumText();
    UpdateButtonAndLockIconEnableAll();
    UpdateVolumeImage();
    // New marks: music added after the list was last shown; then the list
    // counts as shown in this version.
    const int last = TrellSaveDataManager::DisplaydLastAppVar();
    // `last` was read before the write below; reading it afterwards would leave nothing newer to
    // mark. With `last` at 3, music of version 3 gets no mark and music of version 4 does. The
    // default music is never marked as new.
    for (size_t i = 0; i < m_Data.size(); ++i) {
        if (Plate* plate = Row(static_cast<int>(i))) {
            RoomBGMShow(plate->m_ItemNewIcon, last < m_Data[i].AppVer && m_Data[i].ID != Const::BGM::DEFAULT_BGM_ID);
        }
    }
    TrellSaveDataManager::SetBGMDisplaydLastAppVar(Const::APP_VER);
    // Written at once, so the version just stored is not left to a later save.
    TrellSaveDataManager::Save();
}

void UIDialogBGM::UpdateExChangeItemNumText()
{
    if (m_ExchangeItemNumText) {
        m_ExchangeItemNumText->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_HAVE_RELEASE_ITEM"),
                                        {std::to_string(TrellSaveDataManager::GetGameItemNum(BGM_ITEM_ID))});
    }
}

void UIDialogBGM::UpdateVolumeImage()
{
    const int level = TrellSaveDataManager::GetBGMVolume();
    for (size_t i = 0; i < m_ButtonVolume.size(); ++i) {
        // The saved level is matched against the position in m_ButtonVolume, so the images have to
        // be added in level order, as the template does. A level outside the list hides them all.
        RoomBGMShow(m_ButtonVolume[i].m_ButtonImage, static_cast<int>(i) == level);
    }
}

// Reads the level back from whichever image is active, not from the save, so it reports what the
// player actually sees.
int UIDialogBGM::ShownVolumeLevel() const
{
    for (size_t i = 0; i < m_ButtonVolume.size(); ++i) {
        if (m_ButtonVolume[i].m_ButtonImage && m_ButtonVolume[i].m_ButtonImage->ActiveSelf()) {
            return static_cast<int>(m_ButtonVolume[i].m_Kind);
        }
    }
    return -1;
}

void UIDialogBGM::OnStart()
{
    UIDialogNormalOK::OnStart();
    if (QX::ZLUI::TouchButton* settings = m_SettingsButton.Get()) {
        settings->m_CheckPlayerInput = false;
        settings->m_CheckDialogInput = false;
        settings->ClearTouchFlag();
        engine::Handle<UIDialogBGM> self(this);
        settings->onClicked.Add([self](engine::SceneObject*, const engine::ui::PointerEventData*) {
            UIDialogBGM* dialog = self.Get();
            // This handler acts directly on the click instead of waiting for UpdateSelect, so it
            // has to repeat the same gate: Select mode and no unlock animation running.
            if (dialog != nullptr && dialog->GetMode() == Mode::Select && !dialog->IsDuringLockItemAnimation()) {
                dialog->OnSettingsButton();
            }
        });
    }
}

void UIDialogBGM::OnSettingsButton()
{
    auto* dialogs = UIDialogManager::Instance();
    if (dialogs == nullptr) {
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = SettingsTemplateName;
    engine::Handle<UIDialogBGM> self(this);
    // The volume may have been changed in the settings, so the indicator is read again on closing,
    // whatever the result. The handle covers the case that the list is gone by then.
    params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
        if (self) {
            self->UpdateVolumeImage();
        }
    };
    dialogs->CreateDialog(params);
}

void UIDialogBGM::UpdateBGMItemNumText()
{
    int owned = 0;
    for (const BGMItemData::Data& row : m_Data) {
        // The default music counts as owned even without an entry in the save, and only once if it
        // has one. With 10 rows, the default and three others owned, the label gets 4 and 10. Rows
        // without a plate are counted too, since the loop runs over m_Data.
        owned += TrellSaveDataManager::isBGMData(row.ID) || row.ID == Const::BGM::DEFAULT_BGM_ID ? 1 : 0;
    }
    if (m_BGMItemNumText) {
        m_BGMItemNumText->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_RELEASED_NUM"),
                                   {std::to_string(owned), std::to_string(m_Data.size())});
    }
}

void UIDialogBGM::UpdateButtonAndLockIconEnableAll()
{
    const int room = RoomShownNow();
    // Read once before the loop, so all rows are compared with the same choice and at most one
    // music ID shows as chosen.
    const int chosen = TrellSaveDataManager::BGMRoomUseID(room);
    for (size_t i = 0; i < m_Data.size(); ++i) {
        Plate* plate = Row(static_cast<int>(i));
        if (plate == nullptr) {
            continue;
        }
        const BGMItemData::Data& row = m_Data[i];
        // Ownership is tested before the choice: music that is not owned shows Release and the
        // lock even if the save names it as the room's choice.
        const bool owned = row.ID == Const::BGM::DEFAULT_BGM_ID || TrellSaveDataManager::isBGMData(row.ID);
        if (owned) {
            plate->SetButton(row.ID == chosen ? Plate::Button::LiftButton : Plate::Button::SettingButton);
            // Only the chosen row carries the room number; 0 hides the image on the others.
            plate->SetFloor(row.ID == chosen ? room : 0);
            RoomBGMShow(plate->m_LockIcon, false);
        } else {
            plate->SetButton(Plate::Button::ReleaseButton);
            if (plate->m_ReleaseText) {
                // The price is set on each refresh, since the template creates this button with an
                // empty label.
                plate->m_ReleaseText->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_RELEASE_BUTTON"),
                                               {std::to_string(row.ExchangeRate)});
            }
            plate->SetFloor(0);
            RoomBGMShow(plate->m_LockIcon, true);
        }
    }
}

void UIDialogBGM::UpdateSelect()
{
    UIDialogNormalOK::UpdateSelect();
    // Rows are left alone while another mode is active or an unlock animation plays, so a second
    // choice can't start on top of the first.
    if (GetMode() != Mode::Select || IsDuringLockItemAnimation()) {
        return;
    }
    for (int i = 0; i < RowCount(); ++i) {
        Plate* plate = Row(i);
        if (plate == nullptr || !plate->TakeClick()) {
            continue;
        }
        switch (plate->ShownButton()) {
        case Plate::Button::SettingButton: DidTouchSettingButton(i); break;
        case Plate::Button::ReleaseButton: CreateReleaseCheckDialog(i); break;
        default: break;
        }
        // One click is handled per call. Rows further down are not asked, so a click waiting there
        // is kept for a later call.
        return;
    }
}

// Makes a row's music the room's choice, plays it, saves it and redraws the buttons.
void UIDialogBGM::DidTouchSettingButton(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Data.size())) {
        return;
    }
    const int room = RoomShownNow();
    // This has to come first: PlayBGM and UpdateButtonAndLockIconEnableAll both read the choice
    // back from the save data and would otherwise use the old one.
    TrellSaveDataManager::SetRoomBGM(room, m_Data[static_cast<size_t>(index)].ID);
    PlayBGM();
    TrellSaveDataManager::Save();
    UpdateButtonAndLockIconEnableAll();
    RoomBGMSay("room: music " + std::to_string(TrellSaveDataManager::BGMRoomUseID(room)) + " for room " +
               std::to_string(room));
}

// Takes no argument and looks the music up from the save, so a new choice has to be stored before
// the call. If the music has no master row or no audio name, no play request is made.
void UIDialogBGM::PlayBGM()
{
    const BGMItemData::Data* row = TrellDatabase::GetBGMItemData(TrellSaveDataManager::BGMRoomUseID(RoomShownNow()));
    if (row != nullptr && !row->AudioName.empty()) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::BGM, row->AudioName, false, 0.0f, -1.0f, 0.0f,
                                                  0, row->AudioName);
    }
}

void UIDialogBGM::CreateReleaseCheckDialog(int index)
{
    auto* dialogs = UIDialogManager::Instance();
    if (dialogs == nullptr || index < 0 || index >= static_cast<int>(m_Data.size())) {
        return;
    }
    const BGMItemData::Data row = m_Data[static_cast<size_t>(index)];
    const int held = TrellSaveDataManager::GetGameItemNum(BGM_ITEM_ID);
    // The sign picks the dialog. Holding 3 tickets at a price of 5 gives -2, and the notice
    // reports 2 missing. Holding 5 at a price of 3 gives 2, and the confirmation shows 5 to 2.
    // Exactly 0 is enough to buy.
    const int after = held - row.ExchangeRate;
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    if (after < 0) {
        const GameItemData::Data* ticket = TrellDatabase::GetGameItemData(BGM_ITEM_ID);
        params->m_DialogTemplateName = UIDialogBGMLackOK::TemplateName;
        // The item name is passed on as a label; UIDialogBGMLackOK::SetParams turns it into text.
        params->m_StringArgs = {ticket != nullptr ? ticket->ItemName : std::string(), std::to_string(-after)};
        params->m_ClosedCallback = [](UIDialogManager::ResultType) {};
        dialogs->CreateDialog(params);
        RoomBGMSay("room: music " + std::to_string(row.ID) + " needs " + std::to_string(-after) + " more tickets");
        return;
    }
    params->m_DialogTemplateName = UIDialogBGMYN::TemplateName;
    // The order has to match UIDialogBGMYN::ArgIndex: price, name, tickets before, tickets after,
    // music ID. Here the name is already turned into text.
    params->m_StringArgs = {std::to_string(row.ExchangeRate), RoomBGMText(row.ItemName), std::to_string(held),
                            std::to_string(after), std::to_string(row.ID)};
    engine::Handle<UIDialogBGM> self(this);
    const int id = row.ID;
    params->m_ClosedCallback = [self, index, id](UIDialogManager::ResultType result) {
        UIDialogBGM* list = self.Get();
        // Yes alone is not enough: the save must also list the music as owned, so the row opens
        // only after an unlock that really took place.
        if (list == nullptr || result != UIDialogManager::ResultType::Yes || !TrellSaveDataManager::isBGMData(id)) {
            return;
        }
        list->UpdateExChangeItemNumText();
        list->UpdateBGMItemNumText();
        if (Plate* plate = list->Row(index)) {
            RoomBGMShow(plate->m_ItemNewIcon, false);
            // Music just unlocked is not yet the room's choice, so the row goes to Setting and the
            // player still has to select it.
            plate->SetButton(Plate::Button::SettingButton);
            RoomBGMShow(plate->m_LockIcon, false);
        }
        // The handle is kept so that IsDuringLockItemAnimation can hold back further clicks while
        // the routine runs.
        list->m_LockItemAnimation = list->StartRoutine(list->LockItemAnimation(index));
    };
    dialogs->CreateDialog(params);
}

// Plays the lock cover's opening and waits for it with touches blocked. A row with no animator, no
// controller or no "Open" parameter skips straight to the end, without blocking the screen.
engine::Task<void> UIDialogBGM::LockItemAnimation(int index)
{
    Plate* plate = Row(index);
    engine::Animator* lock = plate != nullptr ? plate->m_LockItemAnimator.Get() : nullptr;
    if (lock != nullptr && lock->HasController() && lock->HasParameter(engine::Animator::StringToHash("Open"))) {
        RoomBGMBlockTouches(true);
        lock->SetTrigger("Open");
        const int opened = engine::Animator::StringToHash("Opened");
        // The wait spans many frames, in which the animator may be destroyed. The handle turns
        // empty then, and the condition below ends the wait instead of using a dead pointer.
        engine::Handle<engine::Animator> h(lock);
        const double started = engine::Time::TimeSinceStart();
        // A cover that never opens frees the screen after a few seconds.
        auto done = [h, opened, started] {
            return !h || h->GetCurrentAnimatorStateInfo(0).shortNameHash == opened ||
                engine::Time::TimeSinceStart() - started > 5.0;
        };
        co_await engine::WaitUntil(done);
        // Undoes the block set before the trigger. The condition above also ends on a lost
        // animator or after 5 seconds, so the release does not depend on the "Opened" state being
        // reached.
        RoomBGMBlockTouches(false);
    }
    m_LockItemAnimation.Reset();
}

void UIDialogBGM::Hide()
{
    UIDialogNormalOK::Hide();
    // Showing the list has stored the current app version, so the music buttons on the room screen
    // can now drop their new marks.
    UIRoomBGMGroup::UpdateAll();
}

// ---- 3. The unlock confirmation and the shortfall notice --------------------------------

void UIDialogBGMYN::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalYN::SetParams(params);
    // Missing parameters give an empty list, and the numbers below then become 0. OnYes refuses a
    // music ID of 0, so such a dialog can't charge anything.
    const std::vector<std::string> args = params != nullptr ? params->m_StringArgs : std::vector<std::string>{};
    m_ConsumedNum = RoomBGMArg(args, IDX_CONSUMED_NUM, 0);
    m_ItemName = args.size() > IDX_ITEM_NAME ? args[IDX_ITEM_NAME] : std::string();
    m_ItemSrc = RoomBGMArg(args, IDX_ITEM_SRC, 0);
    m_ItemDst = RoomBGMArg(args, IDX_ITEM_DST, 0);
    m_ItemID = RoomBGMArg(args, IDX_ITEM_ID, 0);
    const GameItemData::Data* ticket = TrellDatabase::GetGameItemData(UIDialogBGM::BGM_ITEM_ID);
    const std::string ticketName = ticket != nullptr ? RoomBGMText(ticket->ItemName) : std::string();
    if (m_MessageText) {
        m_MessageText->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_CONFIRMATION_SCREEN_MASSAGE"), {ticketName});
    }
    if (m_BGMText) {
        std::string name = m_ItemName;
        // Music names may contain line breaks for the list, but here the name goes on one line:
        // "A\nB" becomes "AB". The change is made on a copy, so m_ItemName keeps its breaks.
        name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
        m_BGMText->SetLabel(std::string("UI_OUTGAME_NEWLINE_REMOVE"), {name});
    }
    if (m_AtoB) {
        m_AtoB->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_A_TO_B"),
                         {std::to_string(m_ItemSrc), std::to_string(m_ItemDst)});
    }
}

void UIDialogBGMYN::OnStart()
{
    UIDialogNormalYN::OnStart();
    engine::Handle<UIDialogBGMYN> self(this);
    // Index 0 is Yes and index 1 is No, the order in which the template fills m_ButtonInfos. The
    // handlers only raise a request, which UpdateSelect carries out.
    for (int i = 0; i < 2; ++i) {
        if (QX::ZLUI::TouchButton* b = m_ButtonInfos[static_cast<size_t>(i)].m_TouchButton.Get()) {
            b->onClicked.Add([self, i](engine::SceneObject*, const engine::ui::PointerEventData*) {
                if (UIDialogBGMYN* dialog = self.Get()) {
                    (i == 0 ? dialog->m_YesRequest : dialog->m_NoRequest) = true;
                }
            });
        }
    }
}

void UIDialogBGMYN::UpdateSelect()
{
    // Both requests are cleared before the mode is checked, so a click made outside Select mode is
    // dropped and does not fire later. If both arrive together, Yes wins.
    const bool yes = std::exchange(m_YesRequest, false);
    const bool no = std::exchange(m_NoRequest, false);
    if (GetMode() != Mode::Select) {
        return;
    }
    if (yes) {
        OnYes();
    } else if (no) {
        OnNo();
    }
}

void UIDialogBGMYN::Decide(SelectType type)
{
    // The charge callbacks can come in after the dialog has left Select mode; a second decision is
    // then ignored.
    if (GetMode() != Mode::Select) {
        return;
    }
    m_SelectType = type;
    SelectDecide();
}

void UIDialogBGMYN::OnYes()
{
    // The first answer is final. Without this a second Yes could start another charge while the
    // first is still running.
    if (m_ClickedOK || m_ClickedNO) {
        return;
    }
    m_ClickedOK = true;
    engine::Handle<UIDialogBGMYN> self(this);
    const int id = m_ItemID;
    const int cost = m_ConsumedNum;
    // Both callbacks take `const auto&` and ignore the value, so they fit whatever result
    // SubGameItem hands over, and this one can also be called directly with a dummy 0.
    const auto failed = [self, id](const auto&) {
        // Nothing was spent and nothing added: the player is told, and the
        // confirmation closes with No.
        RoomBGMSay("room: music " + std::to_string(id) + " not unlocked: the tickets could not be spent");
        if (auto* dialogs = UIDialogManager::Instance()) {
            auto notice = std::make_shared<UIDialogManager::DialogParams>();
            notice->m_DialogTemplateName = "UIDialogTrellNormalOK";
            notice->m_MessageKey = FailedLabel;
            notice->m_ClosedCallback = [](UIDialogManager::ResultType) {};
            dialogs->CreateDialog(notice);
        }
        // The notice above does not need this dialog, so the player is told even if the
        // confirmation is already gone.
        if (UIDialogBGMYN* d = self.Get()) {
            d->m_ChargeFailed = true;
            d->Decide(SelectType::No);
        }
    };
    // The ticket count is read from the save again, because m_ItemSrc is only the number held when
    // the dialog was opened. A cost of 0 is allowed.
    if (id <= 0 || cost < 0 || TrellSaveDataManager::GetGameItemNum(UIDialogBGM::BGM_ITEM_ID) < cost) {
        failed(0);
        return;
    }
    // Used only for the trace line, for example "3 of 5 music tickets spent".
    const int held = m_ItemSrc;
    const auto succeeded = [self, id, cost, held](const auto&) {
        // The tickets spent and the music added go to the file in one write.
        TrellSaveDataManager::BGMAddID(id);
        if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
            RoomBGMSay("room: music " + std::to_string(id) + " unlocked, but the save could not be written");
        } else {
            RoomBGMSay("room: music " + std::to_string(id) + " unlocked: " + std::to_string(cost) + " of " +
                       std::to_string(held) + " music tickets spent");
        }
        // The music is added above whether or not the dialog still exists; only the closing needs
        // it. A failed save is reported but still closes with Yes, since the music is already in
        // the save data in memory.
        if (UIDialogBGMYN* d = self.Get()) {
            d->Decide(SelectType::Yes);
        }
    };
    StartRoutine(TrellSaveDataManager::SubGameItem(UIDialogBGM::BGM_ITEM_ID, cost, succeeded, failed));
}

// Ignored once Yes was pressed, so No can't close the dialog while the charge is running.
void UIDialogBGMYN::OnNo()
{
    if (m_ClickedOK || m_ClickedNO) {
        return;
    }
    m_ClickedNO = true;
    Decide(SelectType::No);
}

void UIDialogBGMLackOK::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    const std::vector<std::string> args = params != nullptr ? params->m_StringArgs : std::vector<std::string>{};
    // Kept as the label it was passed as; it becomes text only when the message is built below.
    m_GameItemName = args.size() > IDX_GAME_ITEM_NAME_NUM ? args[IDX_GAME_ITEM_NAME_NUM] : std::string();
    m_LackNum = RoomBGMArg(args, IDX_LACK_NUM, 0);
    if (m_TitleMessageText) {
        m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_CONFIRMATION_SCREEN_HEADER"));
    }
    if (m_MessageText) {
        m_MessageText->SetLabel(std::string("UI_OUTGAME_BGM_FUNCTION_CONFIRMATION_SCREEN_CAUTION_MASSAGE"),
                                {RoomBGMText(m_GameItemName), std::to_string(m_LackNum)});
    }
}

// ---- 4. The music-button group -----------------------------------------------------------

void UIRoomBGMGroup::UpdateAll()
{
    // Called from UIDialogBGM::Hide. UpdateGroup does not add to the list, so the loop's iterators
    // stay valid.
    for (const engine::Handle<UIRoomBGMGroup>& group : Live()) {
        if (group) {
            group->UpdateGroup();
        }
    }
}

// Groups add themselves in OnStart and do not sign off. Handles of destroyed groups turn empty and
// are removed here at each access, so the list does not keep growing with dead entries.
std::vector<engine::Handle<UIRoomBGMGroup>>& UIRoomBGMGroup::Live()
{
    static std::vector<engine::Handle<UIRoomBGMGroup>> live;
    std::erase_if(live, [](const engine::Handle<UIRoomBGMGroup>& h) { return !h; });
    return live;
}

void UIRoomBGMGroup::UpdateGroup()
{
    // For whole numbers this means "at least APP_VER": with APP_VER at 7, a stored 7 hides the
    // mark and a stored 6 leaves it. The mark is only ever hidden here, never switched on.
    if (TrellSaveDataManager::DisplaydLastAppVar() > Const::APP_VER - 1) {
        RoomBGMShow(m_NewIcon, false);
    }
}

// ---- 5. Templates ------------------------------------------------------------------------

void RegisterRoomBGMTemplates(engine::Engine& eng)
{
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = bgmparts::PressController("RoomBGMPress");
    // Shared by all the templates below. The text is also put into m_ButtonTexts, because the
    // callers take it from there with front().
    auto button = [press](engine::SceneObject& parent, const char* name, engine::Vector2 at, const char* label) {
        engine::SceneObject* o = bgmparts::Child(parent, name, at, {240, 80});
        QX::ZLUI::TouchButton* b = bgmparts::MakeButton(*o, press, "ui_button_base");
        auto* text = bgmparts::Text(*o, "Label", {0, 0}, {220, 80});
        text->SetLabel(std::string(label));
        b->m_ButtonTexts.emplace_back(text);
        return b;
    };
    // The three buttons share one position, as SetButton shows only one of them at a time. No lock
    // animator is set here, so rows built from this template unlock without a wait.
    eng.RegisterTemplate(UIDialogBGM::RowTemplateName, [button](engine::SceneObject& root) {
        bgmparts::Root(root, {1000, 90});
        auto* plate = root.AddComponent<Plate>();
        plate->m_Text = bgmparts::Text(root, "Name", {-250, 0}, {400, 90});
        plate->m_SettingButton = button(root, "SettingButton", {300, 0}, "UI_OUTGAME_BGM_FUNCTION_SETTING_BUTTON");
        plate->m_LiftButton = button(root, "LiftButton", {300, 0}, "UI_OUTGAME_BGM_FUNCTION_LIFT_BUTTON");
        QX::ZLUI::TouchButton* release = button(root, "ReleaseButton", {300, 0}, "");
        plate->m_ReleaseButton = release;
        // Setting and Lift keep their fixed labels; only the Release text is stored on the plate,
        // because its price differs from row to row.
        plate->m_ReleaseText = release->m_ButtonTexts.front();
        plate->m_ItemNewIcon = bgmparts::Child(root, "NewIcon", {-460, 30}, {60, 40});
        plate->m_LockIcon = bgmparts::Child(root, "LockIcon", {100, 0}, {60, 60});
        plate->m_FloorImage = bgmparts::Child(root, "FloorImage", {120, 0}, {60, 60});
    });
    eng.RegisterTemplate(UIDialogBGM::TemplateName, [window, button](engine::SceneObject& root) {
        auto* d = bgmparts::Window<UIDialogBGM>(root, window, {0, 300}, {1000, 60});
        // The header with the room number is written into the dialog's title text; no separate
        // text is made for it.
        d->m_HeaderText = d->m_TitleMessageText;
        engine::SceneObject* frame = bgmparts::Child(root, "Frame", {0, 0}, {1280, 720});
        d->m_ExchangeItemNumText = bgmparts::Text(*frame, "TicketNum", {-300, 220}, {500, 60});
        d->m_BGMItemNumText = bgmparts::Text(*frame, "OwnedNum", {300, 220}, {500, 60});
        // Parent of the rows that SetParams creates; their positions are relative to it.
        d->m_ScrollContentParentObj = bgmparts::Child(*frame, "Content", {0, 0}, {1000, 400});
        engine::SceneObject* layout = bgmparts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        QX::ZLUI::TouchButton* ok = button(*layout, "UIDialogButtonOK", {0, -280}, "UI_OUTGAME_COMMON_OK_BUTTON");
        d->m_ButtonInfoOK = {ok->m_ButtonTexts.front().Get(), ok, nullptr};
        d->m_SettingsButton = button(*layout, "UIDialogButtonSettings", {400, -280},
                                     "UI_OUTGAME_BGM_FUNCTION_SOUND_SETTING_BUTTON");
        engine::SceneObject* volume = bgmparts::Child(*frame, "Volume", {-400, -280}, {200, 60});
        const char* levels[] = {"VolumeOff", "VolumeS", "VolumeM", "VolumeL"};
        for (int i = 0; i < 4; ++i) {
            engine::ui::Image* image = bgmparts::Picture(*volume, levels[i], {0, 0}, {200, 60},
                                                         std::string("ui_bgm_volume_") + std::to_string(i));
            // Position and kind agree for all four images. UpdateVolumeImage goes by position and
            // ShownVolumeLevel by kind, so changing the order would make them disagree.
            d->m_ButtonVolume.push_back({static_cast<UIDialogBGM::BGMVolumeKind>(i), &image->GetSceneObject()});
        }
    });
    eng.RegisterTemplate(UIDialogBGMYN::TemplateName, [window, button](engine::SceneObject& root) {
        auto* d = bgmparts::Window<UIDialogBGMYN>(root, window, {0, 200}, {900, 60});
        engine::SceneObject* frame = bgmparts::Child(root, "Frame", {0, 0}, {1280, 720});
        d->m_MessageText = bgmparts::Text(*frame, "Message", {0, 100}, {800, 120});
        d->m_BGMText = bgmparts::Text(*frame, "BGMName", {0, 20}, {800, 60});
        d->m_AtoB = bgmparts::Text(*frame, "AtoB", {0, -60}, {400, 60});
        engine::SceneObject* layout = bgmparts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        QX::ZLUI::TouchButton* yes = button(*layout, "UIDialogButtonYes", {200, -220}, "UI_OUTGAME_COMMON_YES_BUTTON");
        QX::ZLUI::TouchButton* no = button(*layout, "UIDialogButtonNo", {-200, -220}, "UI_OUTGAME_COMMON_NO_BUTTON");
        // Slot 0 has to be Yes and slot 1 No: UIDialogBGMYN::OnStart tells them apart by index
        // alone, not by name or position.
        d->m_ButtonInfos[0] = {yes->m_ButtonTexts.front().Get(), yes, nullptr};
        d->m_ButtonInfos[1] = {no->m_ButtonTexts.front().Get(), no, nullptr};
    });
    eng.RegisterTemplate(UIDialogBGMLackOK::TemplateName, [window, button](engine::SceneObject& root) {
        auto* d = bgmparts::Window<UIDialogBGMLackOK>(root, window, {0, 200}, {900, 60});
        engine::SceneObject* frame = bgmparts::Child(root, "Frame", {0, 0}, {1280, 720});
        // Filled by UIDialogBGMLackOK::SetParams with the item name and the number missing; it is
        // taller than the confirmation's message, 160 against 120.
        d->m_MessageText = bgmparts::Text(*frame, "Message", {0, 60}, {800, 160});
        engine::SceneObject* layout = bgmparts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        QX::ZLUI::TouchButton* ok = button(*layout, "UIDialogButtonOK", {0, -220}, "UI_OUTGAME_COMMON_OK_BUTTON");
        d->m_ButtonInfoOK = {ok->m_ButtonTexts.front().Get(), ok, nullptr};
    });
}
