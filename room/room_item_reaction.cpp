/*
 * Carries an item from its master row to the two animator overrides a tap plays. Initialize finds
 * the warp point and starts the catalogue lookup. EnterLocations, or an earlier instance's answer,
 * fills m_LocationMap, and LoadCharacterAnimation then loads the controllers whose addresses are
 * in that map. When the lookup is still open, a routine waits for m_IsLoadingLocations to drop
 * before loading. All of it shares m_Resources, whose catalogue handles the two Unload methods
 * give back, and OnDestroy runs both.
 */
#include "room/room_item_reaction.h"

#include <string>
#include <vector>

#include "master/trell_database.h"
#include "platform/engine/scene_object.h"
#include "room/room_item_object.h"

RoomItemReaction::ActionType RoomItemReaction::ActionTypeOf(int value)
{
    // The range is tested before the cast because a cast alone would yield a value with no
    // enumerator: 3 becomes LookAtItem, while 4 and -1 become Default. A new action type needs the
    // upper bound moved with it.
    return value >= 0 && value <= 3 ? static_cast<ActionType>(value) : ActionType::Default;
}

int RoomItemReaction::TargetItemId() const
{
    // Two things can be absent: the item object, once it is destroyed, and its model, before
    // RoomItemObject::Initialize has run.
    const RoomItemObject* item = m_TargetItem.Get();
    return item != nullptr && item->Item() != nullptr ? item->Item()->IDInfo().m_ID : 0;
}

void RoomItemReaction::Initialize(RoomItemObject& item, std::shared_ptr<KnownLocations> known)
{
    // Set first, because TargetItemId below reads the id through this handle.
    m_TargetItem = &item;
    m_KnownLocations = std::move(known);
    engine::Transform* model = item.Model() != nullptr ? item.Model() : &item.GetTransform();
    m_WarpPoint = model;
    for (engine::Transform* child : model->Children()) {
        // rfind with position 0 tests the prefix alone: "anim_sit" matches, "my_anim_sit" does
        // not. The break makes the first such child win.
        if (child->GetSceneObject().Name().rfind("anim_", 0) == 0) {
            m_WarpPoint = child;
            break;
        }
    }
    const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(TargetItemId());
    // Without a row no lookup is started, so m_IsLoadingLocations is not raised here and nothing
    // will wait on it.
    if (row == nullptr) {
        m_CharacterActionType = ActionType::Default;
        return;
    }
    m_CharacterActionType = ActionTypeOf(row->VeskActionType);
    LoadResourceLocations(*row);
}

void RoomItemReaction::LoadResourceLocations()
{
    // Repeats the lookup from a freshly read row; when there is no row, the locations already held
    // stay as they are.
    if (const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(TargetItemId())) {
        LoadResourceLocations(*row);
    }
}

void RoomItemReaction::LoadResourceLocations(const RoomItemDataRow& row)
{
    // Releases the previous lookup before its handle is overwritten, and empties the map, since
    // emplace would keep an old entry under the same key.
    UnloadResourceLocations();
    // The same item's lookup answered before (its keys come from its row
    // alone): its locations, without asking.
    if (m_KnownLocations != nullptr && m_KnownLocations->m_Known) {
        // The unload above left the lookup handle empty and the loading flag down, so a
        // LoadCharacterAnimation after this starts without waiting.
        for (const engine::catalogue::ResourceLocation& location : m_KnownLocations->m_Locations) {
            m_Resources.m_LocationMap.emplace(location.primaryKey, location);
        }
        return;
    }
    m_Resources.m_IsLoadingLocations = true;
    std::vector<std::string> keys;
    keys.reserve(2);
    // Either address may be empty in the row, so the request holds zero, one or two keys.
    for (std::string key : {row.VeskActionAnimator, row.HeadActionAnimatorKey()}) {
        if (!key.empty()) {
            keys.push_back(std::move(key));
        }
    }
    // The flag has to come down here as well, or LoadCharacterAnimationRoutine would wait for a
    // lookup that was not started.
    if (keys.empty()) {
        m_Resources.m_IsLoadingLocations = false;
        return;
    }
    m_Resources.m_LoadLocationsHandle = engine::catalogue::Catalogue::LoadResourceLocations(std::move(keys));
    const engine::catalogue::LocationListHandle handle = m_Resources.m_LoadLocationsHandle;
    // An answer already there is entered now, without a routine to wait for it.
    if (handle.IsDone()) {
        EnterLocations(handle);
        return;
    }
    // Owner and lookup are parameters, not captures: a coroutine copies its parameters into its
    // frame, while the captures would die with this temporary lambda. The owner is a handle
    // because the component may be destroyed during the wait.
    StartRoutine(
        [](engine::Handle<RoomItemReaction> owner, engine::catalogue::LocationListHandle lookup) -> engine::Task<void> {
            auto done = [lookup] { return lookup.IsDone(); };
            co_await engine::WaitUntil(done);
            if (RoomItemReaction* r = owner.Get()) {
                r->EnterLocations(lookup);
            }
        }(engine::Handle<RoomItemReaction>(this), handle));
}

void RoomItemReaction::EnterLocations(const engine::catalogue::LocationListHandle& lookup)
{
    // A failed lookup leaves the map empty and m_Known false, so the next instance of the item
    // asks again.
    if (lookup.Succeeded()) {
        for (const engine::catalogue::ResourceLocation& location : lookup.Result()) {
            m_Resources.m_LocationMap.emplace(location.primaryKey, location);
        }
        if (m_KnownLocations != nullptr && !m_KnownLocations->m_Known) {
            m_KnownLocations->m_Known = true;
            m_KnownLocations->m_Locations = lookup.Result();
        }
    }
    // Lowered on failure too, because the waiting load routine watches this flag and not the
    // result.
    m_Resources.m_IsLoadingLocations = false;
}

void RoomItemReaction::UnloadResourceLocations()
{
    // There is no handle to release when the locations came from KnownLocations or the row had no
    // addresses.
    if (m_Resources.m_LoadLocationsHandle.IsValid()) {
        engine::catalogue::Catalogue::Release(m_Resources.m_LoadLocationsHandle);
    }
    m_Resources.m_LoadLocationsHandle = {};
    m_Resources.m_IsLoadingLocations = false;
    m_Resources.m_LocationMap.clear();
}

void RoomItemReaction::LoadCharacterAnimation()
{
    if (IsLoadingCharacterAnimation()) {
        return;
    }
    // Dropped before the new load, so readers see null until the new controllers arrive.
    m_Resources.m_CharacterAnimation = nullptr;
    m_Resources.m_CharacterHeadAnimation = nullptr;
    // Locations known and none found: nothing to load (most items have no
    // overrides), and the row need not be looked up.
    if (!m_Resources.m_IsLoadingLocations && m_Resources.m_LocationMap.empty()) {
        return;
    }
    const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(TargetItemId());
    if (row == nullptr) {
        return;
    }
    // With the locations known the load starts now; no routine waits.
    if (!m_Resources.m_IsLoadingLocations) {
        LoadControllers(*row);
        return;
    }
    // Kept so that UnloadCharacterAnimation can stop the wait and IsLoadingCharacterAnimation can
    // report it.
    m_Resources.m_LoadCharacterAnimationRoutine = StartRoutine(LoadCharacterAnimationRoutine());
}

engine::Task<void> RoomItemReaction::LoadCharacterAnimationRoutine()
{
    auto locating = [this] { return m_Resources.m_IsLoadingLocations; };
    co_await engine::WaitWhile(locating);
    if (const RoomItemData::Data* row = TrellDatabase::GetRoomItemData(TargetItemId())) {
        LoadControllers(*row);
    }
    m_Resources.m_LoadCharacterAnimationRoutine.Reset();
}

void RoomItemReaction::LoadControllers(const RoomItemDataRow& row)
{
    // An address the catalogue does not know is skipped: that animator keeps
    // its own controller. No address is known without locations.
    if (m_Resources.m_LocationMap.empty()) {
        return;
    }
    // The two are looked up separately, so an item may override the body, the head or both.
    const auto body = m_Resources.m_LocationMap.find(row.VeskActionAnimator);
    const auto head = m_Resources.m_LocationMap.find(row.HeadActionAnimatorKey());
    const auto load = [this](const engine::catalogue::ResourceLocation& location, bool isBody) {
        // The handle is stored before its outcome is known, so UnloadCharacterAnimation can
        // release a pending or failed load too.
        engine::catalogue::AssetHandle handle = engine::catalogue::Catalogue::LoadAsset(location);
        (isBody ? m_Resources.m_LoadBodyHandle : m_Resources.m_LoadHeadHandle) = handle;
        if (handle.IsDone()) {
            if (handle.Succeeded()) {
                (isBody ? m_Resources.m_CharacterAnimation : m_Resources.m_CharacterHeadAnimation) = handle.Result();
            }
            return;
        }
        // The controllers arrive after the load has started.
        StartRoutine([](engine::Handle<RoomItemReaction> owner, engine::catalogue::AssetHandle h,
                        bool forBody) -> engine::Task<void> {
            auto done = [h] { return h.IsDone(); };
            co_await engine::WaitUntil(done);
            if (RoomItemReaction* r = owner.Get(); r != nullptr && h.Succeeded()) {
                (forBody ? r->m_Resources.m_CharacterAnimation : r->m_Resources.m_CharacterHeadAnimation) = h.Result();
            }
        }(engine::Handle<RoomItemReaction>(this), handle, isBody));
    };
    if (body != m_Resources.m_LocationMap.end()) {
        load(body->second, true);
    }
    if (head != m_Resources.m_LocationMap.end()) {
        load(head->second, false);
    }
}

void RoomItemReaction::UnloadCharacterAnimation()
{
    // Stopped before the handles are released, or the routine could wake later and start new loads
    // for a lifted item.
    StopRoutine(m_Resources.m_LoadCharacterAnimationRoutine);
    // Iterates over pointers because each member itself must be emptied; a second call then finds
    // nothing to release.
    for (engine::catalogue::AssetHandle* h : {&m_Resources.m_LoadBodyHandle, &m_Resources.m_LoadHeadHandle}) {
        if (h->IsValid()) {
            engine::catalogue::Catalogue::Release(*h);
        }
        *h = {};
    }
    m_Resources.m_CharacterAnimation = nullptr;
    m_Resources.m_CharacterHeadAnimation = nullptr;
}

void RoomItemReaction::OnDestroy()
{
    // The animation goes first: its routine waits on the loading flag that UnloadResourceLocations
    // lowers.
    UnloadCharacterAnimation();
    UnloadResourceLocations();
}
