#pragma once
// The room's static events: how the surfaces, the framework, the edit state
// and the screens tell each other about view switches, selections,
// placements and floor changes.
//
// Each event lives for the whole app. A listener adds itself when its object
// starts and removes itself when the object is destroyed; listeners run
// synchronously in the order they subscribed (engine::Event). Main thread
// only.
#include "platform/engine/event.h"

class RoomDecorationTarget;
namespace Trell {
class RoomItem;
}

// How an item got selected.
enum class RoomItemSelectType {
    None = 0,
    Tap = 1,
    DialogToAdd = 2,
    DialogToSelect = 3,
    HorizontalScroll = 4
};

namespace Trell {

class RoomEvent {
public:
    // A surface of null stands for the overall view.
    using SurfaceEvent = engine::Event<RoomDecorationTarget*>;
    using SurfaceBlendEvent = engine::Event<RoomDecorationTarget*, float>;
    using ItemEvent = engine::Event<RoomDecorationTarget*, RoomItem*>;
    using ItemSelectEvent = engine::Event<RoomDecorationTarget*, RoomItem*, RoomItemSelectType>;
    using RoomChangeEvent = engine::Event<>;

    static inline SurfaceEvent viewSwitchStartEvent{};
    // Every frame of a view blend (0..1), and once with 1 at its end.
    static inline SurfaceBlendEvent viewSwitchUpdateEvent{};
    static inline SurfaceEvent viewSwitchEndEvent{};
    static inline SurfaceEvent endCurrentViewEvent{};
    static inline ItemSelectEvent itemSelectEvent{};
    static inline ItemEvent itemDeselectEvent{};
    // Raised by every surface when an item is placed on it / lifted off it.
    static inline ItemEvent itemPlacedEvent{};
    static inline ItemEvent itemPlacedOKEvent{};
    static inline ItemEvent itemLiftedEvent{};
    static inline ItemEvent itemDeleteEvent{};
    static inline ItemEvent itemRotateEvent{};
    static inline RoomChangeEvent roomChangeBeforeDestroy{};
    static inline RoomChangeEvent roomChangeAfterInstantiate{};
};

} // namespace Trell
