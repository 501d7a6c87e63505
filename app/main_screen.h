#pragma once
// The home screen's controller: the cameras of the home view and of the
// close-up, the three canvases and the slides of their UI, the banner
// carousel, the room music, the staging that leads into a run, and the
// changes to "Run", "Room" and "Title". The state machine (MainState, on the
// same object) decides when; this component carries it out.
//
// Sections:
//   1. FeedbackEffect: the main camera's after-image effect (a recorder)
//   2. Main: fields set in the scene, run-time state, operations
//
// One scene change per visit: the first accepted change marks the screen,
// later requests do nothing. A change the scene controller drops because it
// is busy is not marked, and is asked again once the controller is idle.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/main_buttons.h"
#include "content/audio_scene_components.h"
#include "core/scene_controller.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "ui/snap_banner.h"

class IVeskActionData;
class RoomCharacter;
namespace engine {
class Animator;
class ParticleSystem;
class Transform;
namespace ui {
class Canvas;
class CanvasGroup;
} // namespace ui
} // namespace engine

// ---------------------------------------------------------------------------
// 1. FeedbackEffect
// ---------------------------------------------------------------------------

// Each rendered image carries a faded, rotated and scaled copy of the ones
// before it. Headless runs render nothing: the effect keeps the values a
// renderer would hand to its shader and whether its material exists.
class FeedbackEffect : public engine::Component {
public:
    float blend = 0.1f;
    engine::Vector4 center{0.5f, 0.5f, 0.0f, 0.0f};
    float _aspect = 1.0f;
    float _alpha = 0.0f;
    float _scale = 1.0f;
    float _rotation = 0.0f;

    bool HasMaterial() const { return m_material; }
    // The "_Rotate" vector handed to the shader.
    engine::Vector4 RotateVector() const;

protected:
    void OnEnable() override { m_material = true; }
    void OnDisable() override { m_material = false; }

private:
    bool m_material = false;
};

// ---------------------------------------------------------------------------
// 2. Main
// ---------------------------------------------------------------------------

class Main : public engine::Component {
public:
    struct LoadedBannerEvent : engine::Event<MainButtonBase*> {};
    struct UnloadedBannerEvent : engine::Event<MainButtonBase*> {};
    // A banner the carousel created; MainState files it by its object's id.
    static inline constinit LoadedBannerEvent loadedBannerEvent{};
    // Listened to by MainState; nothing raises it.
    static inline constinit UnloadedBannerEvent unloadedBannerEvent{};
    static constexpr const char* m_RunStartAnimAddress = "Main_Vesk_RunStart_Wait";
    static constexpr const char* m_RunStartHeadAnimAddress = "Main_Vesk_RunStart_Wait_head";
    static constexpr const char* RunIntroAnimTrigger_Run = "RunIntro";

    // ---- set in the scene --------------------------------------------------
    engine::Handle<engine::ui::Canvas> m_MainCanvas;
    engine::Handle<engine::ui::Canvas> m_ZoomCanvas;
    engine::Handle<engine::ui::Canvas> m_EventCanvas;
    engine::Handle<engine::Transform> m_MoveMainRootTop;
    engine::Handle<engine::Transform> m_MoveMainRootRight;
    engine::Handle<engine::Transform> m_MoveMainRootLeft;
    engine::Handle<engine::Transform> m_MoveMainRootBottom;
    engine::Handle<engine::Transform> m_MoveZoomRootBottom;
    float m_MoveAmount_MainUI = 500.0f;
    float m_MoveTime_MainUI = 0.4f;
    float m_MoveAmount_ZoomUI = 200.0f;
    float m_MoveTime_ZoomUI = 0.4f;
    engine::Handle<engine::SceneObject> m_MainScreenCamera;
    engine::Handle<engine::SceneObject> m_MainToZoomCamera;
    engine::Handle<engine::SceneObject> m_ZoomScreenCamera;
    engine::Handle<engine::SceneObject> m_RunIntroCamera;
    engine::Handle<engine::ParticleSystem> m_RunIntroExclamation;
    float m_TapAnimationWaitTime = 0.5f;
    engine::Handle<engine::Animator> m_RunIntroAnimator;
    engine::Handle<FeedbackEffect> m_FeedbackEffect;
    float m_FeedbackBlendMotionTime = 0.5f;
    float m_AnimationWaitTime = 1.5f;
    engine::Handle<engine::SceneObject> m_WHFadeCanvas;
    float m_WhFadeOutTime = 1.5f;
    engine::Handle<engine::ParticleSystem> m_RunStartWipe;
    float m_WipeWaitTime = 0.2f;
    float m_VeskEventStagingTime = 1.5f;
    QX::ZLAudio::AudioSetting m_BGM{{}, "Room_BGM"};
    engine::Handle<QX::ZLUI::UISnapBannerController> m_BannerController;
    std::vector<std::string> m_BannerTemplates;

    // ---- run time ------------------------------------------------------------
    bool ForceActionStop = false;

    engine::ui::Canvas* EventCanvas() const { return m_EventCanvas.Get(); }
    float VeskEventStagingTime() const { return m_VeskEventStagingTime; }
    bool SceneChangeRequested() const { return m_SceneChange; }

    void PlayBGM();
    void StopBGM(float fadeTime);
    void SwitchMainToZoomCamera(bool on);
    void SwitchZoomCamera(bool on);
    void SetEventCanvasEnable(bool enable);
    engine::Task<void> MainUIMoveProcess(bool toOffScreen, std::function<void()> callback);
    engine::Task<void> ZoomUIMoveProcess(bool toOffScreen, std::function<void()> callback);
    engine::Task<void> MoveUI(bool toOffScreen, float moveAmount, float time,
                              std::function<void(float base, float amount)> setter);
    engine::Task<void> RunStart(std::function<void()> callback);
    void RunTransition();
    void RoomTransition();
    void TitleTransition();
    // The camera follows the character's item once the room reports it.
    void SetupMainCamera(engine::Transform* item);

    // The slide setters, as the scene places the edge groups.
    void _SetMoveMainUIPosition(float base, float amount);
    void _SetMoveZoomUIPosition(float base, float amount);

    // The carousel's entries, one per banner template (at creation, once the
    // controller and templates are set).
    void LoadBannerInfoFromTemplates();

    // Lines for vesk's trace (null: none): the staging's steps and the scene
    // changes.
    static inline std::function<void(const std::string&)> Report;
    // The steps of the last run-start staging, in order.
    const std::vector<std::string>& StagingSteps() const { return m_StagingSteps; }

    // ---- character actions (the artist-event, boot and close-up states) -------
    // Plays the action of `data` on the room's artist: its two controllers
    // (loaded content, looked up by the data's keys) put on, the reaction
    // started, the voice played to its end or until ForceActionStop, the
    // reaction ended; then the artist is reset and `callback` runs once.
    // Without either controller the artist is reset and `callback` runs at
    // once. A new action replaces a running one (whose callback never runs).
    void SetCharacterAction(const IVeskActionData& data, std::function<void()> callback);
    // The same, but the artist keeps its action pose for
    // ResetCharacterAction_VeskEvent.
    void SetCharacterAction_VeskEvent(const IVeskActionData& data, std::function<void()> callback);
    // Stops the running action and restores the artist.
    void ResetCharacterAction();
    // Ends the reaction pose, waits for idle, then restores the artist.
    engine::Task<void> ResetCharacterAction_VeskEvent();
    // The artist's costume; the save's when no artist is in the room.
    int GetCurrentClothID() const;
    bool IsCharacterActionRunning() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    struct Change {
        std::string target;
        QX::ZLScene::SceneTag fadeOut;
        QX::ZLScene::SceneTag fadeIn;
        QX::ZLScene::SceneTag icon;
    };
    void RequestChange(Change change);
    bool TryChange(const Change& change);
    engine::Task<void> _RunStartProcess();
    engine::Task<void> BlendFeedback(engine::Handle<FeedbackEffect> effect, float time);
    engine::Task<void> FadeToWhite(engine::Handle<engine::ui::CanvasGroup> group, float time);
    engine::Task<void> OpeningProcess();
    void Step(const std::string& step);
    void StartCharacterAction(const IVeskActionData& data, std::function<void()> callback, bool resetAtEnd);
    engine::Task<void> CharacterActionProcess(std::string voice, std::function<void()> finished);
    RoomCharacter* Character() const;

    bool m_SceneChange = false;
    std::optional<Change> m_PendingChange;
    engine::ListenerId m_ItemListener = 0;
    engine::catalogue::AssetHandle m_RunStartAnimHandle;
    engine::catalogue::AssetHandle m_RunStartHeadAnimHandle;
    std::vector<std::string> m_StagingSteps;
    std::vector<QX::ZLUI::UISnapBannerController::Info> m_BannerInfos;
    engine::RoutineHandle m_CharacterActionProcess;
};
