#pragma once
// The outfit scene "ClothesChange": the artist on a turntable stand, the
// outfit carousel at the bottom, and a hidden reward tied to one outfit.
//
// Sections:
//   1. ClothesChangeCharacter: the artist on the stand
//   2. ClothesChangeUI: the scene's controller
//   3. The scene
//
// The room's outfit button changes to the scene (SceneNameList::CLOTHES_CHANGE)
// and the scene changes back to "Room" when the player leaves. Choosing an
// owned outfit and pressing the main button writes the worn outfit to the
// cloud; the room shows it on return.
//
// The hidden reward: with outfit 601000001 on, 50 taps on the artist grant
// 666 crystals once (recorded as a trick in the save); at the crystal's cap
// the 50th tap only starts the count again.
//
// Main thread only; per-frame routines. The dress-change animation is the
// content controller "Room/Vesk/DressChange" (assets/room/vesk_dress_change.json).
#include <functional>
#include <string>

#include "core/const.h"
#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/canvas_group.h"
#include "room/room_character.h"
#include "room/ui_cloth_item_selector.h"

namespace Trell {

// ---------------------------------------------------------------------------
// 1. ClothesChangeCharacter
// ---------------------------------------------------------------------------

class ClothesChangeCharacter : public RoomCharacter {
public:
    static constexpr int DressChangeTypeCount = 4;
    static constexpr int32_t AnimatorParamDressChange = engine::Animator::StringToHash("DressChange");
    static constexpr int32_t AnimatorParamDressChangeType = engine::Animator::StringToHash("DressChangeType");
    static constexpr int32_t AnimatorTagDressChangeLoop = engine::Animator::StringToHash("TagDressChangeLoop");
    static constexpr int32_t AnimatorTagIdleHash = engine::Animator::StringToHash("TagIdle");

    // ---- set in the scene ------------------------------------------------------------
    // The turntable stand; its box gives the top the artist stands on.
    engine::Handle<engine::physics::BoxCollider> m_StandModelRenderer;
    // Seconds per full turn of the stand.
    float m_RotateCycle = 15.0f;
    std::string m_ClothesChangeEffectTemplate;
    engine::Handle<engine::Animator> m_BodyAnimator;
    std::string m_ControllerAddress = "Room/Vesk/DressChange";

    // The controller is loaded and the worn outfit is on.
    bool IsReady() const { return m_IsReady; }
    // Puts the outfit on; the previous one is released first (which stops
    // the dress change and the turning).
    void LoadClothData(int clothId);

    void StartDressChange(int type);
    void StopDressChange();
    bool IsDuringDressChange() const { return m_DressChangeRoutine.IsRunning(); }
    void StartRotate();
    void StopRotate();
    bool IsDuringRotate() const { return m_RotateRoutine.IsRunning(); }
    void ResetRotation();
    void PlayClothesChangeEffect();
    void OnReleaseClothData();
    void ResetAnimatorState();

    // The dress changes played, for the trace and tests.
    int DressChangesPlayed() const { return m_DressChangesPlayed; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Task<void> StartRoutine_();
    engine::Task<void> DressChangeRoutine(int type);
    engine::Task<void> RotateRoutine();
    engine::Task<void> WaitForTag(int32_t tag);

    engine::RoutineHandle m_DressChangeRoutine;
    engine::RoutineHandle m_RotateRoutine;
    engine::Quaternion m_StandDefaultRotation;
    bool m_IsReady = false;
    int m_DressChangesPlayed = 0;
    std::shared_ptr<engine::AnimatorController> m_Controller;
};

// ---------------------------------------------------------------------------
// 2. ClothesChangeUI
// ---------------------------------------------------------------------------

class ClothesChangeUI : public engine::Component {
public:
    // The reward outfit.
    static constexpr int m_TRICK_CLOTH = 601000001;
    static constexpr int kCrystalId = 804100001;

    // ---- set in the scene ------------------------------------------------------------
    engine::Handle<UIClothItemSelector> m_ClothItemSelector;
    engine::Handle<engine::ui::CanvasGroup> m_RotateGroup;
    engine::Handle<QX::ZLUI::TouchButton> m_RotateStartButton;
    engine::Handle<QX::ZLUI::TouchButton> m_RotateEndButton;
    // The artist's tap area for the hidden reward.
    engine::Handle<engine::physics::BoxCollider> m_TrickCollider;
    // The camera taps are cast through: its position, looking along its
    // forward axis with a vertical field of view of m_FieldOfView degrees
    // over the 1280 x 720 screen.
    engine::Handle<engine::SceneObject> m_VroomMainCamera;
    float m_FieldOfView = 60.0f;
    engine::Handle<engine::SceneObject> m_PartitionRoot;

    void OnRotateButton();
    void SetRotateButtonState(bool start);
    static void SetStateGroupEnabled(engine::ui::CanvasGroup* group, bool on);
    bool isTapTrick() const;
    void TapTrick();
    void TrickSuccess();
    void TricksGift();

    ClothesChangeCharacter* Character() const { return m_Character.Get(); }
    int TapCount() const { return m_isTapTrickTapCount; }
    bool IsChangeInProgress() const { return m_IsChanging; }
    bool IsPartitionShown() const;

    // Told each step the scene takes; the trace sets it.
    static inline std::function<void(const std::string&)> Report;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    engine::Task<void> SceneRoutine();
    void OnSelected(int id);
    void OnOpened(int id);

    engine::Handle<ClothesChangeCharacter> m_Character;
    bool m_isBlackQuessaBirthdayCloth = false;
    int m_isTapTrickTapCount = 0;
    Const::Trick::ID m_TrickID = Const::Trick::ID::ClothesChangeTap;
    bool m_IsChanging = false;
    bool m_EndRequest = false;
};

// ---------------------------------------------------------------------------
// 3. The scene
// ---------------------------------------------------------------------------

// Registers the scene "ClothesChange" and its templates (the slot
// "UIClothItemSelectorOne", the effect "ClothesChangeEffect").
void RegisterClothesChangeScene(engine::Engine& eng);

} // namespace Trell
