/*
 * Drives a room item from an id to a live instance and back to released resources. The request
 * overloads settle on a parsed info and an entry, StartCreation marks the entry live and raises
 * the count, and FinishCreation is reached directly or through a coroutine that waits on the
 * catalogue. Both paths end in Complete, which lowers the count and answers the caller. The live
 * flag guards the entry's resources: a second request is turned away while it is set, and each
 * release clears it.
 */
#include "room/room_item_database.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <vector>

#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "room/room_item_object.h"

using engine::catalogue::Catalogue;
using engine::catalogue::Templates;

// ---- 1. Requests and destruction -------------------------------------------------------------

RoomItemDatabase::ItemEntry* RoomItemDatabase::Entry(int id)
{
    if (const auto it = m_Items.find(id); it != m_Items.end()) {
        return &it->second;
    }
    const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(id);
    if (row == nullptr) {
        return nullptr;
    }
    // Inserted after the row lookup, so an id without a master row leaves nothing in the map.
    ItemEntry& entry = m_Items[id];
    entry.m_Address = engine::InternedNameRef(row->GetAddress(RoomItemData::NONE_CHANGE));
    return &entry;
}

// A null `item` accepts whichever item the entry holds. While a creation is under way the object
// handle is still empty, so the result is null and DestroyItem leaves that entry alone. The
// pointer comparison keeps an item that merely shares the id from releasing another one's
// instance.
RoomItemDatabase::ItemEntry* RoomItemDatabase::LiveEntry(int id, const Trell::RoomItem* item)
{
    const auto it = m_Items.find(id);
    if (it == m_Items.end() || !it->second.m_Live) {
        return nullptr;
    }
    const RoomItemObject* object = it->second.m_Resources.m_Object.Get();
    return object != nullptr && (item == nullptr || object->Item() == item) ? &it->second : nullptr;
}

void RoomItemDatabase::InstantiateItemAsync(const RoomMetadata::ItemIDInfo& info, engine::Vector3 position,
                                            engine::Transform* parent, ItemCallback callback)
{
    if (m_Metadata == nullptr || !info.IsValid()) {
        return;
    }
    if (ItemEntry* entry = Entry(info.m_ID)) {
        StartCreation(*entry, info, position, parent, std::move(callback));
    }
}

void RoomItemDatabase::InstantiateItemAsync(int id, engine::Vector3 position, engine::Transform* parent,
                                            ItemCallback callback)
{
    if (m_Metadata == nullptr) {
        return;
    }
    // An id seen before is not parsed again.
    if (const auto it = m_Items.find(id); it != m_Items.end() && it->second.m_Info.IsValid()) {
        StartCreation(it->second, it->second.m_Info, position, parent, std::move(callback));
        return;
    }
    // The id's decimal text, without a string of its own.
    char text[16];
    // An int of 32 bits needs at most 11 characters ("-2147483648"), so the conversion fits in 16.
    // No terminator is written: the view's length comes from the end pointer, 4 for the id 1203.
    const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), id);
    InstantiateItemAsync(std::string_view(text, static_cast<size_t>(written.ptr - text)), position, parent,
                         std::move(callback));
}

void RoomItemDatabase::InstantiateItemAsync(std::string_view id, engine::Vector3 position, engine::Transform* parent,
                                            ItemCallback callback)
{
    RoomMetadata::ItemIDInfo info;
    if (m_Metadata == nullptr || !m_Metadata->TryParseItemID(id, info)) {
        return;
    }
    if (ItemEntry* entry = Entry(info.m_ID)) {
        // Kept so that the int overload can skip the parsing next time; Initialize clears it when
        // the rules change.
        entry->m_Info = info;
        StartCreation(*entry, info, position, parent, std::move(callback));
    }
}

void RoomItemDatabase::StartCreation(ItemEntry& entry, const RoomMetadata::ItemIDInfo& info, engine::Vector3 position,
                                     engine::Transform* parent, ItemCallback callback)
{
    if (entry.m_Live) {
        return;
    }
    entry.m_Live = true;
    entry.m_Resources = ItemResources{};
    // Raised before anything can finish, because Complete lowers it and may run before this
    // function returns.
    ++m_ItemInstantiateCounter;
    // A model known to exist is instantiated now; when the catalogue answers
    // at once (no latency) the item is finished here, without a routine.
    bool instantiating = false;
    if (entry.m_Exists.value_or(false)) {
        const engine::catalogue::InstanceHandle made = Templates::InstantiateAsync(entry.m_Address, parent, false);
        entry.m_Resources.m_InstantiateHandle = made;
        // On this path the callback runs before the request returns, so a caller must have its own
        // state ready beforehand.
        if (made.IsDone()) {
            FinishCreation(entry, info, position, made, callback);
            return;
        }
        instantiating = true;
    }
    engine::RoutineHandle routine = StartRoutine(InstantiateRoutine(
        entry, info, position, engine::Handle<engine::Transform>(parent), std::move(callback), instantiating));
    // The routine may have ended (and dropped the entry) within its first step.
    if (entry.m_Live && routine.IsRunning()) {
        entry.m_Resources.m_InstantiateRoutine = routine;
    }
}

// `info` and `callback` are taken by value because the coroutine outlives the call that started
// it. `entry` may be a reference: map elements keep their address when the map grows, and none is
// erased. The parent is a handle, resolved when the instantiation starts, which may be frames
// later.
engine::Task<void> RoomItemDatabase::InstantiateRoutine(ItemEntry& entry, RoomMetadata::ItemIDInfo info,
                                                        engine::Vector3 position,
                                                        engine::Handle<engine::Transform> parent, ItemCallback callback,
                                                        bool instantiating)
{
    if (!instantiating) {
        // The room always shows an item in its first colour (the entry's address).
        if (!entry.m_Exists) {
            const engine::catalogue::LocationListHandle query = Catalogue::LoadResourceLocations(
                {entry.m_Address.Str()});
            if (!query.IsDone()) {
                entry.m_Resources.m_LoadLocationsHandle = query;
                // Waits are named, never temporaries of the co_await expression
                // (g++ 12 may destroy such a temporary twice).
                auto answered = [query] { return query.IsDone(); };
                engine::WaitUntil queried(answered);
                co_await queried;
                // Cleared before the query is released below, otherwise ReleaseResources would
                // release the same handle a second time. While the wait lasts, the stored copy is
                // what lets OnDestroy release it.
                entry.m_Resources.m_LoadLocationsHandle = {};
            }
            // Only an answer is kept: a query that failed is asked again next time.
            if (query.Succeeded()) {
                // An empty answer is stored as false, so later requests for this id fail without
                // another query.
                entry.m_Exists = !query.Result().empty();
            }
            Catalogue::Release(query);
        }
        if (!entry.m_Exists.value_or(false)) {
            Complete(entry, nullptr, callback);
            co_return;
        }
        entry.m_Resources.m_InstantiateHandle = Templates::InstantiateAsync(entry.m_Address, parent.Get(), false);
    }
    const engine::catalogue::InstanceHandle made = entry.m_Resources.m_InstantiateHandle;
    if (!made.IsDone()) {
        auto isMade = [made] { return made.IsDone(); };
        engine::WaitUntil instantiated(isMade);
        co_await instantiated;
    }
    FinishCreation(entry, info, position, made, callback);
}

void RoomItemDatabase::FinishCreation(ItemEntry& entry, const RoomMetadata::ItemIDInfo& info, engine::Vector3 position,
                                      const engine::catalogue::InstanceHandle& made, const ItemCallback& callback)
{
    engine::SceneObject* object = made.Succeeded() ? made.Result().Get() : nullptr;
    if (object == nullptr) {
        Complete(entry, nullptr, callback);
        return;
    }

    // The Euler conversion is done once per category: the stored pointer starts null, so the first
    // creation computes the turn and later ones reuse it.
    if (entry.m_RotationCategory != info.m_CategoryData) {
        entry.m_RotationCategory = info.m_CategoryData;
        entry.m_DefaultRotation = engine::Quaternion::Euler(info.m_CategoryData->m_DefaultAngles);
    }
    object->GetTransform().SetLocalPosition(position);
    object->GetTransform().SetLocalRotation(entry.m_DefaultRotation);
    RoomItemObject* component = object->GetComponentInChildren<RoomItemObject>(true);
    if (component == nullptr && !info.m_CategoryData->m_AutoAddTemplate.empty()) {
        if (engine::SceneObject* added = engine::Instantiate(info.m_CategoryData->m_AutoAddTemplate,
                                                             &object->GetTransform())) {
            component = added->GetComponentInChildren<RoomItemObject>(true);
        }
    }
    // The model is the first direct child that is not the item object's own transform. With the
    // children [item object, mesh] the mesh is taken; when the item object sits on the root
    // itself, the first child is.
    engine::Transform* model = nullptr;
    for (engine::Transform* child : object->GetTransform().Children()) {
        if (component == nullptr || child != &component->GetTransform()) {
            model = child;
            break;
        }
    }
    if (component == nullptr || model == nullptr) {
        Complete(entry, nullptr, callback);
        return;
    }
    if (entry.m_ReactionLocations == nullptr) {
        entry.m_ReactionLocations = std::make_shared<RoomItemReaction::KnownLocations>();
    }
    component->Initialize(info, object->GetTransform(), *model, entry.m_ReactionLocations);
    // Set before Complete, so the callback can already find or destroy the item through the
    // database.
    entry.m_Resources.m_Object = component;
    Complete(entry, component->Item(), callback);
}

void RoomItemDatabase::Complete(ItemEntry& entry, Trell::RoomItem* item, const ItemCallback& callback)
{
    if (entry.m_Live) {
        entry.m_Resources.m_InstantiateRoutine.Reset();
        if (item == nullptr) {
            // Nothing of a failed creation stays: a later request tries again.
            ReleaseResources(entry.m_Resources);
            entry.m_Live = false;
        }
    }
    // Lowered before the callback, which may request more items. With one creation left the count
    // goes 1 to 0; if the callback starts another that has to wait, it is 1 again and the
    // completion below waits for that one too.
    --m_ItemInstantiateCounter;
    if (callback) {
        callback(item);
    }
    if (m_ItemInstantiateCounter == 0 && m_CompletedAllItemInstantiate) {
        // Moved out and cleared before the call, so the completion can register a successor
        // without it being wiped afterwards.
        auto completed = std::move(m_CompletedAllItemInstantiate);
        m_CompletedAllItemInstantiate = nullptr;
        completed();
    }
}

void RoomItemDatabase::ReleaseResources(ItemResources& resources)
{
    if (resources.m_LoadLocationsHandle.IsValid()) {
        Catalogue::Release(resources.m_LoadLocationsHandle);
    }
    if (resources.m_InstantiateHandle.IsValid()) {
        // The instance is fetched while the handle is still held, since the handle is given up
        // before the instance is released. An instantiation still under way has no instance yet.
        engine::SceneObject* instance = resources.m_InstantiateHandle.IsDone()
            ? resources.m_InstantiateHandle.Result().Get()
            : nullptr;
        Catalogue::Release(resources.m_InstantiateHandle);
        if (instance != nullptr) {
            Templates::ReleaseInstance(instance);
        }
    }
    // Emptied handles make a repeated call do nothing.
    resources = ItemResources{};
}

void RoomItemDatabase::DestroyItem(Trell::RoomItem& item)
{
    ItemEntry* entry = LiveEntry(item.IDInfo().m_ID, &item);
    if (entry == nullptr) {
        return;
    }
    // Runs before the item's own resources go, because the accessories are reached through its
    // surface. Each one passes through this same function and its own entry check.
    item.Release([this](Trell::RoomItem& accessory) { DestroyItem(accessory); });
    // The accessories' entries went with them (entries stay where they are).
    if (entry->m_Live) {
        ReleaseResources(entry->m_Resources);
        entry->m_Live = false;
    }
}

// Null during a creation as well, although HasEntry is already true then.
Trell::RoomItem* RoomItemDatabase::FindItem(int id) const
{
    const auto it = m_Items.find(id);
    if (it == m_Items.end() || !it->second.m_Live || it->second.m_Resources.m_Object.Get() == nullptr) {
        return nullptr;
    }
    return it->second.m_Resources.m_Object->Item();
}

void RoomItemDatabase::OnDestroy()
{
    // The routines end with the component; their callbacks never run.
    StopAllRoutines();
    // Released in id order.
    std::vector<int> live;
    // Entries still being created count as live too, so their pending handles are released with
    // the rest. The ids are collected first because the map's own order is unspecified.
    for (const auto& [id, entry] : m_Items) {
        if (entry.m_Live) {
            live.push_back(id);
        }
    }
    std::sort(live.begin(), live.end());
    for (const int id : live) {
        ItemEntry& entry = m_Items.at(id);
        ReleaseResources(entry.m_Resources);
        entry.m_Live = false;
    }
    // Set directly, since the stopped routines no longer reach Complete to lower it. The one-shot
    // completion is dropped without being run.
    m_ItemInstantiateCounter = 0;
    m_CompletedAllItemInstantiate = nullptr;
}
