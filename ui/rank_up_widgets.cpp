/*
 * Runs the rank and heart visuals: a number made of digit sprites, the rank-up dialog, a timed
 * pop-up and a stream of flying points. The dialog receives its ranks in SetParams, starts its
 * effects when the opening animation ends, and is then stepped by UpdateSelect until the OK button
 * is clicked. The pop-up and the stream stay idle until Setup, count down in OnUpdate and call
 * back on entering End. The pop-up counts unscaled time while the dialog's celebration and the
 * stream count scaled time, so a change of time scale affects them differently.
 */
#include "ui/rank_up_widgets.h"

#include <algorithm>

#include "cloud/connection.h"
#include "core/text_reading.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "save/trell_save_data_manager.h"
#include "ui/dialog_manager.h"
#include "ui/move_target.h"
#include "ui/ui_sound.h"

namespace {

// Tolerates an empty handle and leaves an object alone when it is already in the wanted state.
void SetShown(const engine::Handle<engine::SceneObject>& o, bool shown)
{
    if (o && o->ActiveSelf() != shown) {
        o->SetActive(shown);
    }
}

// The whole text as an int; `fallback` for a missing, empty or invalid text.
int ParseRank(const std::vector<std::string>& args, int index, int fallback)
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    return index < 0 ? fallback : QX::DecimalArg(args, static_cast<size_t>(index)).value_or(fallback);
}

} // namespace

// ---- UIVeskRankHeart ------------------------------------------------------------------

void UIVeskRankHeart::Setup(int rankNumber, bool isVisible)
{
    // Three digits are the widest group there is, hence the cap.
    m_RankNumber = std::min(rankNumber, 999);
    const std::vector<engine::Handle<engine::ui::Image>>* images = &m_Num1Images;
    engine::Handle<engine::SceneObject> top = m_Num1Top;
    // Picks the group by digit count: 7 uses m_Num1, 42 uses m_Num2 and 100 uses m_Num3.
    if (m_RankNumber >= 100) {
        images = &m_Num3Images;
        top = m_Num3Top;
    } else if (m_RankNumber >= 10) {
        images = &m_Num2Images;
        top = m_Num2Top;
    }
    SetShown(m_Num1Top, top == m_Num1Top);
    SetShown(m_Num2Top, top == m_Num2Top);
    SetShown(m_Num3Top, top == m_Num3Top);
    m_NumTop = top;
    int rest = m_RankNumber;
    // Takes digits from the right to match the image order: 120 yields 0, 2, 1. Images beyond the
    // digits of the number would get 0.
    for (const auto& image : *images) {
        const int digit = rest % 10;
        rest /= 10;
        // A digit without a sprite leaves the image as it was.
        if (image && digit >= 0 && static_cast<size_t>(digit) < m_NumSprites.size()) {
            image->SetSprite(m_NumSprites[static_cast<size_t>(digit)]);
        }
    }
    // Works on m_NumTop, so it must follow the assignment above. With isVisible false the chosen
    // group is hidden again, ready for a later reveal.
    SetVisibleNumbers(isVisible);
    SetVisibleImage(isVisible);
}

// Leaves m_NumTop untouched, so SetVisibleNumbers has no effect until the first Setup has picked a
// group.
void UIVeskRankHeart::Initialize()
{
    SetShown(m_Num1Top, true);
    SetShown(m_Num2Top, false);
    SetShown(m_Num3Top, false);
    SetVisibleImage(false);
}

void UIVeskRankHeart::SetVisibleNumbers(bool sw) { SetShown(m_NumTop, sw); }

void UIVeskRankHeart::SetVisibleImage(bool sw)
{
    if (m_Image) {
        m_Image->SetEnabled(sw);
    }
}

// ---- UIDialogRankUp -----------------------------------------------------------------------

void UIDialogRankUp::OnCreate()
{
    UIDialogNormalOK::OnCreate();
    if (m_VeskRankHeart) {
        m_VeskRankHeart->Initialize();
    }
    if (m_DialogNumAtoB) {
        // Kept hidden during the opening animation; OpenAnimEnd shows it.
        m_DialogNumAtoB->GetSceneObject().SetActive(false);
    }
    // The decision waits the base's fixed time, not a button animation.
    m_NoUseButtonAnimState = true;
}

void UIDialogRankUp::OnStart()
{
    UIDialogNormalOK::OnStart();
    // The button returns from UpdateSelect once the celebration is over, or from the level cap
    // notice when that closes.
    SetOKButtonShown(false);
}

void UIDialogRankUp::Show()
{
    UIDialogNormalOK::Show();
    m_SelectMode = SelectMode::ShowEffect;
}

void UIDialogRankUp::SetParams(std::shared_ptr<DialogParams> params)
{
    UIDialogNormalOK::SetParams(params);
    // Stands in for the arguments when params is null, so both ranks fall back to 0.
    const std::vector<std::string> none;
    const auto& args = params ? params->m_StringArgs : none;
    const int cap = TrellSaveDataManager::GetRankMax();
    // Capping matters beyond display: with a cap of 50, a new rank of 52 becomes 50 and still
    // passes the equality test in UpdateSelect that opens the level cap notice.
    m_SrcRank = std::min(ParseRank(args, IDX_SRC_RANK, 0), cap);
    m_DstRank = std::min(ParseRank(args, IDX_DST_RANK, 0), cap);
    if (m_VeskRankHeart) {
        // Prepares the new rank's digits but keeps them and the heart hidden until m_ImageDelaySec
        // has passed.
        m_VeskRankHeart->Setup(m_DstRank, false);
    }
    if (m_DialogNumAtoB) {
        m_DialogNumAtoB->Setup(static_cast<int>(DialogNumAtoB::ItemType::Rank), m_SrcRank, m_DstRank);
    }
    // Sent once per SetParams call, with the capped rank.
    Connection::SendKPILogLevelUpEvent(m_DstRank);
}

void UIDialogRankUp::PlaySEShowEffect() { QX::ZLUI::UISound::PlayGameSE(m_ShowEffectSheet, m_ShowEffectCue); }

void UIDialogRankUp::OpenAnimEnd()
{
    PlaySEShowEffect();
    // The test for an existing object keeps a repeated call from stacking a second effect.
    if (!m_EffectTemplate.empty() && m_EffectTop && !m_EffectObject) {
        m_EffectObject = engine::Instantiate(m_EffectTemplate, &m_EffectTop->GetTransform());
    }
    if (!m_EffectBGTemplate.empty() && m_EffectBGTop && !m_EffectBGObject) {
        m_EffectBGObject = engine::Instantiate(m_EffectBGTemplate, &m_EffectBGTop->GetTransform());
    }
    // Restarted here so that both delays are measured from the end of the opening animation.
    m_EffectShowTimer = 0.0f;
    if (m_DialogNumAtoB) {
        m_DialogNumAtoB->GetSceneObject().SetActive(true);
    }
    m_SelectMode = SelectMode::ShowEffect;
}

// ShowEffect leads to Wait, directly or by way of OtherShow at the top rank, and Wait accepts the
// click on OK.
void UIDialogRankUp::UpdateSelect()
{
    switch (m_SelectMode) {
    case SelectMode::ShowEffect:
        // The celebration counts game time, unlike the window itself.
        m_EffectShowTimer += engine::Time::DeltaTime();
        // The visibility test makes the reveal a single step. With the default values the heart
        // shows at 0.8 seconds and the celebration ends at 3.
        if (m_EffectShowTimer >= m_ImageDelaySec && m_VeskRankHeart && !m_VeskRankHeart->IsVisibleImage()) {
            m_VeskRankHeart->SetVisibleImage(true);
            m_VeskRankHeart->SetVisibleNumbers(true);
        }
        if (m_EffectShowTimer >= m_EffectShowSec) {
            if (m_DstRank == TrellSaveDataManager::GetRankMax()) {
                // Set before the notice opens, so the change to Wait in its closing callback comes
                // last. Leaving ShowEffect also keeps the next update from opening a second
                // notice.
                m_SelectMode = SelectMode::OtherShow;
                OpenLevelCapNotice();
            } else {
                SetOKButtonShown(true);
                m_SelectMode = SelectMode::Wait;
            }
        }
        return;
    case SelectMode::Wait: {
        QX::ZLUI::TouchButton* ok = m_ButtonInfoOK.m_TouchButton.Get();
        if (ok != nullptr && ok->DidTouchEvent() && ok->DidTouchClicked()) {
            SelectDecide();
        }
        // A click outside the window is asked too and never counts.
        (void)DidClickOutside();
        return;
    }
    // OtherShow ends up here: the dialog does nothing by itself until the notice's callback moves
    // it to Wait.
    default: return;
    }
}

void UIDialogRankUp::OpenLevelCapNotice()
{
    auto* manager = QX::ZLDialog::UIDialogManager::Instance();
    auto params = std::make_shared<QX::ZLDialog::UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = LEVEL_CAP_TEMPLATE;
    params->m_TitleMesKey = LEVEL_CAP_HEADER_KEY;
    params->m_MessageKey = LEVEL_CAP_MESSAGE_KEY;
    // The notice may outlive this dialog, so the callback holds a handle and checks it instead of
    // capturing a raw this.
    engine::Handle<UIDialogRankUp> self(this);
    params->m_ClosedCallback = [self](QX::ZLDialog::UIDialogManager::ResultType) {
        if (UIDialogRankUp* d = self.Get()) {
            d->SetOKButtonShown(true);
            d->m_SelectMode = SelectMode::Wait;
        }
    };
    if (manager != nullptr) {
        manager->CreateDialog(params);
    }
}

void UIDialogRankUp::SetOKButtonShown(bool shown)
{
    if (m_ButtonInfoOK.m_TouchButton) {
        m_ButtonInfoOK.m_TouchButton->GetSceneObject().SetActive(shown);
    }
}

bool UIDialogRankUp::IsOKButtonShown() const
{
    return m_ButtonInfoOK.m_TouchButton && m_ButtonInfoOK.m_TouchButton->GetSceneObject().ActiveSelf();
}

void UIDialogRankUp::OnDestroy()
{
    UIDialogNormalOK::OnDestroy();
    // The dialog created both effects itself and removes them here; a handle is empty if
    // OpenAnimEnd created nothing.
    if (m_EffectObject) {
        engine::Destroy(m_EffectObject.Get());
    }
    if (m_EffectBGObject) {
        engine::Destroy(m_EffectBGObject.Get());
    }
}

// ---- UIHeartCountCtrl -----------------------------------------------------------------------

void UIHeartCountCtrl::Setup(int rankNo, int getExp, float sec, std::function<void()> endFunc, bool autoDestroy)
{
    // A further call restarts the pop-up with new values. A sec of 0 or less ends it on the next
    // OnUpdate.
    m_RankNo = rankNo;
    m_GetExp = getExp;
    m_Sec = sec;
    m_Timer = sec;
    m_EndFunc = std::move(endFunc);
    m_AutoDestroy = autoDestroy;
    m_Mode = Mode::Show;
    if (m_UIVeskRankHeart) {
        m_UIVeskRankHeart->Setup(rankNo, true);
    }
    if (m_ExpText) {
        m_ExpText->SetLabel(std::string(PLUS_HEART_MESSAGE_KEY), {std::to_string(getExp)});
    }
    QX::ZLUI::UISound::PlayGameSE(m_SndAppearanceSheet, m_SndAppearanceCue);
}

void UIHeartCountCtrl::OnUpdate()
{
    if (m_Mode != Mode::Show) {
        return;
    }
    m_Timer -= engine::Time::UnscaledDeltaTime();
    if (m_Timer > 0.0f) {
        return;
    }
    m_Timer = 0.0f;
    // Changed before the callback, so a Setup made inside it can put the mode back to Show.
    m_Mode = Mode::End;
    if (m_EndFunc) {
        // Called through a copy, because a Setup inside the callback replaces m_EndFunc while the
        // function is still running.
        auto end = m_EndFunc;
        end();
    }
    if (m_AutoDestroy) {
        engine::Destroy(&GetSceneObject());
    }
}

// ---- UIHeartMoveCtrl -------------------------------------------------------------------------

void UIHeartMoveCtrl::Setup(float totalSec, float moveSec, float intervalSec, std::function<void()> endFunc,
                            float curveLen)
{
    m_TotalSec = totalSec;
    m_MoveSec = moveSec;
    m_MoveIntervalSec = intervalSec;
    m_EndFunc = std::move(endFunc);
    m_MoveCurveLen = curveLen;
    m_WaitTimer = totalSec;
    // Zero makes the first point leave on the first update, not after a full interval.
    m_IntervalTimer = 0.0f;
    m_ShotCount = 0;
    m_Mode = Mode::Shooting;
}

// A missing pool counts as finished, so EndWait can't wait forever. Any live child holds back the
// end, not just points, so the pool should contain nothing else.
bool UIHeartMoveCtrl::IsEndShot() const
{
    if (!m_MovePool) {
        return true;
    }
    for (const engine::Transform* child : m_MovePool->GetTransform().Children()) {
        if (child->GetSceneObject().IsAlive()) {
            return false;
        }
    }
    return true;
}

void UIHeartMoveCtrl::Shoot()
{
    if (!m_MoveBegin || !m_MovePool || m_MovePointTemplate.empty()) {
        return;
    }
    engine::SceneObject* point = engine::Instantiate(m_MovePointTemplate, &m_MoveBegin->GetTransform());
    if (point == nullptr) {
        return;
    }
    // IsEndShot finds points through the pool, so each must move there. This has to precede Shot,
    // which reads the local position under the new parent.
    point->GetTransform().SetParent(&m_MovePool->GetTransform(), true);
    ++m_ShotCount;
    auto* move = point->GetComponent<MoveTarget>();
    // The point could be destroyed before it lands, so the callback checks a handle instead of
    // keeping the pointer.
    engine::Handle<engine::SceneObject> landed(point);
    auto end = [landed] {
        if (landed) {
            engine::Destroy(landed.Get());
        }
    };
    // Without a MoveTarget nothing would ever land this point, so it is removed at once and can't
    // block IsEndShot.
    if (move == nullptr) {
        end();
        return;
    }
    // The null begin transform makes the point move itself.
    move->Shot(nullptr, m_MoveTarget ? &m_MoveTarget->GetTransform() : nullptr, m_MoveSec, m_MoveCurveLen, m_EaseType,
               end);
}

void UIHeartMoveCtrl::OnUpdate()
{
    switch (m_Mode) {
    case Mode::Shooting: {
        const float dt = engine::Time::DeltaTime();
        m_WaitTimer -= dt;
        // Checked before shooting, so the update that uses up the total time fires nothing, and a
        // totalSec of 0 or less shoots no point.
        if (m_WaitTimer <= 0.0f) {
            m_Mode = Mode::EndWait;
            return;
        }
        m_IntervalTimer -= dt;
        if (m_IntervalTimer <= 0.0f) {
            Shoot();
            // The overshoot isn't carried over: with 0.1 second frames and an interval of 0.25,
            // points leave every 0.3 seconds. At most one leaves per update.
            m_IntervalTimer = m_MoveIntervalSec;
        }
        return;
    }
    case Mode::EndWait:
        // Points shot late are still flying when the total time ends, so the callback can come up
        // to about one flight after it.
        if (IsEndShot()) {
            m_Mode = Mode::End;
            if (m_EndFunc) {
                auto end = m_EndFunc;
                end();
            }
        }
        return;
    default: return;
    }
}
