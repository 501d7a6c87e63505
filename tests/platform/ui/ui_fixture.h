/*
 * Gives each test a running engine with one scene and one canvas, and drives it a frame at a time.
 * Recorder components put on elements append "name:event" lines to a journal that belongs to the
 * test, so one vector shows the order of events across several objects. The input helpers set the
 * simulated fingers or mouse first and step the engine afterwards, so the new state is there when
 * the frame runs. The constructor adds no event system; a test that needs one calls AddEventSystem
 * before it sends input.
 */
#pragma once
// A live engine with one overlay canvas on the default 1920 x 1080 screen,
// and helpers to build elements and drive fingers and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"

namespace uitest {

using Journal = std::vector<std::string>;

// Only clicks.
class ClickRecorder : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    // The journal is borrowed and used without a null check, so it must outlive the component.
    explicit ClickRecorder(Journal* journal)
        : m_journal(journal)
    {
    }
    void OnPointerClick(const engine::ui::PointerEventData&) override
    {
        m_journal->push_back(GetSceneObject().Name() + ":click");
    }

private:
    Journal* m_journal;
};

// Drag events, with the positions they carried.
class DragRecorder : public engine::Component,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    explicit DragRecorder(Journal* journal)
        : m_journal(journal)
    {
    }
    void OnBeginDrag(const engine::ui::PointerEventData&) override { Note("begin"); }
    void OnDrag(const engine::ui::PointerEventData& d) override
    {
        Note("drag");
        lastDelta = d.delta;
        lastPress = d.pressPosition;
    }
    void OnEndDrag(const engine::ui::PointerEventData&) override { Note("end"); }
    // Values of the latest drag event; begin and end leave them as they are.
    engine::Vector2 lastDelta;
    engine::Vector2 lastPress;

private:
    void Note(const char* what) { m_journal->push_back(GetSceneObject().Name() + ":" + what); }
    Journal* m_journal;
};

class UiTest : public ::testing::Test {
protected:
    UiTest()
    {
        eng.CreateScene("UI");
        canvasObject = MakeCanvas("Canvas", 0);
        canvas = canvasObject->GetComponent<engine::ui::Canvas>();
    }

    engine::SceneObject* MakeCanvas(const std::string& name, int order)
    {
        auto* o = engine::CreateObject(name);
        engine::ui::RectTransform::Of(*o);
        o->AddComponent<engine::ui::Canvas>()->SetSortingOrder(order);
        return o;
    }

    // An element with centred anchors and pivot. Under a canvas on the
    // default screen its centre is (960, 540) + position.
    engine::SceneObject* Element(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                                 engine::Vector2 size, bool image = true)
    {
        // The parent is dereferenced here, so it can't be null.
        auto* o = engine::CreateObject(name, &parent->GetTransform());
        auto& rt = engine::ui::RectTransform::Of(*o);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        // Passing false leaves the element with its rect but no image.
        if (image) {
            o->AddComponent<engine::ui::Image>();
        }
        return o;
    }

    engine::SceneObject* AddEventSystem()
    {
        auto* o = engine::CreateObject("EventSystem");
        o->AddComponent<engine::ui::EventSystem>();
        return o;
    }

    void Finger(engine::Vector2 position, engine::TouchPhase phase, int id = 0)
    {
        // The list holds a single touch and a frame follows at once, so two calls can't put two
        // fingers down in the same frame.
        engine::InputInjector::SetTouches({engine::Touch{.fingerId = id, .position = position, .phase = phase}});
        eng.Step();
    }
    void Tap(engine::Vector2 position)
    {
        // Two frames: the press is seen in the first and the release in the second, at the same
        // point.
        Finger(position, engine::TouchPhase::Began);
        Finger(position, engine::TouchPhase::Ended);
    }
    void Mouse(engine::Vector2 position, bool held)
    {
        engine::InputInjector::SetMousePosition(position);
        // The state is a level, not an event: a click takes one call with held true and another
        // with false.
        engine::InputInjector::SetMouseButton(0, held);
        eng.Step();
    }

    std::vector<std::string> Names(const std::vector<engine::SceneObject*>& objects)
    {
        std::vector<std::string> out;
        for (auto* o : objects) {
            out.push_back(o->Name());
        }
        return out;
    }

    engine::Engine eng;
    // Both pointers are borrowed from the scene.
    engine::SceneObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

} // namespace uitest
