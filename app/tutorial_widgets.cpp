/*
 * Builds the tutorial's overlay objects and switches them on and off. Templates create each widget
 * with a canvas group at opacity 0; later calls raise the opacity, at once or after a delay
 * counted down in OnUpdate. Finger and arrow pictures are templates of their own, instantiated
 * under their widget on request and destroyed by Hide, so they must be registered before a widget
 * asks for one, or nothing is drawn. Sorting orders keep the pictures (1000) above the touch
 * filter (900).
 */
#include "app/tutorial_widgets.h"

#include <string>

#include "app/tutorial_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/unmask_raycast_filter.h"

// ---- 1. The finger, the window and the arrow ---------------------------------------------

void TutorialDelayedWidget::SetWaitForSeconds(float seconds)
{
    SetAlpha(0.0f);
    m_DelaySeconds = seconds;
    m_WaitForSeconds = 1.0f;
    m_CR = true;
    // Clearing the running flag here also keeps a delay of 0 from ever being used as the divisor
    // in OnUpdate. A negative delay counts as none.
    if (seconds <= 0.0f) {
        // No delay: shown in the same frame.
        m_WaitForSeconds = 0.0f;
        m_CR = false;
        SetAlpha(1.0f);
    }
}

void TutorialDelayedWidget::OnUpdate()
{
    // The flag alone decides: a stopped delay keeps its leftover fraction, which the next
    // SetWaitForSeconds overwrites.
    if (!m_CR) {
        return;
    }
    // Each frame takes off its share of the whole delay. With a delay of 2 seconds and frames of
    // 0.5 seconds, 0.25 goes each time and the widget appears on the fourth update.
    m_WaitForSeconds -= engine::Time::DeltaTime() / m_DelaySeconds;
    if (m_WaitForSeconds <= 0.0f) {
        m_WaitForSeconds = 0.0f;
        m_CR = false;
        SetAlpha(1.0f);
    }
}

// The right hand takes the L templates and the left hand the R ones, while Down gives B and UP
// gives T: Right with UP yields "TutorialTapPoint_LT VariantN". The final return catches enum
// values cast from other numbers.
const char* TutorialTappoint::TemplateName(Hand hand, TapPointDirection direction)
{
    const bool up = direction == TapPointDirection::UP;
    const bool down = direction == TapPointDirection::Down;
    if (hand == Hand::Right && down) {
        return "TutorialTapPoint_LB VariantN";
    }
    if (hand == Hand::Right && up) {
        return "TutorialTapPoint_LT VariantN";
    }
    if (hand == Hand::Left && down) {
        return "TutorialTapPoint_RB VariantN";
    }
    if (hand == Hand::Left && up) {
        return "TutorialTapPoint_RT VariantN";
    }
    return "";
}

void TutorialTappoint::StartTapPoint(Hand hand, TapPointDirection direction)
{
    SetAlpha(1.0f);
    const std::string name = TemplateName(hand, direction);
    // For an unknown pair the widget is already opaque, but the finger handles stay as they were.
    if (name.empty()) {
        return;
    }
    engine::SceneObject* finger = CreateObject(name, &GetSceneObject().GetTransform());
    const bool up = direction == TapPointDirection::UP;
    auto& slot = hand == Hand::Right ? (up ? m_FingerRightUP : m_FingerRightDown)
                                     : (up ? m_FingerLeftUP : m_FingerLeftDown);
    // CreateObject returns null when the template is not registered; both handles are then empty
    // and ShownFinger gives null.
    slot = finger;
    m_CurrentFinger = finger;
}

void TutorialTappoint::Hide()
{
    SetAlpha(0.0f);
    // This handle refers to an object that one of the four slots also holds, so it is cleared here
    // and the object is destroyed through its slot.
    m_CurrentFinger = nullptr;
    // A delay left running would set the opacity back to 1 some frames later.
    StopDelay();
    // Fingers of different hands and directions can exist side by side, so each slot has to be
    // emptied.
    for (auto* slot : {&m_FingerRightUP, &m_FingerRightDown, &m_FingerLeftUP, &m_FingerLeftDown}) {
        TapPointDestory(slot->Get());
        *slot = nullptr;
    }
}

engine::SceneObject* TutorialTappoint::CreateObject(const std::string& name, engine::Transform* parent)
{
    engine::Engine* eng = engine::Engine::Current();
    const std::string address = std::string(m_BasePass) + "/" + name;
    // Asking for the template first turns a missing one into a null result, which callers must
    // expect.
    if (eng == nullptr || !eng->HasTemplate(address)) {
        return nullptr;
    }
    return eng->Instantiate(address, parent);
}

void TutorialTappoint::TapPointDestory(engine::SceneObject* object)
{
    // The test lets callers pass an empty handle's null or an object that is already destroyed.
    // TutorialArrow uses this function for its arrows too.
    if (object != nullptr && object->IsAlive()) {
        engine::Destroy(object);
    }
}

void TutorialWindow::Set(const std::string& titleLabel, const std::string& massageLabel)
{
    SetAlpha(1.0f);
    // Either text may be absent; the other is still set.
    if (m_TitleText) {
        m_TitleText->SetLabel(titleLabel);
    }
    if (m_MassageText) {
        m_MassageText->SetLabel(massageLabel);
    }
}

void TutorialWindow::Hide()
{
    SetAlpha(0.0f);
    StopDelay();
}

void TutorialArrow::Load(ArrowDirection direction)
{
    const bool up = direction == ArrowDirection::UP;
    // Other values leave before m_CurrentArrow is touched, so the previous arrow stays current.
    if (!up && direction != ArrowDirection::Down) {
        return;
    }
    auto& slot = up ? m_ArrowUP : m_ArrowDown;
    // An arrow already held in the slot is used again, unlike the finger, which is instantiated at
    // every start. `slot` is a reference, so the new object lands in the member itself.
    if (!slot) {
        engine::Engine* eng = engine::Engine::Current();
        const std::string address = m_BasePass + "/" +
            (up ? "TutorialPointTop VariantN" : "TutorialPointBottom VariantN");
        if (eng != nullptr && eng->HasTemplate(address)) {
            slot = eng->Instantiate(address, &GetSceneObject().GetTransform());
        }
    }
    m_CurrentArrow = slot;
}

void TutorialArrow::CreateArrow(ArrowDirection direction)
{
    // Loading ahead of time leaves StartArrow with only the opacity to raise. That opacity belongs
    // to the widget's group, not to one arrow.
    Load(direction);
    SetAlpha(0.0f);
}

void TutorialArrow::StartArrow(ArrowDirection direction)
{
    Load(direction);
    SetAlpha(1.0f);
}

// Both arrows are destroyed rather than just made invisible, so the next CreateArrow or StartArrow
// instantiates afresh.
void TutorialArrow::Hide()
{
    SetAlpha(0.0f);
    m_CurrentArrow = nullptr;
    TutorialTappoint::TapPointDestory(m_ArrowUP.Get());
    TutorialTappoint::TapPointDestory(m_ArrowDown.Get());
    m_ArrowUP = nullptr;
    m_ArrowDown = nullptr;
}

// Moves the widget's own object; the arrows hang under its transform and follow.
void TutorialArrow::SetPotision(float x, float y, float z) { GetSceneObject().GetTransform().SetPosition({x, y, z}); }

void TutorialArrow::OnDestroy()
{
    // Also runs after Hide, when the handles are empty, or when the arrows are already gone;
    // TapPointDestory does nothing then.
    TutorialTappoint::TapPointDestory(m_ArrowUP.Get());
    TutorialTappoint::TapPointDestory(m_ArrowDown.Get());
}

// ---- 2. Scene pieces ------------------------------------------------------------------------

void UIScrollDisablerOnTutorial::OnStart()
{
    // A scroll view assigned beforehand wins; otherwise the one on the same object is taken.
    if (!m_ScrollRect) {
        m_ScrollRect = GetSceneObject().GetComponent<engine::ui::ScrollRect>();
    }
    TutorialManager* manager = TutorialManager::Instance();
    // Tested once, at the start: a chapter that begins later does not freeze this view, and
    // without a manager it stays free.
    if (m_ScrollRect && manager != nullptr && manager->isTutorialRunning()) {
        m_ScrollRect->m_Horizontal = false;
        m_ScrollRect->m_Vertical = false;
    }
}

void HintMessage::StartHintMessage(const std::string& label, std::vector<std::string> args)
{
    if (!m_Text) {
        return;
    }
    // The colour is read back first so that only its alpha changes and the tint is kept.
    auto color = m_Text->GetColor();
    color.a = 1.0f;
    m_Text->SetColor(color);
    m_Text->SetLabel(label, std::move(args));
}

void HintMessage::End()
{
    if (!m_Text) {
        return;
    }
    // Only the alpha goes to 0; the label stays in place until the next StartHintMessage replaces
    // it.
    auto color = m_Text->GetColor();
    color.a = 0.0f;
    m_Text->SetColor(color);
}

// ---- 3. Templates ---------------------------------------------------------------------------

namespace {

using engine::SceneObject;
using QX::ZLUI::parts::Child;
using QX::ZLUI::parts::Place;

// A finger or arrow graphic: its own canvas (sorted above the screens), the
// picture as its first child.
void Graphic(SceneObject& root, const char* sprite)
{
    Place(root, {0, 0}, {0, 0});
    root.AddComponent<engine::ui::Canvas>()->SetSortingOrder(1000);
    SceneObject* picture = Child(root, "Image", {0, 0}, {120, 120});
    auto* image = picture->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    // The picture lies above the target it points at, so it must let touches through.
    image->SetRaycastTarget(false);
}

} // namespace

void RegisterTutorialTemplates(engine::Engine& eng)
{
    eng.RegisterTemplate("Tutorial/TutorialRaycastFilter", [](SceneObject& root) {
        // Above every screen and dialog; the filter decides which touches
        // the full-screen picture takes.
        QX::ZLUI::parts::Root(root, {1920, 1080});
        root.AddComponent<engine::ui::Canvas>()->SetSortingOrder(900);
        // Wider than any screen, so that no touch passes beside it.
        SceneObject* filter = Child(root, "Filter", {0, 0}, {8000, 8000});
        filter->AddComponent<engine::ui::CanvasGroup>();
        auto* image = filter->AddComponent<engine::ui::Image>();
        // Fully transparent: the image is there to take touches, not to be seen.
        image->SetColor({0, 0, 0, 0});
        auto* unmask = filter->AddComponent<QX::ZLUI::UnmaskRaycastFilter>();
        unmask->m_Raycast = QX::ZLUI::UnmaskRaycastFilter::Raycast::TRUE;
        auto* button = filter->AddComponent<QX::ZLUI::TouchButton>();
        button->m_RaycastImages.push_back(image);
        button->m_OnClickedPlaySECue.clear();
    });
    eng.RegisterTemplate("Tutorial/FingerManager", [](SceneObject& root) {
        Place(root, {0, 0}, {0, 0});
        auto* finger = root.AddComponent<TutorialTappoint>();
        finger->m_CanvasGroup = root.AddComponent<engine::ui::CanvasGroup>();
        // Set again because the OnCreate version does nothing while no canvas group is attached;
        // this call hides the widget in either case.
        finger->SetAlpha(0.0f);
    });
    eng.RegisterTemplate("Tutorial/TutorialUI_LayoutCenter Variant", [](SceneObject& root) {
        Place(root, {0, 0}, {0, 0});
        SceneObject* frame = Child(root, "Window", {0, 0}, {900, 220});
        // The widget sits on the child "Window", not on the template's root object.
        auto* window = frame->AddComponent<TutorialWindow>();
        window->m_CanvasGroup = frame->AddComponent<engine::ui::CanvasGroup>();
        window->SetAlpha(0.0f);
        auto* picture = frame->AddComponent<engine::ui::Image>();
        picture->SetSprite("ui_tutorial_window");
        // The window explains; it never takes the touch meant for a target.
        picture->SetRaycastTarget(false);
        window->m_TitleText = QX::ZLUI::parts::Text(*frame, "Title", {0, 70}, {860, 60});
        window->m_MassageText = QX::ZLUI::parts::Text(*frame, "Message", {0, -30}, {860, 120});
    });
    eng.RegisterTemplate("Tutorial/ArrowManager", [](SceneObject& root) {
        Place(root, {0, 0}, {0, 0});
        auto* arrow = root.AddComponent<TutorialArrow>();
        arrow->m_CanvasGroup = root.AddComponent<engine::ui::CanvasGroup>();
        // Goes through the group directly because TutorialArrow keeps its SetAlpha private.
        arrow->m_CanvasGroup->SetAlpha(0.0f);
    });
    // These names must equal what TutorialTappoint::TemplateName returns, or CreateObject finds no
    // template. All four show the same sprite.
    for (const char* name : {"TutorialTapPoint_LB VariantN", "TutorialTapPoint_LT VariantN",
                             "TutorialTapPoint_RB VariantN", "TutorialTapPoint_RT VariantN"}) {
        eng.RegisterTemplate(std::string("Tutorial/") + name,
                             [](SceneObject& root) { Graphic(root, "ui_tutorial_finger"); });
    }
    // This name and the next are spelled out again in TutorialArrow::Load and must stay equal to
    // it.
    eng.RegisterTemplate("Tutorial/TutorialPointTop VariantN",
                         [](SceneObject& root) { Graphic(root, "ui_tutorial_arrow_up"); });
    eng.RegisterTemplate("Tutorial/TutorialPointBottom VariantN",
                         [](SceneObject& root) { Graphic(root, "ui_tutorial_arrow_down"); });
}
