/*
 * Builds the rank reward dialog and registers the templates for it and the shops. The template
 * makes an empty list; setting the dialog's parameters fills it with rows, and a refresh finds
 * those rows again by name to switch their buttons. A press on a row grants the item, and the
 * success callback marks the rank as taken, saves and then shows the item. Names and nesting are
 * therefore shared between the template, the row builder and the refresh, and have to change
 * together.
 */
#include "app/home_dialogs.h"

#include <algorithm>
#include <string>

#include "app/tutorial_manager.h"
#include "cloud/connection.h"
#include "core/const.h"
#include "data/master/item_tables.h"
#include "data/master/purchase_shop_manager.h"
#include "data/master/trell_database.h"
#include "data/save/trell_save_data_manager.h"
#include "platform/engine/scene_object.h"
#include "run_entry/ui_course_select_widgets.h"
#include "ui/localize_text.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using M = TrellSaveDataManager;
using Press = std::shared_ptr<engine::AnimatorController>;
using Mode = QX::ZLDialog::UIDialogBase::Mode;

namespace {

// One press controller, made on first use and shared by the buttons built here.
const Press& ButtonPress()
{
    static const Press press = parts::PressController("HomeDialogPress");
    return press;
}

// A labelled button; `clicked` runs on its click while `dialog` takes
// choices.
QX::ZLUI::TouchButton* Button(SceneObject& parent, const char* name, engine::Vector2 at, const char* label,
                              QX::ZLDialog::UIDialogBase* dialog, std::function<void()> clicked)
{
    SceneObject* o = parts::Child(parent, name, at, {320, 110});
    QX::ZLUI::TouchButton* button = parts::MakeButton(*o, ButtonPress(), "ui_button_base");
    auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(std::string(label));
    button->m_ButtonTexts.emplace_back(text);
    if (clicked) {
        // The listener holds a handle to the dialog and tests it at the click, so the caller's
        // `clicked` may use a raw dialog pointer: it does not run once the dialog is gone or while
        // it is outside Select mode. A null dialog would make the listener ignore its clicks.
        engine::Handle<QX::ZLDialog::UIDialogBase> owner(dialog);
        button->onClicked.Add([owner, clicked](SceneObject*, const engine::ui::PointerEventData*) {
            if (owner && owner->GetMode() == Mode::Select) {
                clicked();
            }
        });
    }
    return button;
}

// "Frame/Layout/<name>": where every dialog keeps its closing buttons.
SceneObject* FrameLayout(SceneObject& root)
{
    SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
    return parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
}

QX::ZLDialog::UIDialogBase::ButtonInfo OkButton(SceneObject& layout, const char* name = "UIDialogButtonOK",
                                                engine::Vector2 at = {0, -280})
{
    auto* button = Button(layout, name, at, "UI_OUTGAME_COMMON_OK_BUTTON", nullptr, nullptr);
    // Relies on Button having added its label to m_ButtonTexts; front() on an empty list would be
    // undefined. No click function is passed, so no listener is added here.
    return {button->m_ButtonTexts.front().Get(), button, nullptr};
}

// The children are gathered first, so the walk does not depend on what deactivating or destroying
// does to the child list. Each is switched off before it is destroyed.
void DestroyChildren(SceneObject& parent)
{
    std::vector<SceneObject*> children;
    for (auto* c : parent.GetTransform().Children()) {
        children.push_back(&c->GetSceneObject());
    }
    for (SceneObject* c : children) {
        c->SetActive(false);
        engine::Destroy(c);
    }
}

// The count held before a grant, as the item-get dialog shows it.
int HeldNum(int itemId) { return TrellDatabase::GetGameItemData(itemId) ? M::GetGameItemNum(itemId) : 0; }

void ShowItemGet(int itemId, int before, int got, std::function<void()> closed)
{
    course_select::OpenDialogThen(
        "UIDialogItemGet", {std::to_string(itemId), std::to_string(before), std::to_string(got)}, std::move(closed));
}

} // namespace

// ---- 1. UIDialogRankRewards ----------------------------------------------------------------------

bool UIDialogRankRewards::CheckIsNewIcon()
{
    // Judges by the hearts in the save, since it is static and has no dialog parameters to read.
    // The first reached, rewarded and untaken rank settles the answer.
    const int rank = TrellDatabase::GetRankFromExp(M::GetHeart());
    for (const auto& row : TrellDatabase::GetPlayerLevelDataList()) {
        if (row.ID <= rank && row.Reward > 0 && !M::CheckRewardReceivedRank(row.ID)) {
            return true;
        }
    }
    return false;
}

void UIDialogRankRewards::SetParams(std::shared_ptr<DialogParams> params)
{
    // The base class takes its parameters first, then the rows are built anew.
    UIDialogNormalOK::SetParams(params);
    BuildRows();
}

void UIDialogRankRewards::SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra)
{
    // New experience can change which ranks are reached but not which rows exist, so the buttons
    // are refreshed and the rows stay. Null goes back to the hearts in the save.
    m_DialogParamsExtra = std::move(extra);
    RefreshRows();
}

bool UIDialogRankRewards::CanReceive(int rank) const
{
    // Experience passed in by the opener goes before the saved hearts. A rank passes when it has a
    // row with a reward, is reached and is not yet taken: with experience worth rank 5, ranks 1 to
    // 5 can pass and rank 6 cannot.
    const int64_t exp = m_DialogParamsExtra ? m_DialogParamsExtra->m_NowExp : M::GetHeart();
    const auto* row = TrellDatabase::GetPlayerLevelDataFromRank(rank);
    return row != nullptr && row->Reward > 0 && TrellDatabase::GetRankFromExp(exp) >= rank &&
        !M::CheckRewardReceivedRank(rank);
}

void UIDialogRankRewards::BuildRows()
{
    SceneObject* list = nullptr;
    for (auto* c : GetTransform().Children()) {
        if (c->GetSceneObject().Name() == "RewardList") {
            list = &c->GetSceneObject();
        }
    }
    // Without the template's "RewardList" there is nowhere to put rows, and the dialog stays
    // without them.
    if (list == nullptr) {
        return;
    }
    // Clearing first keeps a second SetParams from stacking new rows on the old ones.
    DestroyChildren(*list);
    float y = 200;
    for (const auto& row : TrellDatabase::GetPlayerLevelDataList()) {
        // Ranks without a reward are skipped before `y` moves, so they leave no gap: the rows
        // shown stand at 200, 70, -60 and so on.
        if (row.Reward <= 0) {
            continue;
        }
        const std::string name = "UIRewardIcon" + std::to_string(row.ID);
        SceneObject* o = parts::Child(*list, name.c_str(), {0, y}, {1000, 120});
        SceneObject* top = parts::Child(*o, "Top", {0, 0}, {1000, 120});
        SceneObject* iconTop = parts::Child(*top, "IconTop", {-350, 0}, {110, 110});
        SceneObject* icon = parts::Child(*iconTop, "GameItemIcon(Clone)", {0, 0}, {110, 110});
        SceneObject* iconButton = parts::Child(*icon, "UITouchButtonTop", {0, 0}, {110, 110});
        parts::Picture(*iconButton, "IconTop", {0, 0}, {100, 100}, "ui_item_icon");
        const int rank = row.ID;
        // The lambda copies the rank, because the loop's row is gone by the time of the click. Its
        // raw `this` is guarded by the dialog handle inside Button.
        auto* receive = Button(*top, "UIDialogButton_RewardReceive", {300, 0}, "UI_OUTGAME_RANK_REWARD_RECEIVE", this,
                               [this, rank] { Receive(rank); });
        parts::Child(receive->GetSceneObject(), "UITouchButtonTop", {0, 0}, {320, 110});
        y -= 130;
    }
    // The new buttons get their enabled state here, as building them does not ask whether the rank
    // can be received.
    RefreshRows();
}

void UIDialogRankRewards::RefreshRows()
{
    for (const auto& row : TrellDatabase::GetPlayerLevelDataList()) {
        SceneObject* o = nullptr;
        // Searches two levels down, list and then row, by the name BuildRows gave. The search does
        // not stop at a match, so the later of two rows with the same name is used.
        for (auto* list : GetTransform().Children()) {
            for (auto* c : list->Children()) {
                if (c->GetSceneObject().Name() == "UIRewardIcon" + std::to_string(row.ID)) {
                    o = &c->GetSceneObject();
                }
            }
        }
        if (o == nullptr) {
            continue;
        }
        for (auto* top : o->GetTransform().Children()) {
            for (auto* c : top->Children()) {
                if (c->GetSceneObject().Name() == "UIDialogButton_RewardReceive") {
                    if (auto* b = c->GetSceneObject().GetComponent<QX::ZLUI::TouchButton>()) {
                        // A rank already taken or not reached keeps its row, with the button
                        // disabled.
                        b->SetEnabled(CanReceive(row.ID));
                    }
                }
            }
        }
    }
}

void UIDialogRankRewards::Receive(int rank)
{
    // m_Receiving blocks a second press while a grant is under way or its item dialog is open. The
    // rank is tested again because a button's state dates from the last refresh.
    if (m_Receiving || !CanReceive(rank)) {
        return;
    }
    const auto* row = TrellDatabase::GetPlayerLevelDataFromRank(rank);
    m_Receiving = true;
    const int item = row->Reward;
    const int num = row->RewardNum;
    // Read before the grant, since the item dialog shows the count from before next to the number
    // received.
    const int before = HeldNum(item);
    // The grant answers through callbacks and the dialog may be gone by then, so they hold a
    // handle and not `this`.
    engine::Handle<UIDialogRankRewards> self(this);
    M::AddAnyItem(
        item, num, true,
        [self, rank, item, num, before](const ConnectionResponse*) {
            // The rank is marked and saved before the dialog is looked at: a player who closed the
            // list still has the reward recorded as taken, and cannot draw it twice.
            M::AddRewardReceivedRank(rank);
            M::Save();
            if (TutorialManager* tutorial = TutorialManager::Instance()) {
                tutorial->RankRewardAddItem();
            }
            if (!self) {
                return;
            }
            // Runs after the rank is marked, so the button just pressed turns disabled.
            self->RefreshRows();
            // The guard is lifted when the item dialog closes, not when the grant succeeds.
            ShowItemGet(item, before, num, [self] {
                if (self) {
                    self->m_Receiving = false;
                }
            });
        },
        [self](const ConnectionResponse&) {
            // A failed grant leaves the rank unmarked and frees the guard, so the player can press
            // again.
            if (self) {
                self->m_Receiving = false;
            }
        });
}

// ---- 2. Templates ------------------------------------------------------------------------------

void RegisterHomeDialogTemplates(engine::Engine& eng, bool keepRegistered)
{
    // The builder below keeps its own copy of this shared pointer, so the controller lives as long
    // as the template that uses it.
    const Press window = QX::ZLUI::DialogWindowController();
    auto add = [&eng, keepRegistered](const char* name, engine::TemplateBuilder builder) {
        // With keepRegistered false a name is registered without a look at what is there; with
        // true an earlier template of that name stays.
        if (!keepRegistered || !eng.HasTemplate(name)) {
            eng.RegisterTemplate(name, std::move(builder));
        }
    };
    RegisterCrystalShopTemplates(eng, keepRegistered);
    // An Original exchange ends the tutorial's crystal-shop chapter.
    UIDialogCrystalShop::OriginalExchanged = [] {
        if (TutorialManager* tutorial = TutorialManager::Instance()) {
            tutorial->TutorialCrystalShopEndFlag();
        }
    };
    RegisterPackShopTemplates(eng, keepRegistered);
    add("UIDialogRankRewards", [window](SceneObject& root) {
        auto* d = parts::Window<UIDialogRankRewards>(root, window, {0, 300}, {1200, 60});
        d->m_TitleMessageText->SetLabel(std::string("UI_OUTGAME_RANK_REWARD_HEADER"));
        // BuildRows looks for this name among the dialog's direct children, so it has to stay
        // directly under the root.
        parts::Child(root, "RewardList", {0, 0}, {1000, 500});
        d->m_ButtonInfoOK = OkButton(*FrameLayout(root));
    });
}
