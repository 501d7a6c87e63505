#pragma once
// The run's one state, "Game": the run itself.
//
// Sections: 1. scene links and settings, 2. start-up and the count display,
// 3. the frame loop and the HUD feed, 4. pause and resume, 5. game over and
// continue, 6. finish, scoring and the ways out, 7. run-time state.
//
// Frame order: the manager ticks this state first in the update phase
// (execution order -20), before the track moves and the runner acts, so the
// finish and the game over are seen in the frame after the move that caused
// them. Every routine of the run takes the component's destroy token, so
// leaving the scene stops each at its current wait.
//
// The power of the course and the items chosen for the run are charged once
// per run, when the run is left (toward the gacha, after giving up, or from
// the game-over panel); the scene changes only when that charge succeeded. A
// failed charge asks the player to retry or to return to "Main".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/cancellation.h"
#include "platform/engine/reactive.h"
#include "platform/engine/task.h"
#include "run/character_input.h"
#include "run/game_manager.h"
#include "ui/dialog_manager.h"

namespace engine {
class Animator;
class SceneObject;
class VirtualCamera;
namespace ui {
class Image;
}
} // namespace engine
namespace Trell {
class TrackManager;
class Consumable;
class ImageCounter;
class AnimatorCounter;
class AnimatorCountIndicator;
class DistanceGauge;
class GameOverMenu;
class ResultMenu;
class RunStartDirector;
} // namespace Trell
namespace QX::ZLAudio {
class AudioCueSource;
}

class CharacterInputController;
class UIDialogPause;
struct RunTutorialStart;
struct RunTutorialEnd;

class GameState : public AState {
public:
    using ResultType = QX::ZLDialog::UIDialogManager::ResultType;
    using DialogParams = QX::ZLDialog::UIDialogManager::DialogParams;

    // ---- 1. scene links and settings ------------------------------------------------
    engine::Handle<Trell::TrackManager> trackManager;
    engine::Handle<CharacterInputController> character;
    // The HUD.
    engine::Handle<engine::SceneObject> wholeUI;
    engine::Handle<Trell::ImageCounter> noteCounter;
    engine::Handle<Trell::ImageCounter> trickCounter;
    engine::Handle<Trell::AnimatorCounter> lifeCounter;
    engine::Handle<Trell::AnimatorCountIndicator> barrierCounter;
    engine::Handle<Trell::DistanceGauge> distanceGauge;
    struct ItemGauge {
        engine::Handle<engine::SceneObject> root;
        engine::Handle<engine::ui::Image> gauge;
    };
    ItemGauge itemGauge;
    engine::Handle<engine::SceneObject> pauseButton;

    // The start and resume count: "CountTrigger" fires and "Count" takes the
    // value on every value written after the first.
    struct StartCount {
        engine::Handle<engine::SceneObject> startCount;
        engine::Handle<engine::Animator> animator;
        engine::ReactiveProperty<bool> active{false};
        engine::ReactiveProperty<int> count{0};
        // The count panel's own source, for the count and go cues.
        engine::Handle<QX::ZLAudio::AudioCueSource> cueSource;
        std::string countCue = "Menu_SE_PauseMenuOut_Count";
        std::string goCue = "Menu_SE_PauseMenuOut_Go";
    };
    StartCount startCount;

    // The trick counter's pulse: scale over seconds of scaled time.
    engine::Handle<engine::SceneObject> trickCounterPivot;
    std::vector<std::pair<float, float>> trickCounterScale = {{0.0f, 1.0f}, {0.1f, 1.5f}, {0.2f, 1.0f}};

    // The pause dialog's templates and their decisions.
    class PauseMenu {
    public:
        std::shared_ptr<DialogParams> pause;
        std::shared_ptr<DialogParams> tutorialPause;
        std::shared_ptr<DialogParams> confirm;
        std::function<void()> onYes;
        std::function<void()> onNo;
        engine::Handle<UIDialogPause> dialog;
        std::vector<int> Items;

        PauseMenu();
        void Open(bool isTutorial);
        void OnPauseDecided(ResultType result);
        void OnConfirmClosed(ResultType result);
        void OnPauseClosed(ResultType result);
    };
    PauseMenu pauseMenu;

    engine::Handle<engine::VirtualCamera> gameOverCamera;
    engine::Handle<Trell::GameOverMenu> gameOverMenu;
    // Made afresh for each game over of a tutorial run (empty: the scene panel).
    std::string tutorialGameOverMenuTemplate;
    // The runner model the game-over panel places on its stage (a template
    // name; none when empty).
    std::string gameOverCharacterTemplate;
    engine::Handle<engine::VirtualCamera> goalCamera;
    engine::Handle<engine::SceneObject> goal;
    engine::Handle<engine::Animator> goalAnimator;
    std::string goalSkipParameter = "Skip";
    engine::Handle<engine::SceneObject> skipButton;
    engine::Handle<Trell::ResultMenu> resultMenu;
    int tutorialResultMenuBonus = 300;
    engine::Handle<Trell::RunStartDirector> startDirector;
    engine::Handle<engine::SceneObject> constraintSource;

    // The run's jingles and lines (game over, exit, goal, tutorial panels).
    engine::Handle<QX::ZLAudio::AudioCueSource> cueSource;
    // The fade-out panel that leaves a paused run, registered under the tag
    // "unscaledTimeFadeOut" while the run exists.
    std::string unscaledTimeFadeOut = "Run/UnscaledTimeFadeOut";
    static constexpr const char* unscaledTimeFadeOutTag = "unscaledTimeFadeOut";
    std::string runMusicSheet = "BGM_Run_CINDERVOX";
    std::string runMusicCue = "BGM_Run_CINDERVOX";
    std::string resultMusicSheet = "BGM_Result";
    std::string resultMusicCue = "BGM_Result";
    std::string gameOverCue = "Cmn_SE_GameOver";
    std::string exitCue = "Menu_SE_GameOver_CountEnd";
    std::string goalCue = "Menu_SE_Result_Goal";
    std::string goalVoice = "Voice_Vesk_Run_Clear";
    float muteVolume = 0.05f;
    float tutorialMuteVolume = 0.5f;
    static constexpr const char* commonSheet = "In_Common_SE";
    static constexpr const char* menuSheet = "In_Menu_SE";
    static constexpr int Count = 3;
    static constexpr int CONTINUE_ITEM_ID = 803005001;

    // Installed before the run starts (the headless autoplay); null keeps
    // the runner's own source.
    static std::function<std::unique_ptr<Trell::CharacterInput>(CharacterInputController&)> inputOverride;
    // How a failed end-of-run charge asks the player: `answer(true)` retries,
    // `answer(false)` returns to "Main". By default a Yes/No dialog; without
    // a dialog manager the run returns to "Main".
    static std::function<void(std::function<void(bool retry)> answer)> chargeErrorPrompt;
    // The scene the run last asked for (tests and the trace read it).
    static inline std::string LastRequestedScene;

    void Enter(AState* from) override;
    void Exit(AState* to) override;
    void Tick() override;
    std::string GetName() const override { return "Game"; }

    // ---- 2. start-up and the count display ----------------------------------------
    void StartGame(bool isRevived);
    void ShowCountZero();
    // Yields the whole seconds left, count .. 1, one frame at a time; on
    // unscaled time it counts through a time scale of 0.
    static engine::Task<void> CountDown(int count, std::function<void(int)> onValue, bool ignoreTimeScale,
                                        engine::CancellationToken token);
    void SignalStartMove();
    void OnDirectorStopped() { m_isDirectorStopped = true; }

    // ---- 3. the frame loop and the HUD feed -----------------------------------------
    void UpdateUI();

    // ---- 4. pause and resume --------------------------------------------------------
    void Pause(bool displayMenu) { Pause(displayMenu, false); }
    void Pause(bool displayMenu, bool displayHud);
    void Resume();
    void Resume(bool immediate);
    // The app went to the background or lost focus.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);
    void StartTutorial(const RunTutorialStart& message);
    void EndTutorial(const RunTutorialEnd& message);
    void OnUseConsumable(Trell::Consumable* consumable);

    // ---- 5. game over and continue --------------------------------------------------
    void Revive(bool isFull, int itemId);
    void UpdateUseItems(int itemId);
    void AddInventory(CharacterInputController& runner, int itemId);

    // ---- 6. finish, scoring and the ways out ----------------------------------------
    struct Score {
        int note = 0;
        int trick = 0;
        int bonus = 0;
        int heart = 0;
        int rankBefore = 0;
        int rankAfter = 0;
        int life = 0;
        int lifeBonus = 0;
        int barrier = 0;
        int barrierBonus = 0;
        int noteGainItem = 0;
        int total = 0;
    };
    // The result of a cleared run from the counters, the course's values and
    // the chosen items (the last notes-gain item sets the gain, in single
    // precision as the result screen has always shown it).
    static Score ComputeScore(int note, int trick, int life, int maxLife, int experience, int lifeBonusPerPip,
                              const std::vector<int>& useItems);
    void GoToGacha();
    void GiveUp();
    // The goal's skip button: ends the goal wait at once.
    void SkipGoal();

    // ---- 7. run-time state (read by tests and the trace) -----------------------------
    bool IsGameStart() const { return m_isGameStart; }
    bool IsFinished() const { return m_finished; }
    bool IsGameOver() const { return m_gameOver; }
    bool IsPaused() const { return m_isPaused.Value(); }
    bool CanPause() const { return m_canPause; }
    bool IsTutorial() const { return m_isTutorial; }
    bool IsFirstTutorial() const { return m_isFirstTutorial; }
    // The tutorial panel shown while a tutorial trigger holds the run.
    engine::SceneObject* TutorialPanel() const { return m_tutorial.Get(); }
    const std::vector<int>& UseItems() const { return m_useItems; }
    const std::optional<Score>& LastScore() const { return m_score; }
    // Game-over routines started so far in this run.
    int GameOverCount() const { return m_gameOverCount; }
    // End-of-run charges attempted and succeeded.
    int ChargeAttempts() const { return m_chargeAttempts; }
    bool Charged() const { return m_charged; }
    // Frame in which the finish (or the game over) was seen; -1 before.
    int64_t EndFrame() const { return m_endFrame; }
    // Why the start failed; empty otherwise.
    const std::string& Failure() const { return m_failure; }
    // The result screen has opened (the finish is done).
    engine::Subject<bool> onRunEnded;
    // Every count value shown (3, 2, 1, then 0 for the go display).
    engine::Subject<int> onCount;
    // Every cue the run's own sources play, as "<sheet>/<cue>".
    engine::Subject<std::string> onCue;

protected:
    void OnStart() override;
    void OnDestroy() override;

    // The content address of the costume the player wears ("" without a
    // costume row): the run loads it as the runner's model.
    static std::string WornCostumeAddress();

private:
    engine::Task<void> InitializeAsync(engine::CancellationToken token);
    engine::Task<void> StartGameAsync(engine::CancellationToken token);
    engine::Task<void> ReviveAsync(engine::CancellationToken token);
    engine::Task<void> WaitToStartAsync(engine::Task<void> start, engine::CancellationToken token);
    engine::Task<void> HideStartCountAsync(engine::CancellationToken token);
    engine::Task<void> ResumeAsync(engine::CancellationToken token);
    engine::Task<void> ScaleAsync(engine::CancellationToken token);
    engine::Task<void> ActiveAsync(Trell::Consumable* consumable, engine::CancellationToken token);
    engine::Task<void> WaitForGameOver(engine::CancellationToken token);
    engine::Task<void> GameOverAsync(engine::CancellationToken token);
    engine::Task<void> FinishAsync(engine::CancellationToken token);
    void OpenResultPopup();
    engine::Task<void> GoToGachaAsync(engine::CancellationToken token);
    engine::Task<void> GiveUpAsync(engine::CancellationToken token);
    // Sends the run-result event (once) and charges until it succeeds or the
    // player gives up retrying; true when charged.
    engine::Task<bool> ChargeAsync(int result, engine::CancellationToken token, std::string requestId = {});
    engine::Task<void> ShowLoadingIconAsync(engine::CancellationToken token);
    engine::Task<void> AwaitLoadingIcon();
    engine::Task<void> OpenShopAsync(engine::CancellationToken token);
    engine::Task<int> OpenItemAsync(engine::CancellationToken token);
    engine::Task<void> OpenRankUpAsync(int before, int after, engine::CancellationToken token);
    // Fade tags: null skips the step.
    void RequestScene(const std::string& scene, bool fades);
    engine::Task<void> ChangeSceneWhenIdle(std::string scene, bool fades, engine::CancellationToken token);
    std::optional<engine::CancellationTokenSource> Linked();
    void PlayCue(QX::ZLAudio::AudioCueSource* source, const std::string& sheet, const std::string& cue);
    void SetHudShown(bool shown);
    void OnPausedChanged(bool paused);
    void OnCategoryPausedChanged(bool paused);
    float ScaleAt(float t) const;
    int CoursePower() const;

    bool m_isGameStart = false;
    bool m_finished = false;
    bool m_gameOver = false;
    bool m_isTutorial = false;
    bool m_isFirstTutorial = false;
    bool m_loadingIcon = false;
    bool m_isDirectorStopped = false;
    bool m_canPause = false;
    bool m_keepHudActive = false;
    bool m_registeredFadeOut = false;
    bool m_goToGacha = false;
    bool m_exitStarted = false;
    bool m_resultSent = false;
    bool m_charged = false;
    int m_chargeAttempts = 0;
    int m_gameOverCount = 0;
    int64_t m_endFrame = -1;
    engine::ReactiveProperty<bool> m_isBgmMuted{false};
    engine::ReactiveProperty<bool> m_isCategoryPaused{false};
    engine::ReactiveProperty<bool> m_isActionSEMuted{false};
    engine::ReactiveProperty<bool> m_isPaused{false};
    // What the pause hid, to show again on resume.
    bool m_hudWasShown = false;
    bool m_pauseButtonWasShown = false;
    bool m_trackWasMoving = false;
    std::vector<int> m_useItems;
    std::optional<Score> m_score;
    std::string m_failure;
    std::optional<engine::CancellationTokenSource> m_startCountTokenSource;
    std::optional<engine::CancellationTokenSource> m_resumeTokenSource;
    std::optional<engine::CancellationTokenSource> m_skipTokenSource;
    std::optional<engine::CancellationTokenSource> m_scaleTokenSource;
    engine::Handle<engine::SceneObject> m_tutorial;
    std::vector<engine::Subscription> m_subscriptions;
    engine::Task<void> m_iconTask;
    engine::ReactiveProperty<int> m_tutorialBonus{0};
    std::vector<std::pair<int, uint64_t>> m_eventListeners;
};
