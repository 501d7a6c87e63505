/*
 * Runs the room: reads its content, builds the surfaces, fills them from the player's record,
 * writes them back, and changes floors behind a fade. Items arrive asynchronously, so start-up,
 * the floor change and the reset wait until the item database has nothing left to instantiate
 * before they settle the character item. The surfaces report placing and lifting through static
 * events, and the handlers here keep the item count and the two lookup maps in step with them.
 * Code that changes a placement should therefore go through the surfaces and leave the maps alone.
 */
#include "room/room_framework.h"

#include <algorithm>
#include <set>

#include "core/fade_controller.h"
#include "master/trell_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"
#include "platform/render/scene_render.h"
#include "room/room_content.h"
#include "room/room_event.h"
#include "room/room_item_reaction.h"
#include "save/trell_save_data.h"
#include "save/trell_save_data_manager.h"

using Room = Trell::TrellPlayerRoomData;

namespace {

// The entry of `key` in one of the framework's flat maps.
template <class List, class Key>
auto RoomFrameworkFindPlaced(List& list, const Key& key)
{
    // A plain linear scan; a missing key gives end(), which callers must test before they use the
    // result.
    return std::find_if(list.begin(), list.end(), [&key](const auto& entry) { return entry.first == key; });
}

// Order in these lists means nothing: the last entry takes the place of the
// one that goes.
template <class List>
void RoomFrameworkErasePlaced(List& list, typename List::iterator it)
{
    // The iterator must point to a real entry, so the list is not empty. The test avoids assigning
    // the last entry to itself. Iterators to the last entry are no longer valid afterwards.
    if (it != list.end() - 1) {
        *it = list.back();
    }
    list.pop_back();
}

} // namespace

// ---- 1. Start-up and readiness ---------------------------------------------------------

void RoomFramework::OnCreate()
{
    LazySingletonComponent<RoomFramework>::OnCreate();
    // The content comes first, because BuildSurfaces takes its grids from m_Layout and its colours
    // from the look loaded there.
    ReadContent();
    BuildSurfaces();
    m_ItemDatabase = GetSceneObject().AddComponent<RoomItemDatabase>();
    // This source is static and can be asked after the framework is gone, so it looks up the
    // instance on each call instead of capturing this, and falls back to the default duration.
    Trell::RoomItem::RotationDurationSource = [] {
        const RoomFramework* room = Instance();
        return room != nullptr ? room->m_RotateDuration : Trell::RoomItem::DefaultRotationDuration;
    };
    m_PlacedListener = Trell::RoomEvent::itemPlacedEvent.Add(
        [this](RoomDecorationTarget* target, Trell::RoomItem* item) { OnItemPlaced(target, item); });
    m_LiftedListener = Trell::RoomEvent::itemLiftedEvent.Add(
        [this](RoomDecorationTarget* target, Trell::RoomItem* item) { OnItemLifted(target, item); });
}

void RoomFramework::ReadContent()
{
    std::string error;
    // The documents are read independently: one that fails leaves its member as it was and does
    // not stop the others.
    if (auto doc = RoomContent::ReadDocument(RoomContent::MetadataAddress, &error)) {
        RoomMetadataReadResult read = RoomMetadata::FromJson(doc->dump());
        if (read.metadata) {
            m_Metadata = std::move(*read.metadata);
        } else {
            engine::Log::Warning("room: the room rules cannot be read: " + read.error);
        }
    }
    if (auto doc = RoomContent::ReadDocument(RoomContent::SurfacesAddress, &error)) {
        RoomSurfaceLayoutReadResult read = RoomSurfaceLayout::FromJson(doc->dump());
        if (read.layout) {
            m_Layout = std::move(*read.layout);
        } else {
            engine::Log::Warning("room: the room's surfaces cannot be read: " + read.error);
        }
    }
    m_CharacterItemTemplate = m_Layout.m_CharacterItemTemplate;
    m_DefaultCharacterItemIndices = m_Layout.m_DefaultCharacterItemIndices;
    // Needs the metadata read above, since m_Metadata is what turns the layout's id text into the
    // character item's info.
    m_Metadata.TryParseItemID(m_Layout.CharacterItemIDText(), m_CharacterItemInfo);
    RoomContent::LoadLook();
    if (engine::Engine* eng = engine::Engine::Current()) {
        const auto models = RoomContent::ReadDocument(RoomContent::ModelsAddress, &error);
        // Without a models document an empty object is passed, so the registration, with the
        // character item's template, still takes place.
        RoomContent::RegisterItemTemplates(*eng, models.value_or(nlohmann::json::object()), m_CharacterItemTemplate);
    }
    // Cleared first, so that a missing document leaves nothing of an earlier read behind.
    m_RestoredDefaultPlacementData.Clear();
    if (auto doc = RoomContent::ReadDocument(RoomContent::DefaultPlacementAddress, &error)) {
        if (!m_RestoredDefaultPlacementData.ReadJsonOverwrite(doc->dump(), &error)) {
            engine::Log::Warning("room: the default placement cannot be read: " + error);
        }
    }
}

void RoomFramework::BuildSurfaces()
{
    // The index ties the lists together: grid i is described by layout entry i, and
    // m_GridObjects[i] is the scene object of m_GridDecorationTargets[i]. SurfaceObject depends on
    // that, so the two lists must be extended together.
    m_OwnedGrids = m_Layout.BuildGridTargets();
    for (size_t i = 0; i < m_OwnedGrids.size(); ++i) {
        RoomDecorationTargetGrid& grid = *m_OwnedGrids[i];
        const RoomSurfaceLayout::GridTarget& where = m_Layout.m_GridTargets[i];
        engine::SceneObject* o = engine::CreateObject(std::string(grid.DecorationCategoryName()) + "Target",
                                                      &GetTransform());
        o->GetTransform().SetLocalPosition(where.position);
        o->GetTransform().SetLocalEulerAngles(where.angles);
        // Taken after the position and angles are set. The grid holds a copy, so moving the object
        // later does not move the grid's world positions unless this is assigned again.
        grid.m_LocalToWorld = o->GetTransform().LocalToWorldMatrix();
        // On screen the surface is a thin slab under its cells.
        auto* slab = o->AddComponent<engine::MeshRenderer>();
        const auto colour = RoomContent::CurrentLook().surfaces.find(std::string(grid.DecorationCategoryName()));
        if (colour != RoomContent::CurrentLook().surfaces.end()) {
            slab->color = colour->second;
        }
        // A height of 0.05 centred at -0.025 spans -0.05 to 0, so the top lies exactly at the
        // cells' level.
        slab->SetBounds({0.0f, -0.025f, 0.0f},
                        {where.m_GridSize.x * static_cast<float>(where.m_GridCount.x), 0.05f,
                         where.m_GridSize.y * static_cast<float>(where.m_GridCount.y)});
        m_GridDecorationTargets.push_back(&grid);
        m_GridObjects.emplace_back(o);
        // The first floor grid of the layout becomes m_FloorTarget; later ones are still surfaces,
        // but PlaceItem and the character fallback do not use them.
        if (m_FloorTarget == nullptr && grid.DecorationCategory() == RoomDecorationCategory::Floor) {
            m_FloorTarget = &grid;
        }
    }
    m_BaseSetTarget->OnInitialize();
    m_DefaultDesignObject = engine::CreateObject("DefaultDesign", &GetTransform());
}

engine::SceneObject* RoomFramework::SurfaceObject(const RoomDecorationTarget* target) const
{
    // Gives null for a target that is not one of the grid surfaces, such as the base set; Load
    // then puts the item under the room itself.
    for (size_t i = 0; i < m_GridDecorationTargets.size(); ++i) {
        if (m_GridDecorationTargets[i] == target) {
            return m_GridObjects[i].Get();
        }
    }
    return nullptr;
}

void RoomFramework::OnStart() { StartRoutine(StartUp()); }

engine::Task<void> RoomFramework::StartUp()
{
    // The steps depend on each other: the item database is initialised after the master data is
    // ready, and the record is read after both that and the character are ready. A room without a
    // character does not wait for one.
    co_await engine::WaitUntil([] { return TrellDatabase::IsReady(); });
    m_ItemDatabase->Initialize(m_Metadata);
    co_await engine::WaitUntil([this] {
        const RoomCharacter* character = Character();
        return character == nullptr || character->IsReady();
    });
    Load();
    // Read after Load, which may have just replaced an invalid record with the default placement.
    if (const Room* room = SaveData()) {
        m_CurrentFloor = room->m_SelectFloor;
        room->UpdateDialogItemList(m_DialogFloorInfoList);
    }
    co_await engine::WaitUntil([this] { return !m_ItemDatabase || !m_ItemDatabase->HasItemInstantiating(); });
    // The character fallback has to come after the wait: Load may place the character item at its
    // recorded cell, and the fallback steps in if none is standing. m_IsReady is set last, when
    // the room is complete.
    UpdateDefaultDesign();
    FallbackCharacterItem();
    m_IsReady = true;
}

// Checked each frame, because the base set can come or go at any time through its own target.
void RoomFramework::OnUpdate() { UpdateDefaultDesign(); }

void RoomFramework::OnDestroy()
{
    Trell::RoomEvent::itemPlacedEvent.Remove(m_PlacedListener);
    Trell::RoomEvent::itemLiftedEvent.Remove(m_LiftedListener);
    // The surfaces go with the framework; the items' objects go with the
    // scene (the database releases them). Nothing reads the maps any more.
    m_PlacedItemTargetMap.clear();
    m_PlacedItemIDInstanceMap.clear();
    if (m_ItemDatabase) {
        // A completion callback may still be waiting there; it is dropped so that it does not run
        // for a room that is being torn down.
        m_ItemDatabase->SetCompletedAllItemInstantiate(nullptr);
    }
}

// ---- 2. The floor on screen and its record ---------------------------------------------

Room* RoomFramework::SaveData()
{
    // Null means that no save is loaded. Otherwise the room record is created on first access, so
    // a non-null result does not show that the player has a room; ExistsSaveData tests the version
    // for that.
    Trell::TrellSaveData* save = TrellSaveDataManager::SaveData();
    if (save == nullptr) {
        return nullptr;
    }
    if (!save->playerRoomData) {
        save->playerRoomData.emplace();
    }
    return &*save->playerRoomData;
}

bool RoomFramework::ExistsSaveData() const
{
    const Room* room = SaveData();
    return room != nullptr && room->IsValidVersion();
}

void RoomFramework::DeleteSaveData()
{
    if (Room* room = SaveData()) {
        // Clears the record in memory; nothing is written to the file until something saves.
        room->Clear();
    }
}

void RoomFramework::Load(int floor)
{
    Room* room = SaveData();
    if (room == nullptr) {
        return;
    }
    // An invalid version is treated as a first visit: the record is emptied and filled from the
    // default placement before any floor is read from it.
    if (!room->IsValidVersion()) {
        room->Clear();
        ApplyDefaultPlacementData();
        // The first visit's furniture is written at once: the room shown is
        // the room on the file, not one that lands with whatever save comes
        // next (a mail's, a reward's) and is missing when the app stops
        // before it.
        if (room->IsValidVersion() && TrellSaveDataManager::Save() != TrellSaveDataManager::DataError::NoError) {
            engine::Log::Error("room: the first visit's placement could not be written");
        }
    }
    // A floor of 0 or less stands for the one the record has selected: Load(2) reads floor 2,
    // Load(0) reads m_SelectFloor.
    const int f = floor > 0 ? floor : room->m_SelectFloor;
    room->ResizeFloorData(f);
    // Filled by the two readers below and passed to the writers in Save, so it must belong to the
    // floor now on screen and starts empty with each load.
    m_Unloaded.Clear();
    // The requests can finish after the framework is gone, so the callbacks hold a handle and test
    // it instead of capturing this.
    engine::Handle<RoomFramework> self(this);
    // Furniture is made straight under the object of the surface it is read
    // for (where its placement puts it); the rest under the room.
    const Trell::RoomItemRequest request = [self](int id, const RoomDecorationTarget* surface,
                                                  std::function<void(Trell::RoomItem*)> done) {
        if (self && self->m_ItemDatabase) {
            engine::SceneObject* under = self->SurfaceObject(surface);
            self->m_ItemDatabase->InstantiateItemAsync(
                id, {}, under != nullptr ? &under->GetTransform() : &self->GetTransform(), std::move(done));
        }
    };
    const auto destroy = [self](Trell::RoomItem& item) {
        if (self && self->m_ItemDatabase) {
            self->m_ItemDatabase->DestroyItem(item);
        }
    };
    Trell::ReadBaseSetTarget(*room, f, *m_BaseSetTarget, request, destroy, &m_Unloaded);
    // The character item's id goes in with its own callback, which moves or builds that item
    // through LoadCharacterItem instead of asking the item database for it.
    Trell::ReadGridTarget(
        *room, f, m_GridDecorationTargets, request, destroy, m_CharacterItemInfo.m_ID,
        [self](RoomDecorationTargetGrid& target, engine::Vector2Int indices) {
            if (self) {
                self->LoadCharacterItem(target, indices);
            }
        },
        &m_Unloaded);
}

void RoomFramework::Save(int floor)
{
    Room* room = SaveData();
    if (room == nullptr || floor < 1) {
        return;
    }
    // The floor is resized before the writers run, so that its entry exists for them.
    // m_SelectFloor is also what a later Load uses when it gets no positive floor.
    room->WriteVersion();
    room->m_SelectFloor = floor;
    room->ResizeFloorData(floor);
    Trell::WriteBaseSetTarget(*room, floor, *m_BaseSetTarget, &m_Unloaded);
    Trell::WriteGridTarget(*room, floor, m_GridDecorationTargets, &m_Unloaded);
    room->UpdateDialogItemList(m_DialogFloorInfoList);
    TrellSaveDataManager::Save();
}

void RoomFramework::ApplyDefaultPlacementData()
{
    Room* room = SaveData();
    if (room == nullptr || !m_RestoredDefaultPlacementData.IsValidVersion()) {
        return;
    }
    // The player is given the default furniture before the placement that uses it is copied. An
    // item not owned is added complete. With a need of 10, an owned item at 4 pieces goes to 10
    // and one at 15 stays at 15. An id without a master row has a need of 0.
    m_RestoredDefaultPlacementData.ActionAllValidItems([](int32_t id) {
        const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(id);
        const int need = row != nullptr ? row->ConvertNum : 0;
        if (!TrellSaveDataManager::HaveRoomItem(id)) {
            TrellSaveDataManager::AddRoomItemComplete(id);
            return;
        }
        // An owned item is raised to its need and never lowered: pieces the
        // player collected above it stay.
        const auto owned = TrellSaveDataManager::GetRoomItem(id);
        if (owned != nullptr && owned->piece < need) {
            TrellSaveDataManager::SetRoomItemPiece(id, need);
        }
    });
    m_RestoredDefaultPlacementData.CopyTo(*room);
}

void RoomFramework::UpdateDefaultDesign()
{
    if (engine::SceneObject* o = m_DefaultDesignObject.Get()) {
        const bool shown = m_BaseSetTarget->GetBaseSet() == nullptr;
        if (o->ActiveSelf() != shown) {
            o->SetActive(shown);
        }
    }
}

// ---- 3. Counting and maps ------------------------------------------------------------------

bool RoomFramework::IsCounted(const RoomDecorationTarget* target, const Trell::RoomItem* item) const
{
    // Base sets and the character item do not use up the item limit. Placing and lifting both ask
    // this method, so its answer for an item must not change while that item is placed, or the
    // count drifts.
    if (target == nullptr || item == nullptr || target->DecorationCategory() == RoomDecorationCategory::BaseSet) {
        return false;
    }
    return !(m_CharacterItemInfo.IsValid() && item->IDInfo().m_ID == m_CharacterItemInfo.m_ID);
}

void RoomFramework::OnItemPlaced(RoomDecorationTarget* target, Trell::RoomItem* item)
{
    if (target == nullptr || item == nullptr) {
        return;
    }
    // The first placement of an item (and the first instance of an id) stands.
    if (RoomFrameworkFindPlaced(m_PlacedItemTargetMap, item) == m_PlacedItemTargetMap.end()) {
        m_PlacedItemTargetMap.emplace_back(item, target);
    }
    if (RoomFrameworkFindPlaced(m_PlacedItemIDInstanceMap, item->IDInfo().m_ID) == m_PlacedItemIDInstanceMap.end()) {
        m_PlacedItemIDInstanceMap.emplace_back(item->IDInfo().m_ID, item);
    }
    if (IsCounted(target, item)) {
        ++m_CurrentItemCount;
    }
    // The maps and the count are already settled here, so an item without a scene object is still
    // tracked and merely skips the visual steps.
    RoomItemObject* object = RoomItemObject::Find(item);
    if (object == nullptr) {
        return;
    }
    // A placed item's reaction loads the animations it plays.
    if (auto* reaction = object->GetSceneObject().GetComponent<RoomItemReaction>()) {
        reaction->LoadCharacterAnimation();
    }
    // An item stands under the object of the grid surface it is placed on
    // (furniture read from the record is made there).
    if (engine::SceneObject* surface = SurfaceObject(target)) {
        if (engine::Transform* root = object->Root(); root != nullptr && root->Parent() != &surface->GetTransform()) {
            root->SetParent(&surface->GetTransform(), false);
        }
        // Applied even when the parent was right already, because a grid placement has just set a
        // new root position for the item.
        object->ApplyPose();
    }
}

void RoomFramework::OnItemLifted(RoomDecorationTarget* target, Trell::RoomItem* item)
{
    if (target == nullptr || item == nullptr) {
        return;
    }
    // Uses the same test as OnItemPlaced, so that what was counted on placing is taken off again.
    if (IsCounted(target, item)) {
        --m_CurrentItemCount;
    }
    if (RoomItemObject* object = RoomItemObject::Find(item)) {
        if (auto* reaction = object->GetSceneObject().GetComponent<RoomItemReaction>()) {
            reaction->UnloadCharacterAnimation();
        }
    }
    if (auto it = RoomFrameworkFindPlaced(m_PlacedItemTargetMap, item); it != m_PlacedItemTargetMap.end()) {
        RoomFrameworkErasePlaced(m_PlacedItemTargetMap, it);
    }
    // The id's entry goes only if it points to this very instance. With two instances of id 7,
    // lifting the second leaves the first one's entry in place.
    if (auto it = RoomFrameworkFindPlaced(m_PlacedItemIDInstanceMap, item->IDInfo().m_ID);
        it != m_PlacedItemIDInstanceMap.end() && it->second == item) {
        RoomFrameworkErasePlaced(m_PlacedItemIDInstanceMap, it);
    }
}

RoomDecorationTarget* RoomFramework::GetPlacedItemTarget(const Trell::RoomItem* item) const
{
    // Null means not placed anywhere; PlaceItem and DestroyPlacedItem rely on this.
    const auto it = RoomFrameworkFindPlaced(m_PlacedItemTargetMap, item);
    return it != m_PlacedItemTargetMap.end() ? it->second : nullptr;
}

Trell::RoomItem* RoomFramework::GetPlacedItemIDInstance(int id) const
{
    const auto it = RoomFrameworkFindPlaced(m_PlacedItemIDInstanceMap, id);
    return it != m_PlacedItemIDInstanceMap.end() ? it->second : nullptr;
}

bool RoomFramework::PlaceItem(int32_t itemId, engine::Vector2Int indices)
{
    // Works on an item the database already holds and does not create one. An unknown id, or an
    // item that is not grid furniture, ends in a null and a refusal.
    auto* furniture = dynamic_cast<Trell::RoomItemGritized*>(m_ItemDatabase ? m_ItemDatabase->FindItem(itemId)
                                                                            : nullptr);
    if (furniture == nullptr || m_FloorTarget == nullptr || GetPlacedItemTarget(furniture) != nullptr ||
        IsMaxItemCount() || !m_FloorTarget->CanPlacePoint(indices, *furniture)) {
        return false;
    }
    // PlacedObject reports nothing, so returning true rests on the CanPlacePoint test just above;
    // keep the two together.
    m_FloorTarget->PlacedObject(indices, *furniture);
    return true;
}

void RoomFramework::DestroyPlacedItem(Trell::RoomItem& item)
{
    // Lifted from its surface before it is destroyed, so that no cell, list or map keeps a pointer
    // to it. The type of the target picks the way to lift. A null target matches no branch, and
    // the item is then simply destroyed.
    RoomDecorationTarget* target = GetPlacedItemTarget(&item);
    if (auto* grid = dynamic_cast<RoomDecorationTargetGrid*>(target)) {
        if (auto* furniture = dynamic_cast<Trell::RoomItemGritized*>(&item)) {
            grid->LiftedObject(*furniture);
        }
    } else if (target == m_BaseSetTarget.get()) {
        m_BaseSetTarget->LiftedItem();
    } else if (auto* points = dynamic_cast<RoomDecorationTargetAccessory*>(target)) {
        if (auto* accessory = dynamic_cast<Trell::RoomItemAccessory*>(&item)) {
            points->LiftedAccessory(accessory->PlacedPoint());
        }
    }
    if (m_ItemDatabase) {
        m_ItemDatabase->DestroyItem(item);
    }
}

// ---- 4. The character item -----------------------------------------------------------------

void RoomFramework::LoadCharacterItem(RoomDecorationTargetGrid& target, engine::Vector2Int indices)
{
    LoadCharacterItem(target, indices, Character());
}

void RoomFramework::LoadCharacterItem(RoomDecorationTargetGrid& target, engine::Vector2Int indices,
                                      RoomCharacter* character)
{
    // A character knows the item it was launched on; without a character the handle kept here
    // stands in for it.
    RoomItemObject* standing = character != nullptr ? character->LaunchCharacterItem() : m_CharacterItemObject.Get();
    if (standing != nullptr) {
        if (auto* item = dynamic_cast<Trell::RoomItemCharacter*>(standing->Item())) {
            // It must be lifted first: CanPlacePoint refuses an item that is already on the
            // surface, and its own cells would count as taken. Lifting does nothing when it stands
            // elsewhere.
            target.LiftedObject(*item);
            target.PlacedObject(indices, *item);
        }
        return;
    }
    engine::SceneObject* surface = SurfaceObject(&target);
    if (m_CharacterItemTemplate.empty() || !m_CharacterItemInfo.IsValid() || surface == nullptr) {
        return;
    }
    engine::SceneObject* o = engine::Instantiate(m_CharacterItemTemplate, &surface->GetTransform());
    if (o == nullptr) {
        return;
    }
    o->GetTransform().SetLocalPosition({});
    o->GetTransform().SetLocalRotation(engine::Quaternion::Euler(m_CharacterItemInfo.m_CategoryData->m_DefaultAngles));
    RoomItemObject* object = o->GetComponentInChildren<RoomItemObject>(true);
    engine::Transform* model = o->GetTransform().Find("ModelRoot");
    // The template has to carry a RoomItemObject and a child named ModelRoot. If either is
    // missing, the new object is destroyed again and the room goes on without a character item.
    if (object == nullptr || model == nullptr) {
        engine::Destroy(o);
        return;
    }
    object->Initialize(m_CharacterItemInfo, o->GetTransform(), *model);
    auto* item = dynamic_cast<Trell::RoomItemCharacter*>(object->Item());
    if (item == nullptr) {
        engine::Destroy(o);
        return;
    }
    m_CharacterItemObject = object;
    target.PlacedObject(indices, *item);
    // Launched after the placement, so that the character starts from an item that already has its
    // cell.
    if (character != nullptr) {
        character->Launch(*object);
    }
    // Raised for a newly built item; moving one that already stands returns earlier without it.
    loadCharacterItemEvent.Invoke(&o->GetTransform());
}

void RoomFramework::FallbackCharacterItem()
{
    RoomCharacter* character = Character();
    const RoomItemObject* standing = character != nullptr ? character->LaunchCharacterItem()
                                                          : m_CharacterItemObject.Get();
    // Does nothing while a character item exists, so it can follow any load without moving an item
    // that the record has placed.
    if (standing == nullptr && m_FloorTarget != nullptr) {
        LoadCharacterItem(*m_FloorTarget, m_DefaultCharacterItemIndices, character);
    }
}

// ---- 5. The floor change -------------------------------------------------------------------

void RoomFramework::StartChangeFloor(int floor, CanFadeInDelegate canFadeIn)
{
    // The floor already shown, floors below 1 and requests during a running change are dropped,
    // not queued.
    if (floor == m_CurrentFloor || floor < 1 || IsDuringFloorChange()) {
        return;
    }
    // The sequence resets this handle as its last step.
    m_ChangeFloorRoutine = StartRoutine(ChangeFloorSequence(floor, std::move(canFadeIn)));
}

void RoomFramework::DestroyFloorItems()
{
    engine::Handle<RoomFramework> self(this);
    const auto destroy = [self](Trell::RoomItem& item) {
        if (self && self->m_ItemDatabase) {
            self->m_ItemDatabase->DestroyItem(item);
        }
    };
    // Grids are emptied through DestroyAllItems, which takes the character item along if it stands
    // on one; CleanupPlacementData lifts it beforehand for that reason.
    for (RoomDecorationTargetGrid* grid : m_GridDecorationTargets) {
        grid->DestroyAllItems(destroy);
    }
    // The pointer is taken before the lift, because `destroy` still needs the item afterwards.
    if (Trell::RoomItem* design = m_BaseSetTarget->GetBaseSet()) {
        m_BaseSetTarget->LiftedItem();
        destroy(*design);
    }
}

engine::Task<void> RoomFramework::ChangeFloorSequence(int floor, CanFadeInDelegate canFadeIn)
{
    using QX::ZLFade::FadeController;
    FadeController::FadeOut(std::string());
    Step("fade-out");
    // Nothing is removed until the screen is fully faded out, so the player does not see the room
    // being emptied.
    co_await engine::WaitWhile([] { return FadeController::IsFadeOut(); });

    m_IsFadeoutWithFloorChange = true;
    // Raised while the old items still exist, so that listeners can let go of them before they are
    // destroyed.
    Trell::RoomEvent::roomChangeBeforeDestroy.Invoke();
    Step("before-destroy");
    RoomCharacter* character = Character();
    // Fetched before Delaunch, since the character is the one asked for its item. A handle is kept
    // because the object may be gone by the time it is used, after the next frame.
    engine::Handle<RoomItemObject> characterItem = character != nullptr
        ? engine::Handle<RoomItemObject>(character->LaunchCharacterItem())
        : m_CharacterItemObject;
    if (character != nullptr) {
        character->Delaunch();
    }
    co_await engine::NextFrame();

    DestroyFloorItems();
    // This object was made with Instantiate and not by the item database, so it is destroyed here
    // if the handle still finds it.
    if (RoomItemObject* object = characterItem.Get()) {
        engine::Destroy(&object->GetSceneObject());
    }
    // Otherwise a room without a character could find the old item through this handle and not
    // build a new one.
    m_CharacterItemObject.Reset();
    co_await engine::Delay(0.05f);

    m_CurrentFloor = floor;
    Step("rebuild");
    Load(floor);
    // The later Save writes what stands on the surfaces, so the requested items have to arrive
    // first, and the character fallback also runs before it.
    co_await engine::WaitUntil([this] { return !m_ItemDatabase || !m_ItemDatabase->HasItemInstantiating(); });
    Step("items-ready");
    UpdateDefaultDesign();
    FallbackCharacterItem();
    co_await engine::Delay(0.05f);

    Save();
    Step("save");
    Trell::RoomEvent::roomChangeAfterInstantiate.Invoke();
    Step("after-instantiate");
    // Without a condition the screen fades in at once; with one it stays dark until the condition
    // holds, though the new floor is already complete and saved.
    if (canFadeIn) {
        // A named wait: g++ 12 may destroy a temporary of the co_await
        // expression twice.
        engine::WaitUntil mayFadeIn(canFadeIn);
        co_await mayFadeIn;
    }
    m_IsFadeoutWithFloorChange = false;
    FadeController::FadeIn(std::string());
    Step("fade-in");
    m_ChangeFloorRoutine.Reset();
}

// ---- 6. The home screen's close-up and the placement reset ----------------------------------

void RoomFramework::SetMainZoomMode(bool enabled)
{
    m_MainZoomMode = enabled;
    RoomCharacter* character = Character();
    if (character != nullptr && m_FloorTarget != nullptr) {
        if (enabled) {
            character->Pause();
            // The low corner of the first cell and the high corner of the last one average to the
            // middle of the area. On an 8 x 8 grid of 0.5 cells, {2, 2} to {3, 3} runs from (-1,
            // -1) to (0, 0) in local x and z, so the middle is (-0.5, -0.5).
            const engine::Vector3 a = m_FloorTarget->ComputeWorldGrid00(m_MainZoomVeskAreaMin);
            const engine::Vector3 b = m_FloorTarget->ComputeWorldGrid11(m_MainZoomVeskAreaMax);
            character->GetTransform().SetPosition((a + b) * 0.5f);
            character->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        } else if (RoomItemObject* item = character->LaunchCharacterItem()) {
            character->Launch(*item);
        }
    } else if (character != nullptr && enabled) {
        character->Pause();
    }
    if (m_FloorTarget == nullptr) {
        return;
    }
    // An item covers several cells and is visited once for each: a 2 x 2 piece would come up four
    // times. The set lets the first visit through.
    std::set<Trell::RoomItem*> seen;
    // Looks at layer 0 alone. The area must lie inside the grid, as the cell access throws beyond
    // it. An item that reaches into the area with one cell is hidden as a whole, while the
    // character item keeps its visibility.
    m_FloorTarget->ActionRangeGridDatas(0, m_MainZoomVeskAreaMin, m_MainZoomVeskAreaMax, [&](RoomGridData& cell) {
        Trell::RoomItem* item = cell.m_Object;
        if (item == nullptr || !seen.insert(item).second ||
            (m_CharacterItemInfo.IsValid() && item->IDInfo().m_ID == m_CharacterItemInfo.m_ID)) {
            return;
        }
        item->SetVisible(!enabled);
        if (RoomItemObject* object = RoomItemObject::Find(item)) {
            object->ApplyPose();
        }
    });
}

QX::ZLSaveData::DataError RoomFramework::CleanupPlacementData()
{
    RoomFramework* room = Instance();
    // Without a room on screen there are no items to take down: the record is emptied and written
    // at once.
    if (room == nullptr) {
        if (Room* record = SaveData()) {
            record->Clear();
        }
        return TrellSaveDataManager::Save();
    }
    RoomCharacter* character = room->Character();
    engine::Handle<RoomItemObject> characterItem = character != nullptr
        ? engine::Handle<RoomItemObject>(character->LaunchCharacterItem())
        : room->m_CharacterItemObject;
    // Taken off the floor first, so that DestroyFloorItems does not find it there and destroy it;
    // finish puts it back.
    if (RoomItemObject* object = characterItem.Get(); object != nullptr && room->m_FloorTarget != nullptr) {
        if (auto* item = dynamic_cast<Trell::RoomItemCharacter*>(object->Item())) {
            room->m_FloorTarget->LiftedObject(*item);
        }
    }
    room->DestroyFloorItems();
    // The surfaces are emptied and the record cleared before Load, which then fills the same floor
    // anew from what the record holds.
    room->DeleteSaveData();
    room->Load(room->m_CurrentFloor);
    engine::Handle<RoomFramework> self(room);
    // May run much later from the database's completion callback, so it holds handles and checks
    // both the room and the character item again.
    auto finish = [self, characterItem] {
        RoomFramework* r = self.Get();
        if (r == nullptr) {
            return;
        }
        r->UpdateDefaultDesign();
        // Refused silently when the default placement put it somewhere.
        if (RoomItemObject* object = characterItem.Get(); object != nullptr && r->m_FloorTarget != nullptr) {
            if (auto* item = dynamic_cast<Trell::RoomItemCharacter*>(object->Item())) {
                r->m_FloorTarget->PlacedObject(r->m_DefaultCharacterItemIndices, *item);
            }
        }
        // Saved here and not straight after Load, because items still on their way are not yet on
        // the surfaces.
        r->Save();
    };
    // Nothing to place: the reset completes at once.
    if (room->m_ItemDatabase == nullptr || !room->m_ItemDatabase->HasItemInstantiating()) {
        finish();
    } else {
        room->m_ItemDatabase->SetCompletedAllItemInstantiate(finish);
    }
    // On this path the save belongs to finish, which may still be pending, so the value does not
    // carry the result of that write.
    return QX::ZLSaveData::DataError::NoError;
}
