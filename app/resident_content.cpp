#include "app/resident_content.h"

#include <memory>

#include "app/boot.h"
#include "app/trell_application.h"
#include "app/trell_core.h"
#include "app/tutorial_manager.h"
#include "cloud/cloud_service_utility.h"
#include "cloud/connection.h"
#include "content/audio_manager.h"
#include "content/global_audio_player.h"
#include "content/resident_audio.h"
#include "core/fade_controller.h"
#include "core/global_settings_manager.h"
#include "core/input_touch_manager.h"
#include "core/loading_controller.h"
#include "core/scene_controller.h"
#include "device/local_notification_manager.h"
#include "device/permission_manager.h"
#include "device/review_system_popup.h"
#include "device/trell_ads_manager.h"
#include "master/purchase_shop_data.h"
#include "master/trell_database.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/ui_sound.h"
#include "ui/ui_templates.h"

namespace {

// A full-screen panel whose animation plays `state` once and reports its end.
std::shared_ptr<engine::AnimatorController> PanelController(const char* name, const char* state, float seconds)
{
    auto c = std::make_shared<engine::AnimatorController>(name);
    c->AddState(
         {.name = state, .length = seconds, .events = {{.normalizedTime = 1.0f, .functionName = "OnFadeFinish"}}})
        .AddState({.name = "End", .length = 1.0f, .loop = true})
        .AddTransition({.from = state, .to = "End", .hasExitTime = true});
    return c;
}

std::shared_ptr<engine::AnimatorController> IconController()
{
    auto c = std::make_shared<engine::AnimatorController>("LoadingIcon");
    c->AddBool("OnShow")
        .AddState({.name = "Hidden", .length = 1.0f, .loop = true})
        .AddState({.name = "Show", .length = 0.3f})
        .AddState({.name = "Showing", .length = 1.0f, .loop = true})
        .AddState(
            {.name = "Hide", .length = 0.3f, .events = {{.normalizedTime = 1.0f, .functionName = "OnHideFinish"}}})
        .AddTransition(
            {.from = "Hidden", .to = "Show", .conditions = {engine::AnimatorCondition::Bool("OnShow", true)}})
        .AddTransition({.from = "Show", .to = "Showing", .hasExitTime = true})
        .AddTransition(
            {.from = "Showing", .to = "Hide", .conditions = {engine::AnimatorCondition::Bool("OnShow", false)}});
    return c;
}

// Stretches a UI element over its whole parent.
void Stretch(engine::SceneObject& o)
{
    auto* rect = o.AddComponent<engine::ui::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
}

template <class Panel>
void BuildPanel(engine::SceneObject& root, const std::shared_ptr<engine::AnimatorController>& controller)
{
    Stretch(root);
    auto* image = root.AddComponent<engine::ui::Image>();
    image->SetColor({0, 0, 0, 1});
    root.AddComponent<engine::Animator>()->SetController(controller);
    auto* panel = root.AddComponent<Panel>();
    panel->m_ColorChangeImageList.emplace_back(image);
}

} // namespace

namespace {
std::optional<QX::ZLMess::LanguageCode>& LanguageOverride()
{
    static std::optional<QX::ZLMess::LanguageCode> language;
    return language;
}
} // namespace

void SetResidentLanguage(std::optional<QX::ZLMess::LanguageCode> language) { LanguageOverride() = language; }

ResidentLanguageChoice ResidentLanguage()
{
    if (LanguageOverride()) {
        return {*LanguageOverride(), "the command line"};
    }
    // The option record keeps a language entry, but nothing the player does
    // sets it and the game never reads it: its default would otherwise turn
    // every player who saves a setting to Japanese at the next start.
    return {GlobalSettingsManager::GetDefaultLanguageCode(), "the system language"};
}

void RegisterResidentTemplates(engine::Engine& eng)
{
    QX::ZLUI::RegisterUiTemplates(eng);
    auto fadeOut = PanelController("FadeOutPanel", "FadeOut", 0.5f);
    auto fadeIn = PanelController("FadeInPanel", "FadeIn", 0.5f);
    auto icon = IconController();
    eng.RegisterTemplate("FadeOutPanel",
                         [fadeOut](engine::SceneObject& root) { BuildPanel<QX::ZLFade::FadeOutPanel>(root, fadeOut); });
    eng.RegisterTemplate("FadeInPanel",
                         [fadeIn](engine::SceneObject& root) { BuildPanel<QX::ZLFade::FadeInPanel>(root, fadeIn); });
    eng.RegisterTemplate("LoadingIcon", [icon](engine::SceneObject& root) {
        auto* rect = root.AddComponent<engine::ui::RectTransform>();
        rect->SetAnchorMin({1, 0});
        rect->SetAnchorMax({1, 0});
        rect->SetSizeDelta({120, 120});
        rect->SetAnchoredPosition({-100, 100});
        root.AddComponent<engine::ui::Image>()->SetRaycastTarget(false);
        root.AddComponent<engine::Animator>()->SetController(icon);
        root.AddComponent<QX::ZLLoading::LoadingIcon>();
    });
}

namespace {

// A table referenced directly; none when the catalogue cannot make it (the
// database then reports the slot as failed).
template <class Table>
std::shared_ptr<Table> ReadShippedTable(const char* address)
{
    auto made = engine::catalogue::Catalogue::ReadAssetNow(address);
    if (!made.error.empty()) {
        engine::Log::Warning(made.error);
    }
    return std::dynamic_pointer_cast<Table>(made.asset);
}

// The ownership rules open their error dialog through the dialog stack,
// which sits above the game data.
// The toolkit's menu and game sounds go to the audio player, with the
// arguments its callers pass: forced, no delay, full volume, no fade.
void InstallToolkitSounds()
{
    QX::ZLUI::UISound::SetMenuSEPlayer([](const std::string& sheet, const std::string& cue) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::MenuSE, cue, true, 0.0f, -1.0f, 0.0f, 0,
                                                  sheet);
    });
    QX::ZLUI::UISound::SetGameSEPlayer([](const std::string& sheet, const std::string& cue) {
        QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::GameSE, cue, true, 0.0f, -1.0f, 0.0f, 0,
                                                  sheet);
    });
}

void InstallErrorDialogOpener()
{
    RoomUtility::SetErrorDialogOpener(
        [](const std::string& templateName, const std::string& messageKey, std::function<void()> closed) {
            using QX::ZLDialog::UIDialogManager;
            auto* manager = UIDialogManager::Instance();
            if (!manager) {
                return;
            }
            auto params = std::make_shared<UIDialogManager::DialogParams>();
            params->m_DialogTemplateName = templateName;
            params->m_MessageKey = messageKey;
            params->m_ClosedCallback = [closed = std::move(closed)](UIDialogManager::ResultType) {
                if (closed) {
                    closed();
                }
            };
            manager->CreateDialog(std::move(params));
        });
}

} // namespace

void BuildGlobalReference(engine::Scene&)
{
    InstallErrorDialogOpener();
    InstallToolkitSounds();
    engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
    engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
    // The middleware's root, the audio manager with its cue-sheet store and
    // the common sheets, and the front end with one source per sound type.
    QX::ZLAudio::BuildResidentAudio();
    engine::CreateObject("Connection")->AddComponent<Connection>();
    // The cloud services' start-up the logo scene waits for, and the local
    // reminders the boot schedules.
    engine::CreateObject("CloudServiceUtility")->AddComponent<CloudServiceUtility>();
    LocalNotificationManager::Create(LocalNotificationManager::RemindersChannel());
    Boot::SetReminderChannelTexts();
    // The runtime permissions the start-up sequence and the photos ask for.
    engine::CreateObject("PermissionManager")->AddComponent<PermissionManager>();
    // The store's rating prompt the tutorial asks for.
    engine::CreateObject("ReviewSystemPopup")->AddComponent<ReviewSystemPopup>();
    // The rewarded videos of the run, gacha and home screens.
    TrellAdsManager::Create();
    // The master database; the costume and pack tables ship with the app
    // and are set directly, the others load by label when it starts.
    auto* database = engine::CreateObject("TrellDatabase")->AddComponent<TrellDatabase>();
    database->emmbededAsset_ClothItemData = ReadShippedTable<ClothItemData>("Tables/ClothItem");
    database->emmbededAsset_PurchaseShopData = ReadShippedTable<PurchaseShopData>("Tables/PurchaseShop");
    engine::CreateObject("GlobalSettingsManager")->AddComponent<GlobalSettingsManager>();
    engine::CreateObject("TrellApplication")->AddComponent<TrellApplication>();
    // Starts after every resident singleton was created (all creation hooks
    // of a scene run before any start hook).
    engine::CreateObject("TrellCore")->AddComponent<TrellCore>();
    // The guided tutorial serves every scene from here.
    engine::CreateObject("TutorialManager")->AddComponent<TutorialManager>();

    // The front canvas: fades and loading icons cover everything else.
    engine::SceneObject* front = engine::CreateObject("FrontCanvas");
    auto* canvas = front->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(1000);

    auto* fade = engine::CreateObject("FadeController")->AddComponent<QX::ZLFade::FadeController>();
    fade->m_Default.m_Order = QX::ZLFade::FadeController::OrderType::Front;
    fade->m_Default.m_TargetCanvas = canvas;
    auto* loading = engine::CreateObject("LoadingController")->AddComponent<QX::ZLLoading::LoadingController>();
    loading->m_ParentTransform = &front->GetTransform();

    // The standard panels and icon, under the empty tag.
    auto* panels = engine::CreateObject("RegisterFadePanel")->AddComponent<QX::ZLFade::RegisterFadePanel>();
    panels->m_ListFadeIn.push_back({"", "FadeInPanel"});
    panels->m_ListFadeOut.push_back({"", "FadeOutPanel"});
    auto* icons = engine::CreateObject("RegisterLoadingIcon")->AddComponent<QX::ZLLoading::RegisterLoadingIcon>();
    icons->m_List.push_back({"", "LoadingIcon"});

    // The message tables, fonts and the dialog layer.
    QX::ZLUI::BuildUiResident(ResidentLanguage().language);
}
