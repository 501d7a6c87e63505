#pragma once
// What the artist does when the player taps a placed item: the component on
// a room item's object that knows the kind of reaction (from the item's
// master row), the point a Warp reaction jumps to, and the two animator
// overrides the reaction plays, looked up in the content catalogue when the
// item is initialised (or taken from the lookup of an earlier instance of the
// same item, see KnownLocations) and loaded while it is placed. The sequence itself is
// the character's (RoomCharacter, room/room_character_rest.cpp); the tap is
// the room screen's.
//
// Main thread only. The lookup and the load complete on later frames (an
// answer already there is taken at once) and fill only this component's fields.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/component.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/engine/transform.h"

class RoomItemObject;
struct RoomItemDataRow;

class RoomItemReaction : public engine::Component {
public:
    enum class ActionType {
        Default = 0,
        Warp = 1,
        Hide = 2,
        LookAtItem = 3
    };
    // The row value read as an action type: 0..3, anything else Default.
    static ActionType ActionTypeOf(int value);

    struct Resources {
        engine::catalogue::LocationListHandle m_LoadLocationsHandle;
        bool m_IsLoadingLocations = false;
        std::map<std::string, engine::catalogue::ResourceLocation> m_LocationMap;
        engine::catalogue::AssetHandle m_LoadBodyHandle;
        engine::catalogue::AssetHandle m_LoadHeadHandle;
        engine::RoutineHandle m_LoadCharacterAnimationRoutine;
        std::shared_ptr<engine::DataAsset> m_CharacterAnimation;
        std::shared_ptr<engine::DataAsset> m_CharacterHeadAnimation;
    };

    // What the catalogue answered for one item's animator addresses, kept by
    // whoever makes that item again (the item database keeps one per id for
    // its life, as it keeps whether the model exists), so that the next
    // instance's lookup is answered without asking. Only a lookup that
    // succeeded is kept.
    struct KnownLocations {
        bool m_Known = false;
        std::vector<engine::catalogue::ResourceLocation> m_Locations;
    };

    // Takes the item: the warp point is the first direct child of its model
    // whose name starts with "anim_" (else the model itself); with a master
    // row, the row's action type and the lookup of its two addresses;
    // `known`, when given, answers the lookup once it has been answered.
    void Initialize(RoomItemObject& item, std::shared_ptr<KnownLocations> known = {});
    void LoadResourceLocations();
    void UnloadResourceLocations();
    // Loads the overrides the catalogue knows (nothing while a load runs);
    // the item is placed.
    void LoadCharacterAnimation();
    // The item is lifted: the load stops and the overrides go.
    void UnloadCharacterAnimation();

    RoomItemObject* TargetItem() const { return m_TargetItem.Get(); }
    // The item's id (0 without an item).
    int TargetItemId() const;
    ActionType CharacterActionType() const { return m_CharacterActionType; }
    engine::Transform* WarpPoint() const { return m_WarpPoint.Get(); }
    const std::shared_ptr<engine::DataAsset>& CharacterAnimation() const { return m_Resources.m_CharacterAnimation; }
    const std::shared_ptr<engine::DataAsset>& CharacterHeadAnimation() const
    {
        return m_Resources.m_CharacterHeadAnimation;
    }
    bool IsLoadingCharacterAnimation() const { return m_Resources.m_LoadCharacterAnimationRoutine.IsRunning(); }
    bool IsLoadingLocations() const { return m_Resources.m_IsLoadingLocations; }

protected:
    void OnDestroy() override;

private:
    engine::Task<void> LoadCharacterAnimationRoutine();
    // The lookup's locations entered in the map; the lookup is over.
    void EnterLocations(const engine::catalogue::LocationListHandle& lookup);
    // Starts the loads of the row's controllers the map has locations for.
    void LoadControllers(const RoomItemDataRow& row);
    // LoadResourceLocations with the item's row already looked up.
    void LoadResourceLocations(const RoomItemDataRow& row);

    engine::Handle<RoomItemObject> m_TargetItem;
    ActionType m_CharacterActionType = ActionType::Default;
    Resources m_Resources;
    engine::Handle<engine::Transform> m_WarpPoint;
    std::shared_ptr<KnownLocations> m_KnownLocations;
};
