/*
 * Refreshes the home buttons from save data and master tables, and turns a request to act into a
 * dialog or an answer for the home state machine. A click only raises an event; the work happens
 * when Execute is called later, so a button may have changed state in between. Buttons with a
 * dialog go through OpenDialog, which keeps the dialog's handle until it closes and so refuses a
 * second one. The others answer with the move or action wanted and leave it to the caller.
 * ButtonInit runs on each mainControlStartEvent and ends, where it sets the enabled flag, by
 * showing it through ShowEnable.
 */
#include "app/main_buttons.h"

// Sections:
//   1. Names of the kinds and answers
//   2. MainButtonBase and MainDialogButton
//   3. The buttons

#include <algorithm>
#include <memory>

#include "app/home_dialogs.h"
#include "app/main_state.h"
#include "cloud/mail_box.h"
#include "core/date_time_utility.h"
#include "core/scene_data_temporary.h"
#include "master/item_tables.h"
#include "master/main_advertising_data.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "run/scene_to_run.h"
#include "run_entry/ui_dialog_course_select.h"
#include "save/trell_save_data_manager.h"
#include "shop/ui_dialog_rank_rewards.h"
#include "ui/dialog_manager.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

using QX::ZLDialog::UIDialogManager;

// ---- 1. Names --------------------------------------------------------------------

const char* ToString(MainButtonType type)
{
    switch (type) {
    case MainButtonType::MainRun: return "MainRun";
    case MainButtonType::MainCristal: return "MainCristal";
    case MainButtonType::MainRoom: return "MainRoom";
    case MainButtonType::MainShop: return "MainShop";
    case MainButtonType::MainMail: return "MainMail";
    case MainButtonType::MainLevel: return "MainLevel";
    case MainButtonType::MainMenu: return "MainMenu";
    case MainButtonType::MainAdvertise: return "MainAdvertise";
    case MainButtonType::MainBanner: return "MainBanner";
    case MainButtonType::MainZoom: return "MainZoom";
    case MainButtonType::ZoomReturn: return "ZoomReturn";
    case MainButtonType::ZoomAction: return "ZoomAction";
    }
    // Reached only by a value outside the enum, since each named kind returns above.
    return "?";
}

const char* ToString(MainButtonResponse response)
{
    switch (response) {
    case MainButtonResponse::None: return "None";
    case MainButtonResponse::ShowDialog: return "ShowDialog";
    case MainButtonResponse::GotoZoom: return "GotoZoom";
    case MainButtonResponse::GotoRoom: return "GotoRoom";
    case MainButtonResponse::GotoMain: return "GotoMain";
    case MainButtonResponse::ShowAdvertise: return "ShowAdvertise";
    case MainButtonResponse::ZoomAction: return "ZoomAction";
    case MainButtonResponse::TempRun: return "TempRun";
    }
    return "?";
}

// ---- 2. MainButtonBase ---------------------------------------------------------------

void MainButtonBase::OnCreate()
{
    m_TouchButton = GetSceneObject().GetComponent<QX::ZLUI::TouchButton>();
    // m_IgnoreCheckEnable is read here, so it has to be set before the component is created.
    // Otherwise a canvas group is found or added for ShowEnable to work on.
    if (!m_IgnoreCheckEnable) {
        m_CanvasGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
        if (!m_CanvasGroup) {
            m_CanvasGroup = GetSceneObject().AddComponent<engine::ui::CanvasGroup>();
        }
    }
}

void MainButtonBase::OnEnable()
{
    // Both listeners capture this, so their ids are kept for OnDisable to remove them. Without
    // that the events would still call into a button that is disabled or destroyed. A button that
    // is disabled when the start event fires keeps its old look until the next one.
    if (m_TouchButton) {
        m_ClickListener = m_TouchButton->onClicked.Add(
            [this](engine::SceneObject* o, const engine::ui::PointerEventData* d) { OnButtonClicked(o, d); });
    }
    m_InitListener = MainState::mainControlStartEvent.Add([this] { ButtonInit(); });
}

void MainButtonBase::OnDisable()
{
    if (m_TouchButton) {
        m_TouchButton->onClicked.Remove(m_ClickListener);
    }
    MainState::mainControlStartEvent.Remove(m_InitListener);
}

void MainButtonBase::OnButtonClicked(engine::SceneObject*, const engine::ui::PointerEventData*)
{
    // The click is passed on even when the button is disabled. The enabled flag is tested later,
    // in OpenDialog or in the Execute methods that look at it.
    MainState::buttonPushedEvent.Invoke(m_ButtonType, this);
}

void MainButtonBase::SetButtonEnable(bool flg, bool useLock)
{
    // A disabled state set here lasts only until a ButtonInit that sets the flag back to true, so
    // a caller that wants it kept must set it again after each refresh.
    m_ButtonEnable = flg;
    ShowEnable(useLock);
}

void MainButtonBase::ShowEnable(bool useLock)
{
    if (m_IgnoreCheckEnable) {
        return;
    }
    if (m_CanvasGroup) {
        m_CanvasGroup->SetInteractable(m_ButtonEnable);
    }
    // With useLock false the lock mark keeps its last state, so a caller that showed it must pass
    // true again to hide it. The filter below follows the flag on every call.
    if (useLock && m_LockRoot) {
        m_LockRoot->SetActive(!m_ButtonEnable);
    }
    if (m_DisableFilter) {
        m_DisableFilter->SetActive(!m_ButtonEnable);
    }
}

engine::SceneObject* MainButtonBase::CreateDialog(const std::string& templateName, std::function<void(int)> closed,
                                                  const std::vector<std::string>* args)
{
    UIDialogManager* manager = UIDialogManager::Instance();
    if (manager == nullptr) {
        return nullptr;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = templateName;
    // The result is handed on as an int, so the header can declare this method without the dialog
    // manager's types.
    params->m_ClosedCallback = [closed = std::move(closed)](UIDialogManager::ResultType result) {
        if (closed) {
            closed(static_cast<int>(result));
        }
    };
    // The pointer is not kept after this call, so a caller may pass the address of a local list.
    // Null leaves the arguments at their default.
    if (args != nullptr) {
        params->m_StringArgs = *args;
    }
    return manager->CreateDialog(params);
}

MainButtonResponse MainDialogButton::OpenDialog(const std::string& templateName, MainDialogCallback callback,
                                                const std::vector<std::string>* args,
                                                std::function<MainDialogResponse(int)> answer)
{
    // A dialog still open or a disabled button gives None before anything is made, and the
    // callback is then never called.
    if (m_Dialog || !m_ButtonEnable) {
        return MainButtonResponse::None;
    }
    engine::Handle<MainDialogButton> self(this);
    engine::SceneObject* dialog = CreateDialog(
        templateName,
        [self, callback = std::move(callback), answer = std::move(answer)](int result) {
            // The dialog can outlive the button, so the button is reached through a handle. The
            // reset comes before the callback so that a callback which opens the dialog again is
            // not refused by the test on m_Dialog.
            if (self) {
                self->m_Dialog.Reset();
            }
            if (callback) {
                // The callback runs even if the button is gone. Without an answer function any
                // result counts as a plain close.
                callback(answer ? answer(result) : MainDialogResponse::CloseDialog);
            }
        },
        args);
    if (dialog == nullptr) {
        return MainButtonResponse::None;
    }
    // The handle is set before returning, so an Execute that gets ShowDialog can use m_Dialog at
    // once to hand the dialog its extra data.
    m_Dialog = dialog;
    return MainButtonResponse::ShowDialog;
}

namespace {
void ShowBadge(const engine::Handle<engine::ui::Image>& badge, bool on,
               const engine::Handle<engine::SceneObject>* position = nullptr)
{
    if (!badge) {
        return;
    }
    // The badge is moved before it is switched on, so it does not appear at its old place. An
    // empty position handle leaves it where it is.
    if (position != nullptr && *position) {
        badge->GetTransform().SetPosition((*position)->GetTransform().Position());
    }
    badge->GetSceneObject().SetActive(on);
}
} // namespace

// ---- 3. The buttons ------------------------------------------------------------------

void MainRun::ButtonInit()
{
    const int power = TrellSaveDataManager::GetAllPower();
    const int max = TrellSaveDataManager::GetPowerMax();
    if (m_Guage) {
        // Power may exceed the maximum: 30 of 20 gives 1.5, which is cut to a full gauge in
        // OverPowerColor, while exactly 20 of 20 keeps PowerColor. A maximum of 0 or less shows a
        // full gauge and avoids the division. The text still gets the uncut numbers.
        m_Guage->SetFillAmount(max > 0 ? std::min(static_cast<float>(power) / static_cast<float>(max), 1.0f) : 1.0f);
        m_Guage->SetColor(power > max ? OverPowerColor : PowerColor);
    }
    if (m_PowerText) {
        m_PowerText->SetLabel(std::string(PowerText_Label), {std::to_string(power), std::to_string(max)});
    }
    m_ButtonEnable = true;
    ShowEnable(false);
}

MainButtonResponse MainRun::Execute(MainDialogCallback callback)
{
    // Only a close with Yes leads to the run; any other result just closes.
    const MainButtonResponse response = OpenDialog(
        "UIDialogCourseSelect", std::move(callback), nullptr, [](int result) {
            return result == static_cast<int>(UIDialogManager::ResultType::Yes) ? MainDialogResponse::GotoRun
                                                                                : MainDialogResponse::CloseDialog;
        });
    // On None, m_Dialog may be empty or hold a dialog opened earlier, so the extra data is set
    // only when this call opened the dialog.
    if (response != MainButtonResponse::ShowDialog) {
        return response;
    }
    if (auto* select = m_Dialog->GetComponent<UIDialogCourseSelect>()) {
        auto extra = std::make_shared<UIDialogCourseSelect::DialogParamsExtra>();
        extra->m_CourseIdTable.assign(CourseIds.begin(), CourseIds.end());
        // The function captures nothing, so it works even if the button is gone when the dialog
        // calls it. Ids of 0 or below are left out: slots 0 and 7 add only item 7.
        extra->m_SettingFunc = [](int32_t courseId, std::vector<int32_t> itemIds) {
            SceneToRun& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
            run.SetCourseId(courseId);
            for (int32_t id : itemIds) {
                if (id > 0) {
                    run.AddItem(id);
                }
            }
        };
        select->SetParamsExtra(extra);
    }
    return response;
}

void MainExchangeCristal::ButtonInit()
{
    ShowBadge(m_Badge, UIDialogCrystalShop::CheckIsNewCrystalShop(), &m_BadgePosition);
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse MainExchangeCristal::Execute(MainDialogCallback callback)
{
    return OpenDialog("UIDialogCrystalShop", std::move(callback), nullptr);
}

void MainShop::ButtonInit()
{
    ShowBadge(m_Badge, UIDialogShop::CheckIsNewIcon(), &m_BadgePosition);
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse MainShop::Execute(MainDialogCallback callback)
{
    return OpenDialog("UIDialogShop", std::move(callback), nullptr);
}

void MainMail::ButtonInit()
{
    ShowBadge(m_Badge, MailManager::GetUnreadMailNum() > 0);
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse MainMail::Execute(MainDialogCallback callback)
{
    return OpenDialog("UIDialogMail", std::move(callback), nullptr);
}

void MainLevel::OnCreate()
{
    // The base call finds the touch button and canvas group, so an override that left it out would
    // get no clicks and no enabled look.
    MainDialogButton::OnCreate();
    BuildRankTable();
}

void MainLevel::BuildRankTable()
{
    // emplace does not replace an existing number, so without the clear a rebuild would keep the
    // old pictures.
    m_RankTable.clear();
    for (const RankImage& image : m_RankImages) {
        m_RankTable.emplace(image.Num, image);
    }
}

void MainLevel::ShowDigits(int rank)
{
    // All three groups are hidden first, so a change from 9 to 10 does not leave the one-digit
    // group on. A rank beyond three digits shows none of them.
    for (const auto& group : {m_Rank0, m_Rank00, m_Rank000}) {
        if (group) {
            group->SetActive(false);
        }
    }
    auto put = [this](const engine::Handle<engine::ui::Image>& image, int digit) {
        const auto it = m_RankTable.find(digit);
        // A digit with no picture in the table leaves the image with the sprite it had.
        if (image && it != m_RankTable.end()) {
            image->SetSprite(it->second.Sprite);
        }
    };
    // The digits of a negative rank are those of its magnitude.
    auto digitAt = [rank](int p) {
        int v = rank < 0 ? -rank : rank;
        for (int i = 0; i < p; ++i) {
            v /= 10;
        }
        // Place 0 is the units digit. For rank 305 and place 1, v becomes 30 and the answer is 0.
        return v % 10;
    };
    if (rank >= -9 && rank <= 9) {
        if (m_Rank0) {
            m_Rank0->SetActive(true);
        }
        put(m_Rank0_Image, digitAt(0));
    } else if (rank >= -99 && rank <= 99) {
        if (m_Rank00) {
            m_Rank00->SetActive(true);
        }
        // The image arrays run from the units upwards, so rank 47 puts 7 in element 0 and 4 in
        // element 1. A builder must assign the images in that order.
        for (int p = 0; p < 2; ++p) {
            put(m_Rank00_Image[static_cast<size_t>(p)], digitAt(p));
        }
    } else if (rank >= -999 && rank <= 999) {
        if (m_Rank000) {
            m_Rank000->SetActive(true);
        }
        for (int p = 0; p < 3; ++p) {
            put(m_Rank000_Image[static_cast<size_t>(p)], digitAt(p));
        }
    }
}

void MainLevel::ButtonInit()
{
    // The gauge shows progress inside the current rank, not the total. With thresholds 100 and
    // 300, a heart value of 150 gives 50 / 200 = 0.25. The differences are taken as 64-bit
    // integers before the conversion to float, so large totals do not lose the small step between
    // them.
    const int64_t heart = TrellSaveDataManager::GetHeart();
    const int rank = TrellDatabase::GetRankFromExp(heart);
    const int64_t lo = TrellDatabase::GetExpFromRank(rank);
    const int64_t hi = TrellDatabase::GetExpFromRank(rank + 1);
    ShowDigits(rank);
    if (m_Guage) {
        // At the highest rank there is no next threshold: the gauge is full.
        const float fill = hi < 0 || hi <= lo
            ? 1.0f
            : std::min(static_cast<float>(heart - lo) / static_cast<float>(hi - lo), 1.0f);
        m_Guage->SetFillAmount(fill);
    }
    ShowBadge(m_Badge, UIDialogRankRewards::CheckIsNewIcon());
    m_ButtonEnable = true;
    ShowEnable(false);
}

MainButtonResponse MainLevel::Execute(MainDialogCallback callback)
{
    const MainButtonResponse response = OpenDialog("UIDialogRankRewards", std::move(callback), nullptr);
    if (response == MainButtonResponse::ShowDialog) {
        // The value is read again when the dialog opens, since it may have changed after the last
        // refresh. A refused opening leaves the earlier value for LastHandedExp.
        m_NowExp = TrellSaveDataManager::GetHeart();
        if (auto* rewards = m_Dialog->GetComponent<UIDialogRankRewards>()) {
            auto extra = std::make_shared<UIDialogRankRewards::DialogParamsExtra>();
            extra->m_NowExp = static_cast<long>(m_NowExp);
            rewards->SetParamsExtra(extra);
        }
    }
    return response;
}

void MainMenu::ButtonInit()
{
    ShowBadge(m_Badge, HomeBadgeQueries::Ask(HomeBadgeQueries::menuIsNew));
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse MainMenu::Execute(MainDialogCallback callback)
{
    return OpenDialog("UIDialogMenu", std::move(callback), nullptr);
}

void MainBanner::ButtonInit()
{
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse MainBanner::Execute(MainDialogCallback callback)
{
    return OpenDialog("UIDialogShop", std::move(callback), nullptr);
}

std::vector<std::string> MainBanner_Shop::ShopArguments() const
{
    // The order of the list is the priority. For a list of 3, 5, 8 where 3 may no longer be shown
    // and 5 may, the answer is the single text "5".
    for (int id : m_ShopItemList) {
        if (TrellSaveDataManager::CheckShopDisplay(id)) {
            return {std::to_string(id)};
        }
    }
    return {};
}
MainButtonResponse MainBanner_Shop::Execute(MainDialogCallback callback)
{
    // The list is a local, which is enough because CreateDialog reads it before returning. When no
    // pack qualifies the shop still opens, only without arguments.
    const std::vector<std::string> args = ShopArguments();
    return OpenDialog("UIDialogShop", std::move(callback), args.empty() ? nullptr : &args);
}

void MainRoom::ButtonInit()
{
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse MainRoom::Execute(MainDialogCallback)
{
    // No dialog is opened, so the callback is not used; the answer alone tells the caller what to
    // do.
    return m_ButtonEnable ? MainButtonResponse::GotoRoom : MainButtonResponse::None;
}

void MainZoom::ButtonInit()
{
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse MainZoom::Execute(MainDialogCallback)
{
    return m_ButtonEnable ? MainButtonResponse::GotoZoom : MainButtonResponse::None;
}

void ZoomAction::ButtonInit()
{
    m_ButtonEnable = true;
    ShowEnable(false);
}
MainButtonResponse ZoomAction::Execute(MainDialogCallback)
{
    return m_ButtonEnable ? MainButtonResponse::ZoomAction : MainButtonResponse::None;
}

// The way back does not look at the enabled flag, so SetButtonEnable changes its look but not its
// answer.
MainButtonResponse ZoomReturn::Execute(MainDialogCallback) { return MainButtonResponse::GotoMain; }

// The time is moved on nine hours before it is cut into days, so the day changes at 15:00 UTC.
// 54000 seconds (15:00 on 1 January 1970) becomes 86400, which is day 1, and the result is 5,
// Friday.
int MainAdvertise::JapanWeekday(int64_t utcUnixSeconds)
{
    // 1970-01-01 was a Thursday (4).
    const int64_t days = (utcUnixSeconds + 9 * 3600) >= 0 ? (utcUnixSeconds + 9 * 3600) / 86400
                                                          : ((utcUnixSeconds + 9 * 3600) - 86399) / 86400;
    // Times before the epoch are rounded down to the earlier day, not towards zero: -32401 becomes
    // -1 second, day -1, and the result is 3, Wednesday. The second remainder is needed because %
    // in C++ can be negative: day -5 gives -1 first, then 6.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

void MainAdvertise::ButtonInit()
{
    const auto* rows = TrellDatabase::GetMainAdvertisingDataByCategory(static_cast<uint8_t>(Const::AdMovieScene::Main));
    // With no rows for this category the reward, icon and enabled state all stay as they were.
    if (rows == nullptr || rows->empty()) {
        return;
    }
    using QX::ZLUtil::DateTimeUtility;
    const int weekday = JapanWeekday(DateTimeUtility::DateTimeUTCToUnixTime(DateTimeUtility::GetNowUTC()));
    // Stays -1 when no row is meant for today. If several rows name the same weekday, the first
    // one counts.
    int id = -1;
    for (const auto& row : *rows) {
        if (row.Condition == weekday) {
            id = row.ItemID;
            break;
        }
    }
    // The icon is set again only when the reward changes or none is held, so a refresh on the same
    // day leaves it alone. The old icon is hidden first, so it does not stay up when the new item
    // is not found.
    if (m_RewardItemID == -1 || m_RewardItemID != id) {
        ReleaseHandle();
        if (const auto* item = TrellDatabase::GetGameItemData(id)) {
            m_RewardItemID = id;
            LoadGameItemIcon(item->GetIconAddress());
        } else {
            m_RewardItemID = -1;
        }
    }
    if (TrellSaveDataManager::GetMainAdMovieNum() <= 0) {
        // Dropping the reward id makes Execute answer None, and it makes the next refresh look the
        // item up again through the -1 test above.
        m_RewardItemID = -1;
        m_ButtonEnable = false;
    } else if (m_RewardItemID < 0) {
        m_ButtonEnable = false;
    }
    ShowEnable(false);
}

MainButtonResponse MainAdvertise::Execute(MainDialogCallback)
{
    // Item id 0 counts as a valid reward; only negative ids mean there is none.
    return m_ButtonEnable && m_RewardItemID >= 0 ? MainButtonResponse::ShowAdvertise : MainButtonResponse::None;
}

void MainAdvertise::LoadGameItemIcon(const std::string& address)
{
    if (address.empty() || !m_IconImage) {
        return;
    }
    // The sprite is set before the object is shown, so the picture of the former reward does not
    // flash up.
    m_IconImage->SetSprite(address);
    m_IconImage->GetSceneObject().SetActive(true);
}

void MainAdvertise::ReleaseHandle()
{
    if (m_IconImage) {
        m_IconImage->GetSceneObject().SetActive(false);
        m_IconImage->SetSprite({});
    }
}

// The icon image belongs to another component and may be gone already; ReleaseHandle tests its
// handle first.
void MainAdvertise::OnDestroy() { ReleaseHandle(); }
