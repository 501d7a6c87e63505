/*
 * Queues toasts and runs each one through its slide in, stay and slide out. CreatePopUp
 * instantiates a template, prepares its toast inactive and appends it to m_StackList; the
 * manager's OnUpdate moves the front one into m_NowPopUp when that slot is empty and shows it.
 * From then on the toast's own OnUpdate advances its mode, and at the end it calls FinishPopUp,
 * which destroys it and frees the slot for the next.
 */
#include "ui/ui_pop_up.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "ui/ui_sound.h"

namespace QX::ZLUI {

// ---- UIPopUpManager ------------------------------------------------------------------------

engine::SceneObject* UIPopUpManager::CreatePopUp(const std::string& templateName, const std::string& text,
                                                 std::function<void()> showFunc)
{
    engine::Engine* eng = engine::Engine::Current();
    if (templateName.empty() || eng == nullptr || !eng->HasTemplate(templateName)) {
        return nullptr;
    }
    engine::Transform* parent = m_Top ? &m_Top->GetTransform() : nullptr;
    engine::SceneObject* object = engine::Instantiate(templateName, parent);
    if (object == nullptr) {
        return nullptr;
    }
    // For an object without a toast component, the text and showFunc are dropped.
    if (auto* toast = object->GetComponent<UIPopUpBase>()) {
        toast->Create(text, std::move(showFunc));
        m_StackList.emplace_back(toast);
    }
    return object;
}

engine::SceneObject* UIPopUpManager::CreatePopUpByName(const std::string& name, const std::string& text,
                                                       std::function<void()> showFunc)
{
    return CreatePopUp(LoadTemplate(name), text, std::move(showFunc));
}

engine::SceneObject* UIPopUpManager::CreatePopUp(const std::string& text, std::function<void()> showFunc)
{
    return CreatePopUp(m_PopUpDefaultTemplate, text, std::move(showFunc));
}

std::string UIPopUpManager::LoadTemplate(const std::string& name)
{
    if (m_ResourcesBasePath.empty()) {
        return {};
    }
    const std::string path = m_ResourcesBasePath + "/" + name;
    engine::Engine* eng = engine::Engine::Current();
    return eng != nullptr && eng->HasTemplate(path) ? path : std::string();
}

void UIPopUpManager::FinishPopUp(UIPopUpBase* toast)
{
    if (toast != nullptr && toast->IsAlive()) {
        engine::Destroy(&toast->GetSceneObject());
    }
    m_NowPopUp.Reset();
}

void UIPopUpManager::OnUpdate()
{
    // A current toast destroyed by its scene reads as null, which frees the slot.
    if (m_NowPopUp || m_StackList.empty()) {
        return;
    }
    m_NowPopUp = m_StackList.front();
    m_StackList.erase(m_StackList.begin());
    // A queued toast destroyed before its turn reads as null here; it is dropped, and the next
    // update takes the one behind it.
    if (m_NowPopUp) {
        m_NowPopUp->Show();
    }
}

// ---- UIPopUpBase ----------------------------------------------------------------------------

void UIPopUpBase::Create(const std::string& text, std::function<void()> showFunc)
{
    m_ShowFunc = std::move(showFunc);
    if (m_Text) {
        m_Text->SetLabel(text);
    }
    m_Mode = Mode::None;
    OnCreatePopUp();
    GetSceneObject().SetActive(false);
}

void UIPopUpBase::Show()
{
    m_Mode = Mode::In;
    // Keeps the division below from dividing by 0; the replacement stays in the field.
    if (m_InSec <= 0.0f) {
        m_InSec = 0.5f;
    }
    m_Timer = 0.0f;
    // Turns seconds into a fraction of the phase: with m_InSec at 0.25 the speed is 4, and a frame
    // of 0.05 s adds 0.2 to m_Timer.
    m_Speed = 1.0f / m_InSec;
    m_RectTrans = &engine::ui::RectTransform::Of(GetSceneObject());
    // Must be read before the move to the hidden position, since it is the target of the slide in.
    m_ShowPos = m_RectTrans->AnchoredPosition();
    const UIPopUpManager* manager = UIPopUpManager::Instance();
    const float hideY = (manager != nullptr ? manager->HideYPos() : 450.0f) + m_CustomOfsHideY;
    m_HidePos = {m_ShowPos.x, hideY};
    // Placed before activation, so that the toast does not appear at its laid-out position first.
    SetPosition(m_HidePos);
    GetSceneObject().SetActive(true);
    OnShow();
}

void UIPopUpBase::SetPosition(engine::Vector2 p)
{
    if (m_RectTrans) {
        m_RectTrans->SetAnchoredPosition(p);
    }
}

void UIPopUpBase::OnUpdate()
{
    if (m_Mode == Mode::None || m_Mode == Mode::End) {
        return;
    }
    m_Timer += engine::Time::DeltaTime() * m_Speed;
    switch (m_Mode) {
    case Mode::In:
        if (m_Timer < 1.0f) {
            // For example, from a hidden y of 450 to a shown y of 200, a timer of 0.4 gives 450 -
            // 250 * 0.4 = 350.
            SetPosition(m_HidePos + (m_ShowPos - m_HidePos) * m_Timer);
            break;
        }
        SetPosition(m_ShowPos);
        if (m_ShowSec <= 0.0f) {
            m_ShowSec = 0.5f;
        }
        m_Speed = 1.0f / m_ShowSec;
        // Time beyond the end of a phase is not carried over; the next phase starts from 0.
        m_Timer = 0.0f;
        if (m_ShowFunc) {
            // The callback runs before the mode changes, so GetMode still returns In during it.
            m_ShowFunc();
        }
        m_Mode = Mode::Show;
        break;
    case Mode::Show:
        if (m_Timer < 1.0f) {
            break;
        }
        if (m_OutSec <= 0.0f) {
            m_OutSec = 0.5f;
        }
        m_Speed = 1.0f / m_OutSec;
        m_Timer = 0.0f;
        OnHide();
        m_Mode = Mode::Out;
        break;
    case Mode::Out:
        if (m_Timer < 1.0f) {
            SetPosition(m_ShowPos + (m_HidePos - m_ShowPos) * m_Timer);
            break;
        }
        SetPosition(m_HidePos);
        GetSceneObject().SetActive(false);
        // Set before the destroy request, so that a further OnUpdate would return at once.
        m_Mode = Mode::End;
        if (UIPopUpManager* manager = UIPopUpManager::Instance()) {
            manager->FinishPopUp(this);
        } else {
            // With no manager there is no slot to free, so the toast destroys its own object.
            engine::Destroy(&GetSceneObject());
        }
        break;
    default: break;
    }
}

// ---- UITrellPopUpNormal ------------------------------------------------------------------------

void UITrellPopUpNormal::OnShow() { UISound::PlayMenuSE(m_SndInSESheet, m_SndInSECue); }
// OnUpdate calls this before it sets Mode::Out, so GetMode still returns Show here.
void UITrellPopUpNormal::OnHide() { UISound::PlayMenuSE(m_SndOutSESheet, m_SndOutSECue); }

} // namespace QX::ZLUI
