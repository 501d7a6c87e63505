// The run scene's HUD, count panel, cameras, goal and panels, with the
// scene bindings: the pause button pauses, the pause dialog's Yes resumes and
// its No gives up, the skip button skips the goal, the result panel's OK
// leaves for the gacha and the game-over panel's revive continues the run.
#include <string>

#include "content/audio_cue_source.h"
#include "platform/animation/animator.h"
#include "platform/audio/sound_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/render/scene_render.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "run/character_input_controller.h"
#include "run/game_state.h"
#include "run/hud_widgets.h"
#include "run/run_content.h"
#include "run/run_screen_templates.h"
#include "run/run_start_director.h"
#include "run/ui_game_over_menu.h"
#include "run/ui_result_menu.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"

using engine::SceneObject;
namespace parts = QX::ZLUI::parts;

namespace {

std::shared_ptr<engine::AnimatorController> CounterController()
{
    auto c = std::make_shared<engine::AnimatorController>("RunCounter");
    c->AddTrigger("CountTrigger").AddInt("Count").AddState({.name = "Idle", .length = 1.0f, .loop = true});
    return c;
}

std::shared_ptr<engine::AnimatorController> PipController()
{
    auto c = std::make_shared<engine::AnimatorController>("RunPip");
    c->AddBool("Enabled").AddState({.name = "Idle", .length = 1.0f, .loop = true});
    return c;
}

std::shared_ptr<engine::AnimatorController> GoalController()
{
    auto c = std::make_shared<engine::AnimatorController>("RunGoal");
    c->AddBool("Skip").AddState({.name = "Idle", .length = 1.0f, .loop = true});
    return c;
}

Trell::ImageCounter* Digits(SceneObject& parent, const char* name, engine::Vector2 at, int length)
{
    SceneObject* o = parts::Child(parent, name, at, {60.0f * static_cast<float>(length), 80});
    auto* counter = o->AddComponent<Trell::ImageCounter>();
    for (int i = 0; i < length; ++i) {
        const std::string digit = "Digit" + std::to_string(i);
        counter->digits.emplace_back(parts::Picture(*o, digit.c_str(), {60.0f * static_cast<float>(i), 0}, {56, 80}));
    }
    for (int d = 0; d < 10; ++d) {
        counter->digitSprites.push_back("ui_run_digit_" + std::to_string(d));
    }
    return counter;
}

engine::ui::Button* PlainButton(SceneObject& parent, const char* name, engine::Vector2 at)
{
    SceneObject* o = parts::Child(parent, name, at, {160, 100});
    o->AddComponent<engine::ui::Image>()->SetSprite("ui_button_base");
    return o->AddComponent<engine::ui::Button>();
}

} // namespace

void BuildRunSceneUi(GameState& state, CharacterInputController& runner)
{
    (void)runner;
    SceneObject* canvasObject = engine::CreateObject("RunCanvas");
    parts::Root(*canvasObject, {1080, 1920});
    canvasObject->AddComponent<engine::ui::Canvas>();
    // The barrier dialog of a continue by item, the pack shop a continue
    // without the item opens, and the result's rank-up dialog are known to
    // the dialog stack while the run scene is up, so every run that ranks
    // up shows the rank-up.
    canvasObject->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = {
        "UIDialogContinueBarrierUseCheck", "UIDialogShop", "UIDialogRankUp"};

    // The HUD: note and trick counters, life, barrier pips, progress, the
    // power-up gauge.
    SceneObject* hud = parts::Child(*canvasObject, "RunHud", {0, 0}, {1080, 1920});
    state.wholeUI = hud;
    state.noteCounter = Digits(*hud, "NoteCounter", {-300, 860}, 4);
    Trell::ImageCounter* tricks = Digits(*hud, "TrickCounter", {200, 860}, 3);
    state.trickCounter = tricks;
    state.trickCounterPivot = &tricks->GetSceneObject();
    SceneObject* life = parts::Child(*hud, "LifeCounter", {-400, 760}, {200, 80});
    auto* lifeAnimator = life->AddComponent<engine::Animator>();
    lifeAnimator->SetController(CounterController());
    auto* lifeCounter = life->AddComponent<Trell::AnimatorCounter>();
    lifeCounter->animator = lifeAnimator;
    lifeCounter->triggerParameter = "CountTrigger";
    lifeCounter->valueParameter = "Count";
    lifeCounter->maxValue = 3;
    state.lifeCounter = lifeCounter;
    SceneObject* pips = parts::Child(*hud, "BarrierCounter", {-150, 760}, {240, 80});
    auto* barrier = pips->AddComponent<Trell::AnimatorCountIndicator>();
    barrier->enabledParameter = "Enabled";
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Pip" + std::to_string(i);
        SceneObject* pip = parts::Child(*pips, name.c_str(), {80.0f * static_cast<float>(i), 0}, {72, 72});
        auto* a = pip->AddComponent<engine::Animator>();
        a->SetController(PipController());
        barrier->counts.emplace_back(a);
    }
    state.barrierCounter = barrier;
    SceneObject* gaugeObject = parts::Child(*hud, "DistanceGauge", {0, 680}, {900, 40});
    auto* gauge = gaugeObject->AddComponent<Trell::DistanceGauge>();
    gauge->pointer = &engine::ui::RectTransform::Of(*parts::Child(*gaugeObject, "Pointer", {0, 0}, {40, 40}));
    state.distanceGauge = gauge;
    SceneObject* itemGauge = parts::Child(*hud, "ItemGauge", {350, 760}, {120, 120});
    state.itemGauge.root = itemGauge;
    state.itemGauge.gauge = parts::Picture(*itemGauge, "Fill", {0, 0}, {120, 120}, "ui_run_item_gauge");
    itemGauge->SetActive(false);
    hud->SetActive(false);

    engine::ui::Button* pause = PlainButton(*canvasObject, "PauseButton", {860, 440});
    pause->onClick.Add([&state] { state.Pause(true); });
    state.pauseButton = &pause->GetSceneObject();
    state.pauseButton->SetActive(false);

    // The start and resume count.
    SceneObject* count = parts::Child(*canvasObject, "StartCount", {0, 200}, {400, 400});
    auto* countAnimator = count->AddComponent<engine::Animator>();
    countAnimator->SetController(CounterController());
    state.startCount.startCount = count;
    state.startCount.animator = countAnimator;
    count->SetActive(false);
    // The count's cues and the run's own jingles and lines each play on a
    // source of their own, beside the panels so that they play while the
    // panels are hidden.
    auto cueSource = [](const char* name, int slots) {
        SceneObject* o = engine::CreateObject(name);
        for (int i = 0; i < slots; ++i) {
            o->AddComponent<engine::audio::SoundSource>();
        }
        auto* source = o->AddComponent<QX::ZLAudio::AudioCueSource>();
        source->m_SoundType = QX::ZLAudio::SoundType::MenuSE;
        return source;
    };
    state.startCount.cueSource = cueSource("StartCountCue", 1);
    state.cueSource = cueSource("RunCueSource", 2);
    state.unscaledTimeFadeOut = Trell::kUnscaledTimeFadeOutTemplate;

    // Cameras, the goal and the start cut-scene.
    SceneObject* gameOverCamera = engine::CreateObject("GameOverCamera");
    state.gameOverCamera = gameOverCamera->AddComponent<engine::VirtualCamera>();
    gameOverCamera->SetActive(false);
    SceneObject* goalCamera = engine::CreateObject("GoalCamera");
    state.goalCamera = goalCamera->AddComponent<engine::VirtualCamera>();
    goalCamera->SetActive(false);
    SceneObject* goal = engine::CreateObject("Goal");
    auto* goalAnimator = goal->AddComponent<engine::Animator>();
    goalAnimator->SetController(GoalController());
    state.goal = goal;
    state.goalAnimator = goalAnimator;
    goal->SetActive(false);
    engine::ui::Button* skip = PlainButton(*canvasObject, "SkipButton", {860, -440});
    skip->onClick.Add([&state] { state.SkipGoal(); });
    state.skipButton = &skip->GetSceneObject();
    state.skipButton->SetActive(false);
    SceneObject* directorObject = engine::CreateObject("StartDirector");
    auto* director = directorObject->AddComponent<Trell::RunStartDirector>();
    SceneObject* constraint = engine::CreateObject("ConstraintSource");
    director->constraintSource = constraint;
    state.startDirector = director;
    state.constraintSource = constraint;
    directorObject->SetActive(false);
    constraint->SetActive(false);

    // The panels, from their templates (both roots start inactive). The
    // game-over panel's revive event is shared with a tutorial copy of it.
    SceneObject* gameOver = engine::Instantiate("GameOverMenu", &canvasObject->GetTransform());
    if (auto* gameOverMenu = gameOver ? gameOver->GetComponent<Trell::GameOverMenu>() : nullptr) {
        Trell::GameOverMenu::Modifications links;
        links.onRevive = std::make_shared<Trell::GameOverMenu::ReviveEvent>();
        links.onRevive->Add([&state](bool isFull, int itemId) { state.Revive(isFull, itemId); });
        links.uiCamera = gameOverCamera;
        links.characterParent = gameOverMenu->characterParent;
        links.cueSource = gameOverMenu->cueSource;
        gameOverMenu->modifications = {links};
        gameOverMenu->SetModifications(links);
        state.gameOverMenu = gameOverMenu;
        state.tutorialGameOverMenuTemplate = "GameOverMenuTutorial";
        state.gameOverCharacterTemplate = "Run/GameOverRunner";
    }
    SceneObject* result = Trell::PlaceResultPanel(*canvasObject);
    if (auto* resultMenu = result ? result->GetComponent<Trell::ResultMenu>() : nullptr) {
        if (auto* ok = resultMenu->okButton.Get()) {
            ok->onClicked.Add(
                [&state](engine::SceneObject*, const engine::ui::PointerEventData*) { state.GoToGacha(); });
        }
        state.resultMenu = resultMenu;
    }

    state.pauseMenu.onYes = [&state] { state.Resume(); };
    state.pauseMenu.onNo = [&state] { state.GiveUp(); };
}
