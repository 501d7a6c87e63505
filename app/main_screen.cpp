/*
 * Carries out the home screen's work: UI slides, camera switches, room music, the staging before a
 * run, actions on the room's character and the move to another scene. The longer jobs are
 * coroutines that wait frame by frame, either started here with StartRoutine or returned as tasks
 * to the caller. OpeningProcess must have begun the two run-start loads before _RunStartProcess
 * waits for them, and OnDestroy releases them. Scene requests meet in RequestChange, which keeps a
 * refused one in m_PendingChange for OnUpdate to try again. Character actions share one routine
 * handle, so starting an action first stops the one before it.
 */
#include "app/main_screen.h"

// Sections:
//   1. FeedbackEffect
//   2. Set-up: banners, opening routine, cameras
//   3. UI slides
//   4. Music
//   5. Run start staging
//   6. Scene changes
//   7. Character actions

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/main_buttons.h"
#include "content/audio_base.h"
#include "content/global_audio_player.h"
#include "content/i_audio.h"
#include "content/sound_type.h"
#include "core/scene_data_temporary.h"
#include "core/scene_name_list.h"
#include "master/trell_database.h"
#include "platform/animation/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/particles/particle_system.h"
#include "platform/render/scene_render.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "room/room_character.h"
#include "room/room_framework.h"
#include "run/scene_to_run.h"
#include "run_entry/scene_to_gacha.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"

using QX::ZLAudio::GlobalAudioPlayer;
using QX::ZLAudio::SoundType;
using QX::ZLScene::SceneController;
using QX::ZLScene::SceneNameList;

namespace {
constexpr const char* kSiren = "Menu_SE_Introduction_Siren";
constexpr const char* kDash = "Menu_SE_Dash";
constexpr const char* kMainSheet = "Out_Main_SE";

// Scene handles may be empty. Here and in the two helpers below an empty one turns the call into a
// no-op, so callers pass their handles unchecked.
void SetActive(const engine::Handle<engine::SceneObject>& o, bool on)
{
    if (o) {
        o->SetActive(on);
    }
}
void SetCanvas(const engine::Handle<engine::ui::Canvas>& c, bool on)
{
    if (c) {
        c->SetEnabled(on);
    }
}
// Overwrites the whole local position: z becomes 0, and a group moved along one axis is put at 0
// on the other.
void Place(const engine::Handle<engine::Transform>& t, float x, float y)
{
    if (t) {
        t->SetLocalPosition({x, y, 0.0f});
    }
}
} // namespace

// ---- 1. FeedbackEffect --------------------------------------------------------

engine::Vector4 FeedbackEffect::RotateVector() const
{
    // The result is a 2x2 matrix stored row by row: a rotation times _scale, with the second
    // column divided by _aspect, which must therefore not be 0. With _rotation 0, _scale 2 and
    // _aspect 2 it holds 2 and 0 in the first row, 0 and 1 in the second.
    const float c = std::cos(_rotation) * _scale;
    const float s = std::sin(_rotation) * _scale;
    return {c, -s / _aspect, s, c / _aspect};
}

// ---- 2. Set-up ------------------------------------------------------------------

void Main::OnCreate() { LoadBannerInfoFromTemplates(); }

void Main::LoadBannerInfoFromTemplates()
{
    // A filled m_BannerInfos means the carousel was already set up, so a repeated call changes
    // nothing. Without a controller or templates the list stays empty, and a later call can still
    // do the work.
    if (!m_BannerController || m_BannerTemplates.empty() || !m_BannerInfos.empty()) {
        return;
    }
    m_BannerInfos.clear();
    for (const std::string& name : m_BannerTemplates) {
        QX::ZLUI::UISnapBannerController::Info info(name);
        // Captures nothing: the index and the banner come in as arguments and loadedBannerEvent is
        // static, so the function does not depend on this component's lifetime.
        info.m_CreateFunc = [](int index, engine::SceneObject* banner) {
            if (banner == nullptr) {
                return;
            }
            // The two components are looked up independently; a banner may have either, both or
            // neither. The index is written before the event, so listeners can already read it.
            if (auto* button = banner->GetComponent<QX::ZLUI::UISnapBannerButton>()) {
                button->m_MyIndex = index;
            }
            if (auto* home = banner->GetComponent<MainButtonBase>()) {
                loadedBannerEvent.Invoke(home);
            }
        };
        m_BannerInfos.push_back(info);
    }
    // The controller gets a pointer to the member list, not to a local one, so the entries outlast
    // this call.
    m_BannerController->Setup(&m_BannerInfos, {}, 0, nullptr);
}

void Main::OnEnable()
{
    // The listener captures this. Its id is kept so that OnDisable can remove it, otherwise the
    // static event could call into a component that is disabled or gone.
    m_ItemListener = RoomFramework::loadCharacterItemEvent.Add(
        [this](engine::Transform* item) { SetupMainCamera(item); });
}

void Main::OnDisable() { RoomFramework::loadCharacterItemEvent.Remove(m_ItemListener); }

void Main::OnStart() { StartRoutine(OpeningProcess()); }

engine::Task<void> Main::OpeningProcess()
{
    QX::ZLScene::SceneDataTemporary::SceneToGacha().Clear();
    QX::ZLScene::SceneDataTemporary::SceneToRun().Clear();
    SwitchMainToZoomCamera(false);
    SwitchZoomCamera(false);
    SetCanvas(m_ZoomCanvas, false);
    SetCanvas(m_EventCanvas, false);
    // The main canvas stays hidden during the slide below and after it; MainUIMoveProcess(false)
    // is what turns it on.
    SetCanvas(m_MainCanvas, false);
    // The run start waits for these; nothing waits here.
    m_RunStartAnimHandle = engine::catalogue::Catalogue::LoadAsset(m_RunStartAnimAddress);
    m_RunStartHeadAnimHandle = engine::catalogue::Catalogue::LoadAsset(m_RunStartHeadAnimAddress);
    // Off-screen, so that the first slide-in starts from outside.
    std::function<void(float, float)> setter = [this](float base, float amount) {
        _SetMoveMainUIPosition(base, amount);
    };
    // A slide out ends at the full amount: with the default 500, the top group stands at y 500,
    // the bottom at y -500, the left at x -500 and the right at x 500.
    auto slide = MoveUI(true, m_MoveAmount_MainUI, 0.1f, setter);
    co_await slide;
}

void Main::SetupMainCamera(engine::Transform* item)
{
    // A null item clears the follow target of the three cameras instead of leaving the old one in
    // place.
    engine::SceneObject* target = item ? &item->GetSceneObject() : nullptr;
    // The run-intro shot follows the character's head; the room stand-in's
    // character is its item.
    for (const auto& camera : {m_MainScreenCamera, m_MainToZoomCamera, m_RunIntroCamera}) {
        if (auto* v = camera ? camera->GetComponent<engine::VirtualCamera>() : nullptr) {
            // The rig's shots look at what they follow.
            v->follow = target;
        }
    }
    // Both close-up cameras go off, so a newly reported item also brings the view back from a
    // close-up.
    SwitchMainToZoomCamera(false);
    SwitchZoomCamera(false);
}

void Main::SwitchMainToZoomCamera(bool on) { SetActive(m_MainToZoomCamera, on); }
void Main::SwitchZoomCamera(bool on) { SetActive(m_ZoomScreenCamera, on); }
void Main::SetEventCanvasEnable(bool enable) { SetCanvas(m_EventCanvas, enable); }

// ---- 3. UI slides ---------------------------------------------------------------

void Main::_SetMoveMainUIPosition(float base, float amount)
{
    // d is the distance from the resting place, the same for the four groups: 0 is fully slid in,
    // and a larger d pushes each towards its own edge.
    const float d = base + amount;
    Place(m_MoveMainRootTop, 0.0f, d);
    Place(m_MoveMainRootBottom, 0.0f, -d);
    Place(m_MoveMainRootLeft, -d, 0.0f);
    Place(m_MoveMainRootRight, d, 0.0f);
}

void Main::_SetMoveZoomUIPosition(float base, float amount) { Place(m_MoveZoomRootBottom, 0.0f, -(base + amount)); }

engine::Task<void> Main::MoveUI(bool toOffScreen, float moveAmount, float time,
                                std::function<void(float base, float amount)> setter)
{
    // The setter receives the start and the way covered so far as two numbers, and their sum is
    // the current distance. Sliding in, the start is moveAmount and the way is negative.
    const float from = toOffScreen ? 0.0f : moveAmount;
    const float to = toOffScreen ? moveAmount : 0.0f;
    float elapsed = 0.0f;
    for (;;) {
        elapsed = std::min(elapsed + engine::Time::DeltaTime(), time);
        // Testing for the end before the division lets a time of 0 finish at once, and the last
        // call lands on the target exactly, whatever the frame lengths were.
        if (elapsed >= time) {
            setter(from, to - from);
            co_return;
        }
        // A quarter sine wave: fast at first, slowing towards the end. Sliding in from 500 over
        // 0.4 s, at 0.2 s the factor is sin(pi/4), about 0.707, so the setter gets 500 and about
        // -354, a distance of about 146.
        const float eased = std::sin(elapsed / time * static_cast<float>(std::numbers::pi) / 2.0f);
        setter(from, eased * (to - from));
        co_await engine::NextFrame();
    }
}

engine::Task<void> Main::MainUIMoveProcess(bool toOffScreen, std::function<void()> callback)
{
    // The canvas goes on before a slide in and off after a slide out, so the movement is visible
    // both ways. A routine stopped midway reaches neither the switch-off nor the callback.
    if (!toOffScreen) {
        SetCanvas(m_MainCanvas, true);
    }
    std::function<void(float, float)> setter = [this](float base, float amount) {
        _SetMoveMainUIPosition(base, amount);
    };
    auto slide = MoveUI(toOffScreen, m_MoveAmount_MainUI, m_MoveTime_MainUI, setter);
    co_await slide;
    if (toOffScreen) {
        SetCanvas(m_MainCanvas, false);
    }
    if (callback) {
        callback();
    }
}

engine::Task<void> Main::ZoomUIMoveProcess(bool toOffScreen, std::function<void()> callback)
{
    // The zoom and event canvases are switched together here, though the setter moves just the
    // zoom UI's bottom group. SetEventCanvasEnable can still switch the event canvas by itself.
    if (!toOffScreen) {
        SetCanvas(m_ZoomCanvas, true);
        SetCanvas(m_EventCanvas, true);
    }
    std::function<void(float, float)> setter = [this](float base, float amount) {
        _SetMoveZoomUIPosition(base, amount);
    };
    auto slide = MoveUI(toOffScreen, m_MoveAmount_ZoomUI, m_MoveTime_ZoomUI, setter);
    co_await slide;
    if (toOffScreen) {
        SetCanvas(m_ZoomCanvas, false);
        SetCanvas(m_EventCanvas, false);
    }
    if (callback) {
        callback();
    }
}

// ---- 4. Music -------------------------------------------------------------------

void Main::PlayBGM()
{
    if (!m_BGM.EnablePlay()) {
        return;
    }
    const auto* save = TrellSaveDataManager::SaveData();
    // Without a save or its room data, floor 1 is used for the lookup.
    const int floor = save && save->playerRoomData ? save->playerRoomData->m_SelectFloor : 1;
    const auto* row = TrellDatabase::GetBGMItemData(TrellSaveDataManager::BGMRoomUseID(floor));
    // No row for the chosen music: m_BGM keeps its earlier names and whatever is playing goes on.
    if (row == nullptr) {
        return;
    }
    m_BGM.AudioName = row->AudioName;
    m_BGM.AudioBundle = row->AudioName;
    // The same cue on its way out (the download scene's end fades out its
    // own music, which may be this one) would be kept as it is and go
    // silent: it ends now and starts again as the home's.
    if (const GlobalAudioPlayer* player = GlobalAudioPlayer::Instance()) {
        for (QX::ZLAudio::IAudio* audio : player->Sources()) {
            QX::ZLAudio::AudioPlayData* data = audio->IsPlaying(m_BGM.AudioName)
                ? audio->GetPlayingData(m_BGM.AudioName)
                : nullptr;
            if (data != nullptr && data->m_VolumeState == QX::ZLAudio::AudioPlayData::VolumeState::Stop) {
                audio->Stop(0.0f, m_BGM.AudioName);
            }
        }
    }
    GlobalAudioPlayer::PlaySound(SoundType::BGM, m_BGM.AudioName, false, 0.0f, -1.0f, 1.0f, 0, m_BGM.AudioBundle);
    Step("music " + m_BGM.AudioName);
}

void Main::StopBGM(float fadeTime)
{
    // The same test as in PlayBGM, so a screen whose setting does not allow playing leaves the
    // global music alone.
    if (m_BGM.EnablePlay()) {
        GlobalAudioPlayer::StopBGM(fadeTime);
    }
}

// ---- 5. Run start staging -------------------------------------------------------

void Main::Step(const std::string& step)
{
    // Kept even when Report is empty. Music and character actions write to this list too; RunStart
    // empties it, so the staging's lines start at the front.
    m_StagingSteps.push_back(step);
    if (Report) {
        Report("home: " + step);
    }
}

engine::Task<void> Main::RunStart(std::function<void()> callback)
{
    m_StagingSteps.clear();
    StopBGM(0.5f);
    // The slide runs as its own routine beside the staging, so the UI leaves while the siren
    // already sounds.
    StartRoutine(MainUIMoveProcess(true, {}));
    auto staging = _RunStartProcess();
    co_await staging;
    // Runs before the scene change is requested, also when the staging was cut short.
    if (callback) {
        callback();
    }
    RunTransition();
}

engine::Task<void> Main::_RunStartProcess()
{
    GlobalAudioPlayer::PlaySound(SoundType::GameSE, kSiren, true, 0.0f, -1.0f, 0.5f, 0, kMainSheet);
    Step("run start: siren");
    auto loaded = [this] { return m_RunStartAnimHandle.IsDone() && m_RunStartHeadAnimHandle.IsDone(); };
    co_await engine::WaitUntil(loaded);
    // A load may be done without having succeeded, so the wait above tests for done and this line
    // sorts out failure. The short path keeps the siren for one second and returns normally, so
    // RunStart still goes on to the run.
    if (!m_RunStartAnimHandle.Succeeded() || !m_RunStartHeadAnimHandle.Succeeded()) {
        co_await engine::Delay(1.0);
        GlobalAudioPlayer::StopAudio(kSiren, 0.0f, true);
        Step("run start: the run-start pose is missing; the staging is cut short");
        co_return;
    }
    // The artist faces the run and reacts; the room character is the room's,
    // and the turn is recorded here.
    Step("run start: the artist turns to the run");
    co_await engine::NextFrame();
    if (m_RunIntroExclamation) {
        m_RunIntroExclamation->GetSceneObject().SetActive(true);
        m_RunIntroExclamation->Play();
    }
    Step("run start: exclamation");
    // The three timed waits of the full staging add up, with the defaults, to 0.5 + 1.5 + 0.2 =
    // 2.2 seconds, on top of the loading time.
    co_await engine::Delay(m_TapAnimationWaitTime);

    GlobalAudioPlayer::PlaySound(SoundType::GameSE, kDash, true, 0.0f, -1.0f, 0.5f, 0, kMainSheet);
    // The blend and the white fade run as routines of their own, in parallel with the wait further
    // down. By default the fade and that wait both take 1.5 s, so the screen is about white when
    // the wipe starts; change the two times together.
    if (m_FeedbackEffect) {
        m_FeedbackEffect->SetEnabled(true);
        StartRoutine(BlendFeedback(m_FeedbackEffect, m_FeedbackBlendMotionTime));
    }
    if (m_WHFadeCanvas) {
        m_WHFadeCanvas->SetActive(true);
        if (auto* group = m_WHFadeCanvas->GetComponent<engine::ui::CanvasGroup>()) {
            StartRoutine(FadeToWhite(group, m_WhFadeOutTime));
        }
    }
    SetActive(m_RunIntroCamera, true);
    if (m_RunIntroAnimator) {
        m_RunIntroAnimator->SetTrigger(RunIntroAnimTrigger_Run);
    }
    Step("run start: dash, white fade and the run-intro camera");
    co_await engine::Delay(m_AnimationWaitTime);

    if (m_RunStartWipe) {
        m_RunStartWipe->GetSceneObject().SetActive(true);
        m_RunStartWipe->Play();
    }
    Step("run start: wipe");
    co_await engine::Delay(m_WipeWaitTime);
    GlobalAudioPlayer::StopAudio(kSiren, 0.0f, true);
}

engine::Task<void> Main::BlendFeedback(engine::Handle<FeedbackEffect> effect, float time)
{
    // The target is the effect's own blend, read once before the loop overwrites it. The handle
    // must be valid on entry, which the caller checks; after that it is tested on every pass,
    // since the effect can go away between frames.
    const float target = effect->blend;
    for (float t = 0.0f;;) {
        if (!effect) {
            co_return;
        }
        // A linear rise from 0: with a target of 0.1 and a time of 0.5, t = 0.25 gives 0.05. A
        // time of 0 sets the target at once and avoids the division.
        effect->blend = time > 0.0f ? target * std::min(t / time, 1.0f) : target;
        if (t >= time) {
            effect->blend = target;
            co_return;
        }
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime();
    }
}

engine::Task<void> Main::FadeToWhite(engine::Handle<engine::ui::CanvasGroup> group, float time)
{
    for (float t = 0.0f;;) {
        if (!group) {
            co_return;
        }
        // Linear from 0 to 1: over 1.5 s, t = 0.75 gives 0.5. The first pass writes 0 before any
        // waiting, so the canvas starts transparent; a time of 0 gives full white immediately.
        group->SetAlpha(time > 0.0f ? std::min(t / time, 1.0f) : 1.0f);
        if (t >= time) {
            group->SetAlpha(1.0f);
            co_return;
        }
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime();
    }
}

// ---- 6. Scene changes -----------------------------------------------------------

void Main::RunTransition() { RequestChange({std::string(SceneNameList::RUN), std::nullopt, "", ""}); }
void Main::RoomTransition() { RequestChange({std::string(SceneNameList::ROOM), "", std::nullopt, ""}); }
void Main::TitleTransition()
{
    // Read before the request, because RequestChange sets one of the two. Repeated calls thus do
    // not restart the fade, while a request that has to wait for the controller still fades the
    // music right away.
    const bool first = !m_SceneChange && !m_PendingChange;
    RequestChange({std::string(SceneNameList::TITLE), "", "", ""});
    if (first) {
        StopBGM(2.0f);
    }
}

void Main::RequestChange(Change change)
{
    // The first request wins, even while it is still pending; later ones are dropped, not queued.
    if (m_SceneChange || m_PendingChange) {
        return;
    }
    if (!TryChange(change)) {
        // Dropped by a busy controller: asked again once it is idle.
        m_PendingChange = std::move(change);
    }
}

bool Main::TryChange(const Change& change)
{
    // Asked before the dialogs are touched, so an attempt during a busy spell leaves them open.
    if (SceneController::IsBusy()) {
        return false;
    }
    if (auto* dialogs = QX::ZLDialog::UIDialogManager::Instance()) {
        dialogs->RemoveForceBackDialogs();
    }
    SceneController::ChangeScene(change.target, std::string(SceneNameList::MAIN), change.fadeOut, change.fadeIn,
                                 change.icon);
    // ChangeScene's outcome is read back from the controller. If no change is under way,
    // m_SceneChange stays false and the caller keeps the request for another try.
    if (!SceneController::IsChangeScene()) {
        return false;
    }
    m_SceneChange = true;
    if (Report) {
        Report("home: leaves for \"" + change.target + "\"");
    }
    return true;
}

void Main::OnUpdate()
{
    // One attempt per update at most; the pending change is dropped once it has been accepted.
    if (m_PendingChange && !m_SceneChange && TryChange(*m_PendingChange)) {
        m_PendingChange.reset();
    }
}

void Main::OnDestroy()
{
    // The loads begin in OpeningProcess, so a component destroyed before that has no valid handles
    // to release.
    if (m_RunStartAnimHandle.IsValid()) {
        engine::catalogue::Catalogue::Release(m_RunStartAnimHandle);
    }
    if (m_RunStartHeadAnimHandle.IsValid()) {
        engine::catalogue::Catalogue::Release(m_RunStartHeadAnimHandle);
    }
}

// ---- 7. Character actions ------------------------------------------------------

RoomCharacter* Main::Character() const
{
    // Looked up anew on each call, so a replaced room or character is picked up; callers must
    // expect null.
    RoomFramework* room = RoomFramework::Instance();
    return room != nullptr ? room->Character() : nullptr;
}

int Main::GetCurrentClothID() const
{
    const RoomCharacter* character = Character();
    return character != nullptr ? character->m_ClothId : TrellSaveDataManager::GetClothID();
}

bool Main::IsCharacterActionRunning() const { return m_CharacterActionProcess.IsRunning(); }

void Main::SetCharacterAction(const IVeskActionData& data, std::function<void()> callback)
{
    StartCharacterAction(data, std::move(callback), true);
}

void Main::SetCharacterAction_VeskEvent(const IVeskActionData& data, std::function<void()> callback)
{
    StartCharacterAction(data, std::move(callback), false);
}

void Main::StartCharacterAction(const IVeskActionData& data, std::function<void()> callback, bool resetAtEnd)
{
    using Type = TrellDatabase::ResourceType;
    // Comes before the checks, so even an action that ends up skipped stops the running one.
    StopRoutine(m_CharacterActionProcess);
    auto* body = TrellDatabase::GetResourceData(data.ActionAnimatorKey(), Type::Animator);
    auto* head = TrellDatabase::GetResourceData(data.HeadActionAnimatorKey(), Type::Animator);
    RoomCharacter* character = Character();
    if (body == nullptr || head == nullptr || !body->m_IsLoaded || !head->m_IsLoaded || !body->m_Resource ||
        !head->m_Resource || character == nullptr) {
        Step("action " + data.ActionAnimatorKey() + ": no loaded controllers; skipped");
        // The skipped path resets the character even when resetAtEnd is false, and runs the
        // callback before this method returns. Callers must be ready for that.
        ResetCharacterAction();
        if (callback) {
            callback();
        }
        return;
    }
    // The controllers and sounds go on before the routine starts, since its triggers and tag
    // checks act on the character's current animator.
    character->OverrideAnimatorController(body->m_Resource, head->m_Resource);
    character->SetAnimationEventSoundAll(data);
    Step("action " + data.ActionAnimatorKey() + " with voice " + data.VoiceName());
    // A handle instead of this, so that the end of the action does nothing once the component is
    // gone.
    engine::Handle<Main> self(this);
    auto finished = [self, resetAtEnd, callback = std::move(callback)] {
        if (!self) {
            return;
        }
        // The reset precedes the callback: if the callback starts a new action, a later reset
        // would stop it again and take off its controllers.
        if (resetAtEnd) {
            self->ResetCharacterAction();
        }
        if (callback) {
            callback();
        }
    };
    m_CharacterActionProcess = StartRoutine(CharacterActionProcess(data.VoiceName(), std::move(finished)));
}

engine::Task<void> Main::CharacterActionProcess(std::string voice, std::function<void()> finished)
{
    // The character may disappear during a wait, so it is held by handle and tested again after
    // each one. The wait conditions also count a missing character as done, otherwise the routine
    // would hang.
    engine::Handle<RoomCharacter> character(Character());
    // A stop asked for during the lead-in still cuts the voice: the request
    // is cleared before the reaction starts, not once the voice has begun.
    ForceActionStop = false;
    if (character) {
        character->AnimatorSetTrigger(RoomCharacter::AnimatorParamReactionStart);
        // Waits are named, never temporaries of the co_await expression.
        std::function<bool()> inLoop = [character] {
            return !character || character->HasTag(RoomCharacter::AnimatorTagReactionLoop);
        };
        co_await engine::WaitUntil(inLoop);
    }
    if (character) {
        character->PlayVoice(voice, true, true);
    }
    while (character && character->IsDuringVoice()) {
        // Polled once per frame while the voice plays. The flag is not cleared here; it stays set
        // until the next action starts.
        if (ForceActionStop) {
            character->StopVoice();
            Step("action: voice cut");
            break;
        }
        co_await engine::NextFrame();
    }
    if (character) {
        character->AnimatorSetTrigger(RoomCharacter::AnimatorParamReactionEnd);
        std::function<bool()> idle = [character] {
            return !character || character->HasTag(RoomCharacter::AnimatorTagIdle);
        };
        co_await engine::WaitUntil(idle);
    }
    // Let go of the handle before the callback, which may start the next
    // action in its place.
    m_CharacterActionProcess.Reset();
    // This may lead to ResetCharacterAction, whose StopRoutine then finds the handle already reset
    // and not the routine that is executing this line.
    if (finished) {
        finished();
    }
}

void Main::ResetCharacterAction()
{
    // Runs even with no character in the room. A stopped action does not reach its callback, so
    // whoever waits for it must be told another way.
    StopRoutine(m_CharacterActionProcess);
    if (RoomCharacter* character = Character()) {
        character->ResetAnimationEventSoundAll();
        character->ResetAnimatorController();
    }
}

engine::Task<void> Main::ResetCharacterAction_VeskEvent()
{
    engine::Handle<RoomCharacter> character(Character());
    if (character) {
        character->AnimatorSetTrigger(RoomCharacter::AnimatorParamReactionEnd);
        std::function<bool()> idle = [character] {
            return !character || character->HasTag(RoomCharacter::AnimatorTagIdle);
        };
        // The controllers come off after idle is reached, so the closing animation plays out on
        // the action's own controllers. With no character there is no wait and the reset follows
        // directly.
        co_await engine::WaitUntil(idle);
    }
    ResetCharacterAction();
}
