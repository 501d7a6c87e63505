/*
 * Applies activation, hierarchy, search, identity, layer and transform operations to a scene
 * object, reached directly or through one of its components. The public methods are mainly guards:
 * plain forms go through a liveness check that reports misuse, while IfNotNull forms test silently
 * and return a neutral value. Where both forms exist they share the same file-local helper or the
 * same engine call, so they differ only in how a null subject is treated. The helpers take
 * references and rely on the guard having run first. Transform setters pass the object's transform
 * on to TransformExtensions.
 */
#include "core/extensions/scene_object_extensions.h"

#include "core/extensions/transform_extensions.h"

namespace QX {
namespace {

using engine::Component;
using engine::SceneObject;
using engine::Transform;

// Compares against ActiveSelf, not the ActiveInHierarchy value that FindBelow reads, so setting
// the value the object already has makes no SetActive call.
void SafeSetActiveOn(SceneObject& o, bool active)
{
    if (o.ActiveSelf() != active) {
        o.SetActive(active);
    }
}

// A null or destroyed parent means "leave the hierarchy as it is", not "detach"; detaching is what
// RemoveParent does. No message is logged for it, even when the call came through the plain
// SetParent.
void SetParentOn(SceneObject& self, SceneObject* parent, bool worldObjectStay)
{
    if (detail::IsNull(parent)) {
        return;
    }
    self.GetTransform().SetParent(&parent->GetTransform(), worldObjectStay);
}

// An object at the top of its hierarchy has no parent transform, and that becomes nullptr here
// instead of a dereference.
SceneObject* ParentOf(SceneObject& o)
{
    Transform* parent = o.GetTransform().Parent();
    return parent != nullptr ? &parent->GetSceneObject() : nullptr;
}

// The result of Root() is dereferenced without a test, so this relies on it giving a transform
// even for an object that has no parent.
SceneObject* RootOf(SceneObject& o) { return &o.GetTransform().Root()->GetSceneObject(); }

// The index is not checked here; GetChild decides what is out of range, and a null transform from
// it becomes a null object.
SceneObject* ChildOf(SceneObject& o, int index)
{
    Transform* child = o.GetTransform().GetChild(index);
    return child != nullptr ? &child->GetSceneObject() : nullptr;
}

// Depth-first search in child order: a child is tested first, then its whole subtree, and only
// then the next sibling. With children A and X, where A has a child also named X, the deeper X
// under A is returned, because A's subtree is finished before the second child is reached.
SceneObject* FindBelow(Transform& parent, std::string_view name, bool includeInactive)
{
    for (Transform* child : parent.Children()) {
        SceneObject& o = child->GetSceneObject();
        // A destroyed object reads as null, so it is never an answer; its
        // descendants are destroyed with it.
        if (!o.IsAlive() || (!includeInactive && !o.ActiveInHierarchy())) {
            // Skipping happens before the recursion, so the whole subtree of a skipped child is
            // left out, not just the child itself.
            continue;
        }
        // The whole name has to be equal; searching for "Arm" does not stop at "ArmLeft".
        if (o.Name() == name) {
            return &o;
        }
        // The first hit ends the search at every level, so with duplicate names the later ones are
        // never looked at.
        if (SceneObject* found = FindBelow(*child, name, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

// The starting object is a candidate too, and its name is compared without looking at
// includeInactive. An inactive start is therefore returned on a match even when inactive objects
// are excluded; the flag only filters what lies below it.
SceneObject* FindDeepOn(SceneObject& self, std::string_view name, bool includeInactive)
{
    if (self.Name() == name) {
        return &self;
    }
    return FindBelow(self.GetTransform(), name, includeInactive);
}

// Sets the object first and then walks down through its children, reaching every depth because the
// recursive call passes true for includeChildren.
void SetLayerOn(SceneObject& o, int layer, bool includeChildren, bool testEachLevel)
{
    // The address of a reference is never null, so this test is there for destroyed objects.
    // Returning here also leaves the descendants of such an object untouched.
    if (testEachLevel && detail::IsNull(&o)) {
        return;
    }
    o.SetLayer(layer);
    if (!includeChildren) {
        return;
    }
    for (Transform* child : o.GetTransform().Children()) {
        SetLayerOn(child->GetSceneObject(), layer, true, testEachLevel);
    }
}

} // namespace

// Shared guard for operations that also have an IfNotNull form, which is why it passes
// UseIfNotNullForm as the suggested fix. The transform setters below have no such form here and
// call ExpectLive directly without it.
bool SceneObjectExtensions::Live(const engine::Object* subject, const char* operation)
{
    return detail::ExpectLive(subject, kClass, operation, detail::NullFix::UseIfNotNullForm);
}

// ---- 1. activation -------------------------------------------------------------------

void SceneObjectExtensions::SafeSetActive(SceneObject* self, bool active)
{
    if (Live(self, "SafeSetActive")) {
        SafeSetActiveOn(*self, active);
    }
}
void SceneObjectExtensions::SafeSetActive(Component* self, bool active)
{
    // The component is what gets tested; its scene object is then used without a test of its own.
    // The other Component overloads work the same way.
    if (Live(self, "SafeSetActive")) {
        SafeSetActiveOn(self->GetSceneObject(), active);
    }
}
void SceneObjectExtensions::SafeSetActiveIfNotNull(SceneObject* self, bool active)
{
    // Null is an accepted input in this form, so it does nothing and leaves no message.
    if (!detail::IsNull(self)) {
        SafeSetActiveOn(*self, active);
    }
}
void SceneObjectExtensions::SafeSetActiveIfNotNull(Component* self, bool active)
{
    if (!detail::IsNull(self)) {
        SafeSetActiveOn(self->GetSceneObject(), active);
    }
}
// Unlike SafeSetActiveIfNotNull, this calls SetActive even when the object already has the
// requested value.
void SceneObjectExtensions::SetActiveIfNotNull(SceneObject* object, bool active)
{
    if (!detail::IsNull(object)) {
        object->SetActive(active);
    }
}

// ---- 3. parents and children ------------------------------------------------------------

void SceneObjectExtensions::SetParent(SceneObject* self, SceneObject* parent, bool worldObjectStay)
{
    // Only self is checked and reported here; the parent is left to SetParentOn.
    if (Live(self, "SetParent")) {
        SetParentOn(*self, parent, worldObjectStay);
    }
}
void SceneObjectExtensions::SetParent(SceneObject* self, Component* parent, bool worldObjectStay)
{
    if (Live(self, "SetParent")) {
        // A null result from ObjectOf needs no handling at this point, because SetParentOn ignores
        // a null parent.
        SetParentOn(*self, ObjectOf(parent), worldObjectStay);
    }
}
void SceneObjectExtensions::SetParent(Component* self, SceneObject* parent, bool worldObjectStay)
{
    if (Live(self, "SetParent")) {
        SetParentOn(self->GetSceneObject(), parent, worldObjectStay);
    }
}
void SceneObjectExtensions::SetParent(Component* self, Component* parent, bool worldObjectStay)
{
    if (Live(self, "SetParent")) {
        SetParentOn(self->GetSceneObject(), ObjectOf(parent), worldObjectStay);
    }
}
void SceneObjectExtensions::SetParentIfNotNull(SceneObject* self, SceneObject* parent, bool worldObjectStay)
{
    // Two silent tests apply in this form, one for self here and one for the parent in
    // SetParentOn; failing either leaves the hierarchy unchanged.
    if (!detail::IsNull(self)) {
        SetParentOn(*self, parent, worldObjectStay);
    }
}
void SceneObjectExtensions::SetParentIfNotNull(SceneObject* self, Component* parent, bool worldObjectStay)
{
    if (!detail::IsNull(self)) {
        SetParentOn(*self, ObjectOf(parent), worldObjectStay);
    }
}
void SceneObjectExtensions::SetParentIfNotNull(Component* self, SceneObject* parent, bool worldObjectStay)
{
    if (!detail::IsNull(self)) {
        SetParentOn(self->GetSceneObject(), parent, worldObjectStay);
    }
}
void SceneObjectExtensions::SetParentIfNotNull(Component* self, Component* parent, bool worldObjectStay)
{
    if (!detail::IsNull(self)) {
        SetParentOn(self->GetSceneObject(), ObjectOf(parent), worldObjectStay);
    }
}

void SceneObjectExtensions::RemoveParent(SceneObject* self)
{
    if (Live(self, "RemoveParent")) {
        // Calls the transform directly because SetParentOn would treat the null parent as nothing
        // to do. The true is the same argument that SetParent exposes as worldObjectStay, fixed
        // here so callers get no choice.
        self->GetTransform().SetParent(nullptr, true);
    }
}
void SceneObjectExtensions::RemoveParent(Component* self)
{
    if (Live(self, "RemoveParent")) {
        // A component offers its transform itself, so there is no detour through the scene object.
        self->GetTransform().SetParent(nullptr, true);
    }
}
void SceneObjectExtensions::RemoveParentIfNotNull(SceneObject* self)
{
    if (!detail::IsNull(self)) {
        self->GetTransform().SetParent(nullptr, true);
    }
}
void SceneObjectExtensions::RemoveParentIfNotNull(Component* self)
{
    if (!detail::IsNull(self)) {
        self->GetTransform().SetParent(nullptr, true);
    }
}

SceneObject* SceneObjectExtensions::GetParent(SceneObject* self)
{
    // A nullptr answer covers two cases, a rejected subject and an object without a parent; only
    // the first is reported.
    return Live(self, "GetParent") ? ParentOf(*self) : nullptr;
}
SceneObject* SceneObjectExtensions::GetParent(Component* self)
{
    return Live(self, "GetParent") ? ParentOf(self->GetSceneObject()) : nullptr;
}
SceneObject* SceneObjectExtensions::GetParentIfNotNull(SceneObject* self)
{
    // With no message in this form, a null subject and a parentless object cannot be told apart by
    // the caller.
    return detail::IsNull(self) ? nullptr : ParentOf(*self);
}
SceneObject* SceneObjectExtensions::GetParentIfNotNull(Component* self)
{
    return detail::IsNull(self) ? nullptr : ParentOf(self->GetSceneObject());
}

SceneObject* SceneObjectExtensions::GetRootParent(SceneObject* self)
{
    // The check has to precede RootOf, which dereferences its way through the transform at once.
    return Live(self, "GetRootParent") ? RootOf(*self) : nullptr;
}
SceneObject* SceneObjectExtensions::GetRootParent(Component* self)
{
    return Live(self, "GetRootParent") ? RootOf(self->GetSceneObject()) : nullptr;
}
SceneObject* SceneObjectExtensions::GetRootParentIfNotNull(SceneObject* self)
{
    return detail::IsNull(self) ? nullptr : RootOf(*self);
}
SceneObject* SceneObjectExtensions::GetRootParentIfNotNull(Component* self)
{
    return detail::IsNull(self) ? nullptr : RootOf(self->GetSceneObject());
}

bool SceneObjectExtensions::HasParent(SceneObject* self)
{
    // The order of the two operands matters: && stops before GetTransform is called on a null
    // subject. A rejected subject reads as having no parent.
    return Live(self, "HasParent") && self->GetTransform().Parent() != nullptr;
}
bool SceneObjectExtensions::HasParent(Component* self)
{
    return Live(self, "HasParent") && self->GetTransform().Parent() != nullptr;
}
bool SceneObjectExtensions::HasParentIfNotNull(SceneObject* self)
{
    return !detail::IsNull(self) && self->GetTransform().Parent() != nullptr;
}
bool SceneObjectExtensions::HasParentIfNotNull(Component* self)
{
    return !detail::IsNull(self) && self->GetTransform().Parent() != nullptr;
}

int SceneObjectExtensions::GetChildCount(SceneObject* self)
{
    // A rejected subject counts as having 0 children, so a loop from 0 up to the count simply does
    // not run.
    return Live(self, "GetChildCount") ? self->GetTransform().ChildCount() : 0;
}
int SceneObjectExtensions::GetChildCount(Component* self)
{
    return Live(self, "GetChildCount") ? self->GetTransform().ChildCount() : 0;
}
int SceneObjectExtensions::GetChildCountIfNotNull(SceneObject* self)
{
    return detail::IsNull(self) ? 0 : self->GetTransform().ChildCount();
}
int SceneObjectExtensions::GetChildCountIfNotNull(Component* self)
{
    return detail::IsNull(self) ? 0 : self->GetTransform().ChildCount();
}

SceneObject* SceneObjectExtensions::GetChild(SceneObject* self, int index)
{
    // nullptr can come from the guard or from ChildOf when GetChild yields no transform for the
    // index.
    return Live(self, "GetChild") ? ChildOf(*self, index) : nullptr;
}
SceneObject* SceneObjectExtensions::GetChild(Component* self, int index)
{
    return Live(self, "GetChild") ? ChildOf(self->GetSceneObject(), index) : nullptr;
}
SceneObject* SceneObjectExtensions::GetChildIfNotNull(SceneObject* self, int index)
{
    return detail::IsNull(self) ? nullptr : ChildOf(*self, index);
}
SceneObject* SceneObjectExtensions::GetChildIfNotNull(Component* self, int index)
{
    return detail::IsNull(self) ? nullptr : ChildOf(self->GetSceneObject(), index);
}

// Built on GetChildCount, so a null subject gives 0 > 0, which is false, and the misuse message
// names GetChildCount as the operation.
bool SceneObjectExtensions::HasChild(SceneObject* self) { return GetChildCount(self) > 0; }
bool SceneObjectExtensions::HasChild(Component* self) { return GetChildCount(self) > 0; }
// Uses the silent count so that a null subject is false without a message; switching to
// GetChildCount would start logging.
bool SceneObjectExtensions::HasChildIfNotNull(SceneObject* self) { return GetChildCountIfNotNull(self) > 0; }
bool SceneObjectExtensions::HasChildIfNotNull(Component* self) { return GetChildCountIfNotNull(self) > 0; }

SceneObject* SceneObjectExtensions::FindDeep(SceneObject* self, std::string_view name, bool includeInactive)
{
    // Live guards only the starting object; FindBelow does its own IsAlive test on each child it
    // meets.
    return Live(self, "FindDeep") ? FindDeepOn(*self, name, includeInactive) : nullptr;
}
SceneObject* SceneObjectExtensions::FindDeep(Component* self, std::string_view name, bool includeInactive)
{
    return Live(self, "FindDeep") ? FindDeepOn(self->GetSceneObject(), name, includeInactive) : nullptr;
}
SceneObject* SceneObjectExtensions::FindDeepIfNotNull(SceneObject* self, std::string_view name, bool includeInactive)
{
    return detail::IsNull(self) ? nullptr : FindDeepOn(*self, name, includeInactive);
}
SceneObject* SceneObjectExtensions::FindDeepIfNotNull(Component* self, std::string_view name, bool includeInactive)
{
    return detail::IsNull(self) ? nullptr : FindDeepOn(self->GetSceneObject(), name, includeInactive);
}

// ---- 4. identity -------------------------------------------------------------------------------

bool SceneObjectExtensions::CompareTagIfNotNull(SceneObject* object, std::string_view tag)
{
    // A null object is false for whatever tag is asked, and the tag is then not examined.
    return !detail::IsNull(object) && object->CompareTag(tag);
}
std::string SceneObjectExtensions::ToStringIfNotNull(SceneObject* object)
{
    // Null gives an empty string, not a placeholder word, so it can be appended to other text
    // without effect.
    return detail::IsNull(object) ? std::string() : object->ToString();
}
bool SceneObjectExtensions::EqualsIfNotNull(SceneObject* object, const engine::Object* other)
{
    // Compares identity by address, not contents. Null never equals anything here: with both
    // arguments null the first operand is already false.
    return !detail::IsNull(object) && object == other;
}
int SceneObjectExtensions::GetHashCodeIfNotNull(SceneObject* object)
{
    // The instance ID serves as the hash code, so this returns the same number as
    // GetInstanceIDIfNotNull, with 0 standing for null.
    return detail::IsNull(object) ? 0 : object->GetInstanceID();
}
int SceneObjectExtensions::GetInstanceIDIfNotNull(SceneObject* object)
{
    return detail::IsNull(object) ? 0 : object->GetInstanceID();
}
const std::type_info* SceneObjectExtensions::GetTypeIfNotNull(SceneObject* object)
{
    // The type_info lives until the program ends, so the pointer may be kept and must not be
    // deleted. Compare two results by their type_info values after ruling out nullptr, since the
    // addresses are not guaranteed to be equal for equal types.
    return detail::IsNull(object) ? nullptr : &typeid(*object);
}

// ---- 5. layers -----------------------------------------------------------------------------------

void SceneObjectExtensions::SetLayer(SceneObject* object, int layer, bool includeChildren)
{
    if (Live(object, "SetLayer")) {
        // Only the starting object is tested, by Live; with testEachLevel false the children are
        // set without a test.
        SetLayerOn(*object, layer, includeChildren, /*testEachLevel=*/false);
    }
}
void SceneObjectExtensions::SetLayerIfNotNull(SceneObject* object, int layer, bool includeChildren)
{
    if (!detail::IsNull(object)) {
        // The starting object is tested again inside SetLayerOn, and so is each descendant when
        // children are included, so a destroyed one is passed over.
        SetLayerOn(*object, layer, includeChildren, /*testEachLevel=*/true);
    }
}

// ---- 6. transform setters ----------------------------------------------------------------------------

void SceneObjectExtensions::SetPosition(SceneObject* object, float x, float y, float z)
{
    // The check must come before the forwarding call, because the argument object->GetTransform()
    // already dereferences the object. It also makes the message name this class and operation.
    // The setters below follow the same pattern.
    if (detail::ExpectLive(object, kClass, "SetPosition")) {
        TransformExtensions::SetPosition(&object->GetTransform(), x, y, z);
    }
}
void SceneObjectExtensions::SetPositionX(SceneObject* object, float x)
{
    // The operation name is a literal repeated by hand in each setter, so it has to be changed
    // along with the method name to keep the message right.
    if (detail::ExpectLive(object, kClass, "SetPositionX")) {
        TransformExtensions::SetPositionX(&object->GetTransform(), x);
    }
}
void SceneObjectExtensions::SetPositionY(SceneObject* object, float y)
{
    if (detail::ExpectLive(object, kClass, "SetPositionY")) {
        TransformExtensions::SetPositionY(&object->GetTransform(), y);
    }
}
void SceneObjectExtensions::SetPositionZ(SceneObject* object, float z)
{
    if (detail::ExpectLive(object, kClass, "SetPositionZ")) {
        TransformExtensions::SetPositionZ(&object->GetTransform(), z);
    }
}
void SceneObjectExtensions::SetLocalPosition(SceneObject* object, float x, float y, float z)
{
    if (detail::ExpectLive(object, kClass, "SetLocalPosition")) {
        // The address of the transform is passed, so TransformExtensions works on the object's own
        // transform and not on a copy.
        TransformExtensions::SetLocalPosition(&object->GetTransform(), x, y, z);
    }
}
void SceneObjectExtensions::SetLocalPositionX(SceneObject* object, float x)
{
    if (detail::ExpectLive(object, kClass, "SetLocalPositionX")) {
        TransformExtensions::SetLocalPositionX(&object->GetTransform(), x);
    }
}
void SceneObjectExtensions::SetLocalPositionY(SceneObject* object, float y)
{
    if (detail::ExpectLive(object, kClass, "SetLocalPositionY")) {
        TransformExtensions::SetLocalPositionY(&object->GetTransform(), y);
    }
}
void SceneObjectExtensions::SetLocalPositionZ(SceneObject* object, float z)
{
    if (detail::ExpectLive(object, kClass, "SetLocalPositionZ")) {
        TransformExtensions::SetLocalPositionZ(&object->GetTransform(), z);
    }
}
void SceneObjectExtensions::SetEulerAngles(SceneObject* object, float x, float y, float z)
{
    if (detail::ExpectLive(object, kClass, "SetEulerAngles")) {
        // The three values go through unchanged and in the same order; any conversion or handling
        // of angles is up to TransformExtensions.
        TransformExtensions::SetEulerAngles(&object->GetTransform(), x, y, z);
    }
}
void SceneObjectExtensions::SetEulerAnglesX(SceneObject* object, float x)
{
    if (detail::ExpectLive(object, kClass, "SetEulerAnglesX")) {
        TransformExtensions::SetEulerAnglesX(&object->GetTransform(), x);
    }
}
void SceneObjectExtensions::SetEulerAnglesY(SceneObject* object, float y)
{
    if (detail::ExpectLive(object, kClass, "SetEulerAnglesY")) {
        TransformExtensions::SetEulerAnglesY(&object->GetTransform(), y);
    }
}
void SceneObjectExtensions::SetEulerAnglesZ(SceneObject* object, float z)
{
    if (detail::ExpectLive(object, kClass, "SetEulerAnglesZ")) {
        TransformExtensions::SetEulerAnglesZ(&object->GetTransform(), z);
    }
}
void SceneObjectExtensions::SetLocalEulerAngles(SceneObject* object, float x, float y, float z)
{
    if (detail::ExpectLive(object, kClass, "SetLocalEulerAngles")) {
        // Local and non-local setters differ only in the TransformExtensions method they call, so
        // a mix-up between them would still compile.
        TransformExtensions::SetLocalEulerAngles(&object->GetTransform(), x, y, z);
    }
}
void SceneObjectExtensions::SetLocalEulerAnglesX(SceneObject* object, float x)
{
    if (detail::ExpectLive(object, kClass, "SetLocalEulerAnglesX")) {
        TransformExtensions::SetLocalEulerAnglesX(&object->GetTransform(), x);
    }
}
void SceneObjectExtensions::SetLocalEulerAnglesY(SceneObject* object, float y)
{
    if (detail::ExpectLive(object, kClass, "SetLocalEulerAnglesY")) {
        TransformExtensions::SetLocalEulerAnglesY(&object->GetTransform(), y);
    }
}
void SceneObjectExtensions::SetLocalEulerAnglesZ(SceneObject* object, float z)
{
    if (detail::ExpectLive(object, kClass, "SetLocalEulerAnglesZ")) {
        TransformExtensions::SetLocalEulerAnglesZ(&object->GetTransform(), z);
    }
}
void SceneObjectExtensions::SetLocalScale(SceneObject* object, float x, float y, float z)
{
    if (detail::ExpectLive(object, kClass, "SetLocalScale")) {
        // Scale is offered only in a local form here, unlike position and Euler angles, which have
        // both.
        TransformExtensions::SetLocalScale(&object->GetTransform(), x, y, z);
    }
}
void SceneObjectExtensions::SetLocalScaleX(SceneObject* object, float x)
{
    if (detail::ExpectLive(object, kClass, "SetLocalScaleX")) {
        TransformExtensions::SetLocalScaleX(&object->GetTransform(), x);
    }
}
void SceneObjectExtensions::SetLocalScaleY(SceneObject* object, float y)
{
    if (detail::ExpectLive(object, kClass, "SetLocalScaleY")) {
        TransformExtensions::SetLocalScaleY(&object->GetTransform(), y);
    }
}
void SceneObjectExtensions::SetLocalScaleZ(SceneObject* object, float z)
{
    if (detail::ExpectLive(object, kClass, "SetLocalScaleZ")) {
        // Only the one component is handed over; how the other two are treated is decided in
        // TransformExtensions, not here.
        TransformExtensions::SetLocalScaleZ(&object->GetTransform(), z);
    }
}

} // namespace QX
