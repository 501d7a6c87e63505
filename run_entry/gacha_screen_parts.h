#pragma once
// The small pieces the gacha's screens share (gacha_screens.cpp,
// gacha_piece_get.cpp, gacha_result.cpp, gacha_templates.cpp): frame time,
// showing and hiding, a screen's own full-screen touch button, stand-ins for
// content objects, texts and clearing a parent. Private to run_entry/; every
// timer is scaled frame time.
#include <string>
#include <utility>
#include <vector>

#include "core/extensions/scene_object_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "ui/localize_text.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"

inline float GachaDt() { return engine::Time::DeltaTime(); }

template <class T>
inline void GachaShow(const engine::Handle<T>& c, bool on)
{
    QX::SceneObjectExtensions::SafeSetActiveIfNotNull(c.Get(), on);
}

// A screen's own full-screen touch button takes the player's touch whatever
// the input and dialog checks say, and forgets a click from before it
// started.
inline void GachaPrepareTouchButton(const engine::Handle<QX::ZLUI::TouchButton>& button)
{
    if (QX::ZLUI::TouchButton* b = button.Get()) {
        b->SetCheckPlayerInput(false);
        b->SetCheckDialogInput(false);
        b->ClearTouchFlag();
    }
}

inline void GachaShowTouchButton(const engine::Handle<QX::ZLUI::TouchButton>& button, bool on)
{
    if (button && button->GetSceneObject().ActiveSelf() != on)
        button->GetSceneObject().SetActive(on);
}

// A screen's full-screen touch button on its own canvas, beneath the
// controller's buttons (Next and Skip stay in front of it); each click runs
// `tap` on the screen.
template <class Screen>
inline engine::Handle<QX::ZLUI::TouchButton> GachaScreenTouchButton(engine::SceneObject& root, Screen* screen)
{
    namespace parts = QX::ZLUI::parts;
    engine::SceneObject* o = parts::Child(root, "ScreenTouch", {0, 0}, {1920, 1080});
    o->AddComponent<engine::ui::Canvas>()->SetSortingOrder(5);
    QX::ZLUI::TouchButton* b = parts::MakeButton(*o, parts::PressController("GachaScreenTouchPress"), "");
    o->GetComponent<engine::ui::Image>()->SetColor({0, 0, 0, 0});
    b->onClicked.Add([s = engine::Handle<Screen>(screen)](engine::SceneObject*, const engine::ui::PointerEventData*) {
        if (Screen* target = s.Get())
            target->Tap();
    });
    o->SetActive(false);
    return b;
}

inline void GachaKill(engine::Handle<engine::SceneObject>& o)
{
    if (o)
        engine::Destroy(o.Get());
    o = {};
}

// A stand-in for a content object: an object named after what it shows.
inline engine::Handle<engine::SceneObject> GachaStandIn(const std::string& name, engine::SceneObject* parent)
{
    return parent ? engine::CreateObject(name, &parent->GetTransform()) : nullptr;
}

inline void GachaSetText(const engine::Handle<QX::ZLMess::LocalizeRichTextUI>& text, const std::string& label,
                         std::vector<std::string> args = {})
{
    if (text)
        text->SetLabel(label, std::move(args));
}

inline void GachaDestroyChildren(engine::SceneObject* parent)
{
    if (!parent)
        return;
    auto& t = parent->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        engine::Destroy(&t.GetChild(i)->GetSceneObject());
}
