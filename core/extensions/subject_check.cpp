/*
 * Turns a failed null test into one logged error naming the class and operation, for the extension
 * classes that share it.
 */
#include "core/extensions/subject_check.h"

#include <string>

#include "platform/engine/log.h"

namespace QX::detail {

bool ExpectLive(bool isNull, const char* className, const char* operation, NullFix fix)
{
    if (!isNull) {
        return true;
    }
    std::string text = std::string("QX::") + className + "::" + operation +
        ": the subject is null or destroyed; test it before the call";
    // Operation "Foo" would add " or call FooIfNotNull".
    if (fix == NullFix::UseIfNotNullForm) {
        text += std::string(" or call ") + operation + "IfNotNull";
    }
    engine::Log::Error(text);
    return false;
}

} // namespace QX::detail
