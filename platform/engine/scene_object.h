#pragma once
// Scene objects: named, layered, tagged nodes of a scene's hierarchy that carry
// components. Create them through the engine (Engine::CreateObject, a template
// instantiation or a scene builder), destroy them with engine::Destroy(), never
// with delete.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace engine {

class Scene;
class Engine;
namespace detail {
struct OrderCache;
// The pending children of every depth-first visit, one visit's part above
// another's (a visitor may start a visit of its own): a visit allocates
// nothing once the stack has grown. Main thread only.
std::vector<const Transform*>& VisitStack();
} // namespace detail

// An object's components, in the order added, on the engine's pools.
using ComponentList = std::vector<std::unique_ptr<Component>, detail::PoolAllocator<std::unique_ptr<Component>>>;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // The object's own flag.
    bool ActiveSelf() const { return m_activeSelf; }
    // Own flag set on the object and on every ancestor.
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    // Activating runs the deferred creation hooks and the enable hooks of the
    // subtree's components; deactivating runs their disable hooks and stops
    // their routines.
    void SetActive(bool active);

    // Layer number 0..31; values outside are clamped.
    int Layer() const { return m_layer; }
    void SetLayer(int layer);
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Scene* GetScene() const { return m_scene; }

    // --- components -----------------------------------------------------------
    // Adds a component. On an object active in the hierarchy its OnCreate and
    // OnEnable run inside this call (unless a scene or template is being built,
    // in which case they run when the build is complete).
    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), detail::HookProbe::MaskOf<T>(), detail::ComponentTypeIndexOf<T>());
        return raw;
    }

    // First live component of type T (or derived from T), or nullptr.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : m_components) {
            if (c->IsAlive()) {
                if (auto* t = detail::CastComponent<T>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    template <class T>
    bool HasComponent() const
    {
        return GetComponent<T>() != nullptr;
    }
    // The object itself, then its descendants depth first in child order;
    // inactive objects only when `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
            o.AppendComponents(out);
            return true;
        });
        return out;
    }
    // The object itself, then its ancestors up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const SceneObject* o = this; o != nullptr; o = o->ParentObject()) {
            if (includeInactive || o->ActiveInHierarchy()) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (const SceneObject* o = this; o != nullptr; o = o->ParentObject()) {
            if (includeInactive || o->ActiveInHierarchy()) {
                o->AppendComponents(out);
            }
        }
        return out;
    }
    // Every component, live or destroyed-this-frame, in the order added.
    const ComponentList& Components() const { return m_components; }

    SceneObject* ParentObject() const;
    // "<name> (SceneObject)".
    std::string ToString() const;

    // Visits the object and its descendants in depth-first child order, skipping
    // inactive subtrees unless `includeInactive`. Stops when `fn` returns false.
    // Iterative, so that any depth of hierarchy is fine.
    template <class Fn>
    bool VisitDepthFirst(bool includeInactive, Fn&& fn) const
    {
        if (!includeInactive && !ActiveInHierarchy()) {
            return true;
        }
        if (!fn(*this)) {
            return false;
        }
        const auto& top = m_transform.Children();
        if (top.empty()) {
            return true;
        }
        std::vector<const Transform*>& stack = detail::VisitStack();
        // This visit's part of the shared stack, given back however it ends.
        struct Part {
            std::vector<const Transform*>& stack;
            size_t base;
            ~Part() { stack.resize(base); }
        } part{stack, stack.size()};
        stack.insert(stack.end(), top.rbegin(), top.rend());
        while (stack.size() > part.base) {
            const SceneObject& o = stack.back()->GetSceneObject();
            stack.pop_back();
            if (!includeInactive && !o.ActiveInHierarchy()) {
                continue;
            }
            if (!fn(o)) {
                return false;
            }
            const auto& children = o.m_transform.Children();
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
        return true;
    }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;

    SceneObject(std::string name, Scene* scene);

    template <class T>
    void AppendComponents(std::vector<T*>& out) const
    {
        for (const auto& c : m_components) {
            if (c->IsAlive()) {
                if (auto* t = detail::CastComponent<T>(c.get())) {
                    out.push_back(t);
                }
            }
        }
    }

    void Attach(std::unique_ptr<Component> component, uint8_t hookMask, uint32_t typeIndex);
    void MarkDeadRecursive();
    // Recomputes the cached active-in-hierarchy flag of the subtree.
    void RefreshActiveInHierarchy();

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_everActive = false; // creation hooks ran once the object was active
    Scene* m_scene = nullptr;
    Transform m_transform{*this};
    ComponentList m_components;

    // Kept by the engine for its per-frame lists (see engine.cpp).
    SceneObject* m_unitTop = this;               // the child of a root this object lies under (itself at depth 0 or 1)
    std::unique_ptr<detail::OrderCache> m_order; // on objects at depth 0 and 1
    size_t m_sceneIndex = 0;                     // position in the scene's object list
    bool m_detaching = false;                    // leaving its sibling list in the current free pass
    uint64_t m_madeInBuild = 0;                  // the build (Engine::Build) that made it
    uint64_t m_seenInBuild = 0;                  // the build that last took it as a top of what it made
};

template <class T>
T* Component::GetComponent() const
{
    return m_object->GetComponent<T>();
}

} // namespace engine
