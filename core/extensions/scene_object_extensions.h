#pragma once
// SceneObjectExtensions: activation, component lookups, parents and children,
// search by name, identity and layers of scene objects and components, and
// the TransformExtensions setters on a scene object's transform.
//
// Sections: 1. activation, 2. components, 3. parents and children,
// 4. identity, 5. layers, 6. transform setters.
//
// Forms. Most operations take a scene object or a component (the component
// form works on the component's scene object or transform). A subject is null
// when it is nullptr or destroyed (engine::IsNull).
//   - The IfNotNull forms test the subject and answer nullptr, false, 0, an
//     empty list or the empty string when it is null; otherwise they do the
//     plain operation (or the engine's own lookup).
//   - The plain forms expect a live subject; given a null one they do nothing,
//     answer the same neutral value and log which call to fix.
//   - Components are looked up by type argument: GetComponentIfNotNull<T>. A
//     lookup by run-time type object or by type name needs a type registry the
//     engine does not keep; C++ callers name the type as the template argument.
//   - The list-filling forms clear the caller's list first, so a null subject
//     leaves it empty.
//
// Main thread only.
#include <concepts>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/extensions/subject_check.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace QX {

class SceneObjectExtensions {
public:
    // ---------------------------------------------------------------------------
    // 1. activation
    // ---------------------------------------------------------------------------

    // Sets the object's own active flag, only when it differs from `active`.
    static void SafeSetActive(engine::SceneObject* self, bool active);
    static void SafeSetActive(engine::Component* self, bool active);
    static void SafeSetActiveIfNotNull(engine::SceneObject* self, bool active);
    static void SafeSetActiveIfNotNull(engine::Component* self, bool active);
    // Sets the active flag whatever it was, when the object is not null.
    static void SetActiveIfNotNull(engine::SceneObject* object, bool active);

    // ---------------------------------------------------------------------------
    // 2. components
    // ---------------------------------------------------------------------------
    // T may be any type a component derives from (an interface included).

    // The object's first live component of type T, or nullptr.
    template <class T>
    static T* GetComponentIfNotNull(engine::SceneObject* object)
    {
        return detail::IsNull(object) ? nullptr : object->GetComponent<T>();
    }
    template <class T>
    static T* GetComponentIfNotNull(engine::Component* object)
    {
        return detail::IsNull(object) ? nullptr : object->GetComponent<T>();
    }

    // Every live component of type T on the object, in the order added.
    template <class T>
    static std::vector<T*> GetComponentsIfNotNull(engine::SceneObject* object)
    {
        return detail::IsNull(object) ? std::vector<T*>{} : object->GetComponents<T>();
    }
    template <class T>
    static std::vector<T*> GetComponentsIfNotNull(engine::Component* object)
    {
        return GetComponentsIfNotNull<T>(ObjectOf(object));
    }
    template <class T>
    static void GetComponentsIfNotNull(engine::SceneObject* object, std::vector<T*>& results)
    {
        results = GetComponentsIfNotNull<T>(object);
    }
    template <class T>
    static void GetComponentsIfNotNull(engine::Component* object, std::vector<T*>& results)
    {
        results = GetComponentsIfNotNull<T>(ObjectOf(object));
    }

    // The engine's search of the object, then its descendants depth first
    // (inactive ones only with `includeInactive`).
    template <class T>
    static T* GetComponentInChildrenIfNotNull(engine::SceneObject* object, bool includeInactive = false)
    {
        return detail::IsNull(object) ? nullptr : object->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    static T* GetComponentInChildrenIfNotNull(engine::Component* object, bool includeInactive = false)
    {
        return GetComponentInChildrenIfNotNull<T>(ObjectOf(object), includeInactive);
    }
    template <class T>
    static std::vector<T*> GetComponentsInChildrenIfNotNull(engine::SceneObject* object, bool includeInactive = false)
    {
        return detail::IsNull(object) ? std::vector<T*>{} : object->GetComponentsInChildren<T>(includeInactive);
    }
    template <class T>
    static std::vector<T*> GetComponentsInChildrenIfNotNull(engine::Component* object, bool includeInactive = false)
    {
        return GetComponentsInChildrenIfNotNull<T>(ObjectOf(object), includeInactive);
    }
    template <class T>
    static void GetComponentsInChildrenIfNotNull(engine::SceneObject* object, bool includeInactive,
                                                 std::vector<T*>& results)
    {
        results = GetComponentsInChildrenIfNotNull<T>(object, includeInactive);
    }
    template <class T>
    static void GetComponentsInChildrenIfNotNull(engine::Component* object, bool includeInactive,
                                                 std::vector<T*>& results)
    {
        results = GetComponentsInChildrenIfNotNull<T>(ObjectOf(object), includeInactive);
    }
    template <class T>
    static void GetComponentsInChildrenIfNotNull(engine::SceneObject* object, std::vector<T*>& results)
    {
        results = GetComponentsInChildrenIfNotNull<T>(object, false);
    }
    template <class T>
    static void GetComponentsInChildrenIfNotNull(engine::Component* object, std::vector<T*>& results)
    {
        results = GetComponentsInChildrenIfNotNull<T>(ObjectOf(object), false);
    }

    // The engine's search of the object, then its ancestors up to the root.
    template <class T>
    static T* GetComponentInParentIfNotNull(engine::SceneObject* object, bool includeInactive = false)
    {
        return detail::IsNull(object) ? nullptr : object->GetComponentInParent<T>(includeInactive);
    }
    template <class T>
    static T* GetComponentInParentIfNotNull(engine::Component* object, bool includeInactive = false)
    {
        return GetComponentInParentIfNotNull<T>(ObjectOf(object), includeInactive);
    }
    template <class T>
    static std::vector<T*> GetComponentsInParentIfNotNull(engine::SceneObject* object, bool includeInactive = false)
    {
        return detail::IsNull(object) ? std::vector<T*>{} : object->GetComponentsInParent<T>(includeInactive);
    }
    template <class T>
    static std::vector<T*> GetComponentsInParentIfNotNull(engine::Component* object, bool includeInactive = false)
    {
        return GetComponentsInParentIfNotNull<T>(ObjectOf(object), includeInactive);
    }
    template <class T>
    static void GetComponentsInParentIfNotNull(engine::SceneObject* object, bool includeInactive,
                                               std::vector<T*>& results)
    {
        results = GetComponentsInParentIfNotNull<T>(object, includeInactive);
    }
    template <class T>
    static void GetComponentsInParentIfNotNull(engine::Component* object, bool includeInactive,
                                               std::vector<T*>& results)
    {
        results = GetComponentsInParentIfNotNull<T>(ObjectOf(object), includeInactive);
    }

    // The object's component of type T; when it has none, a new T is added
    // (its creation hooks run as for any AddComponent) and returned.
    template <class T>
    requires std::derived_from<T, engine::Component> && std::default_initializable<T>
    static T* SafeGetComponent(engine::SceneObject* self)
    {
        if (!Live(self, "SafeGetComponent")) {
            return nullptr;
        }
        T* existing = self->GetComponent<T>();
        return existing != nullptr ? existing : self->AddComponent<T>();
    }
    template <class T>
    requires std::derived_from<T, engine::Component> && std::default_initializable<T>
    static T* SafeGetComponent(engine::Component* self)
    {
        if (!Live(self, "SafeGetComponent")) {
            return nullptr;
        }
        return SafeGetComponent<T>(ObjectOf(self));
    }
    template <class T>
    requires std::derived_from<T, engine::Component> && std::default_initializable<T>
    static T* SafeGetComponentIfNotNull(engine::SceneObject* self)
    {
        return detail::IsNull(self) ? nullptr : SafeGetComponent<T>(self);
    }
    template <class T>
    requires std::derived_from<T, engine::Component> && std::default_initializable<T>
    static T* SafeGetComponentIfNotNull(engine::Component* self)
    {
        return detail::IsNull(self) ? nullptr : SafeGetComponent<T>(ObjectOf(self));
    }

    // True when the object has a live component of type T.
    template <class T>
    static bool HasComponent(engine::SceneObject* self)
    {
        return Live(self, "HasComponent") && self->GetComponent<T>() != nullptr;
    }
    template <class T>
    static bool HasComponent(engine::Component* self)
    {
        return Live(self, "HasComponent") && self->GetComponent<T>() != nullptr;
    }
    template <class T>
    static bool HasComponentIfNotNull(engine::SceneObject* self)
    {
        return !detail::IsNull(self) && self->GetComponent<T>() != nullptr;
    }
    template <class T>
    static bool HasComponentIfNotNull(engine::Component* self)
    {
        return !detail::IsNull(self) && self->GetComponent<T>() != nullptr;
    }

    // ---------------------------------------------------------------------------
    // 3. parents and children
    // ---------------------------------------------------------------------------

    // Re-parents the transform of `self` under the transform of `parent`:
    // worldObjectStay true keeps the world pose, false keeps the local values.
    // Nothing happens when `parent` is null.
    static void SetParent(engine::SceneObject* self, engine::SceneObject* parent, bool worldObjectStay);
    static void SetParent(engine::SceneObject* self, engine::Component* parent, bool worldObjectStay);
    static void SetParent(engine::Component* self, engine::SceneObject* parent, bool worldObjectStay);
    static void SetParent(engine::Component* self, engine::Component* parent, bool worldObjectStay);
    // The same; nothing when `self` or `parent` is null.
    static void SetParentIfNotNull(engine::SceneObject* self, engine::SceneObject* parent, bool worldObjectStay);
    static void SetParentIfNotNull(engine::SceneObject* self, engine::Component* parent, bool worldObjectStay);
    static void SetParentIfNotNull(engine::Component* self, engine::SceneObject* parent, bool worldObjectStay);
    static void SetParentIfNotNull(engine::Component* self, engine::Component* parent, bool worldObjectStay);

    // Moves the object to the scene root, keeping its world pose.
    static void RemoveParent(engine::SceneObject* self);
    static void RemoveParent(engine::Component* self);
    static void RemoveParentIfNotNull(engine::SceneObject* self);
    static void RemoveParentIfNotNull(engine::Component* self);

    // The parent's scene object; nullptr at the scene root.
    static engine::SceneObject* GetParent(engine::SceneObject* self);
    static engine::SceneObject* GetParent(engine::Component* self);
    static engine::SceneObject* GetParentIfNotNull(engine::SceneObject* self);
    static engine::SceneObject* GetParentIfNotNull(engine::Component* self);

    // The top-most ancestor; the object itself when it has no parent.
    static engine::SceneObject* GetRootParent(engine::SceneObject* self);
    static engine::SceneObject* GetRootParent(engine::Component* self);
    static engine::SceneObject* GetRootParentIfNotNull(engine::SceneObject* self);
    static engine::SceneObject* GetRootParentIfNotNull(engine::Component* self);

    static bool HasParent(engine::SceneObject* self);
    static bool HasParent(engine::Component* self);
    static bool HasParentIfNotNull(engine::SceneObject* self);
    static bool HasParentIfNotNull(engine::Component* self);

    // The number of direct children.
    static int GetChildCount(engine::SceneObject* self);
    static int GetChildCount(engine::Component* self);
    static int GetChildCountIfNotNull(engine::SceneObject* self);
    static int GetChildCountIfNotNull(engine::Component* self);

    // The direct child at `index` in child order. Check GetChildCount first;
    // an index outside it answers nullptr.
    static engine::SceneObject* GetChild(engine::SceneObject* self, int index);
    static engine::SceneObject* GetChild(engine::Component* self, int index);
    static engine::SceneObject* GetChildIfNotNull(engine::SceneObject* self, int index);
    static engine::SceneObject* GetChildIfNotNull(engine::Component* self, int index);

    // True when the object has at least one direct child.
    static bool HasChild(engine::SceneObject* self);
    static bool HasChild(engine::Component* self);
    static bool HasChildIfNotNull(engine::SceneObject* self);
    static bool HasChildIfNotNull(engine::Component* self);

    // The first object named exactly `name`: the object itself (whether or not
    // it is active: it is the one the caller holds), then its descendants
    // depth first in child order. Descendants inactive in the hierarchy are
    // searched only with `includeInactive`; destroyed ones never. nullptr when
    // none matches.
    static engine::SceneObject* FindDeep(engine::SceneObject* self, std::string_view name,
                                         bool includeInactive = false);
    static engine::SceneObject* FindDeep(engine::Component* self, std::string_view name, bool includeInactive = false);
    static engine::SceneObject* FindDeepIfNotNull(engine::SceneObject* self, std::string_view name,
                                                  bool includeInactive = false);
    static engine::SceneObject* FindDeepIfNotNull(engine::Component* self, std::string_view name,
                                                  bool includeInactive = false);

    // ---------------------------------------------------------------------------
    // 4. identity (scene objects only)
    // ---------------------------------------------------------------------------

    // The object's tag test; false when null.
    static bool CompareTagIfNotNull(engine::SceneObject* object, std::string_view tag);
    // "<name> (SceneObject)"; empty when null.
    static std::string ToStringIfNotNull(engine::SceneObject* object);
    // True when `other` is this very object.
    static bool EqualsIfNotNull(engine::SceneObject* object, const engine::Object* other);
    // The object's hash code, which is its instance id; 0 when null.
    static int GetHashCodeIfNotNull(engine::SceneObject* object);
    // The instance id (never 0 for a live object); 0 when null.
    static int GetInstanceIDIfNotNull(engine::SceneObject* object);
    // The object's run-time type; nullptr when null.
    static const std::type_info* GetTypeIfNotNull(engine::SceneObject* object);

    // ---------------------------------------------------------------------------
    // 5. layers
    // ---------------------------------------------------------------------------

    // Sets the object's layer (0..31; the engine clamps other numbers); with
    // includeChildren every descendant too, through the child order.
    static void SetLayer(engine::SceneObject* object, int layer, bool includeChildren);
    // The same, testing each object before setting its layer: a destroyed
    // descendant (and so its subtree) is skipped.
    static void SetLayerIfNotNull(engine::SceneObject* object, int layer, bool includeChildren);

    // ---------------------------------------------------------------------------
    // 6. transform setters (TransformExtensions on the object's transform)
    // ---------------------------------------------------------------------------

    static void SetPosition(engine::SceneObject* object, float x, float y, float z);
    static void SetPositionX(engine::SceneObject* object, float x);
    static void SetPositionY(engine::SceneObject* object, float y);
    static void SetPositionZ(engine::SceneObject* object, float z);
    static void SetLocalPosition(engine::SceneObject* object, float x, float y, float z);
    static void SetLocalPositionX(engine::SceneObject* object, float x);
    static void SetLocalPositionY(engine::SceneObject* object, float y);
    static void SetLocalPositionZ(engine::SceneObject* object, float z);
    static void SetEulerAngles(engine::SceneObject* object, float x, float y, float z);
    static void SetEulerAnglesX(engine::SceneObject* object, float x);
    static void SetEulerAnglesY(engine::SceneObject* object, float y);
    static void SetEulerAnglesZ(engine::SceneObject* object, float z);
    static void SetLocalEulerAngles(engine::SceneObject* object, float x, float y, float z);
    static void SetLocalEulerAnglesX(engine::SceneObject* object, float x);
    static void SetLocalEulerAnglesY(engine::SceneObject* object, float y);
    static void SetLocalEulerAnglesZ(engine::SceneObject* object, float z);
    static void SetLocalScale(engine::SceneObject* object, float x, float y, float z);
    static void SetLocalScaleX(engine::SceneObject* object, float x);
    static void SetLocalScaleY(engine::SceneObject* object, float y);
    static void SetLocalScaleZ(engine::SceneObject* object, float z);

private:
    static constexpr const char* kClass = "SceneObjectExtensions";

    // The plain forms' test of their subject: false, with a log line that
    // points to the IfNotNull form, for a null or destroyed one.
    static bool Live(const engine::Object* subject, const char* operation);

    // The component's scene object; nullptr for a null component.
    static engine::SceneObject* ObjectOf(engine::Component* c)
    {
        return detail::IsNull(c) ? nullptr : &c->GetSceneObject();
    }
};

} // namespace QX
