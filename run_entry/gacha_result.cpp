#include "run_entry/gacha_screens.h"

// The gacha's result screen (GachaResult): the items won with their icons
// and names, the footer, and the one more draw (by ticket, by crystals or by
// a video), whose spending is written before the scene changes.
//
// Sections: the one more draw's rules; set-up and the item list; the ticket
// and footer; the dialogs and the one more draw; next and the frame loop.

#include "cloud/connection.h"
#include "core/const.h"
#include "core/scene_data_temporary.h"
#include "device/trell_ads_manager.h"
#include "master/room_tables.h"
#include "platform/engine/log.h"
#include "run/scene_to_run.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screen_parts.h"
#include "run_entry/scene_to_gacha.h"
#include "run_entry/ui_dialog_use_game_item.h"
#include "save/item/room_utility.h"
#include "save/record_links.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/item_icons.h"
#include "ui/ui_room_item_icon.h"

using QX::ZLDialog::UIDialogManager;

// ---------------------------------------------------------------- the one more draw's rules

bool GachaResult::CanDisplayOneMore() { return !GachaRoot::IsTutorial() && !GachaRoot::DoneOnceOneMore; }

int32_t GachaResult::GetOneMoreGachaNum()
{
    return TrellSaveDataManager::GetGameItemNum(Const::GameItem::ONEMORE_GACHA_ITEM_ID);
}

int32_t GachaResult::GetUseAdMovie() { return TrellSaveDataManager::GetGachaAdMovieNum(); }

// ---------------------------------------------------------------- set-up and the item list

void GachaResult::Setup(GachaRoot* root, std::function<void(const std::string&)> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Root->SetTouchButtonSkip(false);
    m_Root->SetTouchButtonNext(true);
    // The outcome was written right after the draw; this screen shows it
    // from there and writes nothing of it again.
    m_NowGetCrytalNum = m_Root->m_Applied.m_GrantedCrystalNum;
    GachaSetText(m_CrystalNumText, GachaPieceGet::GACHA_PIECEGET_CRYSTAL_NUM_FORMAT_MESSAGE_KEY,
                 {std::to_string(m_NowGetCrytalNum)});
    GachaShow(m_ItemNameText, false);
    CreateItemList();
    SetupTicketIcon();
    CheckVisibleFooter();
    // A video is ready by the time the player asks for one.
    TrellAdsManager::Load();
    // SendResult has nothing left to send: the save and the analytics event
    // went with the draw.
    m_Mode = Mode::Normal;
    if (GachaRoot::IsTutorial())
        m_Root->SendTutorial(GachaRoot::TutorialStep::ResultStart);
}

void GachaResult::OnStart()
{
    if (QX::ZLUI::TouchButton* video = m_ButtonInfoVideo.m_TouchButton.Get()) {
        engine::Handle<GachaResult> self(this);
        video->onClicked.Add([self](engine::SceneObject*, const engine::ui::PointerEventData*) {
            if (self)
                self->OnClickVideo();
        });
    }
}

void GachaResult::CreateItemList()
{
    m_ItemIconList.clear();
    m_ItemIconIds.clear();
    m_SelectIndex = -1;
    const auto& boxes = m_Root->m_ResultRoomOrPieceItemList;
    GachaShow(m_NoPiecesArea, boxes.empty());
    if (boxes.empty())
        return;
    GachaRoot::PlayVoice("Voice_Vesk_Gacha_Result");
    engine::SceneObject* content = m_ListContent ? m_ListContent.Get() : &GetSceneObject();
    engine::Handle<GachaResult> self(this);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto& box = boxes[i];
        m_ItemIconIds.push_back(box.m_ItemId);
        engine::SceneObject* o = engine::Instantiate("UIRoomItemIcon", &content->GetTransform());
        UIRoomItemIcon* icon = o ? o->GetComponent<UIRoomItemIcon>() : nullptr;
        m_ItemIconList.emplace_back(icon);
        if (!icon)
            continue;
        o->SetName("RoomItem_" + std::to_string(box.m_ItemId));
        icon->Setup(
            GachaRoot::GetRoomItemData(box.m_ItemId),
            [self](const UIRoomItemIcon::Data&, int index) {
                if (self)
                    self->OnItemClick(index);
            },
            box.m_PartsNum, static_cast<int>(i), true, 0, false);
        if (GachaRoot::IsPieceItem(box.m_ItemId))
            icon->SetPieceItemIcon(true);
    }
}

std::vector<std::string> GachaResult::ItemIconNames() const
{
    std::vector<std::string> names;
    for (int32_t id : m_ItemIconIds)
        names.push_back("RoomItem_" + std::to_string(id));
    return names;
}

void GachaResult::OnItemClick(int32_t selectIndex)
{
    m_SelectIndex = selectIndex;
    for (size_t i = 0; i < m_ItemIconList.size(); ++i) {
        if (UIRoomItemIcon* icon = m_ItemIconList[i].Get())
            icon->SetSelect(static_cast<int32_t>(i) == selectIndex);
    }
    const auto& boxes = m_Root->m_ResultRoomOrPieceItemList;
    if (selectIndex < 0 || static_cast<size_t>(selectIndex) >= boxes.size())
        return;
    const std::string& name = boxes[static_cast<size_t>(selectIndex)].m_ItemName;
    GachaSetText(m_ItemNameText, name);
    GachaShow(m_ItemNameText, !name.empty());
}

// ---------------------------------------------------------------- the ticket and footer

UIGameItemIcon* GachaResult::TicketIcon() const { return m_TicketIcon.Get(); }

void GachaResult::SetupTicketIcon()
{
    if (!m_TicketIconRoot)
        return;
    engine::SceneObject* o = engine::Instantiate("UIGameItemIcon", &m_TicketIconRoot->GetTransform());
    m_TicketIcon = o ? o->GetComponent<UIGameItemIcon>() : nullptr;
    if (UIGameItemIcon* icon = m_TicketIcon.Get()) {
        engine::Handle<GachaResult> self(this);
        icon->Setup(
            Const::GameItem::ONEMORE_GACHA_ITEM_ID, GetOneMoreGachaNum(),
            [self](int, int) {
                if (self)
                    self->OnClickOneMoreGacha();
            },
            0);
    }
}

void GachaResult::CheckVisibleFooter()
{
    GachaShow(m_FooterText, true);
    m_UseAdMovieNum = GetUseAdMovie();
    const std::vector<std::string> args = {std::to_string(m_UseAdMovieNum)};
    if (CanDisplayOneMore()) {
        m_FooterLabel = "UI_OUTGAME_GACHA_ONE_MORE_TEXT";
        m_VideoButtonLook = m_UseAdMovieNum > 0 ? "Idle" : "Disable";
    } else {
        m_FooterLabel = "UI_OUTGAME_GACHA_ONE_MORE_DONT_TEXT";
        if (UIGameItemIcon* icon = m_TicketIcon.Get()) {
            icon->SetGrayMask(true);
            icon->SetTouchable(false);
        }
        m_VideoButtonLook = "Disable";
    }
    if (QX::ZLUI::TouchButton* video = m_ButtonInfoVideo.m_TouchButton.Get()) {
        using State = QX::ZLUI::TouchButtonAction::State;
        video->SetButtonState(m_VideoButtonLook == "Idle" ? State::Idle : State::Disable, true);
    }
    GachaSetText(m_FooterText, m_FooterLabel, args);
}

// ---------------------------------------------------------------- the dialogs and the one more draw

bool GachaResult::OpenDialog(const std::string& templateName, std::vector<std::string> args, const std::string& title,
                             const std::string& message, std::function<void(bool yes)> closed)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (!manager) {
        engine::Log::Error("gacha: no dialog manager to open \"" + templateName + "\"");
        return false;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    params->m_StringArgs = std::move(args);
    params->m_TitleMesKey = title;
    params->m_MessageKey = message;
    engine::Handle<GachaResult> self(this);
    params->m_ClosedCallback = [self, closed](UIDialogManager::ResultType result) {
        if (self && closed)
            closed(result == UIDialogManager::ResultType::Yes);
    };
    return manager->CreateDialog(params) != nullptr;
}

bool GachaResult::OnClickOneMoreGacha()
{
    // The ticket icon takes no touch when one more draw is not offered.
    if (m_Mode != Mode::Normal || !CanDisplayOneMore()) {
        return false;
    }
    const int32_t held = GetOneMoreGachaNum();
    if (held <= 0) {
        if (!OpenDialog("UIDialogGameItemNothing", {}, {}, "UI_OUTGAME_GACHA_ITEM_NOTHING_TEXT",
                        [this](bool) { m_Mode = Mode::Normal; })) {
            return false;
        }
        m_Mode = Mode::ShowDialog;
        return true;
    }
    const std::vector<std::string> args = {"yes", std::to_string(Const::GameItem::ONEMORE_GACHA_ITEM_ID),
                                           std::to_string(held), std::to_string(held - m_OneMoreGachaCost),
                                           "UI_OUTGAME_GACHA_ITEM_USE_CONFIRM"};
    if (!OpenDialog("UIDialogUseGameItem", args, {}, {}, [this](bool yes) {
            if (!yes) {
                m_Mode = Mode::Normal;
                return;
            }
            m_Mode = Mode::OneMoreGacha;
            SendUseOneMoreGacha();
        })) {
        return false;
    }
    m_Mode = Mode::ShowDialog;
    return true;
}

bool GachaResult::MarkOneMoreDraw(bool writeNow)
{
    // The draw the spend pays for: the same course and notes once more.
    GachaRoot::SetPendingDraw(QX::ZLScene::SceneDataTemporary::SceneToRun().RunCourseId,
                              QX::ZLScene::SceneDataTemporary::SceneToGacha().NotesNum);
    if (!writeNow) {
        return true;
    }
    // Forced past the first-time tutorial's hold-back, as a run's paid draw
    // is: the cloud takes the ticket next, and a draw held back in memory
    // would be lost with the app while the ticket stays spent.
    if (TrellSaveDataManager::Save(true) == TrellSaveDataManager::DataError::NoError) {
        return true;
    }
    GachaRoot::ClearPendingDraw();
    GachaRoot::Note("one more draw: the save could not be written; nothing was spent");
    ShowWriteError();
    return false;
}

void GachaResult::ShowWriteError()
{
    m_Mode = Mode::Normal;
    if (OpenDialog("UIDialogTrellNormalOK", {}, "UI_OUTGAME_COMMON_SAVE_FAILED_HEADER",
                   "UI_OUTGAME_COMMON_SAVE_FAILED_TEXT", [this](bool) { m_Mode = Mode::Normal; })) {
        m_Mode = Mode::ShowDialog;
    }
}

void GachaResult::SendUseOneMoreGacha()
{
    constexpr int32_t ticket = Const::GameItem::ONEMORE_GACHA_ITEM_ID;
    // A local ticket is taken in memory and written with the draw it pays
    // for in one save; a cloud-held one is taken by the cloud, so the draw
    // is written first and the next start draws it whatever follows.
    const bool local = Trell::links::GameItemIsLocal(ticket);
    if (!MarkOneMoreDraw(!local)) {
        return;
    }
    const int32_t held = GetOneMoreGachaNum();
    TrellSaveDataManager::SubGameItem(ticket, m_OneMoreGachaCost, OnOneMoreSpent(false, local, held),
                                      OnOneMoreRefused(!local))
        .Forget();
}

bool GachaResult::OnClickVideo()
{
    if (m_Mode != Mode::Normal || !CanDisplayOneMore() || GetUseAdMovie() <= 0) {
        return false;
    }
    if (RoomUtility::IsGameItemLimit(Const::GameItem::ONEMORE_GACHA_ITEM_ID, 1)) {
        // The video's reward would pass the ticket's cap: say so, show none.
        return OpenDialog("UIDialogTrellNormalOK", {}, "UI_OUTGAME_COMMON_ITEM_OVER_HEADER",
                          "UI_OUTGAME_COMMON_CM_ITEM_OVER_TEXT", nullptr);
    }
    m_AdMovieShown = false;
    m_AdMovieResult = false;
    m_AdMovieRefused = false;
    m_Mode = Mode::WaitSendAdMovie;
    engine::Handle<GachaResult> self(this);
    // The reward is due only for a video watched to the end.
    TrellAdsManager::Show([self](bool rewarded, AdsErrorCode code) {
        if (!self)
            return;
        self->m_AdMovieShown = true;
        self->m_AdMovieResult = rewarded && code == AdsErrorCode::NoError;
        self->m_AdMovieRefused = !rewarded && code != AdsErrorCode::NoReward;
    });
    return true;
}

std::function<void(const ConnectionResponse&)> GachaResult::OnOneMoreSpent(bool byVideo, bool localTicket,
                                                                           int32_t heldBefore)
{
    engine::Handle<GachaResult> self(this);
    return [self, byVideo, localTicket, heldBefore](const ConnectionResponse&) {
        if (!self)
            return;
        if (byVideo)
            Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene::Gacha, 0);
        constexpr int32_t ticket = Const::GameItem::ONEMORE_GACHA_ITEM_ID;
        if (TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
            if (localTicket) {
                // Neither the spend nor the draw reached the file: the player
                // keeps the ticket and is told.
                TrellSaveDataManager::AddGameItem(ticket, self->m_OneMoreGachaCost);
                GachaRoot::ClearPendingDraw();
                GachaRoot::Note("one more draw: the save could not be written; the ticket is kept (held " +
                                std::to_string(GetOneMoreGachaNum()) + ")");
                self->ShowWriteError();
                return;
            }
            // The cloud took its part and the draw was written before it.
            engine::Log::Error("gacha: the save after one more draw's spend failed");
        }
        if (!byVideo) {
            GachaRoot::Note("one more draw: ticket " + std::to_string(ticket) + " spent (held " +
                            std::to_string(heldBefore) + " -> " + std::to_string(GetOneMoreGachaNum()) +
                            "), the draw it pays for saved with it");
        } else {
            GachaRoot::Note("one more draw: a video watched, the draw it pays for saved");
        }
        if (UIGameItemIcon* icon = self->m_TicketIcon.Get())
            icon->SetNum(GetOneMoreGachaNum());
        self->m_Mode = Mode::ChangeSceneOneMore;
    };
}

std::function<void(const ConnectionResponse&)> GachaResult::OnOneMoreRefused(bool markWritten)
{
    engine::Handle<GachaResult> self(this);
    return [self, markWritten](const ConnectionResponse&) {
        // Nothing was spent: the draw is not owed.
        GachaRoot::ClearPendingDraw();
        if (markWritten && TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError)
            engine::Log::Error("gacha: the save after a refused one more draw failed");
        if (self)
            self->m_Mode = Mode::Normal;
    };
}

void GachaResult::ChangeSceneOneMore()
{
    GachaRoot::DoneOnceOneMore = true;
    m_Mode = Mode::End;
    auto end = m_EndFunc;
    if (end)
        end("JumpScene");
}

// ---------------------------------------------------------------- next and the frame loop

bool GachaResult::DoNext()
{
    if (m_Mode != Mode::Normal) {
        return false;
    }
    m_Mode = Mode::End;
    if (GachaRoot::IsTutorial())
        m_Root->SendTutorial(GachaRoot::TutorialStep::End);
    auto end = m_EndFunc;
    if (end)
        end("Main");
    return true;
}

void GachaResult::OnUpdate()
{
    switch (m_Mode) {
    case Mode::WaitSendAdMovie:
        if (!m_AdMovieShown)
            break;
        if (!m_AdMovieResult) {
            m_Mode = Mode::Normal;
            if (m_AdMovieRefused) {
                GachaRoot::Note("one more draw: no video could be shown; nothing spent");
                OpenDialog("UIDialogTrellNormalOK", {}, "UI_OUTGAME_COMMON_CM_NOT_READY_HEADER",
                           "UI_OUTGAME_COMMON_CM_NOT_READY_TEXT", nullptr);
            }
            break;
        }
        // The cloud counts the video: the draw it pays for is written first.
        if (!MarkOneMoreDraw(true)) {
            break;
        }
        m_Mode = Mode::SendAdMovieCount;
        TrellSaveDataManager::SubGachaAdMovieNum(OnOneMoreSpent(true, false, 0), OnOneMoreRefused(true)).Forget();
        break;
    case Mode::ChangeSceneOneMore: ChangeSceneOneMore(); break;
    default: break;
    }
}
