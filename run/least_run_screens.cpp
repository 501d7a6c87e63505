// The run's result and game-over panels in their least forms (see
// least_run_screens.h).
#include "run/least_run_screens.h"

#include <exception>

#include "cloud/connection.h"
#include "core/const.h"
#include "data/save/trell_save_data_manager.h"
#include "device/trell_ads_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/render/scene_render.h"
#include "run/character_input_controller.h"
#include "run/hud_widgets.h"

namespace Trell {

// ---- 1. the result panel ---------------------------------------------------------------

void ResultMenu::OnEnable()
{
    m_ready = false;
    m_cancellationTokenSource = std::make_unique<engine::CancellationTokenSource>();
    if (auto* ok = okButton.Get()) {
        ok->SetActive(false);
    }
    m_presentation = EnableAsync(m_cancellationTokenSource->Token());
}

void ResultMenu::OnDisable()
{
    if (m_cancellationTokenSource) {
        m_cancellationTokenSource->Cancel();
    }
    m_presentation = {};
    m_cancellationTokenSource.reset();
}

// Runs the steps in a fixed order and shows the ok button only at the end, so an error in an
// earlier wait leaves it hidden. Unset hooks are skipped. A total of 1200 with a bonus of 50 ends
// with m_shownTotal at 1250.
engine::Task<void> ResultMenu::EnableAsync(engine::CancellationToken token)
{
    m_shownTotal = m_totalNote;
    if (OnRankUp) {
        co_await OnRankUp();
    }
    if (OnStartTutorial) {
        OnStartTutorial().Forget();
    }
    if (WaitTutorial1) {
        co_await WaitTutorial1();
    }
    // The bonus arrives while the second tutorial wait runs; outside the
    // first run it is a cancelled task and nothing is counted.
    std::optional<engine::Task<int>> bonus;
    if (OnTutorialBonus) {
        bonus.emplace(OnTutorialBonus());
    }
    if (WaitTutorial2) {
        co_await WaitTutorial2();
    }
    if (bonus) {
        try {
            m_shownTotal += co_await *bonus;
        } catch (const engine::OperationCanceled&) {
        }
    }
    // The panel may have been disabled during the waits; this check keeps a cancelled run from
    // showing the button.
    token.ThrowIfCancellationRequested();
    if (auto* ok = okButton.Get()) {
        ok->SetActive(true);
    }
    m_ready = true;
    onReady.OnNext(true);
}

// ---- 2. the game-over panel ------------------------------------------------------------

void GameOverMenu::OnCreate()
{
    m_adsContinueNum = 0;
    TrellAdsManager::Load();
}

void GameOverMenu::SetItems(const std::vector<int>& items)
{
    m_items = items;
    if (auto* strip = runItemIcon.Get()) {
        strip->SetItems(items);
    }
}

void GameOverMenu::SetContinueInfo(int commonId, int num)
{
    m_itemId = commonId;
    m_canContinue = num > 0;
}

void GameOverMenu::CheckAdsContinueButton() {}

void GameOverMenu::SetModifications(const GameOverMenu& other)
{
    onRevive = other.onRevive;
    uiCamera = other.uiCamera;
}

void GameOverMenu::SetUICameraActive(bool active)
{
    if (auto* camera = uiCamera.Get()) {
        camera->GetSceneObject().SetActive(active);
    }
}

void GameOverMenu::SetVoice(CharacterInputController* voice, const std::string& cueSheet)
{
    m_voice = voice;
    m_voiceSheet = cueSheet;
}

void GameOverMenu::InstantiateCharacter(engine::SceneObject* model)
{
    m_character = model;
    // The cue is named sheet/cue, so SetVoice has to be called before this. The model is only
    // remembered, not created.
    onCue.OnNext(m_voiceSheet + "/" + gameOverVoice);
    m_voicePlaying = true;
}

void GameOverMenu::DestroyCharacter() { m_character = nullptr; }

void GameOverMenu::StopVoice() { m_voicePlaying = false; }

void GameOverMenu::PlayReaction()
{
    onCue.OnNext(std::string(menuSheet) + "/" + continueCue);
    onCue.OnNext(m_voiceSheet + "/" + continueVoice);
}

// Settles the round that ShowAsync is waiting on. Lowering m_canExecute makes a second tap do
// nothing. It must come before TrySetResult, because ShowAsync may resume inside that call and
// raise the flag for a new round.
void GameOverMenu::Choose(Choice choice)
{
    if (!m_canExecute || !m_choice) {
        return;
    }
    m_canExecute = false;
    StopVoice();
    m_choice->TrySetResult(choice);
}

void GameOverMenu::OnContinueButtonClick()
{
    if (!m_canExecute) {
        return;
    }
    // With no item left the shop opens instead and the choice stays open, so ShowAsync keeps
    // waiting. The buttons are blocked until OnShopAsync has counted the items again.
    if (!m_canContinue) {
        m_canExecute = false;
        StopVoice();
        OnShopAsync(GetCancellationTokenOnDestroy()).Forget();
        return;
    }
    Choose(Choice::Continue);
}

void GameOverMenu::OnAdButtonClick()
{
    if (AdsContinueUsable()) {
        Choose(Choice::Video);
    }
}

void GameOverMenu::OnExitButtonClick() { Choose(Choice::Exit); }

void GameOverMenu::OnTutorialContinueButtonClick()
{
    if (isTutorial) {
        Choose(Choice::TutorialContinue);
    }
}

engine::Task<void> GameOverMenu::OnShopAsync(engine::CancellationToken token)
{
    if (OnShopOpen) {
        co_await OnShopOpen();
    }
    token.ThrowIfCancellationRequested();
    m_canContinue = TrellSaveDataManager::GetGameItemNum(m_itemId) > 0;
    m_canExecute = true;
}

// Returns true when the player exits and false after a continue. Each pass makes a fresh source,
// since one can be settled only once; the loop goes round again when a continue was not charged.
engine::Task<bool> GameOverMenu::ShowAsync(engine::CancellationToken token)
{
    for (;;) {
        m_choice.emplace();
        m_canExecute = true;
        engine::CompletionSource<Choice> source = *m_choice;
        Choice choice = Choice::None;
        // The wait ends cancelled also when the panel is gone with its scene:
        // only a live panel is touched then.
        engine::Handle<GameOverMenu> self(this);
        try {
            choice = co_await source.WithCancellation(token);
        } catch (...) {
            if (self) {
                m_canExecute = false;
                m_choice.reset();
            }
            throw;
        }
        m_choice.reset();
        switch (choice) {
        case Choice::Exit: co_return true;
        case Choice::Video: co_await OnAdAsync(token); co_return false;
        case Choice::TutorialContinue: co_await OnTutorialContinueAsync(token); co_return false;
        case Choice::Continue: {
            bool revived = false;
            // onRevive is wrapped for this one call to learn whether OnContinueAsync got as far as
            // reviving. The wrapper is set even when no callback was given, so a paid continue
            // still counts. It refers to the local revived, so the old callback must go back
            // before this scope ends, also after an error.
            auto revive = onRevive;
            onRevive = [&revived, revive](bool full, int item) {
                revived = true;
                if (revive) {
                    revive(full, item);
                }
            };
            std::exception_ptr failure;
            try {
                co_await OnContinueAsync(token);
            } catch (...) {
                failure = std::current_exception();
            }
            onRevive = revive;
            if (failure) {
                std::rethrow_exception(failure);
            }
            if (revived) {
                co_return false;
            }
            // The charge failed: the buttons come back and the panel waits on.
            break;
        }
        case Choice::None: break;
        }
    }
}

// Asks for the extra item first, then takes both in a single request: item 12 with extra 30 sends
// {12, 30}, and an extra of 0 sends {12}. Without a charge it returns before onRevive, which makes
// ShowAsync offer the buttons again.
engine::Task<void> GameOverMenu::OnContinueAsync(engine::CancellationToken token)
{
    int extra = 0;
    if (OnItemOpen) {
        extra = co_await OnItemOpen();
    }
    m_subItems = {m_itemId};
    if (extra > 0) {
        m_subItems.push_back(extra);
    }
    // Only the success callback sets this flag, and it is read once the request has ended.
    // Capturing it by reference works because it lives in the coroutine's frame across the wait.
    bool charged = false;
    co_await TrellSaveDataManager::SubGameItems(
        m_subItems, [&charged](const ConnectionResponse&) { charged = true; }, [](const ConnectionResponse&) {});
    token.ThrowIfCancellationRequested();
    // Counted again whether or not the charge went through, so the next continue click knows if
    // the shop is needed.
    m_canContinue = TrellSaveDataManager::GetGameItemNum(m_itemId) > 0;
    if (!charged) {
        co_return;
    }
    PlayReaction();
    co_await engine::Delay(characterReactionWait, engine::TimeKind::Scaled, token);
    if (onRevive) {
        onRevive(true, extra);
    }
}

engine::Task<void> GameOverMenu::OnAdAsync(engine::CancellationToken token)
{
    engine::CompletionSource<void> shown;
    engine::Handle<GameOverMenu> self(this);
    // The callback may come after the panel is gone, so it reaches the panel through the handle.
    // The source is captured by copy and settled either way, which ends the wait below.
    TrellAdsManager::Show([self, shown](bool, AdsErrorCode) mutable {
        if (GameOverMenu* panel = self.Get()) {
            ++panel->m_adsContinueNum;
            panel->CheckAdsContinueButton();
        }
        shown.TrySetResult();
    });
    co_await shown.WithCancellation(token);
    Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene::Continue, 0);
    PlayReaction();
    co_await engine::Delay(characterReactionWait, engine::TimeKind::Scaled, token);
    if (onRevive) {
        onRevive(false, 0);
    }
}

engine::Task<void> GameOverMenu::OnTutorialContinueAsync(engine::CancellationToken token)
{
    PlayReaction();
    co_await engine::Delay(characterReactionWait, engine::TimeKind::Scaled, token);
    if (onRevive) {
        onRevive(true, 0);
    }
}

// ---- 3. the extra-item choice of a continue ---------------------------------------------

void UIDialogContinueBarrierUseCheck::SetItems(const std::function<int(int)>& itemNumSelector)
{
    // Earlier choices are cleared along with the counts, as m_currentItem and the check flags must
    // agree.
    m_focusedItem = -1;
    m_currentItem = -1;
    for (Item& item : items) {
        item.itemNum = itemNumSelector(item.itemId);
        item.check = false;
    }
}

// At most one item is checked, and m_currentItem is its slot or -1. Clicking slot 0, then 1, then
// 1 again checks 0, moves the check to 1 and ends with none. A slot with no stock takes the focus
// but leaves the check where it was.
void UIDialogContinueBarrierUseCheck::OnClick(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(items.size())) {
        return;
    }
    m_focusedItem = slot;
    Item& item = items[static_cast<size_t>(slot)];
    if (item.itemNum <= 0) {
        return;
    }
    if (item.check) {
        item.check = false;
        m_currentItem = -1;
        return;
    }
    if (m_currentItem >= 0) {
        items[static_cast<size_t>(m_currentItem)].check = false;
    }
    item.check = true;
    m_currentItem = slot;
}

std::optional<int> UIDialogContinueBarrierUseCheck::ItemId() const
{
    if (m_currentItem < 0) {
        return std::nullopt;
    }
    return items[static_cast<size_t>(m_currentItem)].itemId;
}

} // namespace Trell
