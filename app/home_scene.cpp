/*
 * Builds the object tree of the home scene in code, and registers it with the engine along with
 * the dialog, banner and event templates it draws on. The callback given to RegisterScene runs
 * BuildHomeScene, so the tree is made when the scene is, not at registration. Small helpers each
 * make one piece and return the object or component that the builder then stores in fields of the
 * button and scene components. Object names form paths that other code looks up, and template
 * names are matched as strings, so both have to agree wherever they are used. BuildHomeScene goes
 * from the leaves to the owner: the canvases, cameras and effects exist before Main is given
 * pointers to them, and the banners are loaded last.
 */
#include "app/home_scene.h"

// Sections:
//   1. Stand-in dialogs and the home banner
//   2. The buttons
//   3. The scene

#include <memory>

#include "app/home_dialogs.h"
#include "app/main_buttons.h"
#include "app/main_screen.h"
#include "app/main_state.h"
#include "app/tutorial_manager.h"
#include "core/const.h"
#include "core/scene_name_list.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/particles/particle_system.h"
#include "platform/render/scene_render.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "room/bgm_name_plate.h"
#include "room/room_character.h"
#include "room/room_framework.h"
#include "shop/reward_templates.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_standard.h"
#include "ui/localize_text.h"
#include "ui/snap_banner.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace parts = QX::ZLUI::parts;
using engine::SceneObject;
using Press = std::shared_ptr<engine::AnimatorController>;

namespace {

// The screens behind these buttons are built elsewhere; until they are, each
// is a message window with an OK button where the tutorial looks for it
// ("<dialog>(Clone)/Frame/Layout/UIDialogButtonOK").
constexpr const char* kStandInDialogs[] = {
    "UIDialogMail", "UIDialogMenu", "UIDialogLoginBonusY", "UIDialogWebViewInformation", "UIDialogSmallOKDateChange",
};

// The builder captures the name and both controllers by value, so it can run after the arguments
// of this call are gone. All dialogs registered with the same pair share those two controllers.
void RegisterStandInDialog(engine::Engine& eng, const std::string& name, const Press& window, const Press& press)
{
    eng.RegisterTemplate(name, [window, press, name](SceneObject& root) {
        auto* d = parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 40}, {1000, 300});
        // The template's own name is the message, which is the one thing that tells these
        // otherwise equal windows apart.
        d->m_MessageText->SetLabel(name);
        SceneObject* frame = parts::Child(root, "Frame", {0, 0}, {1280, 720});
        SceneObject* layout = parts::Child(*frame, "Layout", {0, 0}, {1280, 720});
        SceneObject* ok = parts::Child(*layout, "UIDialogButtonOK", {0, -250}, {320, 110});
        QX::ZLUI::TouchButton* button = parts::MakeButton(*ok, press, "ui_button_base");
        auto* text = parts::Text(*ok, "Label", {0, 0}, {300, 90});
        text->SetLabel(std::string("UI_OUTGAME_COMMON_OK_BUTTON"));
        button->m_ButtonTexts.emplace_back(text);
        // The dialog's OK entry refers to the same text and button that were just linked to each
        // other, so a change made through either side shows on the same objects.
        d->m_ButtonInfoOK = {text, button, nullptr};
    });
}

// ---- 2. The buttons ----------------------------------------------------------------

template <class B>
B* HomeButton(SceneObject& parent, const char* name, engine::Vector2 at, const Press& press)
{
    // The touch button is put on the object before the component of type B, so it is already there
    // when B is created. Every home button gets the same 200 by 160 area, which the badge and
    // gauge offsets below are measured against.
    SceneObject* o = parts::Child(parent, name, at, {200, 160});
    parts::MakeButton(*o, press, "ui_home_button");
    auto* button = o->AddComponent<B>();
    SceneObject* filter =
        &parts::Picture(*o, "DisableFilter", {0, 0}, {200, 160}, "ui_home_button_filter")->GetSceneObject();
    // The filter covers the full area of the button. As a raycast target it would take the touches
    // meant for the button beneath it whenever it is shown.
    filter->GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    filter->SetActive(false);
    // The field holds the filter's object, not its image, because the whole object is switched on
    // and off.
    button->m_DisableFilter = filter;
    return button;
}

// Makes the badge hidden and files it in the button, where DescribeHome finds it. Offsets count
// from the centre: at {80, 60} with a size of 40 by 40 it spans 60 to 100 across and 40 to 80 up,
// which ends exactly at the top right corner of a 200 by 160 button.
engine::ui::Image* Badge(MainButtonBase& button)
{
    auto* badge = parts::Picture(button.GetSceneObject(), "Badge", {80, 60}, {40, 40}, "ui_badge_new");
    badge->SetRaycastTarget(false);
    badge->GetSceneObject().SetActive(false);
    button.m_Badge = badge;
    return badge;
}

// Only makes the bar; the caller has to store the result in its own field, as the level and run
// buttons do. It ignores touches so that a press on the bar still reaches the button.
engine::ui::Image* Gauge(SceneObject& parent, const char* name)
{
    auto* gauge = parts::Picture(parent, name, {0, -60}, {180, 16}, "ui_home_gauge");
    gauge->SetRaycastTarget(false);
    return gauge;
}

// Prepares three separate digit groups, for ranks of one, two and three figures, so that showing a
// rank means activating one group and setting its pictures. DescribeHome relies on the group names
// Rank0, Rank00 and Rank000 and on the digit order used here.
void BuildLevel(MainLevel& level)
{
    SceneObject& o = level.GetSceneObject();
    // The finger of the second rank chapter points at the rank figure.
    SceneObject* top = parts::Child(o, "UITouchButtonTop", {0, 0}, {200, 160});
    SceneObject* image = parts::Child(*top, "Image", {0, 0}, {200, 160});
    SceneObject* rank = parts::Child(*image, "Rank", {0, 10}, {120, 80});
    for (int n = 0; n <= 9; ++n) {
        // Pairs each figure with its sprite name, for example 7 with "ui_rank_digit_7".
        level.m_RankImages.push_back({n, "ui_rank_digit_" + std::to_string(n)});
    }
    // Has to stay after the loop, so that all ten entries are in m_RankImages when it runs.
    level.BuildRankTable();
    level.m_Rank0 = parts::Child(*rank, "Rank0", {0, 0}, {120, 80});
    level.m_Rank0_Image = parts::Picture(*level.m_Rank0, "Digit", {0, 0}, {40, 60}, "");
    level.m_Rank00 = parts::Child(*rank, "Rank00", {0, 0}, {120, 80});
    for (int p = 0; p < 2; ++p) {
        // Index 0 is the rightmost figure: p = 0 gives x = 20 and p = 1 gives x = -20. The ones
        // therefore come first in the array and the tens second.
        level.m_Rank00_Image[static_cast<size_t>(p)] = parts::Picture(*level.m_Rank00, p == 0 ? "Digit0" : "Digit1",
                                                                      {20.0f - 40.0f * p, 0}, {40, 60}, "");
    }
    level.m_Rank000 = parts::Child(*rank, "Rank000", {0, 0}, {120, 80});
    for (int p = 0; p < 3; ++p) {
        // Same order as with two figures, now at x = 40, 0 and -40 for p = 0, 1 and 2, so the
        // hundreds are last in the array.
        level.m_Rank000_Image[static_cast<size_t>(p)] = parts::Picture(
            *level.m_Rank000, ("Digit" + std::to_string(p)).c_str(), {40.0f - 40.0f * p, 0}, {40, 60}, "");
    }
    level.m_Guage = Gauge(o, "Gauge");
    Badge(level);
}

// The objects the tutorial's finger, arrow and message window are placed at:
// every default point ("FingerPoint_", "ArrowPoint_", "WindowPoint_" and the
// step's name) of the chapters the home screen runs, its dialogs' steps
// included.
void BuildTutorialPoints(SceneObject& parent)
{
    using Step = Const::TutorialOut::SmallStep;
    using Big = Const::TutorialOut::BigStep;
    SceneObject* points = parts::Child(parent, "TutorialPoints", {0, 0}, {1280, 720});
    // A chapter that is not in this list gets no points, so one added to the home screen has to be
    // added here as well.
    for (Big chapter : {Big::FirstMaintoVeskRank_, Big::MaintoRun_, Big::ScecondMaintoVeskRank_,
                        Big::MaintoCrystalShop_, Big::MaintoRoom_, Big::Main_, Big::Main2_, Big::UpdateGuidance_}) {
        // Steps are walked as consecutive integers from the chapter's first one until a number no
        // longer belongs to the chapter. A first step of 0 or less means there is nothing to walk.
        for (int s = TutorialManager::FirstSmallStep(chapter); s > 0 && TutorialManager::IsStepOf(chapter, s); ++s) {
            const auto d = TutorialManager::StepSetting(static_cast<Step>(s));
            for (const auto* point : {&d.m_FingerPointName, &d.m_ArrowPointName, &d.m_WindowPointName}) {
                // Each of the three names is optional, and a step may leave out any of them.
                if (!point->has_value()) {
                    continue;
                }
                const std::string& name = **point;
                // With a start position of 0, rfind can match only at the beginning of the string,
                // which makes this a prefix test. Names without one of the prefixes get no object
                // here, since only the default points are made.
                const bool isDefault = name.rfind("FingerPoint_", 0) == 0 || name.rfind("ArrowPoint_", 0) == 0 ||
                    name.rfind("WindowPoint_", 0) == 0;
                if (isDefault) {
                    const bool window = name.rfind("WindowPoint_", 0) == 0;
                    // Window points sit 200 above the centre, finger and arrow points at the
                    // centre. The step's name becomes the object's name unchanged, because that is
                    // what the point is found by.
                    parts::Child(*points, name.c_str(), {0, window ? 200.0f : 0.0f}, {10, 10});
                }
            }
        }
    }
}

// Returns the object and not the camera component, because Main holds cameras as objects and they
// are switched through SetActive.
SceneObject* Camera(SceneObject& parent, const char* name)
{
    SceneObject* o = engine::CreateObject(name, &parent.GetTransform());
    o->AddComponent<engine::VirtualCamera>();
    return o;
}

// The object starts inactive, so the effect cannot show before something activates it. The
// component is returned, and its object can still be reached through it.
engine::ParticleSystem* Particles(SceneObject& parent, const char* name)
{
    SceneObject* o = engine::CreateObject(name, &parent.GetTransform());
    auto* p = o->AddComponent<engine::ParticleSystem>();
    o->SetActive(false);
    return p;
}

} // namespace

// The list is built on the first call and shared by reference afterwards. BuildHomeScene hands it
// to the dialog adder, so each name needs a registered template. All names in kStandInDialogs
// appear here too: one taken out of that table must be registered some other way or leave this
// list as well.
const std::vector<std::string>& HomeDialogTemplates()
{
    static const std::vector<std::string> names = {
        "UIDialogCourseSelect", "UIDialogPowerEmpty", "UIDialogTrellNormalOK", "UIDialogSmallOKDateChange",
        "UIDialogCrystalShop",  "UIDialogUseCrystal", "UIDialogShop",          "UIDialogMail",
        "UIDialogRankRewards",  "UIDialogMenu",       "UIDialogLoginBonusY",   "UIDialogWebViewInformation",
        "UIDialogItemGet",
    };
    return names;
}

void RegisterHomeScene(engine::Engine& eng)
{
    const Press window = QX::ZLUI::DialogWindowController();
    const Press press = parts::PressController("HomeDialogPress");
    RegisterHomeDialogTemplates(eng, true);
    // The rank rewards, the login bonus and the artist's messages of the
    // item-get chain the home screen's dialogs open.
    RegisterRewardPresentationTemplates(eng);
    for (const char* name : kStandInDialogs) {
        if (!eng.HasTemplate(name)) {
            RegisterStandInDialog(eng, name, window, press);
        }
    }
    const Press bannerPress = parts::PressController("HomeBannerPress");
    // The name has to equal the entry BuildHomeScene puts in m_BannerTemplates, because the
    // carousel's banners are requested by that string.
    eng.RegisterTemplate("UIHomeBannerShop", [bannerPress](SceneObject& root) {
        parts::Root(root, {600, 200});
        parts::MakeButton(root, bannerPress, "ui_banner_frame");
        root.AddComponent<QX::ZLUI::UISnapBannerButton>();
        auto* button = root.AddComponent<MainBanner_Shop>();
        // Assigned after the component has been added, so code that runs while the component is
        // being created does not see these ids yet.
        button->m_ShopItemList = {11, 12};
    });
    RegisterArtistEventTemplates(eng);
    // The scene argument is ignored because BuildHomeScene creates its objects in the active
    // scene.
    eng.RegisterScene(std::string(QX::ZLScene::SceneNameList::MAIN), [](engine::Scene&) { BuildHomeScene(); });
}

void RegisterArtistEventTemplates(engine::Engine& eng)
{
    // The staging screen of an artist event: its own animator ("Open",
    // "Close"), the tap prompt's button and the prompt's animator ("Open",
    // "Decide").
    const Press press = parts::PressController("VeskEventTapPress");
    eng.RegisterTemplate(kArtistEventStagingUI, [press](SceneObject& root) {
        parts::Root(root, {1280, 720});
        root.AddComponent<engine::Animator>();
        // The button covers the full 1280 by 720 area, so a tap anywhere counts and not just one
        // on the prompt. The prompt is a separate object beside it and can be animated without
        // moving the touch area.
        SceneObject* tap = parts::Child(root, "VeskEventTapButton", {0, 0}, {1280, 720});
        parts::MakeButton(*tap, press, "ui_clear");
        SceneObject* prompt = parts::Child(root, "UIVeskEventTap", {0, -200}, {400, 120});
        // The prompt's animator belongs to the child "Top", not to "UIVeskEventTap" itself, so a
        // lookup has to go one level further down.
        parts::Child(*prompt, "Top", {0, 0}, {400, 120})->AddComponent<engine::Animator>();
    });
    for (const char* effect : {"Effect/Event/Confetti", "Effect/Event/Balloons"}) {
        // The builder adds nothing, so an instance of either effect is a bare object. The address
        // can be requested, but nothing is drawn.
        eng.RegisterTemplate(effect, [](SceneObject&) {});
    }
}

// ---- 3. The scene ---------------------------------------------------------------------

void BuildHomeScene()
{
    // One controller serves all buttons of both the main and the close-up UI.
    const Press press = parts::PressController("HomeButtonPress");
    SceneObject* room = engine::CreateObject("RoomFramework");
    room->AddComponent<RoomFramework>();
    // The artist the close-up states act with.
    engine::CreateObject("Vesk", &room->GetTransform())->AddComponent<RoomCharacter>();

    // This object must stay at the top level of the scene. MainState is added to it further down,
    // and FindOnActiveSceneRoot looks at root objects only, not at their children.
    SceneObject* root = engine::CreateObject("Main");
    parts::Root(*root, {1280, 720});
    // The adder reads its list when it is made: made inactive, filled, then
    // switched on.
    SceneObject* dialogs = engine::CreateObject("HomeDialogs", &root->GetTransform());
    dialogs->SetActive(false);
    dialogs->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = HomeDialogTemplates();
    dialogs->SetActive(true);

    // Home UI.
    SceneObject* mainCanvas = parts::Child(*root, "MainCanvas", {0, 0}, {1280, 720});
    mainCanvas->AddComponent<engine::ui::Canvas>();
    SceneObject* topAnchor = parts::Child(*mainCanvas, "UISafeAnchorTop", {0, 300}, {1280, 120});
    // Each side of the screen has the same three levels: an anchor that places it, a move root,
    // and a root holding the buttons. Main is given the middle one, so sliding a side in or out
    // leaves the anchor's position and the button offsets as they are.
    SceneObject* moveTop = parts::Child(*topAnchor, "MoveRootTop", {0, 0}, {1280, 120});
    SceneObject* topRoot = parts::Child(*moveTop, "MainTopRoot", {0, 0}, {1280, 120});
    auto* level = HomeButton<MainLevel>(*topRoot, "MainMenuUILevelButton", {-500, 0}, press);
    BuildLevel(*level);

    // The centre at -280 with a height of 160 spans -360 to -200, which is flush with the bottom
    // edge of a 720 high canvas. The other anchors are placed by the same sum.
    SceneObject* bottomAnchor = parts::Child(*mainCanvas, "UISafeAnchorBottom", {0, -280}, {1280, 160});
    SceneObject* moveBottom = parts::Child(*bottomAnchor, "MoveRootBottom", {0, 0}, {1280, 160});
    SceneObject* bottomRoot = parts::Child(*moveBottom, "MainBottomRoot", {0, 0}, {1280, 160});
    auto* run = HomeButton<MainRun>(*bottomRoot, "MainMenuUIRunButton", {450, 0}, press);
    run->m_Guage = Gauge(run->GetSceneObject(), "PowerGauge");
    run->m_PowerText = parts::Text(run->GetSceneObject(), "PowerText", {0, -30}, {200, 40});
    SceneObject* bottom = parts::Child(*bottomRoot, "bottom", {-150, 0}, {800, 160});
    // The object's name is part of the path to the three buttons below it, so its spelling has to
    // stay the same.
    SceneObject* row = parts::Child(*bottom, "horizonal_pos", {0, 0}, {800, 160});
    auto* crystal = HomeButton<MainExchangeCristal>(*row, "MainMenuUICristalButton", {-250, 0}, press);
    // A 1 by 1 marker at the same offset Badge uses, so the marker and the badge start at the same
    // place.
    crystal->m_BadgePosition = parts::Child(crystal->GetSceneObject(), "BadgePosition", {80, 60}, {1, 1});
    Badge(*crystal);
    // No badge is made for this button, so the badge line of DescribeHome leaves it out. The same
    // goes for the run, advertise and zoom buttons.
    HomeButton<MainRoom>(*row, "MainMenuUIRoomButton", {0, 0}, press);
    auto* shop = HomeButton<MainShop>(*row, "MainMenuUIShopButton", {250, 0}, press);
    shop->m_BadgePosition = parts::Child(shop->GetSceneObject(), "BadgePosition", {80, 60}, {1, 1});
    Badge(*shop);

    SceneObject* rightAnchor = parts::Child(*mainCanvas, "UISafeAnchorBottomRight", {560, 0}, {160, 600});
    SceneObject* moveRight = parts::Child(*rightAnchor, "MoveRootRight", {0, 0}, {160, 600});
    SceneObject* rightRoot = parts::Child(*moveRight, "MainRightRoot", {0, 0}, {160, 600});
    Badge(*HomeButton<MainMail>(*rightRoot, "MainMenuUIMailButton", {0, 100}, press));
    Badge(*HomeButton<MainMenu>(*rightRoot, "MainMenuUIMenuButton", {0, 280}, press));
    auto* ad = HomeButton<MainAdvertise>(*rightRoot, "MainMenuUIAdvertiseButton", {0, -100}, press);
    ad->m_IconImage = parts::Picture(ad->GetSceneObject(), "RewardIcon", {0, 0}, {100, 100}, "");
    // The icon lies over the button and would otherwise take its touches. It starts hidden, as no
    // reward has been chosen while the tree is being built.
    ad->m_IconImage->SetRaycastTarget(false);
    ad->m_IconImage->GetSceneObject().SetActive(false);

    SceneObject* leftAnchor = parts::Child(*mainCanvas, "UISafeAnchorLeft", {-560, 0}, {160, 600});
    SceneObject* moveLeft = parts::Child(*leftAnchor, "MoveRootLeft", {0, 0}, {160, 600});
    SceneObject* leftRoot = parts::Child(*moveLeft, "MainLeftRoot", {0, 0}, {160, 600});
    HomeButton<MainZoom>(*leftRoot, "MainMenuUIZoomButton", {0, 0}, press);
    SceneObject* carouselObject = parts::Child(*leftRoot, "BannerController", {300, -150}, {600, 200});
    SceneObject* mask = parts::Child(*carouselObject, "Mask", {0, 0}, {600, 200});
    // The banners beside the shown one are clipped away: no touch reaches them.
    mask->AddComponent<engine::ui::Mask>();
    SceneObject* content = parts::Child(*mask, "Content", {0, 0}, {0, 0});
    // Both anchor corners are the same point, the middle of the mask's left edge. The content
    // therefore does not stretch with the mask, and x = 0 inside it is where the visible area
    // begins.
    engine::ui::RectTransform::Of(*content).SetAnchors({0, 0.5f}, {0, 0.5f});
    SceneObject* markers = parts::Child(*carouselObject, "Markers", {0, -120}, {600, 30});
    auto* carousel = carouselObject->AddComponent<QX::ZLUI::UISnapBannerController>();
    carousel->m_MaskObject = mask;
    carousel->m_ContentObject = content;
    carousel->m_MarkerObject = markers;
    // The marker is given as a template name, while the three fields above take objects that exist
    // already.
    carousel->m_MarkerTemplate = "UIBannerMarkerIcon";

    SceneObject* plate = parts::Child(*mainCanvas, "BGMPlate", {0, 220}, {600, 60});
    auto* plateAnimator = plate->AddComponent<engine::Animator>();
    auto plateController = std::make_shared<engine::AnimatorController>("HomeBGMPlate");
    // "Idle" loops, while "in" is a single run of half a second. MainState receives this animator
    // below, so the state names are shared with it.
    plateController->AddState({.name = "Idle", .length = 1.0f, .loop = true}).AddState({.name = "in", .length = 0.5f});
    plateAnimator->SetController(plateController);
    // The name shows through a mask; the plate follows its lines and width,
    // and a name too long for the mask runs as a marquee.
    SceneObject* plateMask = parts::Child(*plate, "Mask", {0, 0}, {580, 50});
    auto* plateText = parts::Text(*plateMask, "BGMName", {0, 0}, {580, 50});
    // The height, width and scroll components all refer to the one text made above, so a new name
    // is measured and moved by all three.
    auto* plateHeight = plate->AddComponent<BGMImageChangeHeight>();
    plateHeight->m_Text = plateText;
    plateHeight->m_Rect = plate;
    auto* plateWidth = plate->AddComponent<BGMChangeWidth>();
    plateWidth->m_ImageRect = plate;
    plateWidth->m_Text = plateText;
    plateWidth->m_MaskRect = plateMask;
    // The scroller sits on the text's own object and not on the plate. It needs the width
    // component, which is why that one is created first.
    auto* plateScroll = plateText->GetSceneObject().AddComponent<TextScroll>();
    plateScroll->m_Text = plateText;
    plateScroll->m_BGMChangeWidth = plateWidth;
    // The points become children of the main canvas, so their offsets are measured in the same
    // 1280 by 720 area as the buttons.
    BuildTutorialPoints(*mainCanvas);

    // Close-up UI and the event layer.
    SceneObject* zoomCanvas = parts::Child(*root, "ZoomCanvas", {0, 0}, {1280, 720});
    // The main, close-up and event UI each have a canvas of their own, and Main receives the three
    // separately, so one can be handled without touching the others.
    zoomCanvas->AddComponent<engine::ui::Canvas>();
    SceneObject* moveZoom = parts::Child(*zoomCanvas, "MoveZoomRootBottom", {0, -280}, {1280, 160});
    HomeButton<ZoomReturn>(*moveZoom, "ZoomReturnButton", {-450, 0}, press);
    HomeButton<ZoomAction>(*moveZoom, "ZoomActionButton", {450, 0}, press);
    SceneObject* eventCanvas = parts::Child(*root, "EventCanvas", {0, 0}, {1280, 720});
    eventCanvas->AddComponent<engine::ui::Canvas>();

    // Cameras and staging.
    SceneObject* cameras = engine::CreateObject("Cameras", &root->GetTransform());
    SceneObject* mainCamera = engine::CreateObject("MainCamera", &cameras->GetTransform());
    auto* feedback = mainCamera->AddComponent<FeedbackEffect>();
    // Starts disabled; Main keeps the pointer for when the effect is wanted.
    feedback->SetEnabled(false);
    SceneObject* white = parts::Child(*root, "WHFadeCanvas", {0, 0}, {1280, 720});
    white->AddComponent<engine::ui::Canvas>();
    // The fade is hidden twice, by an alpha of 0 and by the inactive object, so showing it takes
    // both activating the object and raising the alpha.
    white->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0.0f);
    // The picture fills the screen and would block the buttons under it if it took touches.
    parts::Picture(*white, "White", {0, 0}, {1280, 720}, "ui_white")->SetRaycastTarget(false);
    white->SetActive(false);
    SceneObject* intro = engine::CreateObject("RunIntro", &root->GetTransform());
    auto* introAnimator = intro->AddComponent<engine::Animator>();

    // The state machine first: it files the banners the controller makes.
    auto* state = root->AddComponent<MainState>();
    state->m_BGMAnimator = plateAnimator;
    state->m_BGMText = plateText;
    root->AddComponent<MainNetworkState>();
    auto* main = root->AddComponent<Main>();
    main->m_MainCanvas = mainCanvas->GetComponent<engine::ui::Canvas>();
    main->m_ZoomCanvas = zoomCanvas->GetComponent<engine::ui::Canvas>();
    main->m_EventCanvas = eventCanvas->GetComponent<engine::ui::Canvas>();
    main->m_MoveMainRootTop = &moveTop->GetTransform();
    main->m_MoveMainRootBottom = &moveBottom->GetTransform();
    main->m_MoveMainRootLeft = &moveLeft->GetTransform();
    main->m_MoveMainRootRight = &moveRight->GetTransform();
    main->m_MoveZoomRootBottom = &moveZoom->GetTransform();
    main->m_MainScreenCamera = Camera(*cameras, "MainScreenCamera");
    main->m_MainToZoomCamera = Camera(*cameras, "MainToZoomCamera");
    main->m_ZoomScreenCamera = Camera(*cameras, "ZoomScreenCamera");
    main->m_RunIntroCamera = Camera(*cameras, "RunIntroCamera");
    // Of the four cameras only this one starts inactive; the other three are left active.
    main->m_RunIntroCamera->SetActive(false);
    main->m_RunIntroExclamation = Particles(*root, "RunIntroExclamation");
    main->m_RunStartWipe = Particles(*root, "RunStartWipe");
    main->m_RunIntroAnimator = introAnimator;
    main->m_FeedbackEffect = feedback;
    main->m_WHFadeCanvas = white;
    main->m_BannerController = carousel;
    // Must name a registered template; RegisterHomeScene registers this one.
    main->m_BannerTemplates = {"UIHomeBannerShop"};
    // The fields are set after the component is made: the carousel is set up
    // once they are.
    main->LoadBannerInfoFromTemplates();
}
