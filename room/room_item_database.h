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
// What an id resolves to (its parsed id, its address, whether the catalogue
// has it, its default turn, the locations its reaction's lookup answered) is
// kept per id with its entry, so a floor built again asks the rules, the
// master data and the catalogue nothing beyond the instantiation.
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
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/component.h"
#include "platform/engine/interned_name.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "room/room_item.h"
#include "room/room_item_reaction.h"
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
    void Initialize(const RoomMetadata& metadata)
    {
        if (m_Metadata != &metadata) {
            // What the ids resolved to came from the rules: parsed again.
            for (auto& [id, entry] : m_Items) {
                entry.m_Info = {};
            }
        }
        m_Metadata = &metadata;
    }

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
    bool HasEntry(int id) const
    {
        const auto it = m_Items.find(id);
        return it != m_Items.end() && it->second.m_Live;
    }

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
    // An id as the database knows it. What it resolves to is kept for the
    // database's life (the rules and the master data do not change under
    // it): the parsed id, its model's address (the first colour's), whether
    // the catalogue has it once asked, and its category's default turn.
    // The resources are the live entry's while `m_Live` holds. Entries are
    // never erased, so a reference to one stays good across waits.
    struct ItemEntry {
        RoomMetadata::ItemIDInfo m_Info;
        engine::InternedNameRef m_Address;
        std::optional<bool> m_Exists;
        const RoomMetadata::CategoryData* m_RotationCategory = nullptr;
        engine::Quaternion m_DefaultRotation;
        // What the catalogue answered for the item's reaction, shared with
        // each instance's reaction (made with the entry's first instance).
        std::shared_ptr<RoomItemReaction::KnownLocations> m_ReactionLocations;
        bool m_Live = false;
        ItemResources m_Resources;
    };

    // The creation's waits: the existence query and the instantiation, or
    // only the instantiation when it was started already (`instantiating`).
    engine::Task<void> InstantiateRoutine(ItemEntry& entry, RoomMetadata::ItemIDInfo info, engine::Vector3 position,
                                          engine::Handle<engine::Transform> parent, ItemCallback callback,
                                          bool instantiating);
    // The end of a creation whose instantiation is done: the model placed,
    // its item object found (or added) and initialised, then Complete.
    void FinishCreation(ItemEntry& entry, const RoomMetadata::ItemIDInfo& info, engine::Vector3 position,
                        const engine::catalogue::InstanceHandle& made, const ItemCallback& callback);
    // The id's entry, made with its address from the master row the first
    // time; null for an id without a row.
    ItemEntry* Entry(int id);
    // The id's entry when a live entry has the item.
    ItemEntry* LiveEntry(int id, const Trell::RoomItem* item);
    void StartCreation(ItemEntry& entry, const RoomMetadata::ItemIDInfo& info, engine::Vector3 position,
                       engine::Transform* parent, ItemCallback callback);
    // The end of a creation: the count falls, the callback runs, and the
    // one-shot completion when the count is 0.
    void Complete(ItemEntry& entry, Trell::RoomItem* item, const ItemCallback& callback);
    static void ReleaseResources(ItemResources& resources);

    const RoomMetadata* m_Metadata = nullptr;
    std::unordered_map<int, ItemEntry> m_Items;
    int m_ItemInstantiateCounter = 0;
    std::function<void()> m_CompletedAllItemInstantiate;
};
