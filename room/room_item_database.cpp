#include "room/room_item_database.h"

#include <string>

#include "data/master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "room/room_item_object.h"

using engine::catalogue::Catalogue;
using engine::catalogue::Templates;

// ---- 1. Requests and destruction -------------------------------------------------------------

void RoomItemDatabase::InstantiateItemAsync(const RoomMetadata::ItemIDInfo& info, engine::Vector3 position,
                                            engine::Transform* parent, ItemCallback callback)
{
    if (m_Metadata == nullptr || !info.IsValid() || TrellDatabase::GetRoomItemData(info.m_ID) == nullptr ||
        m_ItemResourcesMap.count(info.m_ID) != 0) {
        return;
    }
    const int id = info.m_ID;
    m_ItemResourcesMap.emplace(id, ItemResources{});
    ++m_ItemInstantiateCounter;
    engine::RoutineHandle routine = StartRoutine(
        InstantiateRoutine(info, position, engine::Handle<engine::Transform>(parent), std::move(callback)));
    // The routine may have ended (and dropped the entry) within its first step.
    if (auto it = m_ItemResourcesMap.find(id); it != m_ItemResourcesMap.end() && routine.IsRunning()) {
        it->second.m_InstantiateRoutine = routine;
    }
}

void RoomItemDatabase::InstantiateItemAsync(int id, engine::Vector3 position, engine::Transform* parent,
                                            ItemCallback callback)
{
    InstantiateItemAsync(std::string_view(std::to_string(id)), position, parent, std::move(callback));
}

void RoomItemDatabase::InstantiateItemAsync(std::string_view id, engine::Vector3 position, engine::Transform* parent,
                                            ItemCallback callback)
{
    RoomMetadata::ItemIDInfo info;
    if (m_Metadata == nullptr || !m_Metadata->TryParseItemID(id, info)) {
        return;
    }
    InstantiateItemAsync(info, position, parent, std::move(callback));
}

engine::Task<void> RoomItemDatabase::InstantiateRoutine(RoomMetadata::ItemIDInfo info, engine::Vector3 position,
                                                        engine::Handle<engine::Transform> parent, ItemCallback callback)
{
    const int id = info.m_ID;
    // The room always shows an item in its first colour.
    const std::string key = TrellDatabase::GetRoomItemData(id)->GetAddress(RoomItemData::NONE_CHANGE);

    bool exists = false;
    if (const auto known = m_ItemExistsMap.find(id); known != m_ItemExistsMap.end()) {
        exists = known->second;
    } else {
        const engine::catalogue::LocationListHandle query = Catalogue::LoadResourceLocations({key});
        m_ItemResourcesMap[id].m_LoadLocationsHandle = query;
        // Waits are named, never temporaries of the co_await expression
        // (g++ 12 may destroy such a temporary twice).
        engine::WaitUntil queried([query] { return query.IsDone(); });
        co_await queried;
        exists = query.Succeeded() && !query.Result().empty();
        // Only an answer is kept: a query that failed is asked again next time.
        if (query.Succeeded()) {
            m_ItemExistsMap[id] = exists;
        }
        m_ItemResourcesMap[id].m_LoadLocationsHandle = {};
        Catalogue::Release(query);
    }
    if (!exists) {
        Complete(id, nullptr, callback);
        co_return;
    }

    const engine::catalogue::InstanceHandle made = Templates::InstantiateAsync(key, parent.Get(), false);
    m_ItemResourcesMap[id].m_InstantiateHandle = made;
    engine::WaitUntil instantiated([made] { return made.IsDone(); });
    co_await instantiated;
    engine::SceneObject* object = made.Succeeded() ? made.Result().Get() : nullptr;
    if (object == nullptr) {
        Complete(id, nullptr, callback);
        co_return;
    }

    object->GetTransform().SetLocalPosition(position);
    object->GetTransform().SetLocalRotation(engine::Quaternion::Euler(info.m_CategoryData->m_DefaultAngles));
    RoomItemObject* component = object->GetComponentInChildren<RoomItemObject>(true);
    if (component == nullptr && !info.m_CategoryData->m_AutoAddTemplate.empty()) {
        if (engine::SceneObject* added = engine::Instantiate(info.m_CategoryData->m_AutoAddTemplate,
                                                             &object->GetTransform())) {
            component = added->GetComponentInChildren<RoomItemObject>(true);
        }
    }
    engine::Transform* model = nullptr;
    for (engine::Transform* child : object->GetTransform().Children()) {
        if (component == nullptr || child != &component->GetTransform()) {
            model = child;
            break;
        }
    }
    if (component == nullptr || model == nullptr) {
        Complete(id, nullptr, callback);
        co_return;
    }
    component->Initialize(info, object->GetTransform(), *model);
    m_ItemResourcesMap[id].m_Object = component;
    Complete(id, component->Item(), callback);
}

void RoomItemDatabase::Complete(int id, Trell::RoomItem* item, const ItemCallback& callback)
{
    if (auto it = m_ItemResourcesMap.find(id); it != m_ItemResourcesMap.end()) {
        it->second.m_InstantiateRoutine.Reset();
        if (item == nullptr) {
            // Nothing of a failed creation stays: a later request tries again.
            ReleaseResources(it->second);
            m_ItemResourcesMap.erase(it);
        }
    }
    --m_ItemInstantiateCounter;
    if (callback) {
        callback(item);
    }
    if (m_ItemInstantiateCounter == 0 && m_CompletedAllItemInstantiate) {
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
        engine::SceneObject* instance = resources.m_InstantiateHandle.IsDone()
            ? resources.m_InstantiateHandle.Result().Get()
            : nullptr;
        Catalogue::Release(resources.m_InstantiateHandle);
        if (instance != nullptr) {
            Templates::ReleaseInstance(instance);
        }
    }
    resources = ItemResources{};
}

void RoomItemDatabase::DestroyItem(Trell::RoomItem& item)
{
    const int id = item.IDInfo().m_ID;
    const auto it = m_ItemResourcesMap.find(id);
    if (it == m_ItemResourcesMap.end() || it->second.m_Object.Get() == nullptr ||
        it->second.m_Object->Item() != &item) {
        return;
    }
    item.Release([this](Trell::RoomItem& accessory) { DestroyItem(accessory); });
    // Release may have changed the map (the accessories' entries went).
    if (auto again = m_ItemResourcesMap.find(id); again != m_ItemResourcesMap.end()) {
        ReleaseResources(again->second);
        m_ItemResourcesMap.erase(again);
    }
}

Trell::RoomItem* RoomItemDatabase::FindItem(int id) const
{
    const auto it = m_ItemResourcesMap.find(id);
    if (it == m_ItemResourcesMap.end() || it->second.m_Object.Get() == nullptr) {
        return nullptr;
    }
    return it->second.m_Object->Item();
}

void RoomItemDatabase::OnDestroy()
{
    // The routines end with the component; their callbacks never run.
    StopAllRoutines();
    for (auto& [id, resources] : m_ItemResourcesMap) {
        ReleaseResources(resources);
    }
    m_ItemResourcesMap.clear();
    m_ItemInstantiateCounter = 0;
    m_CompletedAllItemInstantiate = nullptr;
}
