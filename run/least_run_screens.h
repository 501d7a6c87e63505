#pragma once
// The run's result panel and game-over panel in their least forms: the
// values and hooks the run writes, the awaited presentation and the ways out,
// without the timed rows, count-ups and the model on stage.
//
// Sections: 1. the result panel, 2. the game-over panel, 3. the extra-item
// choice of a continue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/cancellation.h"
#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"
#include "ui/dialog_standard.h"

namespace engine {
class VirtualCamera;
}
class CharacterInputController;

namespace Trell {

class RunItemIcon;

// ---- 1. the result panel ---------------------------------------------------------------

// Activated by the run once every value and hook is written: it awaits the
// rank-up hook, starts the tutorial, counts the tutorial bonus onto the
// total and then shows the OK button, whose press the scene binds to the
// run's departure toward the gacha.
class ResultMenu : public engine::Component {
public:
    engine::Handle<engine::SceneObject> okButton;
    engine::Handle<engine::SceneObject> skipButton;
    engine::Handle<engine::SceneObject> tutorialTapButton;

    void SetNote(int v) { m_note = v; }
    void SetTrick(int v) { m_trick = v; }
    void SetBonus(int v) { m_bonus = v; }
    void SetHeart(int v) { m_heart = v; }
    void SetRank(int v) { m_rank = v; }
    void SetLife(int v) { m_life = v; }
    void SetLifeBonus(int v) { m_lifeBonus = v; }
    void SetBarrier(int v) { m_barrier = v; }
    void SetBarrierBonus(int v) { m_barrierBonus = v; }
    void SetNoteGain(int itemId) { m_noteGain = itemId; }
    void SetTotalNote(int v) { m_totalNote = v; }
    int Note() const { return m_note; }
    int Trick() const { return m_trick; }
    int Bonus() const { return m_bonus; }
    int Heart() const { return m_heart; }
    int Rank() const { return m_rank; }
    int Life() const { return m_life; }
    int LifeBonus() const { return m_lifeBonus; }
    int Barrier() const { return m_barrier; }
    int BarrierBonus() const { return m_barrierBonus; }
    int NoteGain() const { return m_noteGain; }
    int TotalNote() const { return m_totalNote; }
    engine::SceneObject* TutorialTapButton() const { return tutorialTapButton.Get(); }

    std::function<engine::Task<void>()> OnRankUp;
    std::function<engine::Task<void>()> OnStartTutorial;
    std::function<engine::Task<void>()> WaitTutorial1;
    std::function<engine::Task<void>()> WaitTutorial2;
    std::function<engine::Task<int>()> OnTutorialBonus;

    // The note total as the panel shows it at the end.
    int ShownTotal() const { return m_shownTotal; }
    // The presentation has ended and the OK button is shown.
    bool IsReady() const { return m_ready; }
    engine::Subject<bool> onReady;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task<void> EnableAsync(engine::CancellationToken token);
    int m_note = 0;
    int m_trick = 0;
    int m_bonus = 0;
    int m_heart = 0;
    int m_rank = 0;
    int m_life = 0;
    int m_lifeBonus = 0;
    int m_barrier = 0;
    int m_barrierBonus = 0;
    int m_noteGain = 0;
    int m_totalNote = 0;
    int m_shownTotal = 0;
    bool m_ready = false;
    std::unique_ptr<engine::CancellationTokenSource> m_cancellationTokenSource;
    engine::Task<void> m_presentation;
};

// ---- 2. the game-over panel ------------------------------------------------------------

// Shown when the runner's life ran out: exit, continue with the continue
// item (life restored in full, an optional extra item), or continue after a
// rewarded video (life 1, once per run).
//
// A continue by item revives only after the charge of its items succeeded;
// a failed charge gives the buttons back, so the panel is never left with
// every button disabled. A video continue revives whether or not the video
// was watched, and uses up the video continue.
class GameOverMenu : public engine::Component {
public:
    static constexpr int ADS_CONTINUE_MAX = 1;
    enum class Choice {
        None,
        Continue,
        Video,
        Exit,
        TutorialContinue
    };

    bool isTutorial = false;
    float characterReactionWait = 2.5f;
    std::string continueCue = "Menu_SE_GameOver_Continue";
    std::string gameOverVoice = "Voice_Vesk_Run_Gameover";
    std::string continueVoice = "Voice_Vesk_Run_Continue";
    static constexpr const char* menuSheet = "In_Menu_SE";

    // Raised by a continue: (life restored in full, extra item id or 0).
    std::function<void(bool isFull, int itemId)> onRevive;
    engine::Handle<engine::VirtualCamera> uiCamera;
    engine::Handle<RunItemIcon> runItemIcon;

    std::function<engine::Task<void>()> OnShopOpen;
    std::function<engine::Task<int>()> OnItemOpen;

    void SetNote(int v) { m_note = v; }
    void SetTrick(int v) { m_trick = v; }
    void SetDistanceRatio(float v) { m_distanceRatio = v; }
    int Note() const { return m_note; }
    int Trick() const { return m_trick; }
    float DistanceRatio() const { return m_distanceRatio; }
    void SetItems(const std::vector<int>& items);
    void SetContinueInfo(int commonId, int num);
    void CheckAdsContinueButton();
    // Takes over another panel's scene links (a tutorial copy of the panel).
    void SetModifications(const GameOverMenu& other);
    void SetUICameraActive(bool active);
    void SetVoice(CharacterInputController* voice, const std::string& cueSheet);
    void InstantiateCharacter(engine::SceneObject* model);
    void DestroyCharacter();
    // True when the player left with exit, false after a continue. Never
    // times out; ends cancelled with `token`.
    engine::Task<bool> ShowAsync(engine::CancellationToken token);

    // The buttons (the scene's taps and the game driver come here).
    void OnContinueButtonClick();
    void OnAdButtonClick();
    void OnExitButtonClick();
    void OnTutorialContinueButtonClick();

    bool CanExecute() const { return m_canExecute; }
    bool CanContinue() const { return m_canContinue; }
    bool AdsContinueUsable() const { return m_adsContinueNum < ADS_CONTINUE_MAX; }
    int AdsContinueNum() const { return m_adsContinueNum; }
    const std::vector<int>& SubItems() const { return m_subItems; }
    const std::vector<int>& ShownItems() const { return m_items; }
    engine::SceneObject* Character() const { return m_character.Get(); }
    // Every cue played, as "<sheet>/<cue>".
    engine::Subject<std::string> onCue;

protected:
    void OnCreate() override;

private:
    engine::Task<void> OnShopAsync(engine::CancellationToken token);
    engine::Task<void> OnContinueAsync(engine::CancellationToken token);
    engine::Task<void> OnAdAsync(engine::CancellationToken token);
    engine::Task<void> OnTutorialContinueAsync(engine::CancellationToken token);
    void PlayReaction();
    void StopVoice();
    void Choose(Choice choice);

    int m_note = 0;
    int m_trick = 0;
    float m_distanceRatio = 0.0f;
    std::vector<int> m_items;
    bool m_canExecute = false;
    bool m_canContinue = false;
    int m_itemId = 0;
    int m_adsContinueNum = 0;
    std::vector<int> m_subItems;
    engine::Handle<engine::SceneObject> m_character;
    CharacterInputController* m_voice = nullptr;
    std::string m_voiceSheet;
    bool m_voicePlaying = false;
    std::optional<engine::CompletionSource<Choice>> m_choice;
};

// ---- 3. the extra-item choice of a continue ---------------------------------------------

// A barrier item offered with the continue: at most one slot checked, a
// slot with nothing owned can be focused but not checked.
class UIDialogContinueBarrierUseCheck : public QX::ZLDialog::UIDialogNormalOK {
public:
    struct Item {
        int index = 0;
        int itemId = 0;
        int itemNum = 0;
        bool check = false;
    };
    std::vector<Item> items;

    void SetItems(const std::function<int(int)>& itemNumSelector);
    void OnClick(int slot);
    // The checked slot's item, or none.
    std::optional<int> ItemId() const;

private:
    int m_focusedItem = -1;
    int m_currentItem = -1;
};

} // namespace Trell
