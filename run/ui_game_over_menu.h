#pragma once
// The game-over panel (GameOverMenu) and the barrier dialog of a continue by
// item (UIDialogContinueBarrierUseCheck).
//
// Sections:
//   1. GameOverMenu: links, fields, the run's operations
//   2. UIDialogContinueBarrierUseCheck
//
// The run fills the panel and awaits ShowAsync: true when the player left by
// the exit button, false after a continue, which reaches the run through the
// revive event (full life or not, the barrier item added or 0). Buttons are
// usable only while ShowAsync waits and not after the first press; the
// panel never times out.
//
// A continue by item charges the continue item (and the chosen barrier item)
// first and revives only when that charge succeeded; a failed charge brings
// the panel back with its buttons usable, so the player may try again, take
// the video or leave. Whatever the shop path does, the buttons come back
// when it ends: the panel never stays with every button disabled.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/sound_source.h"
#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"
#include "run/hud_widgets.h"
#include "ui/dialog_standard.h"
#include "ui/item_icons.h"
#include "ui/touch_button.h"

namespace engine {
class Camera;
}

namespace Trell {

// ======================================================================
// 1. GameOverMenu
// ======================================================================

class GameOverMenu : public engine::Component {
public:
    using ReviveEvent = engine::Event<bool, int>;

    // The links a panel made from a template cannot hold by itself.
    struct Modifications {
        std::shared_ptr<ReviveEvent> onRevive;
        engine::Handle<engine::SceneObject> uiCamera;
        engine::Handle<engine::SceneObject> characterParent;
        engine::Handle<engine::audio::SoundSource> cueSource;
    };

    static constexpr const char* menuSheet = "In_Menu_SE";
    static constexpr int ADS_CONTINUE_MAX = 1;
    static constexpr const char* regretState = "RegretStart";
    static constexpr const char* niceState = "NiceStart";

    // ---- set on the template -------------------------------------------------------------
    std::vector<Modifications> modifications;
    bool isTutorial = false;
    engine::Handle<ImageCounter> noteCounter;
    engine::Handle<ImageCounter> trickCounter;
    // The progress ratio in thousandths.
    engine::Handle<DistanceGauge> distanceGauge;
    engine::Handle<engine::Animator> countAnimator;
    engine::Handle<QX::ZLUI::TouchButton> continueButton;
    engine::Handle<UIGameItemIcon> continueUIIcon;
    engine::Handle<QX::ZLUI::TouchButton> adButton;
    engine::Handle<QX::ZLUI::TouchButton> exitButton;
    // The strip of the items used in the run.
    engine::Handle<RunItemIcon> runItemIcon;
    engine::Vector3 characterPosition{-0.45f, -0.8f, 6.0f};
    engine::Vector3 characterRotation{0.0f, -160.0f, 0.0f};
    std::string characterLayer = "UI";
    float characterReactionWait = 2.5f;
    std::string continueCue = "Menu_SE_GameOver_Continue";
    std::string gameOverVoice = "Voice_Vesk_Run_Gameover";
    std::string continueVoice = "Voice_Vesk_Run_Continue";

    // ---- links in use -------------------------------------------------------------------
    std::shared_ptr<ReviveEvent> onRevive;
    engine::Handle<engine::SceneObject> uiCamera;
    engine::Handle<engine::SceneObject> characterParent;
    engine::Handle<engine::audio::SoundSource> cueSource;

    // ---- hooks set by the run -----------------------------------------------------------
    // Opens the shop for the continue item.
    std::function<engine::Task<void>()> OnShopOpen;
    // Opens the barrier dialog; the chosen item id, 0 for none.
    std::function<engine::Task<int>()> OnItemOpen;

    // ---- the run's operations -------------------------------------------------------------
    int Note() const { return noteCounter ? noteCounter->Count() : 0; }
    void SetNote(int v);
    int Trick() const { return trickCounter ? trickCounter->Count() : 0; }
    void SetTrick(int v);
    float DistanceRatio() const { return distanceGauge ? distanceGauge->Ratio() : 0.0f; }
    void SetDistanceRatio(float ratio);
    // Also shown on the item strip, once the panel is up (the strip takes
    // items only after it woke).
    void SetItems(const std::vector<int>& items);
    const std::vector<int>& Items() const { return m_Items; }
    void SetContinueInfo(int commonId, int num);
    void CheckAdsContinueButton();
    void SetModifications(const Modifications& m);
    void SetModifications(const GameOverMenu& other);
    void SetUICameraActive(bool on);
    void SetVoice(engine::Handle<engine::audio::SoundSource> source, std::string cueSheet);
    // Places the runner model: an instance of the template under
    // characterParent, in the regret pose, with the game-over voice.
    void InstantiateCharacter(const std::string& characterTemplate);
    void DestroyCharacter();
    // True on exit, false after a continue; ends cancelled with the token.
    engine::Task<bool> ShowAsync(engine::CancellationToken token);

    // ---- what a press does (the buttons' clicks call these) ------------------------------
    void OnContinueClick();
    void OnAdClick();
    void OnExitClick();
    void OnTutorialContinueClick();

    bool CanExecute() const { return canExecute.Value(); }
    bool CanContinue() const { return canContinue; }
    int AdsContinueNum() const { return adsContinueNum; }
    bool IsAdButtonUsable() const;
    const std::vector<int>& SubItems() const { return subItems; }
    engine::SceneObject* Character() const { return character.Get(); }
    // Every cue started, as "<sheet>/<cue>", in order.
    const std::vector<std::string>& PlayedCues() const { return m_PlayedCues; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    using Handler = std::function<engine::Task<bool>(engine::CancellationToken)>;

    engine::Task<void> CountDown(int count, float speed, engine::CancellationToken token);
    engine::Task<void> ShopPathAsync();
    engine::Task<bool> OnContinueButtonClickAsync(engine::CancellationToken token);
    engine::Task<bool> OnAdButtonClickAsync(engine::CancellationToken token);
    engine::Task<bool> OnTutorialContinueButtonClickAsync(engine::CancellationToken token);
    bool BeginClick();
    void StopVoice();
    void PlayReaction();
    void RefreshContinueCount();
    void ApplyInteractable();
    void Choose(Handler handler);
    void PlayCue(engine::audio::SoundSource* source, const std::string& sheet, const std::string& cue,
                 engine::audio::Playback* keep = nullptr);

    engine::ReactiveProperty<bool> canExecute{false};
    engine::Subscription m_CanExecuteSubscription;
    bool canContinue = false;
    int itemId = 0;
    std::optional<Handler> onButtonClick;
    engine::Handle<engine::SceneObject> character;
    int layer = 0;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Animator> faceAnimator;
    engine::Handle<engine::audio::SoundSource> voice;
    std::string voiceSheet;
    engine::audio::Playback voicePlayback;
    bool m_HasVoicePlayback = false;
    std::optional<engine::CancellationTokenSource> countdownTokenSource;
    int adsContinueNum = 0;
    std::vector<int> subItems;
    std::vector<int> m_Items;
    std::vector<std::string> m_PlayedCues;
    bool m_InShopPath = false;
    engine::Task<void> m_ShopPath;
    int m_CountValue = 0;
};

} // namespace Trell

// ======================================================================
// 2. UIDialogContinueBarrierUseCheck
// ======================================================================

// Offers the barrier items for a continue; at most one slot is checked. The
// dialog closes with its OK button and the caller reads ItemId.
class UIDialogContinueBarrierUseCheck : public QX::ZLDialog::UIDialogNormalOK {
public:
    struct Item {
        int index = 0;
        engine::Handle<UIGameItemIcon> itemIcon;
        engine::Handle<engine::SceneObject> checkIcon;
        int itemId = 0;
        int itemNum = 0;
        std::shared_ptr<engine::ReactiveProperty<bool>> check;
        engine::Subscription checkSubscription;
        void OnCheck(bool value);
    };

    std::vector<Item> items;

    // Fills the slots: the selector maps an item id to the count offered.
    void SetItems(const std::function<int(int)>& itemNumSelector);
    // The checked slot's item id; none when no slot is checked.
    std::optional<int> ItemId() const;
    void OnClick(int slot);
    int FocusedSlot() const { return focusedItem; }

protected:
    void OnDestroy() override;

private:
    int focusedItem = -1;
    int currentItem = -1;
};
