// VectorExtensions: each name's zeros are zero, its letters keep their value.
#include "core/extensions/vector_extensions.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;
using QX::VectorExtensions;

TEST(VectorExtensionsTest, EachFormZeroesExactlyTheComponentsItsNameWritesAsZero)
{
    // Three distinct values, none of them zero, so a component that is wrongly cleared, kept or
    // swapped changes the result. It is constexpr because the static_assert below needs it.
    constexpr Vector3 v{1.5f, -2.0f, 3.25f};
    struct Case {
        const char* name;
        Vector3 (*form)(Vector3);
        Vector3 expected;
    };
    const Case cases[] = {
        {"GetX00", &VectorExtensions::GetX00, {1.5f, 0.0f, 0.0f}},
        {"Get0Y0", &VectorExtensions::Get0Y0, {0.0f, -2.0f, 0.0f}},
        {"Get00Z", &VectorExtensions::Get00Z, {0.0f, 0.0f, 3.25f}},
        {"GetXY0", &VectorExtensions::GetXY0, {1.5f, -2.0f, 0.0f}},
        {"Get0YZ", &VectorExtensions::Get0YZ, {0.0f, -2.0f, 3.25f}},
        {"GetX0Z", &VectorExtensions::GetX0Z, {1.5f, 0.0f, 3.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 got = c.form(v);
        // Exact comparison is right here: a component is either copied or set to zero, so there is
        // no rounding to allow for. The static_assert makes losing constexpr on GetXY0 a build
        // error.
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.z, c.expected.z);
    }
    static_assert(VectorExtensions::GetXY0(v) == Vector3{1.5f, -2.0f, 0.0f}, "usable in constant expressions");
}

} // namespace
