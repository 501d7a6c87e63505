/*
 * Runs the gacha's timed presentation as small state machines. Setup stores the controller and an
 * end callback and picks the first mode; OnUpdate then counts timers down or up and moves the mode
 * on, while taps, DoNext and DoSkip cut in from outside. Setup has to come before the first
 * update, because the screens reach sounds, buttons and the box list through the stored
 * controller. A screen that finishes sets its mode to End before it calls back, so the callback is
 * not repeated by a later update or skip.
 */
#include "run_entry/gacha_screens.h"

// The first two of the gacha's screens and the star they share:
// GachaAppearance (the note count-down and the appearance), GachaList (the
// boxes line up, flash, and the rings vanish) and GachaRarityStarWithAnim.
// The piece-get screen, the result and the templates live in
// gacha_piece_get.cpp, gacha_result.cpp and gacha_templates.cpp.
//
// Sections: appearance; list; the animated rarity star.

#include <algorithm>

#include "platform/animation/animator.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screen_parts.h"

// ---------------------------------------------------------------- appearance

int32_t GachaAppearance::TemplateNoByRarity(int32_t maxRarity) { return maxRarity == 4 ? 3 : maxRarity == 3 ? 2 : 1; }

void GachaAppearance::Setup(GachaRoot* root, int32_t noteNum, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_NoteNum = noteNum;
    m_MaxRarity = root->m_MaxRarity;
    // Notes lost per second, not per frame: 300 notes over 3 seconds give 100. A move time of zero
    // would divide by zero, so the rate stays 0 and MovePoint sets the count to 0 itself.
    m_NoteDecOnce = m_AppearanceMoveSec > 0.0f ? static_cast<float>(noteNum) / m_AppearanceMoveSec : 0.0f;
    SetNoteNumText(noteNum);
    GachaShow(m_NoteDisp, false);
    m_Root->SetTouchButtonSkip(true);
    if (GachaRoot::IsTutorial()) {
        m_WaitTimer = m_TutorialFirstSec;
        m_Mode = Mode::WaitTutorialFirst;
        m_Root->SendTutorial(GachaRoot::TutorialStep::First);
        // In the tutorial the 3D scene is not started here; OnUpdate calls Start3D once the player
        // has touched the screen.
        return;
    }
    Start3D();
}

void GachaAppearance::Start3D()
{
    m_Root->PlayEnvSE("Menu_SE_Gacha_Subspace_Environment");
    m_3DScene = GachaStandIn("GachaAppearance3D_" + std::to_string(TemplateNoByRarity(m_MaxRarity)),
                             m_Root->GachaAppearance3DTop());
    m_WaitTimer = m_Appearance3DWaitSec;
    m_Mode = Mode::Wait3D;
}

void GachaAppearance::SetNoteNumText(int32_t num)
{
    GachaSetText(m_NoteNumText, NOTE_SCORE_MESSAGE_KEY, {std::to_string(num)});
}

void GachaAppearance::ShotPoint()
{
    // A point is only its remaining flight time. OnUpdate counts it down and drops it at zero, and
    // the vector being empty is what lets MovePointWaitEnd move on.
    m_PointsInFlight.push_back(m_AppearanceMovePointSec);
    ++m_PointsShot;
}

void GachaAppearance::End()
{
    m_Mode = Mode::End;
    // The local copy keeps the callable alive if the call destroys this component or replaces
    // m_EndFunc.
    auto end = m_EndFunc;
    if (end)
        end();
}

void GachaAppearance::OnUpdate()
{
    const float dt = GachaDt();
    // Flights count down in every mode, before the switch, so MovePointWaitEnd sees the last
    // arrival in the same frame. After a skip they still run out, but the End check below keeps
    // them from creating the goal effect.
    for (float& t : m_PointsInFlight)
        t -= dt;
    const auto arrived = std::count_if(m_PointsInFlight.begin(), m_PointsInFlight.end(),
                                       [](float t) { return t <= 0.0f; });
    if (arrived > 0) {
        std::erase_if(m_PointsInFlight, [](float t) { return t <= 0.0f; });
        // The first point to arrive lights the goal.
        if (!m_BlastEffect && m_Mode != Mode::End) {
            m_BlastEffect = GachaStandIn("GachaBlastEffect", m_Root->GachaAppearance3DTop());
            m_Root->PlayGameSE(m_Root->CueGoalEffectBlight());
        }
    }
    switch (m_Mode) {
    case Mode::WaitTutorialFirst:
        // Unscaled time, so this wait runs on even when the game's time scale is zero.
        m_WaitTimer -= engine::Time::UnscaledDeltaTime();
        if (m_WaitTimer > 0.0f)
            break;
        // The timer is not reset, so from here on this runs each frame until a touch comes.
        m_Root->SetAnyTouchRaycast(true);
        if (m_Root->IsAnyTouch()) {
            m_Root->SetAnyTouchRaycast(false);
            m_Root->ClearAnyTouch();
            // Start3D leaves WaitTutorialFirst, so the tutorial step below is sent once, with the
            // mode already at Wait3D.
            Start3D();
            m_Root->SendTutorial(GachaRoot::TutorialStep::FirstAnyTouched);
        }
        break;
    case Mode::Wait3D:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            m_WaitTimer = m_AppearanceWaitNoteDisp;
            // Zero makes the first point leave on the first MovePoint frame instead of one
            // interval later.
            m_AppearanceMovePointIntervalTimer = 0.0f;
            m_Mode = Mode::WaitNoteDisp;
        }
        break;
    case Mode::WaitNoteDisp:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f) {
            m_Root->PlayGameSE("Menu_SE_Gacha_NoteNumbers");
            m_Root->PlayGameSE("Menu_SE_Gacha_CountDown");
            GachaShow(m_NoteDisp, true);
            // The working count is first filled here; until now ShownNoteNum gives 0, although the
            // text has held the full number since Setup.
            m_NoteNumWork = static_cast<float>(m_NoteNum);
            m_WaitTimer = m_AppearanceMoveSec;
            m_Mode = Mode::MovePoint;
        }
        break;
    case Mode::MovePoint:
        m_WaitTimer -= dt;
        // Kept as a float so that fractions add up across frames. With 250 notes over 3 seconds, a
        // 0.1 second frame takes off about 8.33, leaving 241.67, which is shown as 241.
        m_NoteNumWork = std::max(m_NoteNumWork - dt * m_NoteDecOnce, 0.0f);
        m_AppearanceMovePointIntervalTimer -= dt;
        if (m_AppearanceMovePointIntervalTimer <= 0.0f) {
            // Adding the interval keeps the overshoot: a timer at -0.01 becomes 0.19, so the
            // average pace holds. At most one point leaves per frame, and after a long frame the
            // backlog goes out over the next ones. The defaults give about 15 points.
            m_AppearanceMovePointIntervalTimer += m_AppearanceMovePointIntervalSec;
            ShotPoint();
        }
        if (m_WaitTimer <= 0.0f) {
            // Rounding in the frame steps could leave a remainder, so the count is forced to end
            // on exactly 0.
            m_NoteNumWork = 0.0f;
            m_Mode = Mode::MovePointWaitEnd;
        }
        SetNoteNumText(ShownNoteNum());
        break;
    case Mode::MovePointWaitEnd:
        // The count is already 0 here; the screen waits up to one more flight time for the points
        // still in the air.
        if (m_PointsInFlight.empty()) {
            GachaKill(m_BlastEffect);
            m_Root->PlayGameSE(m_Root->CueLightScatter());
            GachaShow(m_NoteDisp, false);
            m_LastEffect = GachaStandIn("GachaLastEffect_" + std::to_string(TemplateNoByRarity(m_MaxRarity)),
                                        m_Root->GachaAppearance3DTop());
            m_WaitTimer = m_AppearanceLastEffectSec;
            m_Mode = Mode::LastEffect;
        }
        break;
    case Mode::LastEffect:
        m_WaitTimer -= dt;
        if (m_WaitTimer <= 0.0f)
            End();
        break;
    default: break;
    }
}

// Ends the screen from whatever mode it is in, the tutorial wait included. The effects are left
// standing until OnDestroy.
bool GachaAppearance::DoSkip()
{
    if (m_Mode == Mode::End) {
        return false;
    }
    m_Root->SetTouchButtonSkip(false);
    m_Root->StopGameSE("Menu_SE_Gacha_CountDown");
    m_Root->StopGameSE("Menu_SE_Gacha_Subspace");
    m_Root->StopGameSE(m_Root->CueLightScatter());
    m_Root->StopGameSE(m_Root->CueGoalEffectBlight());
    End();
    return true;
}

// These objects are created under the controller's 3D top, not under this screen, so they have to
// be removed explicitly.
void GachaAppearance::OnDestroy()
{
    GachaKill(m_3DScene);
    GachaKill(m_LastEffect);
    GachaKill(m_BlastEffect);
}

// ---------------------------------------------------------------- list

void GachaRingIcon::SetRemoveEffect(bool on) { GachaShow(m_RemoveEffectObject, on); }

void GachaRingIcon::SetDispMainObjects(bool on)
{
    for (auto& o : m_MainObjects)
        GachaShow(o, on);
}

// Rarity matters only for item boxes: 4 gives "RingRare4", 3 and below "Ring". A crystal's size
// comes from its type alone.
const char* GachaList::GetCrystalOrRingTemplate(int32_t itemType, int32_t rarity)
{
    switch (static_cast<GachaRoot::ItemType>(itemType)) {
    case GachaRoot::ItemType::CrystalSmall: return "CrystalSmall";
    case GachaRoot::ItemType::CrystalLarge: return "CrystalLarge";
    case GachaRoot::ItemType::Item: return rarity > 3 ? "RingRare4" : "Ring";
    }
    return "";
}

void GachaList::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    m_Index = 0;
    m_AppearanceTime = 0.0f;
    m_FirstWaitTime = m_FirstWaitSec;
    m_Root->SetTouchButtonNext(false);
    m_Root->SetTouchButtonSkip(false);
    GachaShowTouchButton(m_TouchButton, false);
    m_Mode = Mode::FirstWait;
}

void GachaList::OnStart() { GachaPrepareTouchButton(m_TouchButton); }

// Only sets a flag; OnUpdate consumes it, so the boxes are created in the update and not inside
// the click.
void GachaList::Tap() { m_Tapped = true; }

// Shows the box at m_Index and steps on. The caller must have checked that m_Index is below the
// box count, as there is no range check here. Pushing the info and raising the index together
// keeps entry i matched to box i.
void GachaList::ShowBox(bool withCue)
{
    const auto& box = m_Root->m_BoxInfoList[static_cast<size_t>(m_Index)];
    // Stays 0 when the box's item has no data, which selects the plain ring.
    int32_t rarity = 0;
    if (const GachaRoot::ItemData* d = m_Root->GetItemData(box.m_ItemId))
        rarity = d->m_Rarity;
    Info info;
    info.m_Box = GachaStandIn(GetCrystalOrRingTemplate(static_cast<int32_t>(box.m_ItemType), rarity),
                              &GetSceneObject());
    info.m_IsCrystal = box.m_ItemType != GachaRoot::ItemType::Item;
    if (!info.m_IsCrystal && info.m_Box) {
        auto* ring = info.m_Box->AddComponent<GachaRingIcon>();
        ring->m_MainObjects.push_back(GachaStandIn("RingMain", info.m_Box.Get()));
        ring->m_RemoveEffectObject = GachaStandIn("RemoveEffect", info.m_Box.Get());
        ring->SetRemoveEffect(false);
        info.m_RingIcon = ring;
    }
    m_InfoList.push_back(info);
    ++m_Index;
    if (withCue)
        m_Root->PlayGameSE("Menu_SE_Gacha_LineUp");
}

// Creates the remaining boxes in one go without their line-up cue. The mode it sets lasts until
// the next update, and DoNext is refused meanwhile.
void GachaList::SkipAppearance()
{
    while (m_Index < static_cast<int32_t>(m_Root->m_BoxInfoList.size()))
        ShowBox(false);
    m_Root->SetTouchButtonNext(true);
    GachaShowTouchButton(m_TouchButton, false);
    m_Mode = Mode::SkipAppearance;
}

void GachaList::OnUpdate()
{
    const float dt = GachaDt();
    // Read in every mode, so the controller must be set before the first update.
    const auto boxes = static_cast<int32_t>(m_Root->m_BoxInfoList.size());
    switch (m_Mode) {
    case Mode::FirstWait:
        m_FirstWaitTime -= dt;
        if (m_FirstWaitTime <= 0.0f) {
            GachaShowTouchButton(m_TouchButton, true);
            m_Mode = Mode::Appearance;
        }
        // Taps made before the line-up begins are dropped, otherwise an early one would skip it at
        // once.
        m_Tapped = false;
        break;
    case Mode::Appearance:
        if (m_Tapped) {
            m_Tapped = false;
            // The tutorial explains the line-up: a tap does not hurry it.
            if (!GachaRoot::IsTutorial()) {
                SkipAppearance();
                break;
            }
        }
        // Runs from 1 to 0 over m_AppearanceSec: at 0.2 seconds, a 0.05 second frame takes off
        // 0.25, so a box appears every fourth frame.
        m_AppearanceTime -= dt / m_AppearanceSec;
        if (m_AppearanceTime <= 0.0f) {
            if (m_Index < boxes) {
                ShowBox(true);
                // Overshoot is dropped here, so boxes never come closer than one interval. The
                // last box also gets its full interval before the next button appears; an empty
                // list goes straight to Normal.
                m_AppearanceTime = 1.0f;
            } else {
                if (GachaRoot::IsTutorial())
                    m_Root->SendTutorial(GachaRoot::TutorialStep::ListDispEnd);
                m_Root->SetTouchButtonNext(true);
                GachaShowTouchButton(m_TouchButton, false);
                m_Mode = Mode::Normal;
            }
        }
        break;
    case Mode::SkipAppearance: m_Mode = Mode::Normal; break;
    case Mode::Flash:
        m_FlashTime += dt / m_FlashSec;
        if (m_FlashTime >= 1.0f) {
            // Resets the removal timer as well, so RemoveRing starts counting from zero on the
            // next update.
            RemoveRing();
            m_Mode = Mode::RemoveRing;
        }
        break;
    case Mode::RemoveRing:
        m_RemoveTime += dt / m_RemoveSec;
        if (m_RemoveTime >= 1.0f) {
            m_Mode = Mode::End;
            auto end = m_EndFunc;
            if (end)
                end();
        }
        break;
    default: break;
    }
}

void GachaList::StartFlash()
{
    m_FlashTime = 0.0f;
    m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Blight");
    // The voice plays only if the draw's result list holds something.
    if (!m_Root->m_ResultRoomOrPieceItemList.empty())
        GachaRoot::PlayVoice("Voice_Vesk_Gacha_Start");
}

void GachaList::RemoveRing()
{
    m_RemoveTime = 0.0f;
    for (auto& info : m_InfoList) {
        // Crystal boxes have no ring component, so they are passed over and stay visible.
        if (GachaRingIcon* ring = info.m_RingIcon.Get()) {
            ring->SetRemoveEffect(true);
            ring->SetDispMainObjects(false);
        }
    }
    m_Root->PlayGameSE("Menu_SE_Gacha_Jewel_Disappear");
}

bool GachaList::DoNext()
{
    // Refusing every other mode keeps a second press from restarting a flash that is already
    // running.
    if (m_Mode != Mode::Normal) {
        return false;
    }
    m_Root->SetTouchButtonNext(false);
    StartFlash();
    m_Mode = Mode::Flash;
    return true;
}

// ---------------------------------------------------------------- the animated rarity star

engine::Animator* GachaRarityStarWithAnim::Anim() const
{
    // Null both when the animated object is gone and when it carries no animator; callers check
    // for it.
    engine::SceneObject* top = m_AnimTop.Get();
    return top != nullptr ? top->GetComponent<engine::Animator>() : nullptr;
}

void GachaRarityStarWithAnim::Setup(GachaRoot* root, std::function<void()> endFunc)
{
    m_Root = root;
    m_EndFunc = std::move(endFunc);
    if (engine::SceneObject* top = m_AnimTop.Get()) {
        top->SetActive(false);
    }
    m_Mode = Mode::Wait;
}

void GachaRarityStarWithAnim::StartAnim()
{
    if (engine::SceneObject* top = m_AnimTop.Get()) {
        top->SetActive(true);
    }
    // The object is activated before its animator is told to play, since an inactive object does
    // not animate.
    if (engine::Animator* a = Anim()) {
        a->Play("ZoomIn", 0, 0.0f);
    }
    m_Mode = Mode::Play;
}

void GachaRarityStarWithAnim::SetEnd()
{
    if (engine::SceneObject* top = m_AnimTop.Get()) {
        top->SetActive(true);
    }
    if (engine::Animator* a = Anim()) {
        a->Play("Idle", 0, 0.0f);
    }
    m_Mode = Mode::End;
}

void GachaRarityStarWithAnim::OnUpdate()
{
    if (m_Mode != Mode::Play) {
        return;
    }
    // A star without its animation has nothing to wait for.
    engine::Animator* a = Anim();
    // Nothing here switches to "Idle"; the animator has to pass from "ZoomIn" to it by its own
    // transition. Without an animator the star ends on the first update after StartAnim.
    if (a != nullptr && !a->IsInState(0, "Idle")) {
        return;
    }
    m_Mode = Mode::End;
    if (m_EndFunc) {
        m_EndFunc();
    }
}
