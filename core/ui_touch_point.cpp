/*
 * Shows a touch effect for each finger the touch manager reports as busy. On each update while
 * visible, UITouchPointManager compares its list with the tracker's slots, sets up an effect for a
 * new finger and ends the effect of a lifted one. Each UITouchPoint then runs through its own
 * modes, from First over Normal to WaitEnd and Disable. The manager frees an entry as soon as the
 * ending begins, so an effect may be handed to another finger while it is still playing out.
 */
#include "core/ui_touch_point.h"

#include <algorithm>

#include "core/input_touch_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/raycast.h"

namespace QX::ZLUI {

// ---- UITouchPoint ---------------------------------------------------------------------------

void UITouchPoint::Setup(engine::ui::Canvas* canvas, int fingerId)
{
    m_Canvas = canvas;
    m_FingerId = fingerId;
    CalcTouchPoint();
    // A reused effect can be in a later mode, even halfway through its ending, and has to be
    // rewound. In First the beginning is still to come, so nothing needs restarting.
    if (m_Mode != Mode::First) {
        Restart();
    }
}

void UITouchPoint::Delete(bool isImmidiate)
{
    // The immediate way destroys the object. The other lets OnUpdate play the ending and then only
    // deactivate the object, which keeps it for reuse.
    if (isImmidiate) {
        m_Mode = Mode::End;
        engine::Destroy(&GetSceneObject());
    } else {
        m_Mode = Mode::WaitEnd;
    }
}

void UITouchPoint::Restart()
{
    GetSceneObject().SetActive(true);
    if (engine::Animator::IsUsable(m_Animator) && m_Animator->HasController()) {
        const auto& layer = m_Animator->Controller()->Layers().front();
        // Prefers the layer's default state, then its first state; an empty name means there is
        // nothing to play. One branch makes a new string, so the whole expression yields a
        // temporary, whose life the reference extends.
        const std::string& first = !layer.defaultState.empty() ? layer.defaultState
            : layer.states.empty()                             ? std::string()
                                                               : layer.states.front().name;
        if (!first.empty()) {
            m_Animator->Play(first, 0, 0.0f);
        }
    }
    m_Mode = Mode::First;
}

bool UITouchPoint::IsCompleteEndEffect() const
{
    // With no animator or no end state to wait for, the ending counts as complete at once;
    // otherwise WaitEnd would never finish.
    if (!m_Animator || m_AnimEndName.empty()) {
        return true;
    }
    return m_Animator->IsInState(0, m_AnimEndName);
}

void UITouchPoint::CalcTouchPoint()
{
    const auto* tracker = QX::ZLInput::InputTouchManager::Instance();
    if (!m_Canvas || !m_TouchPointTop || tracker == nullptr) {
        return;
    }
    if (!m_CanvasRectTrans) {
        m_CanvasRectTrans = &engine::ui::RectTransform::Of(m_Canvas->GetSceneObject());
    }
    if (!m_TouchPointRectTrans) {
        m_TouchPointRectTrans = &engine::ui::RectTransform::Of(*m_TouchPointTop);
    }
    const auto* info = tracker->GetTouchInfo(m_FingerId);
    // Without a recorded position the effect stays where it was last placed.
    if (info == nullptr || info->GetPosInfoCount() < 1) {
        return;
    }
    // Headless the canvas has no camera: overlay and camera canvases map alike.
    m_Localpoint = engine::ui::ScreenPointToLocalPoint(*m_CanvasRectTrans, info->GetRecentPosition());
    m_TouchPointRectTrans->SetAnchoredPosition(m_Localpoint);
}

void UITouchPoint::OnUpdate()
{
    switch (m_Mode) {
    // First lasts a single update: it begins the effect, and following the finger starts with the
    // next one.
    case Mode::First:
        BeginEffect();
        m_Mode = Mode::Normal;
        break;
    case Mode::Normal:
        if (m_IsFollowPoint) {
            CalcTouchPoint();
        }
        UpdateNormal();
        break;
    case Mode::WaitEnd:
        UpdateNormal();
        if (IsCompleteEndEffect()) {
            m_Mode = Mode::Disable;
            GetSceneObject().SetActive(false);
        }
        break;
    case Mode::Disable:
    case Mode::End: break;
    }
}

// ---- UITouchPointManager ----------------------------------------------------------------------

void UITouchPointManager::OnCreate()
{
    SimpleSingletonComponent::OnCreate();
    std::string name = GetSceneObject().Name();
    // Removes every "(Clone)", seven characters each, so "Pad(Clone)(Clone)" becomes "Pad". The
    // search starts from the front again after each removal.
    for (size_t at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)")) {
        name.erase(at, 7);
    }
    GetSceneObject().SetName(name);
    if (m_Canvas) {
        m_Canvas->SetSortingOrder(m_SortingOrder);
    }
}

void UITouchPointManager::OnStart()
{
    if (m_VisibleOnStart) {
        SetIsVisible(true);
    }
}

void UITouchPointManager::SetIsVisible(bool visible)
{
    if (visible == m_IsVisible) {
        return;
    }
    // OnUpdate does nothing while hidden, so running effects must be told to end here. When
    // showing, fingers already down get their effects at once.
    if (!visible) {
        AllDelete(false);
    } else if (const auto* tracker = QX::ZLInput::InputTouchManager::Instance()) {
        for (const auto& slot : tracker->TouchInfoList()) {
            if (slot.m_IsBusy) {
                CreateUITouchPoint(slot.m_FingerId);
            }
        }
    }
    m_IsVisible = visible;
}

void UITouchPointManager::CreateUITouchPoint(int fingerId)
{
    engine::Engine* eng = engine::Engine::Current();
    if (!m_Canvas || !m_TouchPointTop || m_TouchPointTemplate.empty() || eng == nullptr ||
        !eng->HasTemplate(m_TouchPointTemplate)) {
        return;
    }
    // A finger has one busy effect at most; a second request for it is ignored.
    for (const Info& info : m_InfoList) {
        if (info.m_IsBusy && info.FingerId() == fingerId) {
            return;
        }
    }
    // Takes over an idle entry whose effect still exists before instantiating another, so repeated
    // taps do not make the list grow each time.
    for (Info& info : m_InfoList) {
        if (!info.m_IsBusy && info.m_UITouchPoint) {
            info.m_UITouchPoint->Setup(m_Canvas.Get(), fingerId);
            info.m_IsBusy = true;
            return;
        }
    }
    engine::SceneObject* object = engine::Instantiate(m_TouchPointTemplate, &m_TouchPointTop->GetTransform());
    auto* point = object != nullptr ? object->GetComponent<UITouchPoint>() : nullptr;
    if (point == nullptr) {
        // Not an effect: nothing to track it by.
        if (object != nullptr) {
            engine::Destroy(object);
        }
        return;
    }
    point->Setup(m_Canvas.Get(), fingerId);
    m_InfoList.push_back({true, point});
}

int UITouchPointManager::SearchUITouchPointIndex(int fingerId) const
{
    for (size_t i = 0; i < m_InfoList.size(); ++i) {
        if (m_InfoList[i].m_IsBusy && m_InfoList[i].FingerId() == fingerId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void UITouchPointManager::DeleteFromFingerId(int fingerId)
{
    const int index = SearchUITouchPointIndex(fingerId);
    if (index < 0) {
        return;
    }
    Info& info = m_InfoList[static_cast<size_t>(index)];
    if (info.m_UITouchPoint) {
        info.m_UITouchPoint->Delete(false);
    }
    // Freed while the effect may still be playing its ending; Setup restarts it if a new touch
    // takes the entry first.
    info.m_IsBusy = false;
}

// Without `isDestroy` the entries stay in the list as idle, ready for later touches.
void UITouchPointManager::AllDelete(bool isDestroy)
{
    for (Info& info : m_InfoList) {
        if (!info.m_IsBusy) {
            continue;
        }
        if (info.m_UITouchPoint) {
            info.m_UITouchPoint->Delete(false);
            if (isDestroy) {
                engine::Destroy(&info.m_UITouchPoint->GetSceneObject());
            }
        }
        info.m_IsBusy = false;
    }
    if (isDestroy) {
        m_InfoList.clear();
    }
}

void UITouchPointManager::OnUpdate()
{
    if (!m_IsVisible) {
        return;
    }
    const auto* tracker = QX::ZLInput::InputTouchManager::Instance();
    // With no tracker no lift could be noticed, so all running effects are ended.
    if (tracker == nullptr) {
        AllDelete(false);
        return;
    }
    std::vector<int> fingers;
    for (const auto& slot : tracker->TouchInfoList()) {
        if (!slot.m_IsBusy) {
            continue;
        }
        if (SearchUITouchPointIndex(slot.m_FingerId) < 0) {
            CreateUITouchPoint(slot.m_FingerId);
        }
        fingers.push_back(slot.m_FingerId);
    }
    // Second pass, against the fingers gathered above: with effects for 0 and 1 and fingers 1 and
    // 2 down, 2 has just been given one and 0 is ended here. An idle entry's id finds no busy
    // match and changes nothing. Deleting only marks entries idle, so the indices stay valid.
    for (size_t i = 0; i < m_InfoList.size(); ++i) {
        const int id = m_InfoList[i].FingerId();
        if (std::find(fingers.begin(), fingers.end(), id) == fingers.end()) {
            DeleteFromFingerId(id);
        }
    }
}

} // namespace QX::ZLUI
