// The artist's day in the room: the main routine's cycle (walk, or react to a
// tapped item), the walk between the character item's waypoints with its
// pauses and long idles, the voice routine (the clip's length, lip-sync and
// the balloon), the reaction sequence of a tapped item, the picture routine
// and the photo pose.
//
// Sections:
//   1. Main routine and the walk
//   2. Voice
//   3. Reactions and the picture
//   4. The photo pose
//
// Every draw is the shared generator's (os::Random), in a fixed order per
// cycle, so one seed replays the same day.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/global_audio_player.h"
#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/os/random.h"
#include "room/room_character.h"
#include "room/room_framework.h"
#include "room/room_item_object.h"
#include "room/room_item_reaction.h"
#include "room/room_voice_balloon.h"
#include "room/ui_dialog_show_picture.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/ui_room_item_icon.h"

namespace {

using QX::ZLAudio::GlobalAudioPlayer;
using QX::ZLAudio::SoundType;

// Degrees per second for Turn. At 540 a half turn takes a third of a second, and at 420, the rate
// used for the turn home before a long idle, about 0.43 s.
constexpr float kRoomRestTurnSpeed = 540.0f;
constexpr float kRoomRestHomeTurnSpeed = 420.0f;
// Units of local x per second, so a leg of 1.2 units takes 2.4 s.
constexpr float kRoomRestWalkSpeed = 0.5f;
constexpr float kRoomRestLongIdleChance = 0.35f;
// The longest a reaction waits for its clip's "PlayVoice" when the clip's
// length is not known.
constexpr float kRoomRestVoiceEventWait = 5.0f;

// Null while there is no room, so callers test the result before they touch a camera.
RoomCameras* RoomRestCameras()
{
    RoomFramework* room = RoomFramework::Instance();
    return room != nullptr ? &room->Cameras() : nullptr;
}

} // namespace

// ---- 1. Main routine and the walk ------------------------------------------------------------

void RoomCharacter::StartMainRoutine()
{
    // An earlier cycle is stopped first, since two running at once would both drive the same
    // transform and animator.
    StopRoutine(m_MainRoutine);
    m_MainRoutine = StartRoutine(MainRoutine());
}

// Only stores the request; MainRoutine's wait picks it up. A request made while a sequence runs
// does not change that sequence, which holds its own handle, and the reset at the top of the next
// cycle drops it.
void RoomCharacter::TriggerReaction(RoomItemReaction* reaction) { m_ItemReaction = reaction; }

RoomItemReaction* RoomCharacter::ItemReaction() const { return m_ItemReaction.Get(); }

// Stopping the routine does not lower the walk flag, which the routine itself clears only on
// arrival. Without the second step a walk cut short would leave the animator walking on the spot.
void RoomCharacter::StopWalk()
{
    StopRoutine(m_WalkRoutine);
    AnimatorSetBool(AnimatorParamWalk, false);
}

engine::Task<void> RoomCharacter::MainRoutine()
{
    for (;;) {
        // The old request has to go before the wait below, or that wait would end at once and the
        // same reaction would play again.
        m_ItemReaction.Reset();
        m_CurrentState = State::Idle;
        m_ReactionVoiceDisabled = false;
        StopRoutine(m_WalkRoutine);
        // The walk runs beside this routine rather than being awaited, so a tap can interrupt it
        // at any point of a leg, a pause or a long idle.
        m_WalkRoutine = StartRoutine(WalkRoutine());
        auto asked = [this] { return m_ItemReaction.IsValid(); };
        co_await engine::WaitUntil(asked);
        StopWalk();
        m_CurrentState = State::Reaction;
        auto sequence = ReactionSequence(m_ItemReaction);
        co_await sequence;
    }
}

// Works on the local rotation, so the target must be given in the parent's space. The step scales
// with the frame time: 540 degrees per second at 60 frames per second is 9 degrees a frame, so a
// half turn takes 20 frames.
engine::Task<void> RoomCharacter::Turn(engine::Quaternion target, float degreesPerSecond)
{
    for (;;) {
        const engine::Quaternion now = GetTransform().LocalRotation();
        if (engine::Quaternion::Angle(now, target) <= 0.01f) {
            GetTransform().SetLocalRotation(target);
            co_return;
        }
        GetTransform().SetLocalRotation(
            engine::Quaternion::RotateTowards(now, target, degreesPerSecond * engine::Time::DeltaTime()));
        // Tested again after the step, so the turn ends in the frame that reaches the target
        // instead of one frame later.
        if (engine::Quaternion::Angle(GetTransform().LocalRotation(), target) <= 0.01f) {
            GetTransform().SetLocalRotation(target);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

engine::Task<void> RoomCharacter::WalkRoutine()
{
    AnimatorSetInt(AnimatorParamWalkType, static_cast<int>(m_WalkType));
    // MainRoutine starts this routine anew after a reaction, so these three seconds of standing
    // also follow each return from one.
    co_await engine::Delay(3.0);
    std::vector<engine::Vector3> candidates;
    for (;;) {
        // The launch position is the fallback: with no character item, or no waypoint within the
        // distance limits, the leg leads back there.
        engine::Vector3 target = m_LaunchPosition;
        const RoomItemObject* item = m_LaunchCharacterItem.Get();
        const auto* stand = item != nullptr ? dynamic_cast<const Trell::RoomItemCharacter*>(item->Item()) : nullptr;
        const float x = GetTransform().LocalPosition().x;
        if (stand != nullptr && stand->FindWaypoints(x, m_WalkDistanceMin, m_WalkDistanceMax, candidates)) {
            target = candidates[static_cast<size_t>(os::Random::Range(0, static_cast<int>(candidates.size())))];
        }
        m_WalkTargetX = target.x;
        AnimatorSetBool(AnimatorParamWalk, true);
        auto idle = [this] { return BodyShowsTag(AnimatorTagIdle); };
        // The walk flag takes effect when the animator leaves its idle state. Moving before that
        // would slide a standing figure along the floor.
        co_await engine::WaitWhile(idle);
        // The sign of 0 counts as +1.
        const float dx = target.x - GetTransform().LocalPosition().x;
        // The walk runs along local x alone; the target's y and z are not used. From x = 1.0 to
        // 0.4, dx is -0.6, the direction is -1 and the leg takes 1.2 s.
        const engine::Vector3 direction{dx < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f};
        auto face = Turn(engine::Quaternion::LookRotation(direction), kRoomRestTurnSpeed);
        co_await face;
        for (;;) {
            engine::Vector3 p = GetTransform().LocalPosition();
            // The product is the distance left, positive until the target is reached or passed,
            // whichever way the walk goes. The position is not snapped, so a leg may end up to one
            // frame's step beyond the target. With dx = 0 the loop ends before any step.
            if (direction.x * (target.x - p.x) <= 0.0f) {
                break;
            }
            p.x += direction.x * kRoomRestWalkSpeed * engine::Time::DeltaTime();
            GetTransform().SetLocalPosition(p);
            co_await engine::NextFrame();
        }
        AnimatorSetBool(AnimatorParamWalk, false);
        // About 65 of 100 legs end in a short pause and go straight on to the next target; the
        // rest turn home for a long idle.
        if (os::Random::Value() >= kRoomRestLongIdleChance) {
            co_await engine::Delay(os::Random::Range(2.0f, 3.0f));
            continue;
        }
        auto back = [this] { return HasTag(AnimatorTagIdle); };
        // The walk clip has to give way to idle before the turn flag is raised for the way home.
        co_await engine::WaitUntil(back);
        co_await engine::Delay(os::Random::Range(0.5f, 1.0f));
        AnimatorSetBool(AnimatorParamTurn, true);
        auto home = Turn(m_LaunchRotation, kRoomRestHomeTurnSpeed);
        co_await home;
        AnimatorSetBool(AnimatorParamTurn, false);
        // Both numbers are drawn before the branch, so a plain stand uses up as many draws as the
        // animated idles and the order per cycle stays fixed.
        const int kind = os::Random::Range(0, 3);
        const float d = os::Random::Range(5.0f, 8.0f);
        if (kind == 0) {
            co_await engine::Delay(d);
            continue;
        }
        // Kind 0 was the plain stand, so kinds 1 and 2 become long idle types 0 and 1.
        AnimatorSetInt(AnimatorParamLongIdleType, kind - 1);
        AnimatorSetBool(AnimatorParamLongIdle, true);
        co_await engine::Delay(d);
        AnimatorSetBool(AnimatorParamLongIdle, false);
        co_await engine::WaitUntil(back);
        co_await engine::Delay(1.0);
    }
}

// ---- 2. Voice ------------------------------------------------------------------------------------

void RoomCharacter::PlayVoice(const std::string& cue, bool showBalloon, bool balloonIsCenter)
{
    // The current voice is stopped before the checks, so an empty cue or a voice locked for this
    // reaction still silences whatever was playing.
    StopVoice();
    if (cue.empty() || m_ReactionVoiceDisabled) {
        return;
    }
    // Set after StopVoice, which may just have marked the previous voice as cut; the new one
    // starts with a clear mark.
    m_LastVoice = cue;
    m_LastVoiceCut = false;
    m_VoiceRoutine = StartRoutine(VoiceRoutine(cue, showBalloon, balloonIsCenter));
}

// Takes the cue from the row of the item being reacted to. Outside a reaction, or for an item with
// no row, nothing happens and a running voice goes on.
void RoomCharacter::PlayVoice()
{
    const RoomItemReaction* reaction = m_ItemReaction.Get();
    const RoomItemData::Data* row = reaction != nullptr ? TrellDatabase::GetRoomItemData(reaction->TargetItemId())
                                                        : nullptr;
    if (row != nullptr) {
        PlayVoice(row->VeskVoice, true, false);
    }
}

void RoomCharacter::StopVoice()
{
    // Asked before the routine is stopped, because afterwards it no longer runs. A voice that
    // reached its end has reset its own handle and so does not count as cut.
    if (m_VoiceRoutine.IsRunning()) {
        m_LastVoiceCut = true;
    }
    StopRoutine(m_VoiceRoutine);
    if (!m_PlayingVoice.empty()) {
        GlobalAudioPlayer::StopAudio(m_PlayingVoice, 0.0f);
        m_PlayingVoice.clear();
    }
    // The stopped routine will not get to its own closing steps, so the balloon, its flag and the
    // lip-sync are put back here as well.
    if (RoomVoiceBalloon* balloon = m_MessageBalloon.Get()) {
        balloon->Close();
    }
    m_VoiceBalloonOpened = false;
    AnimatorSetBool(AnimatorParamLipSync, false);
}

// The cue is taken by value because the coroutine runs on after the caller's string may be gone.
engine::Task<void> RoomCharacter::VoiceRoutine(std::string voice, bool showBalloon, bool balloonIsCenter)
{
    // The cue and its sheet share the name.
    GlobalAudioPlayer::PlaySound(SoundType::VOICE, voice, true, 0.0f, -1.0f, 0.0f, 0, voice);
    m_PlayingVoice = voice;
    AnimatorSetBool(AnimatorParamLipSync, true);
    if (m_ItemReaction) {
        Say("room: voice " + voice);
    }
    RoomVoiceBalloon* balloon = m_MessageBalloon.Get();
    if (showBalloon && balloon != nullptr) {
        // The anchor is projected to the screen once, at opening. Without a main camera or an
        // anchor the balloon opens at (0, 0).
        engine::Vector2 at{};
        if (const engine::Camera* camera = RoomFramework::Instance() != nullptr
                ? RoomFramework::Instance()->MainCamera()
                : nullptr;
            camera != nullptr && m_BalloonPosTransform) {
            const engine::Vector3 p = camera->WorldToScreenPoint(m_BalloonPosTransform->Position());
            at = {p.x, p.y};
        }
        balloon->Open(voice, at);
        if (balloonIsCenter) {
            balloon->CenterHorizontally();
        }
        m_VoiceBalloonOpened = true;
    }
    if (!GlobalAudioPlayer::IsPlaying(voice)) {
        // The voice did not start: waited as if it had played.
        co_await engine::Delay(m_VoiceStartWait);
    } else {
        auto playing = [voice] { return GlobalAudioPlayer::IsPlaying(voice); };
        co_await engine::WaitWhile(playing);
    }
    if (m_VoiceBalloonOpened && m_MessageBalloon) {
        m_MessageBalloon->Close();
    }
    m_VoiceBalloonOpened = false;
    AnimatorSetBool(AnimatorParamLipSync, false);
    // Both are cleared at the end, so a later StopVoice neither stops a cue that is over nor marks
    // it as cut.
    m_PlayingVoice.clear();
    m_VoiceRoutine.Reset();
}

// Items below rarity 3, and ids with no row, may speak freely. From rarity 3 up the item must be
// owned and its pieces must bring it past unlock level 1.
bool RoomCharacter::CanPlayVoiceUnlockLevel(int itemId)
{
    const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(itemId);
    if (row == nullptr || row->Rare < 3) {
        return true;
    }
    const auto owned = TrellSaveDataManager::GetRoomItem(itemId);
    return owned != nullptr && UIRoomItemIcon::CalcUnlockLevel(owned->piece, row->ConvertNum) > 1;
}

// ---- 3. Reactions and the picture ----------------------------------------------------------------

engine::Task<void> RoomCharacter::ReactionSequence(engine::Handle<RoomItemReaction> reaction)
{
    // Runs one reaction from start to end: turn, swap the controllers, place the character and
    // camera, hold the loop for voice or picture, then undo it all. The handle is checked again
    // after waits, since the reaction may be destroyed in between.
    if (!reaction) {
        co_return;
    }
    RoomItemObject* target = reaction->TargetItem();
    // The id and row are read up front, so the later steps and the closing log line do not depend
    // on the reaction still being there.
    const int id = reaction->TargetItemId();
    const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(id);
    const RoomMetadata::ItemIDInfo info = target != nullptr && target->Item() != nullptr ? target->Item()->IDInfo()
                                                                                         : RoomMetadata::ItemIDInfo{};
    Say("room: reaction to " + std::to_string(id) + " starts");
    // Decided before the first wait, so a voice asked for by the clip or by the picture dialog
    // already meets the right answer in PlayVoice.
    m_ReactionVoiceDisabled = !CanPlayVoiceUnlockLevel(id);
    bool warp = false;
    bool hide = false;
    const bool picture = info.IsValid() && info.m_CategoryData->IsShowPicture();
    switch (reaction->CharacterActionType()) {
    // No turn here: the rotation is replaced by the warp point's further down.
    case RoomItemReaction::ActionType::Warp: warp = true; break;
    case RoomItemReaction::ActionType::Hide: hide = true; [[fallthrough]];
    case RoomItemReaction::ActionType::Default: {
        AnimatorSetBool(AnimatorParamTurn, true);
        auto turn = Turn(m_LaunchRotation, kRoomRestTurnSpeed);
        co_await turn;
        AnimatorSetBool(AnimatorParamTurn, false);
        break;
    }
    case RoomItemReaction::ActionType::LookAtItem: {
        engine::Vector3 to{};
        if (target != nullptr) {
            const engine::Transform* model = target->Model() != nullptr ? target->Model() : &target->GetTransform();
            to = model->Position() - GetTransform().Position();
        }
        // The height difference is dropped so the character turns about the vertical and does not
        // tilt. The length check then skips the turn when the item stands on the same spot, where
        // there is no direction to normalise.
        to.y = 0.0f;
        if (to.Magnitude() > 1e-5f) {
            const engine::Quaternion world = engine::Quaternion::LookRotation(to * (1.0f / to.Magnitude()));
            const engine::Transform* parent = GetTransform().Parent();
            // World rotation is the parent's times the local one, so the parent's inverse takes it
            // back to the space Turn expects. With the parent at 90 degrees and the item at 120,
            // the local target is 30.
            const engine::Quaternion local = parent != nullptr ? parent->Rotation().Inverse() * world : world;
            AnimatorSetBool(AnimatorParamTurn, true);
            auto turn = Turn(local, kRoomRestTurnSpeed);
            co_await turn;
            AnimatorSetBool(AnimatorParamTurn, false);
        }
        break;
    }
    }
    auto idle = [this] { return HasTag(AnimatorTagIdle); };
    co_await engine::WaitUntil(idle);
    // A reaction destroyed while its animation loads also ends the wait, and the override below is
    // then skipped.
    auto loading = [reaction] { return reaction && reaction->IsLoadingCharacterAnimation(); };
    co_await engine::WaitWhile(loading);
    if (reaction) {
        OverrideAnimatorController(reaction->CharacterAnimation(), reaction->CharacterHeadAnimation());
    }
    if (row != nullptr) {
        SetAnimationEventSoundAll(*row);
    }
    if (warp && reaction) {
        engine::Transform* jump = reaction->WarpPoint();
        // An accessory jumps to the furniture that carries it.
        RoomFramework* room = RoomFramework::Instance();
        if (info.IsValid() && info.m_CategoryData->m_Name == RoomMetadata::CategoryNameAccessory && room != nullptr &&
            target != nullptr) {
            const auto* points = dynamic_cast<const RoomDecorationTargetAccessory*>(
                room->GetPlacedItemTarget(target->Item()));
            const RoomItemObject* base = points != nullptr ? RoomItemObject::Find(points->BaseItem()) : nullptr;
            const RoomItemReaction* baseReaction = base != nullptr
                ? base->GetSceneObject().GetComponent<RoomItemReaction>()
                : nullptr;
            // The carrier's warp point replaces the accessory's own only when the whole chain is
            // found: placed target, base item, its object and its reaction.
            if (baseReaction != nullptr && baseReaction->WarpPoint() != nullptr) {
                jump = baseReaction->WarpPoint();
            }
        }
        if (jump != nullptr) {
            GetTransform().SetPosition(jump->Position());
            GetTransform().SetRotation(jump->Rotation());
        }
    }
    if (hide && target != nullptr && target->Item() != nullptr) {
        target->Item()->SetVisible(false);
    }
    // Comes after the warp, so the camera gets the position where the reaction really plays.
    if (RoomCameras* cameras = RoomRestCameras()) {
        cameras->UpdateReactionCameraPosition(GetTransform().Position());
        cameras->TrySwitchReactionCamera();
        cameras->CompleteSwitch();
    }
    AnimatorSetTrigger(AnimatorParamReactionStart);
    auto looping = [this] { return HasTag(AnimatorTagReactionLoop); };
    // Voice and picture wait for the loop state, and so does the clip length read below, which
    // would otherwise belong to another state.
    co_await engine::WaitUntil(looping);

    const std::string voice = row != nullptr ? row->VeskVoice : std::string();
    if (picture) {
        // With a picture the dialog starts the voice. Otherwise it starts here when
        // HasMessageEvent is 0, and any other value leaves it to the clip.
        StopPicture();
        m_PictureRoutine = StartRoutine(PictureRoutine(id));
    } else if (row != nullptr && row->HasMessageEvent == 0) {
        PlayVoice(voice, true, false);
    }
    if (!voice.empty() && !m_ReactionVoiceDisabled) {
        // A clip that never fires "PlayVoice" holds the reaction no longer
        // than its own length (5 s when that is not known).
        const engine::Animator* body = m_Animator.Get();
        const float clip = body != nullptr && body->HasController() ? body->GetCurrentAnimatorStateInfo(0).length
                                                                    : 0.0f;
        const double limit = clip > 0.0f ? clip : kRoomRestVoiceEventWait;
        const double started = engine::Time::TimeSinceStart();
        // The limit covers only the wait for something to begin: a 2.4 s clip gives it 2.4 s. Once
        // a voice or picture is up, the two waits below last as long as it does, and a picture
        // left open after its voice still holds the reaction.
        auto voiced = [this, started, limit] {
            return IsDuringVoice() || IsDuringPicture() || engine::Time::TimeSinceStart() - started >= limit;
        };
        co_await engine::WaitUntil(voiced);
        auto speaking = [this] { return IsDuringVoice(); };
        co_await engine::WaitWhile(speaking);
        auto showing = [this] { return IsDuringPicture(); };
        co_await engine::WaitWhile(showing);
    } else if (picture) {
        auto showing = [this] { return IsDuringPicture(); };
        co_await engine::WaitWhile(showing);
    } else {
        // Neither a voice nor a picture sets the length, so the loop is held for a fixed time.
        co_await engine::Delay(1.5);
    }

    AnimatorSetTrigger(AnimatorParamReactionEnd);
    auto inLoop = [this] { return BodyShowsTag(AnimatorTagReactionLoop); };
    co_await engine::WaitWhile(inLoop);
    co_await engine::WaitUntil(idle);
    if (RoomCameras* cameras = RoomRestCameras()) {
        cameras->TrySwitchCurrentZoomCamera();
        cameras->CompleteSwitch();
    }
    co_await engine::Delay(0.25);
    // The overrides are dropped only after idle is back, so the ending still plays from the
    // reaction's controller.
    ResetAnimationEventSoundAll();
    ResetAnimatorController();
    if (hide && reaction && reaction->TargetItem() != nullptr && reaction->TargetItem()->Item() != nullptr) {
        reaction->TargetItem()->Item()->SetVisible(true);
    }
    // Only a warp moves the character, so the other types go on from where the walk was
    // interrupted.
    if (warp) {
        GetTransform().SetLocalPosition(m_LaunchPosition);
        GetTransform().SetLocalRotation(m_LaunchRotation);
    }
    Say("room: reaction to " + std::to_string(id) + " ends");
}

void RoomCharacter::StopPicture()
{
    // The routine is stopped before the window closes, so the close finds no routine waiting for
    // it.
    StopRoutine(m_PictureRoutine);
    if (engine::SceneObject* dialog = m_PictureDialog.Get()) {
        if (auto* base = dialog->GetComponent<QX::ZLDialog::UIDialogBase>()) {
            base->CloseWindow();
        }
    }
    m_PictureDialog.Reset();
}

engine::Task<void> RoomCharacter::PictureRoutine(int itemId)
{
    auto* dialogs = QX::ZLDialog::UIDialogManager::Instance();
    const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(itemId);
    if (dialogs == nullptr || row == nullptr) {
        m_PictureRoutine.Reset();
        co_return;
    }
    // Shared with the closed callback, which may run after this routine has been stopped and must
    // not write to a flag that is gone. The character is held by handle there for the same reason.
    auto closed = std::make_shared<bool>(false);
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = UIDialogShowPicture::TemplateName;
    params->m_StringArgs = {row->GetDisplayAddress(-1)};
    engine::Handle<RoomCharacter> self(this);
    params->m_ClosedCallback = [closed, self](QX::ZLDialog::UIDialogManager::ResultType) {
        *closed = true;
        if (self) {
            self->StopVoice();
        }
    };
    engine::SceneObject* dialog = dialogs->CreateDialog(params);
    if (dialog == nullptr) {
        // Nothing to look at: the reaction goes on without it.
        Say("room: the picture of " + std::to_string(itemId) + " could not be shown");
        m_PictureRoutine.Reset();
        co_return;
    }
    m_PictureDialog = dialog;
    if (auto* picture = dialog != nullptr ? dialog->GetComponent<UIDialogShowPicture>() : nullptr) {
        auto extra = std::make_shared<UIDialogShowPicture::DialogParamsExtra>();
        // A voice that is still locked keeps its message hidden too, so the picture is shown
        // without text.
        extra->m_IsShowMesasge = !m_ReactionVoiceDisabled;
        const std::string voice = row->VeskVoice;
        // The dialog decides when the voice starts. No balloon is asked for, as the dialog carries
        // the message itself.
        extra->m_ShowFunc = [self, voice] {
            if (self) {
                self->PlayVoice(voice, false, false);
            }
        };
        picture->SetParamsExtra(extra);
    }
    // Closed, or taken down without an answer.
    const bool* done = closed.get();
    const engine::Handle<engine::SceneObject> shown(dialog);
    auto over = [done, shown] { return *done || !shown; };
    co_await engine::WaitUntil(over);
    m_PictureDialog.Reset();
    m_PictureRoutine.Reset();
}

// ---- 4. The photo pose ----------------------------------------------------------------------------

void RoomCharacter::StartSNS(std::function<void()> onLoop)
{
    // A call during a running pose is ignored together with its callback.
    if (IsDuringSNS()) {
        return;
    }
    // A pose needs a body and a head controller for each index.
    if (m_SNSAnimatorOverrideControllers.empty() ||
        m_SNSAnimatorOverrideControllers.size() != m_SNSHeadAnimatorOverrideControllers.size()) {
        Say("room: no photo pose");
        // The callback runs even with no pose to show, so a caller that waits for it can go on.
        if (onLoop) {
            onLoop();
        }
        return;
    }
    m_SNSRoutine = StartRoutine(SNSRoutine(std::move(onLoop)));
}

// Only leaves a request. One made before the pose has reached its loop is kept, and the pose ends
// as soon as the loop has been announced.
void RoomCharacter::EndSNS()
{
    if (IsDuringSNS()) {
        m_SNSEndRequest = true;
    }
}

engine::Task<void> RoomCharacter::SNSRoutine(std::function<void()> onLoop)
{
    m_SNSEndRequest = false;
    // The walk is a routine of its own and does not end with the main one, so both are stopped;
    // otherwise the walk would move the character out of the pose.
    StopRoutine(m_MainRoutine);
    StopWalk();
    if (RoomCameras* cameras = RoomRestCameras()) {
        cameras->UpdateReactionCameraPosition(GetTransform().Position());
        cameras->TrySwitchReactionCamera();
        cameras->CompleteSwitch();
    }
    auto idle = [this] { return HasTag(AnimatorTagIdle); };
    co_await engine::WaitUntil(idle);
    AnimatorSetBool(AnimatorParamTurn, true);
    auto turn = Turn(m_LaunchRotation, kRoomRestTurnSpeed);
    co_await turn;
    AnimatorSetBool(AnimatorParamTurn, false);
    co_await engine::WaitUntil(idle);
    // One index picks both body and head, which is why StartSNS insists on lists of equal size.
    const int i = os::Random::Range(0, static_cast<int>(m_SNSAnimatorOverrideControllers.size()));
    OverrideAnimatorController(m_SNSAnimatorOverrideControllers[static_cast<size_t>(i)],
                               m_SNSHeadAnimatorOverrideControllers[static_cast<size_t>(i)]);
    Say("room: photo pose " + std::to_string(i));
    AnimatorSetTrigger(AnimatorParamReactionStart);
    auto looping = [this] { return HasTag(AnimatorTagReactionLoop); };
    co_await engine::WaitUntil(looping);
    if (onLoop) {
        onLoop();
    }
    auto ended = [this] { return m_SNSEndRequest; };
    co_await engine::WaitUntil(ended);
    AnimatorSetTrigger(AnimatorParamReactionEnd);
    co_await engine::WaitUntil(idle);
    ResetAnimatorController();
    if (RoomCameras* cameras = RoomRestCameras()) {
        cameras->TrySwitchCurrentZoomCamera();
        cameras->CompleteSwitch();
    }
    m_SNSEndRequest = false;
    m_SNSRoutine.Reset();
    // Without a character item the day is not resumed. Otherwise it begins afresh, with the pause
    // that precedes the first walk.
    if (m_LaunchCharacterItem) {
        StartMainRoutine();
    }
}
