// The content download scene (see asset_dl_scene.h). Sections:
//   1. AssetDLCharacter   2. AssetDLBar   3. UIDialogUpdateAvaliable
//   4. templates and the scene   5. ContentCheckBeforeMain
#include "app/asset_dl_scene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/asset_dl_manager.h"
#include "app/tutorial_manager.h"
#include "content/bundles/asset_loader.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;

// ---- 1. AssetDLCharacter ----------------------------------------------------

void AssetDLCharacter::StartCharacterRun(engine::SceneObject* bar, std::function<void()> end)
{
    // The routine belongs to the character's component, and the callback is moved into it so that
    // it lives across frames. The bar is kept as a plain pointer and must exist for as long as the
    // ride lasts.
    StartRoutine(CharacterRun(bar, std::move(end)));
}

// Works in four steps: ride the fill, rest at the bar's end, wait for the download's reported
// success, then run off to the right. It takes its pace from the fill amount that the manager's
// bar routine writes, so the two need no other link until the callback.
engine::Task<void> AssetDLCharacter::CharacterRun(engine::SceneObject* bar, std::function<void()> end)
{
    engine::ui::RectTransform& self = engine::ui::RectTransform::Of(GetSceneObject());
    engine::ui::Image* fill = bar != nullptr ? bar->GetComponent<engine::ui::Image>() : nullptr;
    // Missing parts count as zero width, which shortens the run instead of stopping it: with no
    // canvas and no picture the target lies left of the bar's end, and the last loop is skipped.
    const float barX = bar != nullptr ? engine::ui::RectTransform::Of(*bar).AnchoredPosition().x : 0.0f;
    const float barWidth = bar != nullptr ? engine::ui::RectTransform::Of(*bar).Size().x : 0.0f;
    const float canvasWidth = m_CanvasRectTransform ? m_CanvasRectTransform->Size().x : 0.0f;
    const float pictureWidth = m_CharacterImageSceneObject != nullptr
        ? engine::ui::RectTransform::Of(*m_CharacterImageSceneObject).Size().x
        : 0.0f;
    const float y = self.AnchoredPosition().y;
    // The bar's position is taken as its centre. A bar at x 0 and 1000 wide runs from -500 to 500.
    const float startX = barX - barWidth / 2.0f;
    const float endX = barX + barWidth / 2.0f;
    // Fully off the right edge.
    const float targetX = barX - barWidth / 2.0f + canvasWidth + pictureWidth / 2.0f;
    // Without a bar image the fill counts as full, so the ride is skipped instead of looping
    // without end.
    auto fillAmount = [fill] { return fill != nullptr ? fill->FillAmount() : 1.0f; };
    while (fillAmount() < 1.0f) {
        // Follows the fill linearly: at 0.25 the character stands at -500 + 1000 * 0.25 = -250.
        // The height it started with is kept throughout.
        const engine::Vector2 at{startX + (endX - startX) * fillAmount(), y};
        self.SetAnchoredPosition(at);
        co_await engine::NextFrame();
    }
    // The last frame of the ride was still below a full bar, so the character is put exactly on
    // its end.
    self.SetAnchoredPosition({endX, y});
    co_await engine::Delay(m_CharacterWaitforScecond);
    // Named before it is awaited (see platform/engine/task.h).
    std::function<bool()> finished = [] { return AssetDLManager::DownloadFinished(); };
    // The byte counts can fill the bar before the loader reports its end, and after a failed
    // download the flag stays false. Leaving any earlier would let the done handlers change the
    // scene too soon.
    co_await engine::WaitUntil(finished);
    float x = endX;
    while (x < targetX) {
        // Scaled by the frame time, so the speed does not depend on the frame rate. The last step
        // may go past the target, which does no harm off screen.
        x += m_CharacterOutRunSpeed * engine::Time::DeltaTime();
        self.SetAnchoredPosition({x, y});
        // Leaves at once, so the callback runs in the frame that reaches the target and not one
        // later.
        if (x >= targetX) {
            break;
        }
        co_await engine::NextFrame();
    }
    // For the manager's bar routine this sets the flag it is waiting for, and the done handlers
    // follow.
    if (end) {
        end();
    }
}

// ---- 2. AssetDLBar ----------------------------------------------------------

void AssetDLBar::OnCreate() { AssetDLManager::m_DownloadBar = &GetSceneObject(); }

void AssetDLBar::OnDestroy()
{
    // Another bar may have registered before this one goes, and its entry must stay. Otherwise the
    // plain pointer is reset, so it does not point to a destroyed object.
    if (AssetDLManager::m_DownloadBar == &GetSceneObject()) {
        AssetDLManager::m_DownloadBar = nullptr;
    }
}

// ---- 3. UIDialogUpdateAvaliable ---------------------------------------------

void UIDialogUpdateAvaliable::OnCreate()
{
    UIDialogNormalYN::OnCreate();
    m_NoUseButtonAnimState = true;
}

void UIDialogUpdateAvaliable::SetParams(std::shared_ptr<DialogParams> params)
{
    // Copied first, because the next line moves the parameters into the base class and leaves this
    // pointer empty.
    const std::vector<std::string> args = params ? params->m_StringArgs : std::vector<std::string>{};
    UIDialogNormalYN::SetParams(std::move(params));
    // An empty text is refused here because strtof would read it as 0 and still stop at the
    // terminator, which the check below would accept.
    if (args.size() > IDX_SRC_DOWNLOADSIZE && !args[IDX_SRC_DOWNLOADSIZE].empty()) {
        char* end = nullptr;
        const float value = std::strtof(args[IDX_SRC_DOWNLOADSIZE].c_str(), &end);
        // The whole text has to be a number: "12.50" gives 12.5, while "12 MB" stops at the space
        // and leaves the size unchanged.
        if (end != nullptr && *end == '\0') {
            m_DownloadSize = value;
        }
    }
}

void UIDialogUpdateAvaliable::OnStart()
{
    UIDialogNormalYN::OnStart();
    // Done after the base class has started, so this text is the one that stays. The key comes
    // from the parameters, which keeps the KB or MB label chosen by the manager; only the number
    // is printed again with two decimals.
    if (m_MessageText && GetDialogParams()) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(m_DownloadSize));
        m_MessageText->SetLabel(GetDialogParams()->m_MessageKey, {text});
    }
}

void UIDialogUpdateAvaliable::Show()
{
    UIDialogNormalYN::Show();
    // Opens the dialog for input: until Show has run, the mode is None and UpdateSelect ignores
    // clicks.
    m_SelectMode = SelectMode::Normal;
}

void UIDialogUpdateAvaliable::UpdateSelect()
{
    if (m_SelectMode != SelectMode::Normal) {
        return;
    }
    // The Yes/No base never reports a click outside its window.
    if (DidClickOutside()) {
        // A click outside the window counts as cancel, and the return keeps the base class from
        // handling input in the same update.
        SelectCancel();
        return;
    }
    UIDialogNormalYN::UpdateSelect();
}

// ---- 4. templates and the scene ---------------------------------------------

namespace {

using QX::ZLUI::parts::Child;
using QX::ZLUI::parts::Picture;
using QX::ZLUI::parts::Text;

// The label is handed over twice, in the button's own list of texts and in the returned info, so
// both refer to the same text object.
QX::ZLDialog::UIDialogBase::ButtonInfo DialogButton(engine::SceneObject& root, const char* name,
                                                    engine::Vector2 position, const char* label,
                                                    const std::shared_ptr<engine::AnimatorController>& press)
{
    engine::SceneObject* o = Child(root, name, position, {320, 110});
    QX::ZLUI::TouchButton* button = QX::ZLUI::parts::MakeButton(*o, press, "ui_button_base");
    auto* text = Text(*o, "Label", {0, 0}, {300, 90});
    text->SetLabel(std::string(label));
    button->m_ButtonTexts.emplace_back(text);
    return {text, button, nullptr};
}

void BuildAssetDLScene()
{
    engine::SceneObject* root = engine::CreateObject("AssetDL");
    root->AddComponent<AssetDL>();
    engine::SceneObject* canvas = engine::CreateObject("AssetDLCanvas");
    engine::ui::RectTransform& canvasRect = QX::ZLUI::parts::Root(*canvas, {1280, 720});
    canvas->AddComponent<engine::ui::Canvas>();

    // Parent of the bar, the percentage and the character, so the manager shows or hides all of
    // them through this one group's alpha.
    engine::SceneObject* loading = Child(*canvas, "LoadingUI", {0, 0}, {1280, 720});
    auto* group = loading->AddComponent<engine::ui::CanvasGroup>();
    engine::ui::Image* bar = Picture(*loading, "DownloadBar", {0, -200}, {1000, 40}, "ui_download_bar");
    bar->GetSceneObject().AddComponent<AssetDLBar>();
    auto* percent = Text(*loading, "Percent", {0, -260}, {400, 60});
    // Starts at x -500, the left end of the 1000 wide bar, which is where an empty fill puts it.
    // Moving or resizing the bar means moving this too. The y of -140 is kept during the run.
    engine::SceneObject* character = Child(*loading, "Character", {-500, -140}, {120, 120});
    Picture(*character, "Picture", {0, 0}, {120, 120}, "ui_download_character");
    auto* runner = character->AddComponent<AssetDLCharacter>();
    runner->m_CanvasRectTransform = &canvasRect;
    // The character object itself serves for the width; it is 120 wide, the same as its picture,
    // so half of that is added to the run.
    runner->m_CharacterImageSceneObject = character;

    // Added after the parts it refers to. These fields must be set before its OnStart runs, since
    // that hides the progress group and plays the music.
    auto* manager = root->AddComponent<AssetDLManager>();
    manager->m_AssetDLCharacter = runner;
    manager->m_LoadingUIGroups = group;
    manager->m_PercentText = percent;
    manager->m_BGM = {"Room_BGM_01", "Room_BGM_01"};
    manager->m_CompleteSE = {"MenuCommon_SE", "Menu_SE_Get"};
}

} // namespace

void RegisterAssetDLScene(engine::Engine& eng)
{
    // Both controllers are captured by value in the builders below, which run later, whenever a
    // dialog is made from its template. The two dialogs share them.
    const auto window = QX::ZLUI::DialogWindowController();
    const auto press = QX::ZLUI::parts::PressController("AssetDLDialogPress");
    eng.RegisterTemplate("UIDialogSmallOKDateChange", [window, press](engine::SceneObject& root) {
        auto* d = QX::ZLUI::parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 40}, {1000, 300});
        d->m_ButtonInfoOK = DialogButton(root, "ButtonOK", {0, -250}, "UI_OUTGAME_COMMON_OK_BUTTON", press);
    });
    eng.RegisterTemplate("UIDialogTrellNormalYNUpdateAvailable", [window, press](engine::SceneObject& root) {
        auto* d = QX::ZLUI::parts::Window<UIDialogUpdateAvaliable>(root, window, {0, 40}, {1200, 300});
        // The order counts: Yes is entry 0 and No is entry 1.
        d->m_ButtonInfos[0] = DialogButton(root, "ButtonYes", {-240, -250}, "UI_OUTGAME_COMMON_YES_BUTTON", press);
        d->m_ButtonInfos[1] = DialogButton(root, "ButtonNo", {240, -250}, "UI_OUTGAME_COMMON_NO_BUTTON", press);
    });
    eng.RegisterScene("AssetDL", [](engine::Scene&) { BuildAssetDLScene(); });
}

// Called by the download scene's manager for as long as it lives, and by ContentCheckBeforeMain
// when it starts, since its guidance and error dialogs open while the title is up.
void AddContentDialogTemplates(bool add)
{
    QX::ZLDialog::UIDialogManager* manager = QX::ZLDialog::UIDialogManager::Instance();
    if (manager == nullptr) {
        return;
    }
    for (const char* name : {"UIDialogSmallOKDateChange", "UIDialogTrellNormalYNUpdateAvailable"}) {
        if (add) {
            // The registered template's name also serves as the name the dialogs are asked for by,
            // so the strings in RegisterAssetDLScene and in the manager must match these.
            manager->AddTemplate(name, name);
        } else {
            manager->RemoveTemplate(name, false);
        }
    }
}

// ---- 5. ContentCheckBeforeMain ----------------------------------------------

void ContentCheckBeforeMain::OnUpdate()
{
    // The check is asked for once in this component's life; afterwards the update does nothing.
    if (m_checked) {
        return;
    }
    const engine::Scene* active = engine::Engine::Current()->ActiveScene();
    // The title's own check: not the login chain's, so not held back until
    // the first tutorial's end; only while no chapter runs.
    TutorialManager* tutorial = TutorialManager::Instance();
    // Tested again each frame until everything holds. A missing loader keeps the check waiting
    // here: asking anyway would be answered with false at once and count as nothing to download.
    if (active == nullptr || active->Name() != SceneNameList::TITLE || SceneController::IsBusy() ||
        AssetLoader::Instance() == nullptr || (tutorial != nullptr && tutorial->isTutorialRunning())) {
        return;
    }
    // Set before the call, because the answer may take many frames, or come within the call, and
    // this update must not ask a second time.
    m_checked = true;
    // A player whose title's tap starts the first tutorial gets the content
    // and stays on the road through the title: the first-time road is the
    // same with a content server as without one.
    const bool firstRoad = !TutorialManager::isTutorialEnd(Const::TutorialOut::BigStep::FirstTutorialEnd_) &&
        !TutorialManager::isTutorialEnd(Const::TutorialOut::BigStep::FirstGacha_);
    engine::Handle<ContentCheckBeforeMain> self(this);
    AssetDLManager::CheckForUpdates(
        [self, firstRoad](bool isUpdate) {
            // The answer can arrive after this component is gone; the handle then reads as empty
            // and the answer is dropped.
            if (!self) {
                return;
            }
            if (isUpdate) {
                // Only the outcome is noted here. The manager's own handler runs after this one
                // and opens the guidance dialog.
                self->m_outcome = Outcome::ToDownload;
                if (firstRoad) {
                    // Has to happen within this answer: the done handler has just been added, and
                    // the manager's next step may lead to running it.
                    AssetDLManager::AfterDownloadToTitle();
                }
            } else if (AssetDLManager::LastCheckFailed()) {
                // The content could not be reached: the player hears so.
                self->m_outcome = Outcome::Failed;
                // Tested before the other cases because a failed query also answers false and
                // would otherwise pass for "nothing to download".
                AssetDLManager::OpenDownloadErrorDialog();
            } else if (firstRoad) {
                // No scene change is made: the title stays up and the player's tap goes on from
                // there.
                self->m_outcome = Outcome::ToTitle;
            } else {
                self->m_outcome = Outcome::ToMain;
                // Calls the controller directly instead of using the manager's queue, since no
                // download scene lies between.
                SceneController::ChangeScene(std::string(SceneNameList::MAIN), std::string(SceneNameList::TITLE), "",
                                             "", "");
            }
        },
        true);
}
