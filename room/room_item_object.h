#pragma once
// A room item in the scene: the component on an item's root object that owns
// its placement model (a Trell::RoomItem of the class its category calls
// for) and puts the model's pose on the object's transforms every frame.
//
//   root   <- RoomItemObject; the model's root pose (under its surface)
//     model  <- the first direct child that is not the component's own
//               object; its direct children named "item_..." are the
//               furniture's accessory points
//
// The item database makes these (Initialize runs once, when the content has
// arrived) and destroys them; surfaces only point at the model. Main thread
// only.
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_item.h"
#include "room/room_item_reaction.h"
#include "room/room_metadata.h"

class RoomItemObject : public engine::Component {
public:
    RoomItemObject() = default;
    ~RoomItemObject() override;
    // The category whose items are the artist's grid item.
    static constexpr const char* CategoryNameCharacter = "Character";

    // Makes the model for `info` (a design, an accessory, the character item
    // or grid furniture, by the category's name), takes `root`'s local pose
    // as its pose and `model`'s children named "item_..." as its accessory
    // points, and initialises it. Once only; later calls do nothing.
    // `knownLocations` goes to the item's reaction (RoomItemReaction), if any.
    void Initialize(const RoomMetadata::ItemIDInfo& info, engine::Transform& root, engine::Transform& model,
                    std::shared_ptr<RoomItemReaction::KnownLocations> knownLocations = {});

    // The placement model; null before Initialize.
    Trell::RoomItem* Item() const { return m_Item.get(); }
    engine::Transform* Root() const { return m_Root.Get(); }
    engine::Transform* Model() const { return m_Model.Get(); }

    // Copies the model's pose and visibility onto the transforms now (also
    // done after every frame's update).
    void ApplyPose();

    // The item object whose model is `item`, or null (searched among the live
    // item objects).
    static RoomItemObject* Find(const Trell::RoomItem* item);

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::unique_ptr<Trell::RoomItem> m_Item;
    engine::Handle<engine::Transform> m_Root;
    engine::Handle<engine::Transform> m_Model;
    bool m_IsCharacterItem = false;
};
