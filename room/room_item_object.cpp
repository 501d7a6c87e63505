/*
 * Ties a room item's model, a Trell::RoomItem, to the scene transforms that show it. Initialize
 * picks the model class, seeds it from the transforms and registers it; from then on the model
 * leads, and OnUpdate advances it and copies its pose back out. Find goes from a model pointer to
 * its object through a registry shared by all items, which is why both the destroy hook and the
 * destructor take the entry out.
 */
#include "room/room_item_object.h"

#include <memory>
#include <string>

#include "platform/engine/pointer_map.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "room/room_content.h"
#include "room/room_item_reaction.h"

namespace {

// Model -> its item object, for the surfaces' plain pointers (which may
// outlive the item: a lookup never follows them).
engine::PointerMap<Trell::RoomItem, RoomItemObject*>& RoomItemObjectRegistry()
{
    static engine::PointerMap<Trell::RoomItem, RoomItemObject*> registry;
    return registry;
}

// The model of the category's class (every member has its initialiser, so
// nothing is cleared beforehand); `isCharacter` tells the character item.
std::unique_ptr<Trell::RoomItem> RoomItemObjectMakeModel(const RoomMetadata::ItemIDInfo& info, bool& isCharacter)
{
    isCharacter = false;
    // The const reference keeps the chosen string alive to the end of the function, even when it
    // is a temporary.
    const std::string& name = info.IsValid() ? info.m_CategoryData->m_Name : std::string();
    if (name == RoomMetadata::CategoryNameDesign) {
        return std::make_unique_for_overwrite<Trell::RoomItem>();
    }
    if (name == RoomMetadata::CategoryNameAccessory) {
        return std::make_unique_for_overwrite<Trell::RoomItemAccessory>();
    }
    if (name == RoomItemObject::CategoryNameCharacter) {
        isCharacter = true;
        return std::make_unique_for_overwrite<Trell::RoomItemCharacter>();
    }
    // Any name that matches none of the three above gets this class.
    return std::make_unique_for_overwrite<Trell::RoomItemGritized>();
}

} // namespace

void RoomItemObject::Initialize(const RoomMetadata::ItemIDInfo& info, engine::Transform& root, engine::Transform& model,
                                std::shared_ptr<RoomItemReaction::KnownLocations> knownLocations)
{
    // A second call changes nothing: the first model, its pose and its registration stay.
    if (m_Item) {
        return;
    }
    m_Root = &root;
    m_Model = &model;
    m_Item = RoomItemObjectMakeModel(info, m_IsCharacterItem);
    // ApplyPose writes these fields back to the transforms, so they start from the pose the scene
    // object already has.
    m_Item->m_RootLocalPosition = root.LocalPosition();
    m_Item->m_RootLocalRotation = root.LocalRotation();
    m_Item->m_ModelLocalPosition = model.LocalPosition();
    bool hasPoints = false;
    for (const engine::Transform* child : model.Children()) {
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test.
        if (child->GetSceneObject().Name().rfind(RoomDecorationTargetAccessory::PointNamePrefix, 0) == 0) {
            hasPoints = true;
        }
    }
    // One child with the prefix is enough to make the item a surface for accessories. All children
    // are then recorded, not just the points, and this is done before the model's own Initialize
    // runs.
    if (hasPoints) {
        RoomDecorationTargetAccessory& points = m_Item->AddAccessorySurface();
        // Without a box collider on the model the base size keeps its default.
        if (const auto* box = model.GetSceneObject().GetComponent<engine::physics::BoxCollider>()) {
            points.m_BaseColliderSize = box->Size();
        }
        for (const engine::Transform* child : model.Children()) {
            RoomDecorationTargetAccessory::ModelChild c;
            c.m_Name = child->GetSceneObject().Name();
            c.m_Position = child->Position();
            // Null for a child that has no box collider.
            c.m_Collider = child->GetSceneObject().GetComponent<engine::physics::BoxCollider>();
            points.m_ModelChildren.push_back(std::move(c));
        }
    }
    m_Item->Initialize(info, root.GetSceneObject().Name());
    // The validity test also guards m_CategoryData, which is read for the renderer.
    if (info.IsValid() && !m_IsCharacterItem) {
        RoomContent::AddItemRenderer(model.GetSceneObject(), info.m_CategoryData->m_Name, root.GetSceneObject().Name(),
                                     info.m_ID);
    }
    // Registered and posed before the reaction starts, so Find already knows this object when the
    // reaction receives it.
    RoomItemObjectRegistry().Assign(m_Item.get(), this);
    ApplyPose();
    if (auto* reaction = GetSceneObject().GetComponent<RoomItemReaction>()) {
        reaction->Initialize(*this, std::move(knownLocations));
    }
}

// Copies one way only, from model to transforms: a pose set directly on a transform is replaced at
// the next update, so moves have to go through the model. Root and model are checked separately,
// and one that is gone doesn't stop the other.
void RoomItemObject::ApplyPose()
{
    if (!m_Item) {
        return;
    }
    // Most frames nothing moved: the transforms are written only on a change.
    if (engine::Transform* root = m_Root.Get()) {
        root->SetLocalPosition(m_Item->m_RootLocalPosition);
        const engine::Quaternion q = m_Item->m_RootLocalRotation;
        const engine::Quaternion now = root->LocalRotation();
        // An exact comparison of components, so even a tiny turn is written.
        if (q.x != now.x || q.y != now.y || q.z != now.z || q.w != now.w) {
            root->SetLocalRotation(q);
        }
    }
    if (engine::Transform* model = m_Model.Get()) {
        model->SetLocalPosition(m_Item->m_ModelLocalPosition);
        // The character item's model carries the artist, whose visibility is
        // the artist's own.
        if (!m_IsCharacterItem && model->GetSceneObject().ActiveSelf() != m_Item->IsVisible()) {
            model->GetSceneObject().SetActive(m_Item->IsVisible());
        }
    }
}

RoomItemObject* RoomItemObject::Find(const Trell::RoomItem* item)
{
    // The pointer serves only as a key and is never dereferenced; an unregistered one gives null.
    RoomItemObject* const* object = RoomItemObjectRegistry().Find(item);
    return object != nullptr ? *object : nullptr;
}

void RoomItemObject::OnUpdate()
{
    if (m_Item) {
        // The model moves first, so its new pose shows in the same frame.
        m_Item->Update(engine::Time::DeltaTime());
        ApplyPose();
    }
}

RoomItemObject::~RoomItemObject()
{
    // Also when the engine goes without running the destroy hook.
    if (m_Item) {
        auto& registry = RoomItemObjectRegistry();
        // After OnDestroy the lookup finds nothing and this is skipped. The entry goes while
        // m_Item still holds the model, since members are destroyed after this body.
        if (RoomItemObject* const* object = registry.Find(m_Item.get()); object != nullptr && *object == this) {
            registry.Erase(m_Item.get());
        }
    }
}

void RoomItemObject::OnDestroy()
{
    if (m_Item) {
        // From here Find no longer returns this object, though the model itself lives on until
        // m_Item lets it go.
        RoomItemObjectRegistry().Erase(m_Item.get());
    }
}
