/*
 * Checks the app-wide events of GameEvent: their argument types at compile time, and adding,
 * raising and removing listeners at run time. AllEvents wraps events with different argument lists
 * into EventCase records of plain callables, so one loop can listen to, raise and count them
 * alike. The events are shared by the tests here, and the first raising test expects them without
 * listeners, so a test has to take off whatever it adds: by id, through Subscription, or through a
 * component's OnDisable.
 */
#include "core/game_event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using ::testing::ElementsAre;

// Listeners see the arguments the app raises them with.
static_assert(std::is_base_of_v<engine::Event<const std::string&, const std::string&>, GameEvent::LoadedSceneEvent>);
// is_base_of_v is also true for a class and itself, so these checks hold whether the name is an
// alias of the engine event or a class derived from it.
static_assert(std::is_base_of_v<engine::Event<int>, GameEvent::QualitySettingUpdateEvent>);
static_assert(std::is_base_of_v<engine::Event<bool>, GameEvent::GameUIHideEvent>);
static_assert(std::is_base_of_v<engine::Event<int, int>, GameEvent::ScreenDimensionsChangeEvent>);
static_assert(std::is_base_of_v<engine::Event<bool>, GameEvent::InputPadChangeConnect>);
static_assert(
    std::is_same_v<decltype(GameEvent::screenDimensionsChangedEvent), GameEvent::ScreenDimensionsChangeEvent>);

// Removes a listener added by id when the test ends, so the app-wide events
// carry nothing from one test into the next.
template <class E>
class Subscription {
public:
    // The id returned by Add is the one handle the destructor has for the removal. m_event is
    // declared ahead of m_id and so is bound first.
    Subscription(E& event, typename E::Listener listener)
        : m_event(event)
        , m_id(event.Add(std::move(listener)))
    {
    }
    ~Subscription() { m_event.Remove(m_id); }
    // A copy would hold the same id, and both destructors would then try to remove it.
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    E& m_event;
    engine::ListenerId m_id;
};

// ---------------------------------------------------------------------------
// Raising
// ---------------------------------------------------------------------------

// Every event, with a way to listen to it and to raise it.
struct EventCase {
    const char* name;
    // The callback takes no arguments, so a case can tell that its event was raised but not with
    // what values.
    std::function<engine::ListenerId(std::function<void()>)> listen;
    std::function<void(engine::ListenerId)> unlisten;
    std::function<void()> raise;
    std::function<size_t()> count;
};

// The event is captured by reference and must outlive the case, which the app-wide objects do. The
// arguments are copied into the closure, so the cases stay usable after the local strings of
// AllEvents are gone.
template <class E, class... Args>
EventCase Case(const char* name, E& event, Args... args)
{
    return {
        name,
        [&event](std::function<void()> hit) { return event.Add([hit](auto&&...) { hit(); }); },
        [&event](engine::ListenerId id) { event.Remove(id); },
        [&event, args...] { event.Invoke(args...); },
        [&event] { return event.Count(); },
    };
}

std::vector<EventCase> AllEvents()
{
    const std::string scene = "Title";
    const std::string mode = "Single";
    return {
        Case("applicationPauseEvent", GameEvent::applicationPauseEvent),
        Case("applicationResumeEvent", GameEvent::applicationResumeEvent),
        Case("gameBootEvent", GameEvent::gameBootEvent),
        Case("unloadedSceneEvent", GameEvent::unloadedSceneEvent),
        Case("loadedSceneEvent", GameEvent::loadedSceneEvent, scene, mode),
        Case("loadedStageCoreEvent", GameEvent::loadedStageCoreEvent),
        Case("pauseStartEvent", GameEvent::pauseStartEvent),
        Case("pauseFinishEvent", GameEvent::pauseFinishEvent),
        Case("pauseFinishResumeEvent", GameEvent::pauseFinishResumeEvent),
        Case("qualitySettingUpdateEvent", GameEvent::qualitySettingUpdateEvent, 2),
        Case("gameUIHideEvent", GameEvent::gameUIHideEvent, true),
        Case("screenDimensionsChangedEvent", GameEvent::screenDimensionsChangedEvent, 1920, 1080),
        Case("reacquireScreenSizeEvent", GameEvent::reacquireScreenSizeEvent),
        Case("inputAssginChangeEvent", GameEvent::inputAssginChangeEvent),
        Case("inputPadChangeConnect", GameEvent::inputPadChangeConnect, false),
        Case("inputPadChangeType", GameEvent::inputPadChangeType),
        Case("inputButtonInfoChange", GameEvent::inputButtonInfoChange),
        Case("GameEvents::sceneStartEvent", QX::ZLEvent::GameEvents::sceneStartEvent),
    };
}

TEST(GameEventRaiseTest, RaisingAnEventWithoutListenersDoesNothing)
{
    for (const EventCase& e : AllEvents()) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(e.count(), 0u);
        e.raise();
        EXPECT_EQ(e.count(), 0u);
    }
}

TEST(GameEventRaiseTest, EachEventReachesOnlyItsOwnListeners)
{
    const std::vector<EventCase> events = AllEvents();
    std::vector<int> hits(events.size(), 0);
    std::vector<engine::ListenerId> ids;
    for (size_t i = 0; i < events.size(); ++i) {
        // All listeners are on before the first raise, so a raise that also reached a later event
        // would show up as a hit there.
        ids.push_back(events[i].listen([&hits, i] { ++hits[i]; }));
    }
    for (size_t raised = 0; raised < events.size(); ++raised) {
        SCOPED_TRACE(events[raised].name);
        events[raised].raise();
        for (size_t i = 0; i < events.size(); ++i) {
            // After the event at index 2 was raised, hits starts 1, 1, 1, 0. A second delivery
            // would leave a 2 and a stray one a 1 too early, and both fail here.
            EXPECT_EQ(hits[i], i <= raised ? 1 : 0) << events[i].name;
        }
    }
    // The listeners refer to the local hits, so they must come off before it goes out of scope.
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].unlisten(ids[i]);
    }
}

TEST(GameEventRaiseTest, ListenersRunInSubscriptionOrderWithTheRaisedArguments)
{
    std::vector<std::string> calls;
    // calls is declared before the subscriptions and therefore destroyed after them, so the
    // reference in each listener stays valid for as long as it is subscribed.
    Subscription first(GameEvent::loadedSceneEvent,
                       [&](const std::string& a, const std::string& b) { calls.push_back("first " + a + "/" + b); });
    Subscription second(GameEvent::loadedSceneEvent,
                        [&](const std::string& a, const std::string& b) { calls.push_back("second " + a + "/" + b); });
    Subscription third(GameEvent::loadedSceneEvent,
                       [&](const std::string& a, const std::string& b) { calls.push_back("third " + a + "/" + b); });
    GameEvent::loadedSceneEvent.Invoke("Room", "Title");
    EXPECT_THAT(calls, ElementsAre("first Room/Title", "second Room/Title", "third Room/Title"));
}

// ---------------------------------------------------------------------------
// Listening components
// ---------------------------------------------------------------------------

// Listens while active, the way the app's components do.
class UIHideListener : public engine::Component {
public:
    UIHideListener(std::vector<std::string>* calls, std::string label)
        : m_calls(calls)
        , m_label(std::move(label))
    {
    }

protected:
    void OnEnable() override { GameEvent::gameUIHideEvent.Add(this, &UIHideListener::OnGameUIHide); }
    // No id is kept: object and method together identify the subscription, so this must name the
    // same pair as OnEnable.
    void OnDisable() override { GameEvent::gameUIHideEvent.Remove(this, &UIHideListener::OnGameUIHide); }

private:
    void OnGameUIHide(bool hide) { m_calls->push_back(m_label + (hide ? " hide" : " show")); }

    // Not owned; the vector has to outlive the component, because the callback writes to it.
    std::vector<std::string>* m_calls;
    std::string m_label;
};

class GameEventListenerTest : public ::testing::Test {
protected:
    std::vector<std::string> calls; // outlives the engine, whose teardown still runs hooks
    engine::Engine eng;
};

TEST_F(GameEventListenerTest, RemovingACallbackRemovesItOnlyForTheSameObject)
{
    eng.CreateScene("S");
    auto* a = engine::CreateObject("A");
    a->AddComponent<UIHideListener>(&calls, "A");
    auto* b = engine::CreateObject("B");
    b->AddComponent<UIHideListener>(&calls, "B");
    GameEvent::gameUIHideEvent.Invoke(true);
    EXPECT_THAT(calls, ElementsAre("A hide", "B hide"));

    // Same method, another object: only A's subscription goes.
    calls.clear();
    // Deactivating the object runs OnDisable, which is what takes the subscription off.
    a->SetActive(false);
    GameEvent::gameUIHideEvent.Invoke(false);
    EXPECT_THAT(calls, ElementsAre("B show"));

    // Subscribing again puts A after B.
    calls.clear();
    a->SetActive(true);
    GameEvent::gameUIHideEvent.Invoke(true);
    EXPECT_THAT(calls, ElementsAre("B hide", "A hide"));
}

} // namespace
