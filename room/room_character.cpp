/*
 * Loads the model of the worn outfit, puts the room's controllers on it and moves the character on
 * and off the item it stands on. A load runs as a routine: the old model is released, the new one
 * awaited, then PostLoadModel looks up the parts that other methods reach through handles. Those
 * handles stay empty when no model came, so they are checked on use. Action controllers replace
 * the defaults until ResetAnimatorController, which Pause calls. The receiver at the end turns the
 * model's animation events into calls on the character.
 */
#include "room/room_character.h"

#include <string>

#include "content/global_audio_player.h"
#include "master/trell_database.h"
#include "platform/animation/animator_controller_asset.h"
#include "platform/animation/animator_override_controller.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "room/room_item_object.h"
#include "save/trell_save_data_manager.h"

namespace {

// The controller at a catalogue address read now, or null.
std::shared_ptr<const engine::AnimatorController> RoomCharacterReadController(const char* address)
{
    const engine::catalogue::FactoryResult read = engine::catalogue::Catalogue::ReadAssetNow(address);
    // A missing asset and one of another type both fail the cast and give null; PostLoadModel then
    // leaves the animator's own controller on.
    if (const auto* asset = dynamic_cast<const engine::AnimatorControllerAsset*>(read.asset.get())) {
        return asset->controller;
    }
    return nullptr;
}

// An override as content gives it: the override type itself, or a plain
// document of one.
std::shared_ptr<const engine::AnimatorOverrideController> RoomCharacterOverrideOf(
    const std::shared_ptr<engine::DataAsset>& asset)
{
    if (auto typed = std::dynamic_pointer_cast<engine::AnimatorOverrideController>(asset)) {
        return typed;
    }
    if (const auto* doc = dynamic_cast<const engine::catalogue::DocumentAsset*>(asset.get())) {
        auto parsed = std::make_shared<engine::AnimatorOverrideController>();
        std::string error;
        if (parsed->FromJson(doc->document, error)) {
            return parsed;
        }
    }
    return nullptr;
}

// Searches depth first below root, not root itself, and matches only objects active in the
// hierarchy. PostLoadModel therefore searches before its SetVisible call, which may switch the
// model off.
engine::SceneObject* RoomCharacterFindDeep(engine::SceneObject& root, std::string_view name)
{
    for (engine::Transform* child : root.GetTransform().Children()) {
        engine::SceneObject& o = child->GetSceneObject();
        if (o.ActiveInHierarchy() && o.Name() == name) {
            return &o;
        }
        if (engine::SceneObject* found = RoomCharacterFindDeep(o, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// ---- 1. Outfit, readiness and visibility -----------------------------------------------------

void RoomCharacter::OnCreate()
{
    if (!m_RoomCharacterAnimatorController) {
        m_RoomCharacterAnimatorController = RoomCharacterReadController(BodyControllerAddress);
    }
    if (!m_RoomCharacterHeadAnimatorController) {
        m_RoomCharacterHeadAnimatorController = RoomCharacterReadController(HeadControllerAddress);
    }
}

void RoomCharacter::OnStart() { StartRoutine(StartRoutine_()); }

engine::Task<void> RoomCharacter::StartRoutine_()
{
    co_await engine::WaitUntil([] { return TrellDatabase::IsReady(); });
    LoadClothData(TrellSaveDataManager::GetClothID());
    co_await engine::WaitWhile([this] { return IsDuringLoadClothData(); });
    // m_IsVisible starts false, so the first model stays hidden until here unless SetVisible(true)
    // was called earlier.
    SetVisible(m_VisibleOnLoad);
    // Reached after a failed load too: being ready does not promise a model.
    m_CurrentState = State::Idle;
}

void RoomCharacter::LoadClothData(int clothId)
{
    // A request made during a load is dropped, not queued.
    if (IsDuringLoadClothData() || clothId == m_ClothId) {
        return;
    }
    ReleaseClothData();
    m_LoadClothDataRoutine = StartRoutine(LoadClothDataRoutine(clothId));
}

engine::Task<void> RoomCharacter::LoadClothDataRoutine(int clothId)
{
    // Set before the wait, because PostLoadModel reads the outfit row again by this id.
    m_ClothId = clothId;
    const ClothItemData::Data* row = TrellDatabase::GetClothItemData(clothId);
    if (row != nullptr) {
        m_ModelObjectHandle = engine::catalogue::Templates::InstantiateAsync(row->Address, &GetTransform(), false);
        // The wait and the result use this copy, so they stay with this load whatever happens to
        // the member.
        const engine::catalogue::InstanceHandle handle = m_ModelObjectHandle;
        // A named wait: g++ 12 may destroy a temporary of the co_await
        // expression twice.
        auto isLoaded = [handle] { return handle.IsDone(); };
        engine::WaitUntil loaded(isLoaded);
        co_await loaded;
        if (engine::SceneObject* model = handle.Succeeded() ? handle.Result().Get() : nullptr) {
            m_ModelRoot = &model->GetTransform();
            PostLoadModel();
        }
    }
    m_LoadClothDataRoutine.Reset();
}

void RoomCharacter::PostLoadModel()
{
    engine::Transform* root = m_ModelRoot.Get();
    if (root == nullptr) {
        return;
    }
    engine::SceneObject& model = root->GetSceneObject();
    if (auto* events = model.GetComponent<RoomCharacterAnimationEvent>()) {
        events->Initialize(*this);
    } else {
        model.AddComponent<RoomCharacterAnimationEvent>()->Initialize(*this);
    }
    m_Animator = model.GetComponent<engine::Animator>();
    if (m_Animator && m_RoomCharacterAnimatorController) {
        m_Animator->SetController(m_RoomCharacterAnimatorController);
    }
    m_HeadObject = RoomCharacterFindDeep(model, HeadObjectName);
    m_HeadAnimator.Reset();
    if (engine::SceneObject* head = m_HeadObject.Get()) {
        m_HeadAnimator = head->GetComponentInChildren<engine::Animator>(true);
        if (m_HeadAnimator && m_RoomCharacterHeadAnimatorController) {
            m_HeadAnimator->SetController(m_RoomCharacterHeadAnimatorController);
        }
    }
    const ClothItemData::Data* row = TrellDatabase::GetClothItemData(m_ClothId);
    m_WalkType = ParseWalkType(row != nullptr ? row->Param1 : std::string());
    // Sent after the controllers are on, since the setter skips an animator whose controller lacks
    // the parameter.
    AnimatorSetInt(AnimatorParamWalkType, static_cast<int>(m_WalkType));
    engine::SceneObject* balloon = RoomCharacterFindDeep(model, BalloonPosObjectName);
    m_BalloonPosTransform = balloon != nullptr ? &balloon->GetTransform() : root;
    // A SetVisible call made without a model only stored its value; it takes effect on the new
    // model here.
    SetVisible(m_IsVisible);
}

RoomCharacter::WalkType RoomCharacter::ParseWalkType(const std::string& text)
{
    // The match is exact: "1" gives the coat walk, while "0", an empty text or a different
    // spelling falls through to Vesk_Walk01.
    if (text == "Vesk_Walk_Coat" || text == "1") {
        return WalkType::Vesk_Walk_Coat;
    }
    return WalkType::Vesk_Walk01;
}

void RoomCharacter::ReleaseClothData()
{
    if (!m_ModelObjectHandle.IsValid()) {
        return;
    }
    // Runs while the model and its handles are still there, so an override can use them.
    OnReleaseClothData();
    // Only a finished load has an instance to give back. It is read through the handle, so it goes
    // before the handle is released.
    if (engine::SceneObject* model = m_ModelObjectHandle.IsDone() ? m_ModelObjectHandle.Result().Get() : nullptr) {
        engine::catalogue::Templates::ReleaseInstance(model);
    }
    engine::catalogue::Catalogue::Release(m_ModelObjectHandle);
    m_ModelObjectHandle = {};
    m_ModelRoot.Reset();
    m_Animator.Reset();
    m_HeadAnimator.Reset();
    m_HeadObject.Reset();
    m_BalloonPosTransform.Reset();
}

void RoomCharacter::SetVisible(bool visible)
{
    m_IsVisible = visible;
    // Only the model is switched, not the character's own object, so hiding it does not deactivate
    // the component that runs the routines.
    if (engine::Transform* root = m_ModelRoot.Get();
        root != nullptr && root->GetSceneObject().ActiveSelf() != visible) {
        root->GetSceneObject().SetActive(visible);
    }
}

engine::Transform* RoomCharacter::GetHeadTransform() const
{
    if (engine::SceneObject* head = m_HeadObject.Get()) {
        return &head->GetTransform();
    }
    return m_ModelRoot.Get();
}

// ---- 2. Standing on the character item --------------------------------------------------------

void RoomCharacter::Launch(RoomItemObject& item)
{
    if (m_MainRoutine.IsRunning()) {
        return;
    }
    m_LaunchCharacterItem = &item;
    engine::Transform* model = item.Model() != nullptr ? item.Model() : &item.GetTransform();
    // Parented first, because the position and rotation set next are relative to the item's model.
    GetTransform().SetParent(model, false);
    GetTransform().SetLocalPosition({});
    // Looking along the model's -z.
    GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    m_LaunchPosition = GetTransform().LocalPosition();
    m_LaunchRotation = GetTransform().LocalRotation();
    SetVisible(true);
    // Started last, with the item, pose and visibility already in place.
    StartMainRoutine();
}

void RoomCharacter::Delaunch()
{
    if (!m_LaunchCharacterItem) {
        return;
    }
    // Stops the routines while the item is still set; clearing it first would pull it from under
    // them.
    Pause();
    m_LaunchCharacterItem.Reset();
    GetTransform().SetParent(nullptr, true);
    SetVisible(false);
}

RoomItemObject* RoomCharacter::LaunchCharacterItem() const { return m_LaunchCharacterItem.Get(); }

void RoomCharacter::Pause()
{
    StopWalk();
    StopVoice();
    StopPicture();
    m_ReactionVoiceDisabled = false;
    StopRoutine(m_MainRoutine);
    // The default controllers return before the state reset, so the cleared parameters and the
    // "Reset" trigger land on them and not on the override about to be removed.
    ResetAnimatorController();
    ResetAnimatorState();
    ResetAnimationEventSoundAll();
}

// ---- 3. Animator operations --------------------------------------------------------------------

void RoomCharacter::AnimatorSetBool(int hash, bool value)
{
    // One call serves both animators: each takes only parameters its controller has, so one known
    // to the head alone passes the body by.
    for (engine::Animator* a : {m_Animator.Get(), m_HeadAnimator.Get()}) {
        if (a != nullptr && a->HasParameter(hash)) {
            a->SetBool(hash, value);
        }
    }
}

void RoomCharacter::AnimatorSetInt(int hash, int value)
{
    for (engine::Animator* a : {m_Animator.Get(), m_HeadAnimator.Get()}) {
        if (a != nullptr && a->HasParameter(hash)) {
            a->SetInteger(hash, value);
        }
    }
}

void RoomCharacter::AnimatorSetTrigger(int hash)
{
    for (engine::Animator* a : {m_Animator.Get(), m_HeadAnimator.Get()}) {
        if (a != nullptr && a->HasParameter(hash)) {
            a->SetTrigger(hash);
        }
    }
}

void RoomCharacter::AnimatorResetTrigger(int hash)
{
    for (engine::Animator* a : {m_Animator.Get(), m_HeadAnimator.Get()}) {
        if (a != nullptr && a->HasParameter(hash)) {
            a->ResetTrigger(hash);
        }
    }
}

bool RoomCharacter::BodyShowsTag(int tag) const
{
    const engine::Animator* body = m_Animator.Get();
    return body != nullptr && body->HasController() && body->GetCurrentAnimatorStateInfo(0).tagHash == tag;
}

bool RoomCharacter::HasTag(int tag) const
{
    const engine::Animator* body = m_Animator.Get();
    if (body == nullptr || !body->HasController()) {
        // True, not false: IsCurrentState loops until this holds and would never end without a
        // body.
        return true;
    }
    return body->GetCurrentAnimatorStateInfo(0).tagHash == tag;
}

engine::Task<void> RoomCharacter::IsCurrentState(int, int tag)
{
    // Checked before the first wait, so a tag already showing ends the routine without a frame
    // passing.
    while (!HasTag(tag)) {
        co_await engine::NextFrame();
    }
}

engine::Task<void> RoomCharacter::SetTriggerAndWaitForAnimatorState(int layer, int trigger, int tag)
{
    // If the state being left already carries the tag, the wait ends at once, before the trigger
    // has moved anything.
    AnimatorSetTrigger(trigger);
    auto wait = IsCurrentState(layer, tag);
    co_await wait;
}

void RoomCharacter::ResetAnimatorState()
{
    // A trigger set but not yet used by a transition would otherwise fire after the reset.
    AnimatorResetTrigger(AnimatorParamReactionStart);
    AnimatorResetTrigger(AnimatorParamReactionEnd);
    AnimatorSetBool(AnimatorParamWalk, false);
    AnimatorSetBool(AnimatorParamTurn, false);
    AnimatorSetBool(AnimatorParamLongIdle, false);
    AnimatorSetBool(AnimatorParamLipSync, false);
    // Fired after the flags are off, so that an old "Walk" or "LongIdle" cannot lead straight out
    // of the state it resets to.
    AnimatorSetTrigger(AnimatorParamReset);
}

// ---- 4. Controllers and event sounds ------------------------------------------------------------

void RoomCharacter::OverrideAnimatorController(std::shared_ptr<engine::DataAsset> body,
                                               std::shared_ptr<engine::DataAsset> head)
{
    const auto apply = [](engine::Animator* animator, const std::shared_ptr<engine::DataAsset>& asset,
                          std::shared_ptr<const engine::AnimatorController>& kept) {
        const auto over = RoomCharacterOverrideOf(asset);
        if (animator == nullptr || over == nullptr || !animator->HasController()) {
            return;
        }
        // Kept only the first time. With override A and then B, the kept controller is still the
        // default, and B is applied to that, not to A's result.
        if (!kept) {
            kept = animator->Controller();
        }
        animator->SetController(over->Apply(*kept));
    };
    if (body) {
        apply(m_Animator.Get(), body, m_DefaultAnimatorController);
        m_Body = std::move(body);
    }
    if (head) {
        apply(m_HeadAnimator.Get(), head, m_DefaultHeadAnimatorController);
        m_Head = std::move(head);
    }
}

void RoomCharacter::ResetAnimatorController()
{
    if (m_DefaultAnimatorController && m_Animator) {
        m_Animator->SetController(m_DefaultAnimatorController);
    }
    if (m_DefaultHeadAnimatorController && m_HeadAnimator) {
        m_HeadAnimator->SetController(m_DefaultHeadAnimatorController);
    }
    // Forgotten after restoring, so the next override keeps the controller then in use, and a
    // later reset without an override changes nothing.
    m_DefaultAnimatorController = nullptr;
    m_DefaultHeadAnimatorController = nullptr;
    m_Body = nullptr;
    m_Head = nullptr;
}

void RoomCharacter::SetAnimationEventSoundAll(const IVeskActionData& data)
{
    // Slot 0 holds Sound1 and slot 3 holds Sound4, one below the number in the event name.
    m_EventSounds = {data.Sound1(), data.Sound2(), data.Sound3(), data.Sound4()};
}

void RoomCharacter::ResetAnimationEventSoundAll() { m_EventSounds = {}; }

void RoomCharacter::PlayAnimationEventSound(int index)
{
    if (index < 0 || index >= static_cast<int>(m_EventSounds.size()) ||
        m_EventSounds[static_cast<size_t>(index)].empty()) {
        return;
    }
    const std::string& cue = m_EventSounds[static_cast<size_t>(index)];
    // Without a sheet name, the cue's own name serves as the sheet.
    QX::ZLAudio::GlobalAudioPlayer::PlaySound(QX::ZLAudio::SoundType::GameSE, cue, true, 0.0f, -1.0f, 0.0f, 0,
                                              m_AnimationEventSoundSheet.empty() ? cue : m_AnimationEventSoundSheet);
}

void RoomCharacter::OnUpdate() { UpdateTapBox(); }

void RoomCharacter::UpdateTapBox()
{
    // The character item's tap box follows the artist along the item.
    RoomItemObject* item = m_LaunchCharacterItem.Get();
    if (item == nullptr) {
        return;
    }
    auto* box = item->GetSceneObject().GetComponentInChildren<engine::physics::BoxCollider>(true);
    if (box == nullptr) {
        return;
    }
    // The collider's centre is in its own local space, so the character's world position is
    // converted first.
    engine::Vector3 c = box->GetTransform().InverseTransformPoint(GetTransform().Position());
    // Raised by half the height to put the box's bottom at the character's origin: with height 2
    // and origin y 0, the centre is at 1 and the box spans 0 to 2.
    c.y += box->Size().y * 0.5f;
    box->SetCenter(c);
}

void RoomCharacter::OnDestroy() { ReleaseClothData(); }

bool RoomCharacterAnimationEvent::OnAnimationEvent(const engine::AnimationEvent& e)
{
    RoomCharacter* character = m_Character.Get();
    if (character == nullptr) {
        return false;
    }
    if (e.functionName == "PlayVoice") {
        character->PlayVoice();
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        // "PlaySound3" matches at i = 2 and plays slot 2, filled from Sound3.
        if (e.functionName == "PlaySound" + std::to_string(i + 1)) {
            character->PlayAnimationEventSound(i);
            return true;
        }
        // Effects reach the character and show nothing.
        if (e.functionName == "PlayEffect" + std::to_string(i + 1)) {
            return true;
        }
    }
    // False tells the caller that the event was not handled here, as with a receiver that has no
    // character.
    return false;
}
