// Raising an event while its listeners change: whatever the number of
// listeners, a raise calls exactly those present when it started and still
// present when their turn comes, and a listener may raise the event again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace {

using engine::Event;
using engine::ListenerId;

TEST(EventRaise, ListenersAddedDuringARaiseWaitAndListenersRemovedDuringItAreNotCalled)
{
    // Few listeners and many: the raise keeps its list on the stack or on
    // the heap, and both must behave alike.
    for (const int count : {2, 3, 8, 9, 12}) {
        SCOPED_TRACE("listeners: " + std::to_string(count));
        Event<int> event;
        std::vector<int> calls;
        std::vector<ListenerId> ids(static_cast<size_t>(count));
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            ids[static_cast<size_t>(i)] = event.Add([&, i](int) {
                calls.push_back(i);
                if (i == 0 && !changed) {
                    changed = true;
                    // Removes the last one, which must not run in this raise,
                    // and adds one, which must wait for the next.
                    event.Remove(ids.back());
                    event.Add([&](int) { calls.push_back(100); });
                }
            });
        }
        event.Invoke(1);
        std::vector<int> first;
        for (int i = 0; i < count - 1; ++i) {
            first.push_back(i);
        }
        EXPECT_EQ(calls, first);
        calls.clear();
        event.Invoke(2);
        first.push_back(100);
        EXPECT_EQ(calls, first);
    }
}

TEST(EventRaise, AListenerMayRemoveItselfAndRaiseTheEventAgain)
{
    for (const int count : {1, 8, 10}) {
        SCOPED_TRACE("listeners: " + std::to_string(count));
        Event<int> event;
        std::vector<std::string> calls;
        ListenerId self = 0;
        self = event.Add([&](int depth) {
            calls.push_back("first " + std::to_string(depth));
            if (depth == 0) {
                // Gone before the nested raise, whose list no longer has it;
                // its own call goes on safely.
                event.Remove(self);
                event.Invoke(1);
                calls.push_back("first done");
            }
        });
        for (int i = 1; i < count; ++i) {
            event.Add([&, i](int depth) { calls.push_back(std::to_string(i) + " " + std::to_string(depth)); });
        }
        event.Invoke(0);
        std::vector<std::string> expected{"first 0"};
        for (int i = 1; i < count; ++i) {
            expected.push_back(std::to_string(i) + " 1");
        }
        expected.push_back("first done");
        for (int i = 1; i < count; ++i) {
            expected.push_back(std::to_string(i) + " 0");
        }
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(event.Count(), static_cast<size_t>(count - 1));
    }
}

} // namespace
