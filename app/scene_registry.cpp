#include "app/scene_registry.h"

#include <string>

#include "app/asset_dl_scene.h"
#include "app/boot.h"
#include "app/home_scene.h"
#include "app/logo.h"
#include "app/permission_sequence.h"
#include "app/resident_content.h"
#include "app/title.h"
#include "app/title_dialogs.h"
#include "app/tutorial_widgets.h"
#include "app/ui_dialog_birthday.h"
#include "app/ui_dialog_code_transfer.h"
#include "app/ui_dialog_menu.h"
#include "app/ui_dialog_menu_item.h"
#include "app/widget_sample_a.h"
#include "app/widget_sample_b.h"
#include "core/jump_scene.h"
#include "core/scene_name_list.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/log.h"
#include "room/clothes_change.h"
#include "room/room_scene.h"
#include "run/run_content.h"
#include "run/run_screen_templates.h"
#include "run_entry/course_select_templates.h"
#include "run_entry/gacha_screens.h"
#include "run_entry/ui_dialog_menu_gacha_rate.h"
#include "shop/event_check_in_templates.h"
#include "shop/mail_templates.h"
#include "shop/reward_templates.h"

using QX::ZLScene::SceneNameList;

void RegisterGameScenes(engine::Engine& eng)
{
    RegisterResidentTemplates(eng);
    // The tutorial's overlay (touch filter, finger, window, arrow): the
    // manager in the resident scene makes them for each chapter it runs.
    RegisterTutorialTemplates(eng);
    // The birthday input its age-check step opens.
    RegisterBirthdayTemplates(eng);
    eng.RegisterScene(std::string(SceneNameList::BOOT),
                      [](engine::Scene&) { engine::CreateObject("Boot")->AddComponent<Boot>(); });
    // The resident scene: the manager singletons live here for the app's life.
    eng.RegisterScene(std::string(SceneNameList::GLOBAL_REFERENCE), &BuildGlobalReference);
    // The logos, the permission sequence and the wait for the cloud.
    RegisterLogoTemplates(eng);
    // The terms, broken-save and maintenance dialogs (before the permission
    // templates, so the terms dialog is the real one).
    RegisterTitleDialogTemplates(eng);
    RegisterPermissionTemplates(eng);
    eng.RegisterScene(std::string(SceneNameList::LOGO), &BuildLogoScene);
    // The title, the intro before the first run, and the scene a failed login
    // chain loads under its dialog (it holds nothing of its own).
    eng.RegisterScene(std::string(SceneNameList::TITLE), [](engine::Scene&) { BuildTitleScene(); });
    eng.RegisterScene(std::string(SceneNameList::INTRODUCTION),
                      [](engine::Scene&) { engine::CreateObject("Introduction")->AddComponent<Introduction>(); });
    eng.RegisterScene(std::string(SceneNameList::SCENE_TRANSITION),
                      [](engine::Scene&) { engine::CreateObject("SceneTransition"); });

    // The run: its templates come with the content.
    std::string runError;
    if (!LoadRunTemplates(eng, engine::catalogue::Catalogue::Root(), runError)) {
        engine::Log::Error("run content: " + runError);
    }
    eng.RegisterScene(std::string(SceneNameList::RUN), &BuildRunScene);
    // The panels around a run, the course select and the power shortage.
    Trell::RegisterRunScreenTemplates(eng);
    RegisterCourseSelectTemplates(eng);
    // The dialogs that present a reward: the item-get chain's artist
    // messages, the rank rewards and the login bonus.
    RegisterRewardPresentationTemplates(eng);

    // The post-run gacha, and the relay that re-enters a scene from itself.
    RegisterGachaTemplates(eng);
    RegisterGachaRateTemplates(eng);
    eng.RegisterScene(std::string(SceneNameList::RUN_AFTER_GACHA), [](engine::Scene&) { BuildGachaScene(); });
    eng.RegisterScene(std::string(SceneNameList::JUMP_SCENE),
                      [](engine::Scene&) { engine::CreateObject("JumpScene")->AddComponent<JumpScene>(); });
    // The menu's item list.
    RegisterMenuItemTemplates(eng);
    // The menu, its support sub-menu, the settings and the information page
    // (before the home screen, whose stand-ins they replace).
    RegisterMenuTemplates(eng);
    // The save-transfer dialogs (the title's entry and the menus' code issue).
    RegisterCodeTransferTemplates(eng);

    // The content download scene and its dialogs.
    RegisterAssetDLScene(eng);
    // The home screen (after the download scene, whose day-change dialog it
    // shares).
    // The mail box and its message dialog, before the home screen that
    // would otherwise stand a plain window in for the box.
    RegisterMailTemplates(eng);
    RegisterEventCheckInTemplates(eng);
    RegisterHomeScene(eng);
    // The room screen and its add-items dialog.
    RegisterRoomScene(eng);
    // The outfit scene the room's outfit button leads to.
    Trell::RegisterClothesChangeScene(eng);

    // The toolkit's widget sample (vesk's "widget-a" script command).
    RegisterWidgetSampleA(eng);
    // The sample scene of the widgets that read the game data (scripts).
    RegisterWidgetSampleB(eng);
}
