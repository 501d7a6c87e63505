/*
 * Builds the run's result and game-over panels, the continue dialog, the game-over runner and the
 * fade-out in code, as templates the engine instantiates by name. RegisterRunScreenTemplates makes
 * the shared animator controllers and registers one builder callback per template. Each builder
 * receives a root object, fills it through the small helpers at the top, and stores the components
 * they return in the fields of the menu or dialog. Registration has to come before
 * PlaceResultPanel or another Instantiate call asks for these names. The two menu roots are left
 * inactive, so the caller can link its events before showing them.
 */
#include "run/run_screen_templates.h"

#include <memory>
#include <string>

#include "core/fade_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/sound_source.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "run/ui_game_over_menu.h"
#include "run/ui_result_menu.h"
#include "ui/rank_up_widgets.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace Trell {

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;

namespace {

// Nothing in this controller leads from "out" to "in": a row starts in "out", and code driving the
// animator has to play "in" by its state name.
std::shared_ptr<engine::AnimatorController> SlideController()
{
    auto c = std::make_shared<engine::AnimatorController>("ResultRowSlide");
    c->AddState({.name = "out", .length = 0.3f}).AddState({.name = "in", .length = 0.3f}).SetDefaultState("out");
    return c;
}

// "Scale" runs for a quarter of a second without looping, and no transition is declared back to
// "Idle", so the code that plays it decides what follows.
std::shared_ptr<engine::AnimatorController> ScaleController()
{
    auto c = std::make_shared<engine::AnimatorController>("ResultRowScale");
    c->AddState({.name = "Idle", .length = 1.0f, .loop = true})
        .AddState({.name = "Scale", .length = 0.25f})
        .SetDefaultState("Idle");
    return c;
}

// A number drawn with digit images, most significant first.
ImageCounter* Digits(SceneObject& parent, const char* name, engine::Vector2 position, int length)
{
    // With five digits the object is 240 wide and the images sit at x 0, 48, 96, 144 and 192. Each
    // is 44 wide, which leaves a gap of 4.
    SceneObject* o = parts::Child(parent, name, position, {48.0f * static_cast<float>(length), 72});
    auto* counter = o->AddComponent<ImageCounter>();
    for (int i = 0; i < length; ++i) {
        const std::string digit = "Digit" + std::to_string(i);
        counter->digits.emplace_back(
            parts::Picture(*o, digit.c_str(), {48.0f * static_cast<float>(i), 0}, {44, 72}, ""));
    }
    // The place in this list is the digit's value: entry 7 holds "ui_run_digit_7". The sprites
    // must therefore be added in the order 0 to 9.
    for (int d = 0; d < 10; ++d) {
        counter->digitSprites.push_back("ui_run_digit_" + std::to_string(d));
    }
    return counter;
}

// A row of pip images, lit and unlit.
CountIndicator* Pips(SceneObject& parent, const char* name, engine::Vector2 position, int length)
{
    // Three pips give a width of 180, with images at x 0, 60 and 120; counts keeps that
    // left-to-right order.
    SceneObject* o = parts::Child(parent, name, position, {60.0f * static_cast<float>(length), 60});
    auto* pips = o->AddComponent<CountIndicator>();
    pips->on = "ui_run_pip_on";
    pips->off = "ui_run_pip_off";
    for (int i = 0; i < length; ++i) {
        const std::string pip = "Pip" + std::to_string(i);
        pips->counts.emplace_back(parts::Picture(*o, pip.c_str(), {60.0f * static_cast<float>(i), 0}, {56, 56}, ""));
    }
    return pips;
}

// Puts the animator on a child of its own, which lets one row carry a slide and a scale animator
// side by side. The controller is shared between rows, the animator is not.
engine::Animator* AnimatorOn(SceneObject& parent, const char* name,
                             const std::shared_ptr<engine::AnimatorController>& controller)
{
    SceneObject* o = engine::CreateObject(name, &parent.GetTransform());
    auto* animator = o->AddComponent<engine::Animator>();
    animator->SetController(controller);
    return animator;
}

// Makes a button with its press animation, a look for each state and a centred label. A hidden
// button is complete but inactive, and the returned pointer is what the menu keeps to show it
// later.
QX::ZLUI::TouchButton* ScreenButton(SceneObject& parent, const char* name, engine::Vector2 position,
                                    const std::shared_ptr<engine::AnimatorController>& press, const char* label,
                                    bool hidden)
{
    SceneObject* o = parts::Child(parent, name, position, {320, 110});
    auto* button = parts::MakeButton(*o, press, "ui_button_base");
    auto* action = o->AddComponent<QX::ZLUI::TouchButtonAction>();
    // Disabling swaps the sprite and also blocks touches through m_CantTouch; the Idle entry
    // leaves that flag at its default.
    action->m_StateInfoTable = {
        {.m_State = QX::ZLUI::TouchButtonAction::State::Idle, .m_ImageSpriteTbl = {"ui_button_base"}},
        {.m_State = QX::ZLUI::TouchButtonAction::State::Disable,
         .m_ImageSpriteTbl = {"ui_button_disable"},
         .m_CantTouch = true},
    };
    auto* text = parts::Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(label);
    // The button keeps its own list of label texts; being a child object alone does not put the
    // label in it.
    button->m_ButtonTexts.emplace_back(text);
    if (hidden) {
        o->SetActive(false);
    }
    return button;
}

// Relies on the "UIGameItemIcon" template, which is not registered by RegisterRunScreenTemplates.
// The result is null when the template yields no object or the object lacks the component.
UIGameItemIcon* ItemCell(SceneObject& parent, const char* name, engine::Vector2 position)
{
    SceneObject* o = engine::Instantiate("UIGameItemIcon", &parent.GetTransform());
    if (o == nullptr) {
        return nullptr;
    }
    o->SetName(name);
    parts::Place(*o, position, {180, 180});
    return o->GetComponent<UIGameItemIcon>();
}

// An empty object at a chain of names below `parent`, its last part at
// `position` (the parts above it at the parent's centre): a place the
// tutorial points at.
SceneObject* TutorialPoint(SceneObject& parent, const std::string& path, engine::Vector2 position, engine::Vector2 size)
{
    // Walks down one name per pass. For "page01/hud_ResultHeart/Top/NumScore" the first slash is
    // at 6, so "page01" is made and start becomes 7; then come "hud_ResultHeart" and "Top". No
    // slash follows "NumScore", so it gets the position and size and is returned. A path without a
    // slash ends in the first pass.
    SceneObject* at = &parent;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const bool last = slash == std::string::npos;
        at = parts::Child(*at, name.c_str(), last ? position : engine::Vector2{0, 0},
                          last ? size : engine::Vector2{0, 0});
        if (last) {
            return at;
        }
        start = slash + 1;
    }
}

// Each row is written straight into the matching item of the ResultMenu component, so the
// component has to be added before the rows are built.
void BuildResultMenu(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& slide,
                     const std::shared_ptr<engine::AnimatorController>& scale,
                     const std::shared_ptr<engine::AnimatorController>& press)
{
    parts::Root(root, {1920, 1080});
    root.AddComponent<engine::ui::Canvas>();
    auto* menu = root.AddComponent<ResultMenu>();
    // The name serves both as the object's name and as the end of its label key: "Note" gives
    // "UI_RUN_RESULT_Note". Renaming a row therefore also changes the text it looks up.
    auto row1 = [&](const char* name, float y, int digits, ResultMenu::ResultItem1& item) {
        SceneObject* row = parts::Child(root, name, {0, y}, {900, 100});
        parts::Text(*row, "Label", {-300, 0}, {300, 90})->SetLabel(std::string("UI_RUN_RESULT_") + name);
        item.counter = Digits(*row, "Counter", {250, 0}, digits);
        item.slideAnimator = AnimatorOn(*row, "Slide", slide);
        item.scaleAnimator = AnimatorOn(*row, "Scale", scale);
    };
    // Like row1, with three pips in the middle and a counter fixed at four digits.
    auto row2 = [&](const char* name, float y, ResultMenu::ResultItem2& item) {
        SceneObject* row = parts::Child(root, name, {0, y}, {900, 100});
        parts::Text(*row, "Label", {-300, 0}, {300, 90})->SetLabel(std::string("UI_RUN_RESULT_") + name);
        item.indicator = Pips(*row, "Indicator", {0, 0}, 3);
        item.counter = Digits(*row, "Counter", {250, 0}, 4);
        item.slideAnimator = AnimatorOn(*row, "Slide", slide);
        item.scaleAnimator = AnimatorOn(*row, "Scale", scale);
    };
    // The digit count sets the largest number that fits: five digits reach 99999, three reach 999.
    row1("Note", 300, 5, menu->note);
    row1("Trick", 180, 3, menu->trick);
    row1("Bonus", 60, 4, menu->bonus);
    row1("Heart", -60, 4, menu->heart);
    // Life, Barrier and the Item row below use the same heights as Trick, Bonus and Heart (180, 60
    // and -60). The two sets overlap if both are slid in at once.
    row2("Life", 180, menu->life);
    row2("Barrier", 60, menu->barrier);
    {
        // This row has an icon in place of label and counter, so it is built by hand, but it takes
        // the same two animators as the others.
        SceneObject* row = parts::Child(root, "Item", {0, -60}, {900, 100});
        menu->item.slideAnimator = AnimatorOn(*row, "Slide", slide);
        menu->item.scaleAnimator = AnimatorOn(*row, "Scale", scale);
        SceneObject* iconObject = parts::Child(*row, "Icon", {0, 0}, {180, 180});
        auto* icon = iconObject->AddComponent<NoteGainIcon>();
        icon->itemIcon = parts::Picture(*iconObject, "Item", {0, 0}, {160, 160}, "");
        icon->gainIcon = parts::Picture(*iconObject, "Gain", {60, -60}, {100, 50}, "");
        // Pictures are listed by gain amount; another amount needs its own entry here to have one.
        icon->gainSprites = {{.gain = 120, .icon = "ui_run_gain_120"}};
        menu->item.icon = icon;
    }
    SceneObject* particle = parts::Child(root, "HeartParticle", {300, -60}, {200, 180});
    // The heart is optional: if its template yields nothing, heart stays unset while the particle
    // root below is still linked.
    if (SceneObject* heart = engine::Instantiate("UIVeskRankHeart", &particle->GetTransform())) {
        menu->heartParticle.heart = heart->GetComponent<UIVeskRankHeart>();
    }
    menu->heartParticle.root = particle;
    particle->SetActive(false);
    // The OK button and the tap button carry the names the first run's
    // tutorial chapter points at; the points below mark where its arrows
    // and message windows go.
    menu->okButton = ScreenButton(root, "UITrellTouchButton", {0, -400}, press, "UI_OUTGAME_COMMON_OK_BUTTON", true);
    // Has the button's own size and centre, so pointing at this child marks the whole button.
    parts::Child(menu->okButton->GetSceneObject(), "UITouchButtonTop", {0, 0}, {320, 110});
    menu->skipButton = ScreenButton(root, "Skip", {700, -400}, press, "UI_RUN_SKIP_BUTTON", true);
    menu->tutorialTapButton = ScreenButton(root, "AnyTouch_TutorialOnly", {0, 0}, press, "UI_RUN_TUTORIAL_TAP", true);
    // This point and the next lie over the Heart and Note counters: the same x 250 and row heights
    // -60 and 300, with widths of 4 x 48 = 192 and 5 x 48 = 240. Moving a row or changing its
    // digit count means changing its point too.
    TutorialPoint(root, "page01/hud_ResultHeart/Top/NumScore", {250, -60}, {192, 72});
    TutorialPoint(root, "Resultscore/hud_ResultNote/Top/NumScore", {250, 300}, {240, 72});
    TutorialPoint(root, "WindowPoint_FirstRunResult_AttentionHeart", {0, -250}, {900, 220});
    TutorialPoint(root, "WindowPoint_FirstRunResult_AttentionNotes", {0, 100}, {900, 220});
    menu->cueSource = engine::CreateObject("Cue", &root.GetTransform())->AddComponent<engine::audio::SoundSource>();
    // The run fills the values and hooks first; activating starts the show.
    root.SetActive(false);
}

// Builds both game-over panels. The tutorial flag is stored in the menu and also decides which
// buttons exist.
void BuildGameOverMenu(SceneObject& root, bool tutorial, const std::shared_ptr<engine::AnimatorController>& press)
{
    parts::Root(root, {1920, 1080});
    root.AddComponent<engine::ui::Canvas>();
    auto* menu = root.AddComponent<GameOverMenu>();
    menu->isTutorial = tutorial;
    parts::Text(root, "Title", {0, 400}, {900, 100})->SetLabel("UI_RUN_GAMEOVER_TITLE");
    menu->noteCounter = Digits(root, "Note", {-300, 250}, 5);
    menu->trickCounter = Digits(root, "Trick", {0, 250}, 3);
    SceneObject* gauge = parts::Child(root, "Distance", {300, 250}, {400, 40});
    menu->distanceGauge = gauge->AddComponent<DistanceGauge>();
    menu->distanceGauge->pointer = &engine::ui::RectTransform::Of(*parts::Child(*gauge, "Pointer", {0, 0}, {40, 40}));
    // Made anew for each panel, unlike the press controller that the buttons share. The single
    // state lasts five seconds and does not loop.
    auto count = std::make_shared<engine::AnimatorController>("GameOverCount");
    count->AddState({.name = "Count", .length = 5.0f});
    menu->countAnimator = AnimatorOn(root, "Count", count);
    menu->continueUIIcon = ItemCell(root, "ContinueIcon", {-300, -150});
    menu->continueButton = ScreenButton(root, "Continue", {-300, -330}, press, "UI_RUN_GAMEOVER_CONTINUE", false);
    // In the tutorial panel these two fields stay unset, leaving Continue as its one button, so
    // code that uses them has to allow for that.
    if (!tutorial) {
        menu->adButton = ScreenButton(root, "Ad", {100, -330}, press, "UI_RUN_GAMEOVER_CONTINUE_VIDEO", false);
        menu->exitButton = ScreenButton(root, "Exit", {500, -330}, press, "UI_RUN_GAMEOVER_EXIT", false);
    }
    SceneObject* items = parts::Child(root, "UseItems", {0, 60}, {900, 160});
    auto* strip = items->AddComponent<RunItemIcon>();
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Slot" + std::to_string(i);
        // Centres the three slots on the strip, at x -300, 0 and 300.
        SceneObject* slot = parts::Child(*items, name.c_str(), {-300.0f + 300.0f * static_cast<float>(i), 0},
                                         {140, 140});
        auto* icon = parts::Picture(*slot, "Icon", {0, 0}, {128, 128}, "");
        // Pairs the slot's rectangle with its picture; entry i belongs to "Slot" i.
        strip->itemIcons.push_back({&engine::ui::RectTransform::Of(*slot), icon});
    }
    menu->runItemIcon = strip;
    // An empty mount for the runner model. BuildRunSceneUi copies this field and cueSource into
    // the panel's modifications right after instantiating it, so both must be set by the end of
    // this builder.
    menu->characterParent = parts::Child(root, "CharacterParent", {0, 0}, {0, 0});
    menu->cueSource = engine::CreateObject("Cue", &root.GetTransform())->AddComponent<engine::audio::SoundSource>();
    root.SetActive(false);
}

// The window helper supplies the frame, the dialog component and its two texts; this adds the item
// slots and the OK button.
void BuildBarrierDialog(SceneObject& root, const std::shared_ptr<engine::AnimatorController>& window,
                        const std::shared_ptr<engine::AnimatorController>& press)
{
    auto* dialog = parts::Window<UIDialogContinueBarrierUseCheck>(root, window, {0, 200}, {1200, 120});
    dialog->m_TitleMessageText->SetLabel("UI_RUN_CONTINUE_ITEM_TITLE");
    dialog->m_MessageText->SetLabel("UI_RUN_CONTINUE_ITEM_TEXT");
    // Matched to the slots by position: the first id goes to "Slot0" at x -150, the second to
    // "Slot1" at x 150.
    const int ids[2] = {801003001, 803003001};
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Slot" + std::to_string(i);
        UIDialogContinueBarrierUseCheck::Item item;
        item.index = i;
        item.itemId = ids[i];
        item.itemIcon = ItemCell(root, name.c_str(), {-150.0f + 300.0f * static_cast<float>(i), 0});
        // The check mark hangs under the icon, so it is made only when there is one. The item is
        // added to the list either way, which keeps item.index equal to its place in items.
        if (item.itemIcon) {
            SceneObject* check = &parts::Picture(item.itemIcon->GetSceneObject(), "Check", {60, 60}, {60, 60},
                                                 "ui_check_mark")
                                      ->GetSceneObject();
            // Starts hidden; the item keeps the object so that the mark can be switched on later.
            check->SetActive(false);
            item.checkIcon = check;
        }
        dialog->items.push_back(std::move(item));
    }
    dialog->m_ButtonInfoOK.m_TouchButton = ScreenButton(root, "ButtonOK", {0, -250}, press,
                                                        "UI_OUTGAME_COMMON_OK_BUTTON", false);
}

} // namespace

// Call this before any of these panels is instantiated, since the scene code finds them by name
// alone.
void RegisterRunScreenTemplates(engine::Engine& eng)
{
    // The callbacks capture these shared pointers by value. That keeps the controllers alive after
    // this function returns and lets every instance of a template use the same ones.
    const auto slide = SlideController();
    const auto scale = ScaleController();
    const auto press = parts::PressController("RunScreenButtonPress");
    const auto window = QX::ZLUI::DialogWindowController();
    eng.RegisterTemplate("ResultMenu",
                         [slide, scale, press](SceneObject& root) { BuildResultMenu(root, slide, scale, press); });
    eng.RegisterTemplate("GameOverMenu", [press](SceneObject& root) { BuildGameOverMenu(root, false, press); });
    // Same builder as the entry above with the tutorial flag on. BuildRunSceneUi instantiates the
    // plain panel itself and passes this name on to the game state.
    eng.RegisterTemplate("GameOverMenuTutorial", [press](SceneObject& root) { BuildGameOverMenu(root, true, press); });
    // The runner model on the game-over panel's stage: a body animator with
    // the regret and nice poses, and a head bone.
    auto pose = std::make_shared<engine::AnimatorController>("GameOverRunner");
    // The state names come from GameOverMenu's constants, so the panel and the model cannot drift
    // apart on them.
    pose->AddState({.name = GameOverMenu::regretState, .length = 1.0f, .loop = true})
        .AddState({.name = GameOverMenu::niceState, .length = 1.0f, .loop = true});
    eng.RegisterTemplate("Run/GameOverRunner", [pose](SceneObject& root) {
        root.AddComponent<engine::Animator>()->SetController(pose);
        engine::CreateObject("Head", &root.GetTransform());
    });
    eng.RegisterTemplate("UIDialogContinueBarrierUseCheck",
                         [window, press](SceneObject& root) { BuildBarrierDialog(root, window, press); });
    // The fade-out that leaves a paused run: its animation counts unscaled
    // time, so it plays out while the run's time stands still.
    auto fade = std::make_shared<engine::AnimatorController>("RunUnscaledTimeFadeOut");
    // The event sits at normalized time 1.0, the end of the fade, and names its function as a
    // string, so the compiler will not notice a rename. The move to the looping "End" state keeps
    // the animator out of the fade state afterwards.
    fade->AddState({.name = "FadeOut",
                    .length = kUnscaledTimeFadeOutSeconds,
                    .events = {{.normalizedTime = 1.0f, .functionName = "OnFadeFinish"}}})
        .AddState({.name = "End", .length = 1.0f, .loop = true})
        .AddTransition({.from = "FadeOut", .to = "End", .hasExitTime = true});
    eng.RegisterTemplate(kUnscaledTimeFadeOutTemplate, [fade](SceneObject& root) {
        auto* rect = root.AddComponent<engine::ui::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the panel over its whole parent,
        // whatever the parent's size.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        auto* image = root.AddComponent<engine::ui::Image>();
        image->SetColor({0, 0, 0, 1});
        auto* animator = root.AddComponent<engine::Animator>();
        animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        animator->SetController(fade);
        // The fade panel works on the images in this list, so the black image has to be added to
        // it.
        root.AddComponent<QX::ZLFade::FadeOutPanel>()->m_ColorChangeImageList.emplace_back(image);
    });
}

// Puts the result panel at "Game/ResultPopup" below the canvas. It comes back inactive, or null if
// the template yields nothing; the holder object is created in both cases.
engine::SceneObject* PlaceResultPanel(engine::SceneObject& canvas)
{
    SceneObject* holder = parts::Child(canvas, "Game", {0, 0}, {1080, 1920});
    SceneObject* panel = engine::Instantiate("ResultMenu", &holder->GetTransform());
    if (panel != nullptr) {
        // The instance is renamed because the tutorial points built inside it are reached by
        // object names, and this one is part of their path.
        panel->SetName("ResultPopup");
    }
    return panel;
}

} // namespace Trell
