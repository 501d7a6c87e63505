/*
 * Runs the outfit scene, from building its objects in code to leaving for the room. One routine
 * per scene waits until the artist has loaded and been placed on the stand, hands the outfit ids
 * to the carousel, then polls each frame for leaving, hidden taps and ownership. The carousel
 * answers through callbacks: a selection resets the artist and marks a change in progress, and an
 * opening ends that change and plays the dress change if the outfit is owned. The artist's own
 * routines play the animation and turn the stand, and a new selection stops both.
 */
#include "room/clothes_change.h"

// Sections:
//   1. ClothesChangeCharacter
//   2. ClothesChangeUI: start, the carousel's callbacks, the turntable
//   3. ClothesChangeUI: the hidden reward
//   4. The scene

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/fade_controller.h"
#include "core/input_touch_manager.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "master/trell_database.h"
#include "platform/animation/animator_controller_asset.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/os/random.h"
#include "platform/particles/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"

namespace Trell {

using QX::ZLDialog::UIDialogManager;

namespace {

// Report may be unset, and calling an empty std::function throws, so the line is dropped when
// nobody listens.
void ClothesSay(const std::string& line)
{
    if (ClothesChangeUI::Report) {
        ClothesChangeUI::Report(line);
    }
}

// The tap's distance limit, in world units.
constexpr float kTrickRayDistance = 10.0f;

} // namespace

// ---- 1. ClothesChangeCharacter --------------------------------------------------------------

void ClothesChangeCharacter::OnStart() { StartRoutine(StartRoutine_()); }

// Drops this component's share of the controller; the animator was given a shared pointer of its
// own.
void ClothesChangeCharacter::OnDestroy() { m_Controller.reset(); }

// Loads the controller, places the artist on the stand and then reports ready. A failed load is
// reported but does not stop the rest, so the scene still opens, without dress-change animations.
engine::Task<void> ClothesChangeCharacter::StartRoutine_()
{
    // The controller is content: the dress change's states, tags and lengths.
    engine::catalogue::AssetHandle handle = engine::catalogue::Catalogue::LoadAsset(m_ControllerAddress);
    co_await handle;
    // The cast gives null for a missing result as well as for an asset of another type, so both
    // end in the failure report below.
    auto* loaded = dynamic_cast<engine::AnimatorControllerAsset*>(handle.Result().get());
    if (handle.Succeeded() && loaded != nullptr && loaded->controller) {
        // A copy, so the animator does not depend on the loaded asset once its handle is released
        // below.
        m_Controller = std::make_shared<engine::AnimatorController>(*loaded->controller);
        if (m_BodyAnimator) {
            m_BodyAnimator->SetController(std::shared_ptr<const engine::AnimatorController>(m_Controller));
        }
    } else {
        ClothesSay("outfits: the dress-change controller \"" + m_ControllerAddress + "\" did not load");
    }
    // Reached after success and failure alike, so each load is paired with one release.
    engine::catalogue::Catalogue::Release(handle);
    // The outfit worn according to the save. SceneRoutine reads this id as soon as IsReady turns
    // true, so it must be set before that.
    m_ClothId = TrellSaveDataManager::GetClothID();
    if (m_StandModelRenderer) {
        engine::Transform& stand = m_StandModelRenderer->GetTransform();
        engine::Transform& me = GetTransform();
        // As a child of the stand, the artist turns with it; RotateRoutine moves the stand alone.
        me.SetParent(&stand, false);
        me.SetLocalPosition({0, 0, 0});
        // Half a turn around y makes the artist's forward axis point to negative z, where the
        // scene puts the camera.
        me.SetLocalEulerAngles({0, 180, 0});
        const engine::Vector3 at = me.Position();
        // Lifts the feet to the top of the stand's box in world space and leaves x and z alone.
        // With the box built below, centre 0.25 and height 0.5, the top is at y = 0.5.
        me.SetPosition({at.x, m_StandModelRenderer->GetBounds().Max().y, at.z});
        // Taken before any turning can start, so ResetRotation has the untouched pose to return
        // to.
        m_StandDefaultRotation = stand.Rotation();
    }
    // Set last, because SceneRoutine waits for it before it fades in and reads the outfit id.
    m_IsReady = true;
}

// The running routines are stopped before the id changes, so no animation begun for the previous
// outfit goes on with the new one. The save is not written here: this id is the outfit on show,
// which may differ from the one worn.
void ClothesChangeCharacter::LoadClothData(int clothId)
{
    OnReleaseClothData();
    m_ClothId = clothId;
    ResetAnimatorState();
}

// The stand stays at the angle it had reached; callers that want the front view call ResetRotation
// afterwards.
void ClothesChangeCharacter::OnReleaseClothData()
{
    StopDressChange();
    StopRotate();
}

// Needed after a dress change is cut short, since the routine then never reaches its own line that
// clears the bool. Clearing it before playing Idle keeps an old request from starting the change
// again.
void ClothesChangeCharacter::ResetAnimatorState()
{
    if (m_BodyAnimator && m_Controller) {
        m_BodyAnimator->SetBool(AnimatorParamDressChange, false);
        m_BodyAnimator->Play("Idle", 0, 0.0f);
    }
}

// A call during a running change is ignored rather than queued, so two routines never drive the
// same animator parameters.
void ClothesChangeCharacter::StartDressChange(int type)
{
    if (!m_DressChangeRoutine.IsRunning()) {
        m_DressChangeRoutine = StartRoutine(DressChangeRoutine(type));
    }
}

// The routine is stopped before the animator is reset; in the other order it could still be the
// one to write the parameters last.
void ClothesChangeCharacter::StopDressChange()
{
    StopRoutine(m_DressChangeRoutine);
    m_DressChangeRoutine.Reset();
    ResetAnimatorState();
}

// Polls layer 0 once per frame and finishes without waiting if the tag is already current. It also
// finishes when the animator or controller is gone, so it cannot wait forever on a missing object.
engine::Task<void> ClothesChangeCharacter::WaitForTag(int32_t tag)
{
    while (m_BodyAnimator && m_Controller && m_BodyAnimator->GetCurrentAnimatorStateInfo(0).tagHash != tag) {
        co_await engine::NextFrame();
    }
}

// Goes from idle to the loop state and back by setting parameters and watching state tags, so the
// lengths of the states in between stay in the controller asset and are not repeated here.
engine::Task<void> ClothesChangeCharacter::DressChangeRoutine(int type)
{
    if (!m_BodyAnimator || !m_Controller) {
        co_return;
    }
    auto idle = WaitForTag(AnimatorTagIdleHash);
    co_await idle;
    // The type goes in before the bool, so it is already right when the bool lets the controller
    // leave idle.
    m_BodyAnimator->SetInteger(AnimatorParamDressChangeType, type);
    m_BodyAnimator->SetBool(AnimatorParamDressChange, true);
    auto loop = WaitForTag(AnimatorTagDressChangeLoop);
    co_await loop;
    // One full play of the loop state.
    while (m_BodyAnimator && m_BodyAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f) {
        // normalizedTime counts plays of the state, not seconds: 0.5 is halfway through the first
        // play and 1.0 its end.
        co_await engine::NextFrame();
    }
    // The wait above also ends when the animator is destroyed between frames, hence the second
    // check.
    if (!m_BodyAnimator) {
        co_return;
    }
    // Lowering the bool lets the controller leave the loop state, which would otherwise keep
    // repeating.
    m_BodyAnimator->SetBool(AnimatorParamDressChange, false);
    auto back = WaitForTag(AnimatorTagIdleHash);
    co_await back;
    // Counted once idle is back, so a change stopped midway does not count.
    ++m_DressChangesPlayed;
    ClothesSay("outfits: dress change " + std::to_string(type) + " played");
}

// The guard matters because two turning routines would add their steps and double the speed.
void ClothesChangeCharacter::StartRotate()
{
    if (!m_RotateRoutine.IsRunning()) {
        m_RotateRoutine = StartRoutine(RotateRoutine());
    }
}

void ClothesChangeCharacter::StopRotate()
{
    StopRoutine(m_RotateRoutine);
    m_RotateRoutine.Reset();
}

engine::Task<void> ClothesChangeCharacter::RotateRoutine()
{
    // Degrees per second: a cycle of 15 seconds gives 360 / 15 = 24, or 0.4 degrees in a frame of
    // 1/60 second. The cycle must not be zero, and a new value takes effect at the next
    // StartRotate.
    const float speed = 360.0f / m_RotateCycle;
    // Has no end of its own; StopRotate ends it.
    for (;;) {
        if (m_StandModelRenderer) {
            engine::Transform& stand = m_StandModelRenderer->GetTransform();
            const engine::Vector3 e = stand.EulerAngles();
            stand.SetEulerAngles({e.x, e.y + speed * engine::Time::DeltaTime(), e.z});
        }
        co_await engine::NextFrame();
    }
}

// Call it with the turning stopped, as OnSelected does, or the next frame turns the stand away
// again.
void ClothesChangeCharacter::ResetRotation()
{
    if (m_StandModelRenderer) {
        m_StandModelRenderer->GetTransform().SetRotation(m_StandDefaultRotation);
    }
}

// An empty template name means no effect, and a template that yields no object is skipped quietly.
void ClothesChangeCharacter::PlayClothesChangeEffect()
{
    if (m_ClothesChangeEffectTemplate.empty()) {
        return;
    }
    engine::SceneObject* o = engine::Instantiate(m_ClothesChangeEffectTemplate);
    if (o == nullptr) {
        return;
    }
    // Takes the artist's position but not its rotation, so the effect looks the same at every
    // angle of the stand.
    o->GetTransform().SetPositionAndRotation(GetTransform().Position(), engine::Quaternion::Identity());
    if (auto* effect = o->GetComponent<engine::ParticleSystem>()) {
        // The object removes itself when its particles stop, so nobody has to keep a pointer to
        // it. This relies on the template not looping.
        effect->Main().stopAction = engine::ParticleSystemStopAction::Destroy;
        effect->Play();
    }
}

// ---- 2. ClothesChangeUI: start, the carousel's callbacks, the turntable ---------------------

void ClothesChangeUI::OnCreate()
{
    // The artist sits under the stage, a different root from this screen, so the search goes
    // through all roots of the scene. Inactive objects are included, and the first match wins.
    if (engine::Scene* scene = GetSceneObject().GetScene()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (auto* found = root->GetComponentInChildren<ClothesChangeCharacter>(true)) {
                m_Character = found;
                break;
            }
        }
    }
    SetRotateButtonState(true);
}

void ClothesChangeUI::OnStart() { StartRoutine(SceneRoutine()); }

bool ClothesChangeUI::IsPartitionShown() const { return m_PartitionRoot && m_PartitionRoot->ActiveSelf(); }

// Holds the whole life of the scene: wait, set up, then one pass per frame until the player
// leaves.
engine::Task<void> ClothesChangeUI::SceneRoutine()
{
    if (auto* touch = QX::ZLInput::InputTouchManager::Instance()) {
        // TapTrick reads touches that land on no button, so that kind of touch has to be turned on
        // first.
        touch->SetUseTouchWithoutButton(true);
    }
    // The outfit id and the artist's place on the stand are not settled before this, so the
    // fade-in waits as well.
    while (!m_Character || !m_Character->IsReady()) {
        co_await engine::NextFrame();
    }
    if (QX::ZLFade::FadeController::IsFadeOuted()) {
        QX::ZLFade::FadeController::FadeIn(std::string());
    }
    std::vector<int> ids;
    // Without table rows the list stays empty and the carousel is set up with no outfits.
    if (const auto* rows = TrellDatabase::GetClothItemAllData()) {
        for (const auto& row : *rows) {
            ids.push_back(row.ID);
        }
    }
    const int worn = m_Character->m_ClothId;
    const auto at = std::find(ids.begin(), ids.end(), worn);
    // The worn outfit's place in the list, or -1 if the table lacks it. With ids 11, 12, 13 and 12
    // worn, this is 1.
    const int first = at == ids.end() ? -1 : static_cast<int>(at - ids.begin());
    // Set here too, because a player who arrives already wearing the reward outfit may tap without
    // opening anything first.
    m_isBlackQuessaBirthdayCloth = worn == m_TRICK_CLOTH;
    if (m_PartitionRoot) {
        m_PartitionRoot->SetActive(!TrellSaveDataManager::HaveClothItem(worn));
    }
    m_IsChanging = false;
    // The callbacks hold a handle instead of a plain pointer, so one that arrives after this
    // component is destroyed finds it empty and does nothing.
    engine::Handle<ClothesChangeUI> self(this);
    if (m_ClothItemSelector) {
        m_ClothItemSelector->Setup(
            ids,
            [self](int id) {
                if (self) {
                    self->OnSelected(id);
                }
            },
            [self](int) {
                if (self) {
                    // Raises a flag only; the loop below does the leaving, so the scene change is
                    // requested from one place and just once.
                    self->m_EndRequest = true;
                }
            },
            [](int) {},
            [self](int id) {
                if (self) {
                    self->OnOpened(id);
                }
            },
            first);
    }
    ClothesSay("outfits: the scene is up, wearing " + std::to_string(worn));
    for (;;) {
        // Checked before the taps, so nothing more is counted once leaving has been asked for.
        if (m_EndRequest) {
            // Reads the save and not the artist's m_ClothId, which may be an outfit that was
            // merely looked at.
            ClothesSay("outfits: back to the room wearing " + std::to_string(TrellSaveDataManager::GetClothID()));
            // An empty fade-out tag, no fade-in, an empty loading-icon tag;
            // kept until the controller is idle, so the scene always leaves.
            QX::ZLScene::SceneController::ChangeSceneWhenIdle(std::string(QX::ZLScene::SceneNameList::ROOM),
                                                              std::string(QX::ZLScene::SceneNameList::CLOTHES_CHANGE),
                                                              std::string(), std::nullopt, std::string());
            co_return;
        }
        if (isTapTrick()) {
            TapTrick();
        }
        // Looked at every frame, so an outfit that becomes owned while on show loses its partition
        // and gets its rotate buttons without a new selection. The m_IsChanging test holds this
        // back between a selection and its opening.
        if (!m_IsChanging && m_Character && TrellSaveDataManager::HaveClothItem(m_Character->m_ClothId)) {
            if (m_PartitionRoot) {
                m_PartitionRoot->SetActive(false);
            }
            SetStateGroupEnabled(m_RotateGroup.Get(), true);
        }
        co_await engine::NextFrame();
    }
}

// First half of a change. The turning is stopped by LoadClothData, which is why the rotation can
// be reset right after it and the start button shown again.
void ClothesChangeUI::OnSelected(int id)
{
    if (m_Character) {
        m_Character->LoadClothData(id);
        m_Character->ResetRotation();
    }
    SetStateGroupEnabled(m_RotateGroup.Get(), false);
    SetRotateButtonState(true);
    if (m_PartitionRoot) {
        m_PartitionRoot->SetActive(!TrellSaveDataManager::HaveClothItem(id));
    }
    // Stays true until OnOpened; meanwhile SceneRoutine leaves the partition and the rotate group
    // alone.
    m_IsChanging = true;
}

// Second half of a change. An outfit that is not owned gets neither animation nor effect, and its
// rotate group stays hidden.
void ClothesChangeUI::OnOpened(int id)
{
    if (TrellSaveDataManager::HaveClothItem(id) && m_Character) {
        // The type is drawn anew each time, so opening the same outfit twice can look different.
        m_Character->StartDressChange(os::Random::Range(0, ClothesChangeCharacter::DressChangeTypeCount));
        m_Character->PlayClothesChangeEffect();
        SetStateGroupEnabled(m_RotateGroup.Get(), true);
    }
    m_isBlackQuessaBirthdayCloth = id == m_TRICK_CLOTH;
    if (!m_isBlackQuessaBirthdayCloth) {
        // Opening another outfit throws the taps away, while opening the reward outfit again keeps
        // them: 30 taps stay 30.
        m_isTapTrickTapCount = 0;
    }
    m_IsChanging = false;
}

// Both rotate buttons call this, so whether the routine is running decides the action, not which
// button was pressed.
void ClothesChangeUI::OnRotateButton()
{
    if (!m_Character) {
        return;
    }
    if (m_Character->IsDuringRotate()) {
        m_Character->StopRotate();
        SetRotateButtonState(true);
    } else {
        m_Character->StartRotate();
        SetRotateButtonState(false);
    }
}

// The two buttons lie on the same spot, so one is shown exactly when the other is hidden. Only
// their images are switched; the button objects stay active.
void ClothesChangeUI::SetRotateButtonState(bool start)
{
    auto show = [](const engine::Handle<QX::ZLUI::TouchButton>& button, bool on) {
        if (!button) {
            return;
        }
        for (const auto& image : button->m_ButtonImages) {
            if (image) {
                image->SetEnabled(on);
            }
        }
    };
    show(m_RotateStartButton, start);
    show(m_RotateEndButton, !start);
}

// Accepts null, so callers can pass an empty handle's pointer. The three settings change together,
// because alpha 0 alone would leave an invisible group that still takes touches.
void ClothesChangeUI::SetStateGroupEnabled(engine::ui::CanvasGroup* group, bool on)
{
    if (group == nullptr) {
        return;
    }
    group->SetInteractable(on);
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(on);
}

// ---- 3. ClothesChangeUI: the hidden reward --------------------------------------------------

bool ClothesChangeUI::isTapTrick() const
{
    // Becomes false for good once TricksGift has recorded the trick in the save, which is what
    // limits the reward to one time.
    return !TrellSaveDataManager::isDataTricks(static_cast<int>(m_TrickID)) && m_isBlackQuessaBirthdayCloth;
}

void ClothesChangeUI::TapTrick()
{
    QX::ZLInput::InputTouchManager* touch = QX::ZLInput::InputTouchManager::Instance();
    // Counts the moment a touch begins, so holding a finger down is one tap and not one per frame.
    if (touch == nullptr || !touch->IsTouchWithoutButtonDown() || !m_VroomMainCamera || !m_TrickCollider) {
        return;
    }
    // A ray from the camera through the touch on a pin-hole projection.
    const engine::Transform& cam = m_VroomMainCamera->GetTransform();
    // At least 1, since both sizes are divisors below.
    const float width = static_cast<float>(std::max(1, engine::Screen::Width()));
    const float height = static_cast<float>(std::max(1, engine::Screen::Height()));
    engine::Vector2 p;
    if (!touch->GetPosition(p)) {
        return;
    }
    // Half the vertical view angle, turned from degrees to radians: 60 gives tan 30, about 0.577,
    // the half height of the view at distance 1.
    const float halfTan = std::tan(m_FieldOfView * 0.5f * 3.14159265f / 180.0f);
    // Maps 0..width to -1..1 and widens it by the aspect ratio. On a 1280 x 720 screen, x = 960
    // gives 0.5 * 0.577 * 1.778, about 0.513; the centre gives 0.
    const float nx = (p.x / width * 2.0f - 1.0f) * halfTan * (width / height);
    // The same for the height, without the aspect ratio, as the angle is vertical. A larger y
    // points further up.
    const float ny = (p.y / height * 2.0f - 1.0f) * halfTan;
    const engine::Quaternion r = cam.Rotation();
    // Turns the direction from the camera's space into world space.
    const engine::Vector3 dir = r * engine::Vector3{nx, ny, 1.0f};
    engine::physics::RaycastHit hit;
    // Tests this one box alone, so the stand or other colliders in front of it do not block a tap.
    if (!m_TrickCollider->Raycast(cam.Position(), dir, hit, kTrickRayDistance)) {
        return;
    }
    // A tap that misses returns earlier and leaves the count as it is; the taps need not be in a
    // row.
    ++m_isTapTrickTapCount;
    if (m_isTapTrickTapCount >= Const::Trick::ClothesChangeTapCount) {
        // Cleared before the reward is tried, so at the crystal's cap the player starts again from
        // zero.
        m_isTapTrickTapCount = 0;
        TrickSuccess();
    }
}

// Shows the reward without giving it; the crystals are added when the dialog closes. At the cap
// the trick is not recorded either, so it can still be earned later.
void ClothesChangeUI::TrickSuccess()
{
    if (RoomUtility::CheckLimitItem(kCrystalId, Const::Trick::ClothesChangeTap_CrystalGiftNum)) {
        ClothesSay("outfits: the hidden reward is over the crystal's cap; nothing given");
        return;
    }
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogItemGet";
    // In order: the item, the amount held and the amount given. The second is the amount before
    // the gift: with 100 crystals held it reads 100.
    params->m_StringArgs = {std::to_string(kCrystalId),
                            std::to_string(TrellSaveDataManager::GetGameItemNum(kCrystalId)),
                            std::to_string(Const::Trick::ClothesChangeTap_CrystalGiftNum)};
    engine::Handle<ClothesChangeUI> self(this);
    // The result is ignored, so closing the dialog in any way grants the gift.
    params->m_ClosedCallback = [self](UIDialogManager::ResultType) {
        if (self) {
            self->TricksGift();
        }
    };
    ClothesSay("outfits: the hidden reward is found");
    if (UIDialogManager* manager = UIDialogManager::Instance()) {
        manager->CreateDialog(params);
    }
}

// The crystals and the trick's mark are both set before the single save, so they are written
// together and the reward cannot be repeated after a restart.
void ClothesChangeUI::TricksGift()
{
    TrellSaveDataManager::AddGameItem(kCrystalId, Const::Trick::ClothesChangeTap_CrystalGiftNum);
    TrellSaveDataManager::AddTricks(static_cast<int>(m_TrickID));
    TrellSaveDataManager::Save();
    ClothesSay("outfits: 666 crystals given and saved");
}

} // namespace Trell

// ---- 4. The scene ---------------------------------------------------------------------------

namespace Trell {

namespace {

namespace clothparts = QX::ZLUI::parts;
using ClothPress = std::shared_ptr<engine::AnimatorController>;

// One half of the curtain: "Opened" and "Closed", moving while "IsOpen" says
// the other way (on unscaled time, like the carousel's timers).
std::shared_ptr<engine::AnimatorController> ClothCurtainController()
{
    // The moving states leave at their end and not on the bool, so a half never turns back midway.
    // If IsOpen becomes true 0.2 seconds into Closing, it still closes for the full 0.4 seconds,
    // passes through Closed and then takes 0.5 seconds to open.
    auto c = std::make_shared<engine::AnimatorController>("ClothCurtain");
    c->AddBool("IsOpen", true)
        .AddState({.name = "Opened", .length = 1.0f, .loop = true})
        .AddState({.name = "Closing", .length = 0.4f})
        .AddState({.name = "Closed", .length = 1.0f, .loop = true})
        .AddState({.name = "Opening", .length = 0.5f})
        .AddTransition(
            {.from = "Opened", .to = "Closing", .conditions = {engine::AnimatorCondition::Bool("IsOpen", false)}})
        .AddTransition({.from = "Closing", .to = "Closed", .hasExitTime = true})
        .AddTransition(
            {.from = "Closed", .to = "Opening", .conditions = {engine::AnimatorCondition::Bool("IsOpen", true)}})
        .AddTransition({.from = "Opening", .to = "Opened", .hasExitTime = true});
    return c;
}

engine::Animator* ClothCurtain(engine::SceneObject& parent, const char* name, engine::Vector2 at,
                               const std::shared_ptr<engine::AnimatorController>& controller)
{
    engine::SceneObject* o = clothparts::Child(parent, name, at, {1280, 360});
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetSprite("ui_curtain");
    // The curtain is for looks; it must not catch touches meant for what lies beneath it.
    image->SetRaycastTarget(false);
    auto* animator = o->AddComponent<engine::Animator>();
    animator->SetController(controller);
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    return animator;
}

// Creates the stage and the screen as separate roots, then links them through the fields of
// ClothesChangeUI at the end.
void BuildClothesChangeScene()
{
    const ClothPress press = clothparts::PressController("ClothButtonPress");
    // The stage: the stand, the artist with the tap area, the camera.
    engine::SceneObject* stage = engine::CreateObject("ClothesChangeStage");
    engine::SceneObject* stand = engine::CreateObject("Stand", &stage->GetTransform());
    // This box also gives the height the artist stands on, so changing its size moves the artist
    // and the tap area with it.
    auto* standBox = stand->AddComponent<engine::physics::BoxCollider>();
    standBox->SetCenter({0, 0.25f, 0});
    standBox->SetSize({1.5f, 0.5f, 1.5f});
    // Starts next to the stand under the stage; StartRoutine_ later makes it a child of the stand.
    engine::SceneObject* vesk = engine::CreateObject("Vesk", &stage->GetTransform());
    auto* character = vesk->AddComponent<ClothesChangeCharacter>();
    character->m_StandModelRenderer = standBox;
    character->m_BodyAnimator = vesk->AddComponent<engine::Animator>();
    character->m_ClothesChangeEffectTemplate = "ClothesChangeEffect";
    // A child of the artist, so it follows when the artist is lifted and turned. Centre 0.9 and
    // height 1.8 make it reach from the feet to 1.8 above them.
    engine::SceneObject* trick = engine::CreateObject("TrickArea", &vesk->GetTransform());
    auto* trickBox = trick->AddComponent<engine::physics::BoxCollider>();
    trickBox->SetCenter({0, 0.9f, 0});
    trickBox->SetSize({0.8f, 1.8f, 0.8f});
    engine::SceneObject* camera = engine::CreateObject("VroomMainCamera", &stage->GetTransform());
    // Level with the middle of the tap area: 0.5 for the stand plus 0.9. The distance of about 4
    // units is well inside the tap's limit of 10.
    camera->GetTransform().SetPosition({0, 1.4f, -4.0f});

    // The screen.
    engine::SceneObject* root = engine::CreateObject("ClothesChange");
    clothparts::Place(*root, {0, 0}, {1280, 720});
    root->AddComponent<engine::ui::Canvas>();
    // UIDialogItemGet is the template TrickSuccess asks for by name.
    engine::CreateObject("ClothesChangeDialogs", &root->GetTransform())
        ->AddComponent<QX::ZLDialog::DialogAutoAdder>()
        ->m_AddTemplates = {"UIDialogTrellNormalOK", "UIDialogTrellNormalYN", "UIDialogItemGet", "UIDialogShop"};
    engine::SceneObject* partition = clothparts::Child(*root, "Partition", {0, 80}, {600, 500});
    clothparts::Picture(*partition, "Image", {0, 0}, {600, 500}, "ui_cloth_partition");
    // Hidden until SceneRoutine knows whether the worn outfit is owned.
    partition->SetActive(false);

    engine::SceneObject* rotate = clothparts::Child(*root, "RotateGroup", {520, 250}, {200, 120});
    auto* rotateGroup = rotate->AddComponent<engine::ui::CanvasGroup>();
    // Added before the buttons, because their click handlers capture a handle to it.
    auto* ui = root->AddComponent<ClothesChangeUI>();
    engine::Handle<ClothesChangeUI> owner(ui);
    for (const char* name : {"RotateStartButton", "RotateEndButton"}) {
        engine::SceneObject* o = clothparts::Child(*rotate, name, {0, 0}, {200, 120});
        // One side is made a std::string so that the text is compared; two plain char pointers
        // would compare addresses.
        auto* button = clothparts::MakeButton(
            *o, press, name == std::string("RotateStartButton") ? "ui_rotate_start" : "ui_rotate_stop");
        button->onClicked.Add([owner](engine::SceneObject*, const engine::ui::PointerEventData*) {
            if (owner) {
                owner->OnRotateButton();
            }
        });
        (name == std::string("RotateStartButton") ? ui->m_RotateStartButton : ui->m_RotateEndButton) = button;
    }

    engine::SceneObject* sel = clothparts::Child(*root, "ClothItemSelector", {0, 0}, {1280, 720});
    auto* selector = sel->AddComponent<UIClothItemSelector>();
    engine::SceneObject* scrollTop = clothparts::Child(*sel, "ScrollTop", {0, -200}, {1280, 220});
    selector->m_ScrollTop = scrollTop;
    engine::SceneObject* scroll = clothparts::Child(*scrollTop, "Scroll", {0, 0}, {1000, 200});
    auto* scrollRect = scroll->AddComponent<engine::ui::ScrollRect>();
    scrollRect->m_Horizontal = true;
    scrollRect->m_Vertical = false;
    scrollRect->m_Content = &clothparts::Place(*clothparts::Child(*scroll, "Content", {0, 0}, {1000, 200}), {0, 0},
                                               {1000, 200});
    selector->m_ScrollRect = scrollRect;
    selector->m_RightPoint = clothparts::Child(*sel, "RightPoint", {500, -200}, {10, 10});
    // Must match the name registered in RegisterClothesChangeScene.
    selector->m_IconTemplate = "UIClothItemSelectorOne";
    selector->m_NameText = clothparts::Text(*sel, "Name", {0, -60}, {800, 70});
    selector->m_FirstNotVisibleObjects.emplace_back(&selector->m_NameText->GetSceneObject());
    const auto curtain = ClothCurtainController();
    // Each half is 360 high and centred 180 from the middle, so together they cover the 720 of the
    // screen and meet at its centre. They share one controller, but each has its own animator.
    selector->m_FadeTopAnim = ClothCurtain(*sel, "FadeTop", {0, 180}, curtain);
    selector->m_FadeBottomAnim = ClothCurtain(*sel, "FadeBottom", {0, -180}, curtain);
    // The selector's buttons are never selected: idle and disabled looks.
    const clothparts::StateButtonShape clothButton{{300, 100}, {280, 80}, false};
    selector->m_MainButtonInfo = clothparts::StateButton(*sel, "MainButton", {400, -320}, press, nullptr, clothButton);
    selector->m_BackButtonInfo = clothparts::StateButton(*sel, "BackButton", {-520, 300}, press,
                                                         "UI_OUTGAME_COMMON_BACK_BUTTON", clothButton);
    engine::SceneObject* mask = clothparts::Child(*sel, "AnyTouchMask", {0, 0}, {1280, 720});
    mask->AddComponent<engine::ui::Image>()->SetSprite("ui_touch_mask");
    selector->m_AnyTouchMask = mask;

    ui->m_ClothItemSelector = selector;
    ui->m_RotateGroup = rotateGroup;
    ui->m_TrickCollider = trickBox;
    ui->m_VroomMainCamera = camera;
    ui->m_PartitionRoot = partition;
}

} // namespace

// Registers builders only; the objects are made when a template is instantiated or the scene is
// opened.
void RegisterClothesChangeScene(engine::Engine& eng)
{
    const ClothPress slotPress = clothparts::PressController("ClothSlotPress");
    // The press controller is captured by value, so the slots share one and it lives as long as
    // the template.
    eng.RegisterTemplate("UIClothItemSelectorOne", [slotPress](engine::SceneObject& root) {
        clothparts::Root(root, {200, 200});
        auto* slot = root.AddComponent<UIClothItemSelectorOne>();
        engine::SceneObject* b = clothparts::Child(root, "Button", {0, 0}, {200, 200});
        slot->m_Button = clothparts::MakeButton(*b, slotPress, "ui_cloth_slot");
        slot->m_Image = clothparts::Picture(root, "Image", {0, 10}, {180, 160});
        slot->m_EquipMark = clothparts::Child(root, "EquipMark", {70, 70}, {50, 50});
        clothparts::Picture(*slot->m_EquipMark, "Mark", {0, 0}, {50, 50}, "ui_cloth_equip");
        // Like the cursor, gray mask and lower text below, the mark starts hidden, so a new slot
        // shows none of them until it is told to.
        slot->m_EquipMark->SetActive(false);
        slot->m_SelectCursor = clothparts::Child(root, "Cursor", {0, 0}, {200, 200});
        clothparts::Picture(*slot->m_SelectCursor, "Frame", {0, 0}, {200, 200}, "ui_cloth_cursor");
        slot->m_SelectCursor->SetActive(false);
        slot->m_GrayMask = clothparts::Child(root, "GrayMask", {0, 0}, {200, 200});
        clothparts::Picture(*slot->m_GrayMask, "Gray", {0, 0}, {200, 200}, "ui_gray_mask");
        slot->m_GrayMask->SetActive(false);
        slot->m_LowerText = clothparts::Text(root, "LowerText", {0, -80}, {200, 40});
        slot->m_LowerText->GetSceneObject().SetActive(false);
    });
    eng.RegisterTemplate("ClothesChangeEffect", [](engine::SceneObject& root) {
        auto* effect = root.AddComponent<engine::ParticleSystem>();
        effect->Main().duration = 1.0f;
        // A looping effect would never stop, and PlayClothesChangeEffect counts on the stop to
        // destroy the object.
        effect->Main().loop = false;
    });
    eng.RegisterScene(std::string(QX::ZLScene::SceneNameList::CLOTHES_CHANGE),
                      [](engine::Scene&) { BuildClothesChangeScene(); });
}

} // namespace Trell
