/*
 * Runs the panel on which a player whose run has ended chooses to continue or leave, and the
 * dialog that picks an extra item for the continue. ShowAsync opens a wait; a click let through by
 * BeginClick closes canExecute, and the chosen handler is stored before the countdown token is
 * cancelled, which wakes ShowAsync to run it. A handler that returns false sends ShowAsync back to
 * the choice, while a cancel with no handler stored means leaving. The shop path is different: it
 * leaves the wait running and reopens the buttons afterwards. In the item dialog, focus and check
 * are separate, and at most one slot is checked.
 */
#include "run/ui_game_over_menu.h"

#include <utility>

#include "cloud/connection.h"
#include "core/const.h"
#include "device/trell_ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/scene_render.h"
#include "save/trell_save_data_manager.h"

namespace Trell {

using engine::CancellationToken;
using engine::Delay;
using engine::Handle;
using engine::NextFrame;
using engine::OperationCanceled;
using engine::Task;
using M = TrellSaveDataManager;

// ---- filling ------------------------------------------------------------------------------

void GameOverMenu::SetNote(int v)
{
    if (noteCounter) {
        noteCounter->SetCount(v);
    }
}

void GameOverMenu::SetTrick(int v)
{
    if (trickCounter) {
        trickCounter->SetCount(v);
    }
}

void GameOverMenu::SetDistanceRatio(float ratio)
{
    if (distanceGauge) {
        distanceGauge->SetRatio(ratio);
    }
}

// The count decides more than the icon: canContinue makes a later continue click either charge the
// item or open the shop. With num 0 it goes to the shop.
void GameOverMenu::SetContinueInfo(int commonId, int num)
{
    itemId = commonId;
    canContinue = num > 0;
    if (continueUIIcon) {
        continueUIIcon->Setup(commonId, num, nullptr, -1);
    }
}

// Reads the held number again for the id stored by SetContinueInfo, so that call has to come
// first. It is used after the shop closes and after a successful charge.
void GameOverMenu::RefreshContinueCount() { SetContinueInfo(itemId, M::GetGameItemNum(itemId)); }

bool GameOverMenu::IsAdButtonUsable() const { return canExecute.Value() && adsContinueNum < ADS_CONTINUE_MAX; }

void GameOverMenu::CheckAdsContinueButton()
{
    if (adButton) {
        adButton->SetButtonState(adsContinueNum < ADS_CONTINUE_MAX ? QX::ZLUI::TouchButtonAction::State::Idle
                                                                   : QX::ZLUI::TouchButtonAction::State::Disable,
                                 false);
    }
    // Runs after SetButtonState so that the touch targets set here have the last word, and runs
    // even when there is no video button.
    ApplyInteractable();
}

// Called on changes of canExecute through the subscription made in OnCreate. In the tutorial the
// continue button alone can accept touches.
void GameOverMenu::ApplyInteractable()
{
    const bool on = canExecute.Value();
    if (continueButton) {
        continueButton->SetRaycastTarget(on);
    }
    if (exitButton) {
        exitButton->SetRaycastTarget(on && !isTutorial);
    }
    if (adButton) {
        // The used video button stays untouchable whatever its look table says.
        adButton->SetRaycastTarget(on && !isTutorial && adsContinueNum < ADS_CONTINUE_MAX);
    }
}

void GameOverMenu::SetItems(const std::vector<int>& items)
{
    // The list is kept even when the strip is hidden or missing; an inactive strip is not filled.
    m_Items = items;
    if (runItemIcon && runItemIcon->GetSceneObject().ActiveInHierarchy()) {
        runItemIcon->SetItems(items);
    }
}

// Replaces all four references together, so an empty one in m clears the value held before.
void GameOverMenu::SetModifications(const Modifications& m)
{
    onRevive = m.onRevive;
    uiCamera = m.uiCamera;
    characterParent = m.characterParent;
    cueSource = m.cueSource;
}

// Takes the first entry of the other menu's list. An empty list leaves this menu's references as
// they are.
void GameOverMenu::SetModifications(const GameOverMenu& other)
{
    if (!other.modifications.empty()) {
        SetModifications(other.modifications.front());
    }
}

void GameOverMenu::SetUICameraActive(bool on)
{
    if (uiCamera) {
        uiCamera->SetActive(on);
    }
}

// Has to be called before InstantiateCharacter and PlayReaction, which both play from this source
// and sheet.
void GameOverMenu::SetVoice(Handle<engine::audio::SoundSource> source, std::string cueSheet)
{
    voice = std::move(source);
    voiceSheet = std::move(cueSheet);
}

void GameOverMenu::PlayCue(engine::audio::SoundSource* source, const std::string& sheet, const std::string& cue,
                           engine::audio::Playback* keep)
{
    // The cue is recorded as "sheet/cue" before the null test, so a menu without a sound source
    // still keeps the list of what it asked to play. In that case keep is left untouched.
    m_PlayedCues.push_back(sheet + "/" + cue);
    if (source == nullptr) {
        return;
    }
    source->SetCueSheet(sheet);
    source->SetCue(cue);
    auto playback = source->Play();
    if (keep != nullptr) {
        *keep = playback;
    }
}

void GameOverMenu::InstantiateCharacter(const std::string& characterTemplate)
{
    engine::Transform* parent = characterParent ? &characterParent->GetTransform() : nullptr;
    engine::SceneObject* model = engine::Instantiate(characterTemplate, parent);
    if (model == nullptr) {
        // A missing model ends the method here: no pose, no voice, and the earlier character
        // handle stays as it was.
        engine::Log::Warning("GameOverMenu: no runner model \"" + characterTemplate + "\"");
        return;
    }
    character = model;
    model->GetTransform().SetLocalPosition(characterPosition);
    model->GetTransform().SetLocalEulerAngles(characterRotation);
    for (auto* renderer : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The layer number is looked up in OnCreate, so the model must be created after that.
        renderer->GetSceneObject().SetLayer(layer);
    }
    animator = model->GetComponent<engine::Animator>();
    // Cleared first, so a model without a "Head" child does not go on using the face animator of
    // an earlier model.
    faceAnimator = nullptr;
    if (engine::Transform* head = model->GetTransform().Find("Head")) {
        faceAnimator = head->GetSceneObject().GetComponentInChildren<engine::Animator>(true);
    }
    for (auto* a : {animator.Get(), faceAnimator.Get()}) {
        // Body and face are driven by the same state name. An animator that lacks the state is
        // left alone, so a model may have either one without the other.
        if (engine::Animator::IsUsable(a) && a->HasState(0, engine::Animator::StringToHash(regretState))) {
            a->Play(regretState, 0, 0.0f);
        }
    }
    PlayCue(voice.Get(), voiceSheet, gameOverVoice, &voicePlayback);
    m_HasVoicePlayback = true;
}

void GameOverMenu::DestroyCharacter()
{
    if (character) {
        engine::Destroy(character.Get());
    }
    character = nullptr;
}

// The flag makes a second call do nothing. Just the voice line started by InstantiateCharacter is
// tracked; the one PlayReaction starts is not kept and plays on.
void GameOverMenu::StopVoice()
{
    if (m_HasVoicePlayback) {
        voicePlayback.Stop();
        voicePlayback = {};
        m_HasVoicePlayback = false;
    }
}

void GameOverMenu::PlayReaction()
{
    for (auto* a : {animator.Get(), faceAnimator.Get()}) {
        if (engine::Animator::IsUsable(a) && a->HasState(0, engine::Animator::StringToHash(niceState))) {
            a->Play(niceState, 0, 0.0f);
        }
    }
    PlayCue(cueSource.Get(), menuSheet, continueCue);
    PlayCue(voice.Get(), voiceSheet, continueVoice);
}

// ---- life cycle ---------------------------------------------------------------------------

void GameOverMenu::OnCreate()
{
    if (!modifications.empty()) {
        SetModifications(modifications.front());
    }
    // The tutorial offers no video continue, so nothing is loaded for it. isTutorial must
    // therefore be set before OnCreate runs.
    if (!isTutorial) {
        TrellAdsManager::Load();
    }
    // The callback holds a bare this, which is why OnDestroy disposes the subscription.
    m_CanExecuteSubscription = canExecute.Subscribe([this](const bool&) { ApplyInteractable(); });
    layer = engine::LayerMask::NameToLayer(characterLayer);
    // An unknown layer name gives a negative number, which is replaced by layer 0.
    if (layer < 0) {
        layer = 0;
    }
    // The scene panel wakes once a run: one video continue a run.
    adsContinueNum = 0;
}

void GameOverMenu::OnDestroy() { m_CanExecuteSubscription.Dispose(); }

void GameOverMenu::OnUpdate()
{
    // Clearing the flag as it is read makes one press count once, even if the click is then
    // refused.
    auto clicked = [](Handle<QX::ZLUI::TouchButton>& b) {
        if (b && b->DidTouchClicked()) {
            b->ClearTouchFlag();
            return true;
        }
        return false;
    };
    // If several buttons were pressed in one frame, continue is tried first, then video, then
    // exit. The first accepted click closes canExecute, and BeginClick refuses the others.
    if (clicked(continueButton)) {
        isTutorial ? OnTutorialContinueClick() : OnContinueClick();
    }
    if (!isTutorial && clicked(adButton)) {
        OnAdClick();
    }
    if (!isTutorial && clicked(exitButton)) {
        OnExitClick();
    }
}

// ---- the wait -----------------------------------------------------------------------------

Task<void> GameOverMenu::CountDown(int count, float speed, CancellationToken token)
{
    // Counts in scaled seconds and stores the whole number left. With count 5, elapsed 1.2 gives 4
    // and elapsed 4.9 gives 1; the loop ends at 5, so 0 is never stored.
    double elapsed = 0.0;
    int last = -1;
    while (elapsed < count) {
        const int value = count - static_cast<int>(elapsed);
        if (value != last) {
            last = value;
            m_CountValue = value;
        }
        // A cancelled token leaves the loop here as OperationCanceled, which ShowAsync catches.
        co_await NextFrame(token);
        elapsed += engine::Time::DeltaTime() * speed;
    }
}

// Returns true when the player leaves and false when the run was revived. It throws
// OperationCanceled when the caller cancels or the panel is gone after the wait.
Task<bool> GameOverMenu::ShowAsync(CancellationToken token)
{
    Handle<GameOverMenu> self(this);
    for (;;) {
        // Each round needs a new source because a cancelled one stays cancelled. It is linked to
        // the caller's token, so either the caller or a click ends the wait.
        countdownTokenSource.emplace(engine::CancellationTokenSource::CreateLinked({token}));
        onButtonClick.reset();
        // Opened after the source exists, since BeginClick refuses a click without one.
        canExecute.SetValue(true);
        if (countAnimator) {
            countAnimator->SetSpeed(0.0f);
        }
        if (cueSource) {
            cueSource->SetCueSheet(menuSheet);
        }
        bool callerCancelled = false;
        try {
            // At speed 0 the elapsed time stays 0 and the shown value stays 5, so this waits
            // without limit until the token is cancelled.
            co_await CountDown(5, 0.0f, countdownTokenSource->Token());
        } catch (const OperationCanceled&) {
            // A click and a cancelling caller arrive as the same exception; the caller's own token
            // tells them apart.
            callerCancelled = token.IsCancellationRequested();
            if (!callerCancelled && self && countAnimator) {
                countAnimator->SetSpeed(0.0f);
            }
        }
        if (self) {
            canExecute.SetValue(false);
            // Dropping the source also tells ShopPathAsync, should it finish later, that this wait
            // is over.
            countdownTokenSource.reset();
        }
        if (callerCancelled || !self) {
            throw OperationCanceled();
        }
        if (!onButtonClick) {
            co_return true;
        }
        Handler handler = std::move(*onButtonClick);
        onButtonClick.reset();
        // The handler gets the caller's token, because the countdown's was cancelled to get here
        // and would stop the handler at once.
        auto run = handler(token);
        const bool revived = co_await run;
        if (revived) {
            co_return false;
        }
        // The continue did not happen (its charge failed): back to the choice.
    }
}

// ---- the buttons --------------------------------------------------------------------------

bool GameOverMenu::BeginClick()
{
    // Lets one click through per opening: both the gate and a live countdown are required. After a
    // pass the buttons stay closed until ShowAsync or ShopPathAsync opens them again.
    if (!canExecute.Value() || !countdownTokenSource) {
        return false;
    }
    canExecute.SetValue(false);
    StopVoice();
    return true;
}

void GameOverMenu::Choose(Handler handler)
{
    // The handler is stored before the cancel, since the cancel wakes ShowAsync and a missing
    // handler there means leaving. BeginClick must have passed first, because the source is used
    // unchecked.
    onButtonClick = std::move(handler);
    countdownTokenSource->Cancel();
}

void GameOverMenu::OnContinueClick()
{
    if (isTutorial || !BeginClick()) {
        return;
    }
    if (canContinue) {
        Choose([this](CancellationToken token) { return OnContinueButtonClickAsync(std::move(token)); });
        return;
    }
    // The countdown is not cancelled here, so ShowAsync keeps waiting while the shop is open. The
    // task is held in a member to keep it alive.
    m_ShopPath = ShopPathAsync();
}

void GameOverMenu::OnAdClick()
{
    // BeginClick comes last because passing it closes the buttons; a refusal after it would leave
    // them closed.
    if (isTutorial || adsContinueNum >= ADS_CONTINUE_MAX || !BeginClick()) {
        return;
    }
    Choose([this](CancellationToken token) { return OnAdButtonClickAsync(std::move(token)); });
}

void GameOverMenu::OnExitClick()
{
    if (isTutorial || !BeginClick()) {
        return;
    }
    // An empty choice together with the cancel is what makes ShowAsync return true.
    onButtonClick.reset();
    countdownTokenSource->Cancel();
}

void GameOverMenu::OnTutorialContinueClick()
{
    if (!isTutorial || !BeginClick()) {
        return;
    }
    Choose([this](CancellationToken token) { return OnTutorialContinueButtonClickAsync(std::move(token)); });
}

Task<void> GameOverMenu::ShopPathAsync()
{
    Handle<GameOverMenu> self(this);
    try {
        if (OnShopOpen) {
            auto shop = OnShopOpen();
            co_await shop;
        }
    } catch (const OperationCanceled&) {
    } catch (...) {
        // The buttons come back below: a failed shop must not leave the
        // player on a panel where nothing can be pressed.
        engine::Log::Error("GameOverMenu: the shop for the continue item failed");
    }
    if (!self || !countdownTokenSource) {
        co_return; // the panel is gone or no longer waiting
    }
    // The count is refreshed before the buttons open, so the next continue click already knows
    // whether an item was bought.
    RefreshContinueCount();
    canExecute.SetValue(true);
}

Task<bool> GameOverMenu::OnContinueButtonClickAsync(CancellationToken token)
{
    Handle<GameOverMenu> self(this);
    int b = 0;
    // The opened dialog yields the id of an extra item, with 0 or less for none. If itemId is 7, a
    // result of 0 charges {7} and a result of 12 charges {7, 12}.
    if (OnItemOpen) {
        auto open = OnItemOpen();
        b = co_await open.WithCancellation(token);
    }
    subItems = {itemId};
    if (b > 0) {
        subItems.push_back(b);
    }
    // The result flag is shared with the callback, so it stays valid even if this coroutine is
    // cancelled before the answer arrives.
    auto charged = std::make_shared<bool>(false);
    auto onSuccess = [self, charged](const ConnectionResponse&) {
        *charged = true;
        if (self) {
            self->RefreshContinueCount();
        }
    };
    auto onFailure = [](const ConnectionResponse&) {};
    auto charge = M::SubGameItems(subItems, onSuccess, onFailure);
    // The reaction is shown before the charge's result is known, which is why the failure branch
    // has to restore the regret pose.
    PlayReaction();
    co_await Delay(characterReactionWait, token);
    co_await charge.WithCancellation(token);
    if (!*charged) {
        // Nothing was charged, so nothing is given: the run goes on waiting
        // on this panel, back in its regret pose.
        for (auto* a : {animator.Get(), faceAnimator.Get()}) {
            if (engine::Animator::IsUsable(a) && a->HasState(0, engine::Animator::StringToHash(regretState))) {
                a->Play(regretState, 0, 0.0f);
            }
        }
        co_return false;
    }
    // The device-held items the charge took are on the file before the
    // revive: an app that ends now does not get them back.
    if (M::Save() != M::DataError::NoError) {
        // A failed write is logged and the revive still follows, since the items have already been
        // charged.
        engine::Log::Error("GameOverMenu: the save after the continue's charge could not be written");
    }
    if (onRevive) {
        // The second argument passes on the extra item's id, 0 if none was chosen. The first is
        // true here and in the tutorial, and false after a video.
        onRevive->Invoke(true, b);
    }
    co_return true;
}

Task<bool> GameOverMenu::OnAdButtonClickAsync(CancellationToken token)
{
    Handle<GameOverMenu> self(this);
    engine::CompletionSource<void> ended;
    TrellAdsManager::Show([self, ended](bool, AdsErrorCode) mutable {
        if (self) {
            // The show is counted and the button updated before the wait below is released, so the
            // limit already applies when this method goes on. The handle covers a panel destroyed
            // during the video.
            ++self->adsContinueNum;
            self->CheckAdsContinueButton();
        }
        ended.TrySetResult();
    });
    // A cancel here throws, so the log event, the reaction and the revive are all skipped.
    co_await ended.WithCancellation(token);
    Connection::SendKPILogAdImpressionEvent(Const::KPI::AdMovieScene::Continue, 0);
    PlayReaction();
    co_await Delay(characterReactionWait, token);
    if (onRevive) {
        onRevive->Invoke(false, 0);
    }
    co_return true;
}

// Nothing is charged, so there is no failure result: unless it is cancelled, the method returns
// true and ShowAsync ends.
Task<bool> GameOverMenu::OnTutorialContinueButtonClickAsync(CancellationToken token)
{
    PlayReaction();
    co_await Delay(characterReactionWait, token);
    if (onRevive) {
        onRevive->Invoke(true, 0);
    }
    co_return true;
}

} // namespace Trell

// ======================================================================
// UIDialogContinueBarrierUseCheck
// ======================================================================

void UIDialogContinueBarrierUseCheck::Item::OnCheck(bool value)
{
    if (checkIcon) {
        checkIcon->SetActive(value);
    }
    if (!itemIcon) {
        return;
    }
    if (value) {
        // Shows what would remain if the item were used: with 3 held, checking shows 2 and
        // unchecking shows 3 again. itemNum itself does not change.
        itemIcon->SetNumForceBlue(itemNum - 1);
    } else {
        itemIcon->SetNum(itemNum);
    }
}

// Resets every slot to unchecked and may be called again. Without a selector all counts are 0, so
// slots can be focused but not checked.
void UIDialogContinueBarrierUseCheck::SetItems(const std::function<int(int)>& itemNumSelector)
{
    focusedItem = -1;
    currentItem = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        Item& slot = items[i];
        // The old subscription goes first, before its property is replaced below.
        slot.checkSubscription.Dispose();
        slot.itemNum = itemNumSelector ? itemNumSelector(slot.itemId) : 0;
        if (slot.itemIcon) {
            const int index = static_cast<int>(i);
            slot.itemIcon->Setup(
                slot.itemId, slot.itemNum, [this, index](int, int) { OnClick(index); }, slot.index);
            slot.itemIcon->SetSelect(false);
        }
        slot.check = std::make_shared<engine::ReactiveProperty<bool>>(false);
        // The subscription keeps a plain pointer into items, so the vector must not be resized or
        // reordered while it is active.
        Item* self = &slot;
        slot.checkSubscription = slot.check->Subscribe([self](const bool& v) { self->OnCheck(v); });
    }
}

// Gives the checked slot's item, not the focused one; empty when nothing is checked.
std::optional<int> UIDialogContinueBarrierUseCheck::ItemId() const
{
    if (currentItem < 0 || currentItem >= static_cast<int>(items.size())) {
        return std::nullopt;
    }
    return items[static_cast<size_t>(currentItem)].itemId;
}

// Say slot 0 holds 2 items and slot 1 none. Clicking 0 focuses and checks it; clicking 1 moves the
// focus but leaves 0 checked; clicking 0 again focuses and unchecks it.
void UIDialogContinueBarrierUseCheck::OnClick(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(items.size())) {
        return;
    }
    Item& item = items[static_cast<size_t>(slot)];
    if (slot != focusedItem) {
        if (focusedItem >= 0 && items[static_cast<size_t>(focusedItem)].itemIcon) {
            items[static_cast<size_t>(focusedItem)].itemIcon->SetSelect(false);
        }
        if (item.itemIcon) {
            item.itemIcon->SetSelect(true);
        }
        focusedItem = slot;
    }
    // Tested after the focus has moved, so an empty slot can still be selected to look at.
    if (item.itemNum <= 0 || !item.check) {
        return;
    }
    if (item.check->Value()) {
        item.check->SetValue(false);
        currentItem = -1;
        return;
    }
    if (currentItem >= 0 && items[static_cast<size_t>(currentItem)].check) {
        // The earlier slot is unchecked first, which puts its full count back through OnCheck and
        // keeps a single slot checked.
        items[static_cast<size_t>(currentItem)].check->SetValue(false);
    }
    item.check->SetValue(true);
    currentItem = slot;
}

void UIDialogContinueBarrierUseCheck::OnDestroy()
{
    for (Item& slot : items) {
        // Disposed before the base is torn down, so no check change can reach a slot pointer
        // afterwards.
        slot.checkSubscription.Dispose();
    }
    UIDialogNormalOK::OnDestroy();
}
