#pragma once
// The room item database: turns item ids into live room items.
//
// A request finds the item's model in the content catalogue by the address
// of its master row in the row's first colour, creates it under a parent on
// a later frame, makes sure it carries a RoomItemObject (the category's
// auto-add template when the model has none), initialises it and hands the
// model to the caller's callback. At most one entry lives per id, from the
// request until DestroyItem, so a room shows an id once; the creations in
// flight are counted, and a one-shot callback runs when the count returns to
// 0 (how the room waits for a whole floor). Whether the catalogue knows an
// address is asked once per id for the database's life.
//
// A creation that fails (unknown address, failed instantiation, content
// without a model) answers null and leaves no entry, so a later request for
// the id tries again.
//
// Sections:
//   1. Requests and destruction
//   2. Waiting for a floor
//
// Typical use (the room framework):
//   database.Initialize(metadata);
//   database.InstantiateItemAsync(id, {}, &floorObject.GetTransform(), [](Trell::RoomItem* item) { ... });
//   ... later, wait until !database.HasItemInstantiating().
//
// The database is a component of the room; when it is destroyed every
// creation under way is stopped (its callback never runs) and every item it
// made is released. Main thread only.
#include <functional>
#include <map>
#include <string_view>

#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "room/room_item.h"
#include "room/room_metadata.h"

class RoomItemObject;

class RoomItemDatabase : public engine::Component {
public:
    using ItemCallback = std::function<void(Trell::RoomItem*)>;

    struct ItemResources {
        engine::catalogue::LocationListHandle m_LoadLocationsHandle;
        engine::catalogue::InstanceHandle m_InstantiateHandle;
        engine::RoutineHandle m_InstantiateRoutine;
        // The item made, once its creation succeeded.
        engine::Handle<RoomItemObject> m_Object;
    };

    // The room rules the ids are read with; they must outlive the database.
    void Initialize(const RoomMetadata& metadata) { m_Metadata = &metadata; }

    // ---- 1. Requests and destruction ------------------------------------------------------
    // Starts creating the item of `info` under `parent` at the local
    // `position`. Ignored (no callback, the count untouched) without rules,
    // for an id without a master row and for an id that is being created or
    // live. The creation's first step runs inside this call; `callback` gets
    // the model (null when the creation failed) when it ends, as a rule on a
    // later frame.
    void InstantiateItemAsync(const RoomMetadata::ItemIDInfo& info, engine::Vector3 position, engine::Transform* parent,
                              ItemCallback callback);
    // The same after parsing the id's decimal text; an id that does not parse
    // is ignored.
    void InstantiateItemAsync(int id, engine::Vector3 position, engine::Transform* parent, ItemCallback callback);
    void InstantiateItemAsync(std::string_view id, engine::Vector3 position, engine::Transform* parent,
                              ItemCallback callback);
    // Releases an item this database made: its accessories are destroyed
    // through the database, then the instance; the id's entry goes. An item
    // without an entry (the character item) is left untouched.
    void DestroyItem(Trell::RoomItem& item);

    // The live item of an id, or null.
    Trell::RoomItem* FindItem(int id) const;
    bool HasEntry(int id) const { return m_ItemResourcesMap.count(id) != 0; }

    // ---- 2. Waiting for a floor -----------------------------------------------------------
    bool HasItemInstantiating() const { return m_ItemInstantiateCounter > 0; }
    int InstantiatingCount() const { return m_ItemInstantiateCounter; }
    // Runs once, the next time the count returns to 0, then is forgotten.
    void SetCompletedAllItemInstantiate(std::function<void()> callback)
    {
        m_CompletedAllItemInstantiate = std::move(callback);
    }

protected:
    void OnDestroy() override;

private:
    engine::Task<void> InstantiateRoutine(RoomMetadata::ItemIDInfo info, engine::Vector3 position,
                                          engine::Handle<engine::Transform> parent, ItemCallback callback);
    // The end of a creation: the count falls, the callback runs, and the
    // one-shot completion when the count is 0.
    void Complete(int id, Trell::RoomItem* item, const ItemCallback& callback);
    static void ReleaseResources(ItemResources& resources);

    const RoomMetadata* m_Metadata = nullptr;
    std::map<int, ItemResources> m_ItemResourcesMap;
    std::map<int, bool> m_ItemExistsMap;
    int m_ItemInstantiateCounter = 0;
    std::function<void()> m_CompletedAllItemInstantiate;
};
