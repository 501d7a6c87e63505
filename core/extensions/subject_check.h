#pragma once
// Shared by the extension classes (not for callers): the engine's null test
// for the kinds of subject they take, and the soft failure of a plain form
// given a null subject.
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace QX::detail {

// A transform is null when it is missing or its object has been destroyed.
inline bool IsNull(const engine::Transform* transform) { return transform == nullptr || !transform->IsAlive(); }
inline bool IsNull(const engine::Object* object) { return engine::IsNull(object); }

// What the misuse message suggests.
enum class NullFix {
    TestFirst,        // test the subject before the call
    UseIfNotNullForm, // or call <operation>IfNotNull, which exists
};

// The plain forms expect a live subject. Given a null or destroyed one they do
// nothing and answer their neutral value, after logging which operation was
// misused and how to fix the call. Returns whether the subject is live.
bool ExpectLive(bool isNull, const char* className, const char* operation, NullFix fix);

template <class Subject>
bool ExpectLive(const Subject* subject, const char* className, const char* operation, NullFix fix = NullFix::TestFirst)
{
    return ExpectLive(detail::IsNull(subject), className, operation, fix);
}

} // namespace QX::detail
