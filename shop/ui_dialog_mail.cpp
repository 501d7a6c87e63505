/*
 * Collects the player's mails into header records, shows them as a column of plates and claims
 * their presents. The collect data builds the sorted list, UIDialogMail turns each record into a
 * plate, and a clicked plate opens the message dialog, whose close callback returns to the box and
 * rebuilds the column. Both box and plate are small state machines advanced by their update calls:
 * a waiting mode does nothing until a callback sets the next one. Receive all goes through a
 * copied list one mail per update, chaining the open write, the receive write and the item dialogs
 * by callbacks. Callbacks that may run later hold engine handles and test them, since a plate or
 * the box can be gone by then.
 */
#include "shop/ui_dialog_mail.h"

// Sections:
//   1. DialogMailHeaderCollectData
//   2. DialogMailHeaderPlate
//   3. UIDialogMail: writes, items, icons, the remaining days
//   4. UIDialogMail: the box's steps and receive all

#include <algorithm>
#include <cmath>
#include <memory>

#include "cloud/connection.h"
#include "cloud/mail_box.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "platform/engine/engine.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "shop/ui_dialog_mail_message.h"
#include "ui/dialog_manager.h"

using QX::ZLDialog::UIDialogManager;
using MailDT = QX::ZLUtil::DateTimeUtility;

namespace {

constexpr int64_t kMailSecondsPerDay = 86400;

// The game clock: the server's time, moved on by the device's real time.
int64_t MailNowUnix() { return MailDT::GetServerTimeToUnixTime(); }

// Nothing is told unless UIDialogMail::Report is set.
void MailStep(const std::string& text) { UIDialogMail::Say(text); }

// The number of UTF-16 units the code point starting at `s[i]` takes, and
// its length in UTF-8 bytes.
std::pair<int, size_t> MailUtf16Units(const std::string& s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length; a byte that fits no lead pattern counts as one byte and one
    // unit, so malformed text still moves on.
    size_t bytes = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // Keeps a sequence cut off by the end of the string inside it. As `i` is below the size, the
    // result is at least 1 and the callers' loops end.
    bytes = std::min(bytes, s.size() - i);
    // A four-byte code point lies above U+FFFF and takes a surrogate pair in UTF-16, hence 2
    // units.
    return {bytes == 4 ? 2 : 1, bytes};
}

} // namespace

// ---- 1. DialogMailHeaderCollectData ---------------------------------------------------------

bool DialogMailHeaderCollectData::Info::IsOpened() const { return IsOpenedMail(m_Id); }

bool DialogMailHeaderCollectData::Info::IsReceived() const { return IsReceivedMail(m_Id); }

DialogMailHeaderCollectData::Kind DialogMailHeaderCollectData::KindOf(int category)
{
    // Relies on the order of Kind: category 1 gives 0 (System), 4 gives 3 (VeskWithPresent).
    // Category 0 or 5 falls back to System, which has no present, so receive all passes such a
    // mail by.
    return category >= 1 && category <= 4 ? static_cast<Kind>(category - 1) : Kind::System;
}

DialogMailHeaderCollectData::Info DialogMailHeaderCollectData::MakeInfo(const MailData::Data& mail)
{
    Info info;
    info.m_Id = mail.ID;
    info.m_Kind = KindOf(mail.Category);
    const auto title = mail.Title.find(0);
    // A mail with no text under key 0 gets an empty title instead of failing; the body is treated
    // the same way.
    info.m_HeaderMessage = title == mail.Title.end() ? std::string() : title->second;
    const auto body = mail.Message.find(0);
    info.m_BodyMessage = body == mail.Message.end() ? std::string() : body->second;
    info.m_IsLimited = mail.Limit;
    if (mail.Limit) {
        info.m_LimitDate = MailDT::UnixTimeUTCToDateTimeUTC(mail.PeriodTime);
    }
    // The whole record is kept because the sort reads DeliveryTime from it and IsExpired reads
    // PeriodTime.
    info.m_Data = mail;
    for (const auto& [id, num] : mail.ItemList) {
        info.m_ItemList.push_back({id, num});
    }
    return info;
}

std::vector<DialogMailHeaderCollectData::Info> DialogMailHeaderCollectData::CollectList()
{
    std::vector<Info> list;
    for (const auto& [id, mail] : MailManager::GetAllMail()) {
        // Deletion is a flag in the player's mail state, so a deleted mail can still be in the
        // table and has to be filtered out here.
        if (!IsDeletedMail(id)) {
            list.push_back(MakeInfo(mail));
        }
    }
    // The id settles equal delivery times, so the column keeps the same order from one collect to
    // the next.
    std::stable_sort(list.begin(), list.end(), [](const Info& a, const Info& b) {
        if (a.m_Data.DeliveryTime != b.m_Data.DeliveryTime) {
            return a.m_Data.DeliveryTime > b.m_Data.DeliveryTime;
        }
        return a.m_Id < b.m_Id;
    });
    return list;
}

void DialogMailHeaderCollectData::StartCollect()
{
    // Cleared before the base starts, so that a box in WaitReCollectHeader does not take the
    // previous collect's completion for the new one.
    m_IsCompleted = false;
    DialogCollectDataBase::StartCollect();
}

bool DialogMailHeaderCollectData::UpdateCollect()
{
    // The list is built whole in one call from tables already in memory, so the collect is
    // complete as soon as this has run once.
    m_InfoList = CollectList();
    m_IsCompleted = true;
    return true;
}

void DialogMailHeaderCollectData::RemoveInfo(const Info& info)
{
    // Matches by id, because the caller passes its own copy of the record and not an element of
    // this list.
    std::erase_if(m_InfoList, [&info](const Info& i) { return i.m_Id == info.m_Id; });
}

bool DialogMailHeaderCollectData::IsOpenedMail(int id)
{
    // A mail without a state entry counts as unread; the two checks below likewise take it as not
    // received and not deleted, so it is listed and its present can be claimed.
    const MailInfo* state = Connection::GetMailInfo(id);
    return state != nullptr && state->IsRead;
}

bool DialogMailHeaderCollectData::IsReceivedMail(int id)
{
    const MailInfo* state = Connection::GetMailInfo(id);
    return state != nullptr && state->IsReceive;
}

bool DialogMailHeaderCollectData::IsDeletedMail(int id)
{
    const MailInfo* state = Connection::GetMailInfo(id);
    return state != nullptr && state->IsDelete;
}

// ---- 2. DialogMailHeaderPlate ---------------------------------------------------------------

void DialogMailHeaderPlate::Setup(UIDialogMail* box, const DialogMailHeaderCollectData::Info& info)
{
    m_UIDialogMail = box;
    // A copy, so the plate does not depend on the box's list, which RemoveInfo and a new collect
    // change. Read and received are still current, as Info looks them up by id.
    m_Info = info;
    if (m_IconImage && box != nullptr) {
        m_IconImage->SetSprite(box->GetIconSprite(info.m_Kind, info.IsOpened(), info.IsReceived()));
    }
    if (m_MessageText) {
        m_MessageText->SetLabel(box != nullptr ? box->ConvHeaderMessage(info.m_HeaderMessage) : info.m_HeaderMessage);
    }
    if (m_FromVeskText) {
        const bool vesk = info.m_Kind == DialogMailHeaderCollectData::Kind::Vesk ||
            info.m_Kind == DialogMailHeaderCollectData::Kind::VeskWithPresent;
        // The label's object is switched both ways, so a plate set up again for another kind does
        // not keep the old sender line.
        m_FromVeskText->GetSceneObject().SetActive(vesk);
        if (vesk) {
            m_FromVeskText->SetLabel(std::string("UI_OUTGAME_MAIL_FROM_VESK"));
        }
    }
    // Fills the label and both values at once, so they are valid before the first OnUpdate.
    std::tie(m_RemainDays, m_CanReceive) = UIDialogMail::UpdateRemainDays(&m_Info, m_RemainDateText.Get());
    m_Mode = Mode::Normal;
}

void DialogMailHeaderPlate::OnUpdate()
{
    UIDialogMail* box = m_UIDialogMail.Get();
    if (box == nullptr) {
        return;
    }
    switch (m_Mode) {
    case Mode::Normal: {
        // Repeated on each update in Normal, so the label and the right to open follow the game
        // clock while the box stays on screen.
        std::tie(m_RemainDays, m_CanReceive) = UIDialogMail::UpdateRemainDays(&m_Info, m_RemainDateText.Get());
        QX::ZLUI::TouchButton* button = m_ButtonInfo.m_TouchButton.Get();
        // CanClickPlate holds only in the box's Normal mode, so plates ignore clicks while receive
        // all or a new collect is under way.
        if (button == nullptr || !button->DidTouchClicked() || !box->CanClickPlate()) {
            return;
        }
        // m_CanReceive stays true for a limited mail whose present was received, or that has no
        // present and was opened. Such a mail can still be read after its date; only an unclaimed
        // or unread one is stopped here.
        if (m_Info.m_IsLimited && !m_CanReceive) {
            // Set before the call, because CallOKDialog runs the callback at once when no dialog
            // can be made; set afterwards, it would overwrite Normal and the plate would stay
            // dead.
            m_Mode = Mode::OtherDialog;
            engine::Handle<DialogMailHeaderPlate> self(this);
            box->CallOKDialog("UI_OUTGAME_MAIL_EXPIRED_HEADER", "UI_OUTGAME_MAIL_EXPIRED_OVER",
                              [self](UIDialogManager::ResultType) {
                                  if (self) {
                                      self->m_Mode = Mode::Normal;
                                  }
                              });
            return;
        }
        if (engine::Animator* animator = m_ButtonInfo.m_Animator.Get()) {
            animator->Play("Click", 0, 0.0f);
        }
        // The message opens from a later update, which leaves the click animation time to play.
        m_Mode = Mode::CallShowMessage;
        return;
    }
    case Mode::CallShowMessage: {
        engine::Animator* animator = m_ButtonInfo.m_Animator.Get();
        // Waits until layer 0 is back in "Idle", so the animator has to return there by itself
        // after "Click". Without an animator the message opens on the next update.
        if (animator != nullptr && !animator->IsInState(0, "Idle")) {
            return;
        }
        OpenMessage();
        return;
    }
    default: return;
    }
}

void DialogMailHeaderPlate::OpenMessage()
{
    UIDialogMail* box = m_UIDialogMail.Get();
    m_Mode = Mode::ShowMessage;
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogMailMessage";
    engine::Handle<DialogMailHeaderPlate> self(this);
    engine::Handle<UIDialogMail> owner(box);
    // The callback needs its own copy: the plate may have been destroyed by the time the dialog
    // closes, and ReturnMailMessage destroys it in any case when it rebuilds the column.
    const DialogMailHeaderCollectData::Info info = m_Info;
    params->m_ClosedCallback = [self, owner, info](UIDialogManager::ResultType result) {
        // The plate is released first, then the box rebuilds; each is tested separately because
        // either can be gone without the other.
        if (self) {
            self->m_Mode = Mode::Normal;
        }
        if (owner) {
            owner->ReturnMailMessage(info, result == UIDialogManager::ResultType::Delete);
        }
    };
    UIDialogManager* manager = UIDialogManager::Instance();
    engine::SceneObject* o = manager != nullptr ? manager->CreateDialog(params) : nullptr;
    auto* message = o != nullptr ? o->GetComponent<UIDialogMailMessage>() : nullptr;
    // Without a message component the plate goes back to Normal, so it can be clicked again.
    if (message == nullptr) {
        m_Mode = Mode::Normal;
        return;
    }
    // The dialog gets its mail only after it has been created, so it has no header info during
    // CreateDialog itself.
    UIDialogMailMessage::DialogParamsExtra extra;
    extra.m_HeaderInfo = m_Info;
    extra.m_UIDialogMail = box;
    message->SetParamsExtra(extra);
}

// ---- 3. UIDialogMail: writes, items, icons, the remaining days ------------------------------

namespace {

// Runs one flag write; the save is written after a success.
void MailFlagWrite(engine::Task<void> (*write)(int, ConnectionCallback, ConnectionCallback), int id,
                   UIDialogMail::Response success, UIDialogMail::Response failure)
{
    // Success and failure arrive only through the two callbacks; the task itself is let go with
    // Forget.
    write(
        id,
        [success](const ConnectionResponse& r) {
            // `success` returns before the save, so changes it makes directly are included. It may
            // also start the next write, as receive all does when the open write leads into the
            // receive write.
            if (success) {
                success(r);
            }
            TrellSaveDataManager::Save(false);
        },
        [failure](const ConnectionResponse& r) {
            if (failure) {
                failure(r);
            }
        })
        .Forget();
}

} // namespace

void UIDialogMail::SendOpened(const Info& info, Response success, Response failure)
{
    MailFlagWrite(&MailManager::SetMailOpen, info.m_Id, std::move(success), std::move(failure));
}

void UIDialogMail::SendReceived(const Info& info, Response success, Response failure)
{
    MailFlagWrite(&MailManager::SetMailPresentReceive, info.m_Id, std::move(success), std::move(failure));
}

void UIDialogMail::SendDelete(const Info& info, Response success, Response failure)
{
    MailFlagWrite(&MailManager::SetMailDelete, info.m_Id, std::move(success), std::move(failure));
}

std::string UIDialogMail::DescribeItems(const Info& info)
{
    std::string out;
    for (const auto& item : info.m_ItemList) {
        // Each item brings its own leading space: item 12 five times and item 7 once give " 12 x5
        // 7 x1". The empty case keeps that space, so callers can put the text straight after a
        // colon.
        out += " " + std::to_string(item.Id) + " x" + std::to_string(item.Num);
    }
    return out.empty() ? std::string(" nothing") : out;
}

void UIDialogMail::MakePreItemAddList(const Info& info)
{
    // Holds one mail's items at a time; the item dialogs read it, so it must not be refilled for
    // another mail while they are still showing.
    m_PreItemAddList.clear();
    for (const auto& item : info.m_ItemList) {
        m_PreItemAddList.push_back({item.Id, item.Num, RoomUtility::GetItemNum(item.Id)});
    }
}

// The info is not used: what is shown is the list from the last MakePreItemAddList, which must
// have been called for the same mail. With an empty list `done` runs at once.
void UIDialogMail::GetAllItemProc(const Info&, std::function<void()> done) { ShowItemGet(0, std::move(done)); }

void UIDialogMail::ShowItemGet(size_t index, std::function<void()> done)
{
    // The end of the chain. Each closed dialog calls this again with index + 1, so two items give
    // indices 0, 1 and then 2, where `done` runs.
    if (index >= m_PreItemAddList.size()) {
        if (done) {
            done();
        }
        return;
    }
    const InfoAddItem& item = m_PreItemAddList[index];
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogItemGet";
    // Item id, count held before, count added: holding 5 of item 12 and getting 3 passes "12",
    // "5", "3".
    params->m_StringArgs = {std::to_string(item.m_ItemId), std::to_string(item.m_PreNum), std::to_string(item.m_Num)};
    engine::Handle<UIDialogMail> self(this);
    params->m_ClosedCallback = [self, index, done](UIDialogManager::ResultType) {
        if (self) {
            self->ShowItemGet(index + 1, done);
        } else if (done) {
            done();
        }
    };
    UIDialogManager* manager = UIDialogManager::Instance();
    // An item whose dialog cannot be made is passed over, so the chain still reaches `done`.
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        ShowItemGet(index + 1, std::move(done));
    }
}

std::string UIDialogMail::GetIconSprite(Kind kind, bool opened, bool received) const
{
    switch (kind) {
    case Kind::System: return opened ? m_SprSystem_Opened : m_SprSystem_NotOpened;
    case Kind::Vesk: return opened ? m_SprVesk_Opened : m_SprVesk_NotOpened;
    case Kind::SystemWithPresent:
        // An unopened mail has one sprite whether or not its present was received; received
        // matters only once it is opened.
        return !opened ? m_SprSystemWithPresent_NotOpenedNotReceived
            : received ? m_SprSystemWithPresent_OpenedReceived
                       : m_SprSystemWithPresent_OpenedNotReceived;
    case Kind::VeskWithPresent:
        return !opened ? m_SprVeskWithPresent_NotOpenedNotReceived
            : received ? m_SprVeskWithPresent_OpenedReceived
                       : m_SprVeskWithPresent_OpenedNotReceived;
    }
    return {};
}

int UIDialogMail::CalcRemainDateDay(os::DateTime limit)
{
    const int64_t left = MailDT::DateTimeUTCToUnixTime(limit) - MailNowUnix();
    // The exact second of the limit leaves 0 and still counts as in time, in agreement with
    // IsExpired.
    if (left < 0) {
        return -1;
    }
    const float days = static_cast<float>(left) / static_cast<float>(kMailSecondsPerDay);
    // 3600 seconds left give 0, 86400 give 1, and 129600 (a day and a half) give 2.
    return days < 1.0f ? 0 : static_cast<int>(std::ceil(days));
}

std::pair<int, bool> UIDialogMail::UpdateRemainDays(const Info* info, QX::ZLMess::LocalizeRichTextUI* text)
{
    if (info == nullptr) {
        return {-1, false};
    }
    auto write = [text](std::optional<std::string> label, std::vector<std::string> args = {}) {
        if (text != nullptr) {
            text->SetLabel(std::move(label), std::move(args));
        }
    };
    if (!info->m_IsLimited) {
        write(std::string());
        // The 0 here and in the next two cases only fills the place and does not mean the last
        // day; callers must go by the bool.
        return {0, true};
    }
    // Checked before the date, so a claimed present shows as received even after its limit has
    // passed.
    if (info->IsWithPresent() && info->IsReceived()) {
        write(std::string("UI_OUTGAME_MAIL_RECEIVED"));
        return {0, true};
    }
    // Without a present there is nothing left to lose once the mail is read, so the countdown is
    // dropped.
    if (!info->IsWithPresent() && info->IsOpened()) {
        write(std::string());
        return {0, true};
    }
    const int days = CalcRemainDateDay(info->m_LimitDate);
    if (days < 0) {
        write(std::string("UI_OUTGAME_MAIL_EXPIRED"));
        return {-1, false};
    }
    write(std::string("UI_OUTGAME_MAIL_LIMIT"), {std::to_string(days)});
    return {days, true};
}

bool UIDialogMail::IsExpired(const Info& info) { return info.m_IsLimited && info.m_Data.PeriodTime < MailNowUnix(); }

UIDialogMail::ResultCheckRecieveType UIDialogMail::CheckReceive(const Info& info)
{
    // A present already received adds no more items, so the caps are left out and only the date
    // can refuse it.
    if (!info.IsReceived()) {
        for (const auto& item : info.m_ItemList) {
            // One item over its cap refuses the whole mail. This comes before the date, so a mail
            // that is both over a cap and expired counts as LimitItems.
            if (RoomUtility::CheckLimitItem(item.Id, item.Num)) {
                return ResultCheckRecieveType::LimitItems;
            }
        }
    }
    return IsExpired(info) ? ResultCheckRecieveType::LimitDate : ResultCheckRecieveType::OK;
}

void UIDialogMail::CallOKDialog(const std::string& title, const std::string& text,
                                std::function<void(UIDialogManager::ResultType)> closed)
{
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogTrellNormalOK";
    params->m_TitleMesKey = title;
    params->m_MessageKey = text;
    params->m_ClosedCallback = closed;
    MailStep("dialog " + text);
    UIDialogManager* manager = UIDialogManager::Instance();
    // When no dialog can be shown, the callback still runs with Unknown; callers set a waiting
    // mode first and would otherwise never leave it.
    if (manager == nullptr || manager->CreateDialog(params) == nullptr) {
        if (closed) {
            closed(UIDialogManager::ResultType::Unknown);
        }
    }
}

void UIDialogMail::CallOKDialog(const std::string& title, const std::string& text, SelectMode after)
{
    engine::Handle<UIDialogMail> self(this);
    CallOKDialog(title, text, [self, after](UIDialogManager::ResultType) {
        if (self) {
            // Only the close changes the mode; a caller that wants the box blocked meanwhile must
            // set a waiting mode before the call.
            self->m_SelectMode = after;
        }
    });
}

std::string UIDialogMail::ConvHeaderMessage(const std::string& title) const
{
    int units = 0;
    for (size_t i = 0; i < title.size();) {
        const auto [n, bytes] = MailUtf16Units(title, i);
        units += n;
        i += bytes;
    }
    // With m_CharMax at 36, a title of 36 units is returned unchanged and one of 37 is cut to 35
    // units plus the dots.
    if (units <= m_CharMax) {
        return title;
    }
    std::string cut;
    units = 0;
    for (size_t i = 0; i < title.size();) {
        const auto [n, bytes] = MailUtf16Units(title, i);
        // Works in whole code points: with 34 units taken, a two-unit character would make 36,
        // over 35, so the cut stops at 34 and does not split it.
        if (units + n > m_CharMax - 1) {
            break;
        }
        units += n;
        cut.append(title, i, bytes);
        i += bytes;
    }
    return cut + "...";
}

void UIDialogMail::ReturnMailMessage(const Info& info, bool deleted)
{
    // A deleted mail is dropped from the list held here, without a new collect.
    if (deleted && m_MailHeaderCollectData) {
        m_MailHeaderCollectData->RemoveInfo(info);
    }
    // Runs whether or not the mail was deleted, so that its icon and remaining-time label show the
    // new read and received state.
    CreatePlates();
}

// ---- 4. UIDialogMail: the box's steps and receive all ---------------------------------------

void UIDialogMail::OnStart()
{
    UIDialogNormalYN::OnStart();
    // m_RegisteredTemplates takes what this dialog added, and OnDestroy hands the same list back
    // for removal.
    UIDialogManager::AddExtraTemplates(m_AddTemplates, m_RegisteredTemplates);
}

void UIDialogMail::OnDestroy() { UIDialogManager::RemoveExtraTemplates(m_RegisteredTemplates); }

void UIDialogMail::Show()
{
    UIDialogNormalYN::Show();
    // None makes the next UpdateSelect fetch the collect data and build the plates afresh.
    m_SelectMode = SelectMode::None;
}

void UIDialogMail::CreatePlates()
{
    engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
    if (content == nullptr) {
        return;
    }
    // Goes through a copy of the child list, because destroying children can change the original
    // during the loop.
    for (engine::Transform* child :
         std::vector<engine::Transform*>(content->GetSceneObject().GetTransform().Children())) {
        engine::Destroy(&child->GetSceneObject());
    }
    m_Plates.clear();
    if (!m_MailHeaderCollectData) {
        return;
    }
    for (const Info& info : m_MailHeaderCollectData->m_InfoList) {
        const bool vesk = info.m_Kind == Kind::Vesk || info.m_Kind == Kind::VeskWithPresent;
        // The sender alone picks the template; whether there is a present shows only in the icon.
        const std::string& name = vesk ? m_MailHeaderPlateVeskTemplate : m_MailHeaderPlateSystemTemplate;
        engine::SceneObject* o = engine::Instantiate(name, &content->GetSceneObject().GetTransform());
        auto* plate = o != nullptr ? o->GetComponent<DialogMailHeaderPlate>() : nullptr;
        if (plate == nullptr) {
            continue;
        }
        o->SetName("MailPlate" + std::to_string(info.m_Id));
        plate->Setup(this, info);
        m_Plates.emplace_back(plate);
    }
    LayOutPlates(*content);
}

// The plates stand in a column from the top of the scroll window, in list
// order, the content as tall as the column (at least the window), its top
// at the window's top.
void UIDialogMail::LayOutPlates(engine::ui::RectTransform& content)
{
    constexpr float kGap = 10.0f;
    const engine::ui::RectTransform* window = m_ScrollRect ? m_ScrollRect->Viewport() : nullptr;
    const float windowHeight = window != nullptr ? window->SizeDelta().y : content.SizeDelta().y;
    float column = 0.0f;
    for (const auto& plate : m_Plates) {
        if (plate) {
            // The gap is added after the last plate too: two plates 100 high make a column of 220.
            column += engine::ui::RectTransform::Of(plate->GetSceneObject()).SizeDelta().y + kGap;
        }
    }
    const float height = std::max(windowHeight, column);
    content.SetSizeDelta({content.SizeDelta().x, height});
    // Positions are measured from centres. A window of 600 and a content of 1100 give -250; the
    // content's top, 550 above its centre, then lies at 300, the window's top edge. This also
    // scrolls back to the first mail after each rebuild.
    content.SetAnchoredPosition({content.AnchoredPosition().x, 0.5f * (windowHeight - height)});
    float top = 0.5f * height;
    for (const auto& plate : m_Plates) {
        if (!plate) {
            continue;
        }
        auto& rect = engine::ui::RectTransform::Of(plate->GetSceneObject());
        const float h = rect.SizeDelta().y;
        // With the top at 550, a plate 100 high is centred at 500, and the next one starts at 440.
        rect.SetAnchoredPosition({0.0f, top - 0.5f * h});
        top -= h + kGap;
    }
}

void UIDialogMail::UpdateSelect()
{
    switch (m_SelectMode) {
    case SelectMode::None:
        // No collect is started here: the plates show m_InfoList as it stands at this moment.
        m_MailHeaderCollectData = GetComponent<DialogMailHeaderCollectData>();
        CreatePlates();
        m_SelectMode = SelectMode::Normal;
        return;
    case SelectMode::Normal: {
        QX::ZLUI::TouchButton* close = m_ButtonInfos[0].m_TouchButton.Get();
        QX::ZLUI::TouchButton* all = m_ButtonInfos[1].m_TouchButton.Get();
        // Button 0 closes the box and button 1 receives all; if both were clicked in one update,
        // closing wins.
        if (close != nullptr && close->DidTouchClicked()) {
            m_SelectType = SelectType::Yes;
            SelectDecide();
        } else if (all != nullptr && all->DidTouchClicked()) {
            StartAllGet();
        }
        return;
    }
    case SelectMode::WaitAllGet: StepAllGet(); return;
    case SelectMode::WaitReCollectHeader:
        if (m_MailHeaderCollectData && m_MailHeaderCollectData->IsCompleteCollect()) {
            CreatePlates();
            m_SelectMode = SelectMode::Normal;
        }
        return;
    // WaitSend and OtherDialog end up here: the box stands still until a callback changes the
    // mode.
    default: return;
    }
}

void UIDialogMail::StartAllGet()
{
    m_AllGetInfoList.clear();
    if (m_MailHeaderCollectData) {
        for (const Info& info : m_MailHeaderCollectData->m_InfoList) {
            if (info.IsWithPresent() && !info.IsReceived()) {
                // Copies the records, so the run does not depend on m_InfoList. Expired and capped
                // mails are taken in as well; StepAllGet sorts them out and counts them.
                m_AllGetInfoList.push_back(info);
            }
        }
    }
    if (m_AllGetInfoList.empty()) {
        // The typed empty function selects the overload that leaves m_SelectMode alone, so the box
        // stays in Normal.
        CallOKDialog("UI_OUTGAME_MAIL_NO_RECEIVE_HEADER", "UI_OUTGAME_MAIL_NO_RECEIVE_TEXT",
                     std::function<void(UIDialogManager::ResultType)>());
        return;
    }
    m_AllGetInfoIndex = 0;
    m_ReceivedAllGetNum = 0;
    m_ReceivedAllGetLimitItems = 0;
    m_ReceivedAllGetLimitDate = 0;
    m_SelectMode = SelectMode::WaitAllGet;
}

void UIDialogMail::StepAllGet()
{
    if (m_AllGetInfoIndex >= m_AllGetInfoList.size()) {
        FinishAllGet();
        return;
    }
    // The index moves on before the mail is tried, so a refused or failed mail is not tried again
    // in this run.
    const Info info = m_AllGetInfoList[m_AllGetInfoIndex++];
    switch (CheckReceive(info)) {
    case ResultCheckRecieveType::LimitItems:
        ++m_ReceivedAllGetLimitItems;
        // The mode stays WaitAllGet after a refusal, so the next update takes the next mail. The
        // check is made just before each claim and so sees the items granted by earlier ones.
        MailStep("refused mail " + std::to_string(info.m_Id) + ": over an item's cap");
        return;
    case ResultCheckRecieveType::LimitDate:
        ++m_ReceivedAllGetLimitDate;
        MailStep("refused mail " + std::to_string(info.m_Id) + ": expired");
        return;
    default: break;
    }
    // Counts the mails that passed the check, before any write has answered; a write that fails
    // later does not lower it.
    ++m_ReceivedAllGetNum;
    // Holds the run until this mail is finished; the callbacks set WaitAllGet again, so no two
    // mails are written at once.
    m_SelectMode = SelectMode::WaitSend;
    engine::Handle<UIDialogMail> self(this);
    // An opened mail needs no second open write and goes straight to the receive.
    if (info.IsOpened()) {
        ReceiveOne(info);
        return;
    }
    SendOpened(
        info,
        [self, info](const ConnectionResponse&) {
            if (self) {
                self->ReceiveOne(info);
            }
        },
        [self](const ConnectionResponse&) {
            if (self) {
                // If the open write fails, the receive is not sent, and the run goes on with the
                // next mail.
                self->m_SelectMode = SelectMode::WaitAllGet;
            }
        });
}

void UIDialogMail::ReceiveOne(const Info& info)
{
    // Must come before the write, which grants the present: afterwards the held counts would
    // already include it.
    MakePreItemAddList(info);
    engine::Handle<UIDialogMail> self(this);
    SendReceived(
        info,
        [self, info](const ConnectionResponse&) {
            if (!self) {
                return;
            }
            MailStep("received mail " + std::to_string(info.m_Id) + ":" + UIDialogMail::DescribeItems(info));
            // The next mail starts only when the last item dialog has closed, so the dialogs of
            // two mails do not mix and m_PreItemAddList is not refilled under them.
            self->GetAllItemProc(info, [self] {
                if (self) {
                    self->m_SelectMode = SelectMode::WaitAllGet;
                }
            });
        },
        [self, info](const ConnectionResponse&) {
            MailStep("mail " + std::to_string(info.m_Id) + " not received: the write failed");
            if (self) {
                self->m_SelectMode = SelectMode::WaitAllGet;
            }
        });
}

void UIDialogMail::FinishAllGet()
{
    // Capturing `this` is enough here, as the lambda is only called inside this function; the
    // dialog callback below runs later and needs a handle.
    auto recollect = [this] {
        if (m_MailHeaderCollectData) {
            m_MailHeaderCollectData->StartCollect();
        }
        m_SelectMode = SelectMode::WaitReCollectHeader;
    };
    // One mail that passed the check is enough to skip the closing dialog; the box goes straight
    // to a new collect and rebuilds the plates when it completes.
    if (m_ReceivedAllGetNum > 0) {
        recollect();
        return;
    }
    // Set before CallOKDialog, which may run the callback at once; the other order would overwrite
    // WaitReCollectHeader and leave the box stuck.
    m_SelectMode = SelectMode::OtherDialog;
    // A single mail over a cap decides the text: one capped and three expired show the OVER texts,
    // while expired ones alone show NO_RECEIVE.
    const bool over = m_ReceivedAllGetLimitItems > 0;
    engine::Handle<UIDialogMail> self(this);
    CallOKDialog(over ? "UI_OUTGAME_MAIL_OVER_HEADER" : "UI_OUTGAME_MAIL_NO_RECEIVE_HEADER",
                 over ? "UI_OUTGAME_MAIL_OVER_TEXT" : "UI_OUTGAME_MAIL_NO_RECEIVE_TEXT",
                 [self](UIDialogManager::ResultType) {
                     if (!self) {
                         return;
                     }
                     if (self->m_MailHeaderCollectData) {
                         self->m_MailHeaderCollectData->StartCollect();
                     }
                     self->m_SelectMode = SelectMode::WaitReCollectHeader;
                 });
}
