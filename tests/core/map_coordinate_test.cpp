/*
 * Pins down how a longitude/latitude pair in degrees measures distance, moves by metres, compares,
 * hashes, converts and prints. Points are written longitude first throughout, so swapping the two
 * arguments would still compile but describe another place. The tests share no state, and the
 * translation tests feed their results back into the distance function to check that the two
 * agree. Two notions of equality are kept apart: the operators tolerate a small offset, while
 * Equals is exact and has to agree with the hash.
 */
#include "core/map_coordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using QX::ZLLocationService::MapCoordinate;
using QX::ZLLocationService::MapCoordinateUtility;

// ---------------------------------------------------------------------------
// Distance
// ---------------------------------------------------------------------------

TEST(MapCoordinateDistance, MatchesTheHaversineOnTheEarthSphere)
{
    // Arc length of one degree on the sphere, about 111194.93 m. It follows the class's own
    // radius, while the half-circle rows below spell out 6371000, so a changed radius fails those
    // rows even though the one-degree rows would move along with it.
    const double oneDegree = MapCoordinate::Radius * MapCoordinate::Deg2Rad;
    struct Case {
        const char* what;
        MapCoordinate from;
        MapCoordinate to;
        double metres;
        // Absolute, in metres. The value 0.0 in the first row demands an exact zero for identical
        // points.
        double tolerance;
    };
    // The date line row has a raw longitude difference of 359 degrees, yet the expected distance
    // is that of 1 degree: the sine squared of half the difference is the same for both.
    const Case cases[] = {
        {"same point", {139.6917, 35.6895}, {139.6917, 35.6895}, 0.0, 0.0},
        {"one degree north on the equator", {0, 0}, {0, 1}, oneDegree, 1e-6},
        {"one degree east on the equator", {0, 0}, {1, 0}, oneDegree, 1e-6},
        {"half way round the equator", {0, 0}, {180, 0}, std::numbers::pi * 6371000.0, 1e-6},
        {"pole to pole", {0, 90}, {0, -90}, std::numbers::pi * 6371000.0, 1e-6},
        // Reference values evaluated independently from the same formula.
        {"London to Paris", {-0.1278, 51.5074}, {2.3522, 48.8566}, 343556.06034104165, 1e-6},
        {"Tokyo to New York", {139.6917, 35.6895}, {-74.006, 40.7128}, 10848807.997679606, 1e-5},
        {"across the date line", {179.5, 0}, {-179.5, 0}, oneDegree, 1e-6},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(MapCoordinate::Distance(c.from, c.to), c.metres, c.tolerance) << c.what;
        // Swapping the ends must not change the result or its sign.
        EXPECT_NEAR(MapCoordinate::Distance(c.to, c.from), c.metres, c.tolerance) << c.what << " (reversed)";
    }
}

// A degree of longitude shrinks with the cosine of the latitude, and cos 60° is 0.5. The ratio
// falls slightly below that because the great circle is a little shorter than the arc along the
// parallel, hence the tolerance.
TEST(MapCoordinateDistance, ShrinksWithTheParallelAwayFromTheEquator)
{
    const double atEquator = MapCoordinate::Distance({0, 0}, {1, 0});
    const double atSixty = MapCoordinate::Distance({0, 60}, {1, 60});
    EXPECT_NEAR(atSixty / atEquator, 0.5, 1e-4);
}

// ---------------------------------------------------------------------------
// Translation
// ---------------------------------------------------------------------------

TEST(MapCoordinateTranslate, HorizontalMovesEastAlongTheParallel)
{
    MapCoordinate p{10.0, 60.0};
    p.TranslateHorizontal(1000.0);
    // 1000 m is 0.008993216 degrees on a great circle; dividing by cos 60° = 0.5 doubles it to
    // 0.017986432.
    EXPECT_DOUBLE_EQ(p.longitude, 10.0 + 0.017986432118374605);
    EXPECT_EQ(p.latitude, 60.0);

    MapCoordinate q{0.0, 0.0};
    // On the equator the cosine is 1, so minus one degree's arc length moves exactly one degree
    // west.
    q.TranslateHorizontal(-MapCoordinate::Radius * MapCoordinate::Deg2Rad);
    EXPECT_NEAR(q.longitude, -1.0, 1e-12);
}

// The vertical axis points south: callers who want to go north must pass a negative distance.
TEST(MapCoordinateTranslate, PositiveVerticalDistanceLowersTheLatitude)
{
    MapCoordinate p{10.0, 60.0};
    p.TranslateVertical(1000.0);
    EXPECT_DOUBLE_EQ(p.latitude, 60.0 - 0.008993216059187306);
    EXPECT_EQ(p.longitude, 10.0);

    // Starting 1000 m south of 60 degrees, a move of -2000 m ends 1000 m north of it, so moves
    // accumulate on the same object.
    p.TranslateVertical(-2000.0);
    EXPECT_DOUBLE_EQ(p.latitude, 60.0 + 0.008993216059187306);
}

TEST(MapCoordinateTranslate, RoundTripDistanceMatchesTheShift)
{
    MapCoordinate p{135.0, 34.0};
    const MapCoordinate start = p;
    p.TranslateHorizontal(500.0);
    EXPECT_NEAR(MapCoordinate::Distance(start, p), 500.0, 0.01);

    MapCoordinate q = start;
    q.TranslateVertical(500.0);
    EXPECT_NEAR(MapCoordinate::Distance(start, q), 500.0, 1e-6);
    // Distance has no sign, so the direction of the move needs its own check.
    EXPECT_LT(q.latitude, start.latitude);
}

// ---------------------------------------------------------------------------
// Comparison and hashing
// ---------------------------------------------------------------------------

TEST(MapCoordinateCompare, EqualityOperatorIsApproximateAndEqualsIsExact)
{
    const MapCoordinate a{139.6917, 35.6895};
    // The offset of 1e-6 degrees squares to 1e-12, well under the limit tested below; the 1e-4
    // used for the far point squares to 1e-8, well over it.
    const MapCoordinate b{139.6917 + 0.000001, 35.6895};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.Equals(b));

    const MapCoordinate far{139.6917 + 0.0001, 35.6895};
    EXPECT_FALSE(a == far);
    EXPECT_TRUE(a != far);

    EXPECT_TRUE(a.Equals(MapCoordinate{139.6917, 35.6895}));
}

// The limit applies to the sum of the squared differences in plain degrees, so a longitude offset
// counts the same at any latitude.
TEST(MapCoordinateCompare, ApproximateEqualityUsesTheSquaredDistanceInDegrees)
{
    // Just inside and just outside a squared distance of 9.99999944e-11.
    const double inside = std::sqrt(9.9e-11);
    // About 1.005e-5 degrees, against about 9.95e-6 for the inside value.
    const double outside = std::sqrt(1.01e-10);
    EXPECT_TRUE((MapCoordinate{0, 0} == MapCoordinate{inside, 0}));
    EXPECT_FALSE((MapCoordinate{0, 0} == MapCoordinate{outside, 0}));
    // Both axes add up: each alone would be inside.
    const double half = std::sqrt(6e-11);
    EXPECT_TRUE((MapCoordinate{0, 0} == MapCoordinate{half, 0}));
    // 6e-11 on both axes adds up to 1.2e-10, which is over the limit.
    EXPECT_FALSE((MapCoordinate{0, 0} == MapCoordinate{half, half}));
}

// Values that Equals accepts must hash alike, or a hashed container could miss a stored key. NaNs
// and zeros need care here because equal values can have different bit patterns.
TEST(MapCoordinateCompare, EqualsTreatsNaNAsEqualAndSignedZerosAlike)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MapCoordinate a{nan, 1.0};
    EXPECT_TRUE(a.Equals(MapCoordinate{nan, 1.0}));
    // Comparisons with NaN are false, so the approximate operator rejects even a point with the
    // same NaN.
    EXPECT_FALSE(a == MapCoordinate(nan, 1.0));
    // Negating flips the NaN's sign bit, so hashing the raw bits would give two different results.
    EXPECT_EQ(a.GetHashCode(), MapCoordinate(-nan, 1.0).GetHashCode());

    const MapCoordinate plus{0.0, 0.0};
    const MapCoordinate minus{-0.0, -0.0};
    EXPECT_TRUE(plus.Equals(minus));
    EXPECT_EQ(plus.GetHashCode(), minus.GetHashCode());
}

TEST(MapCoordinateCompare, HashTellsNearbyAndSwappedPointsApart)
{
    const MapCoordinate a{139.6917, 35.6895};
    EXPECT_EQ(a.GetHashCode(), MapCoordinate(139.6917, 35.6895).GetHashCode());
    // A symmetric combination of the two coordinate hashes, such as a plain XOR, would collide for
    // swapped coordinates.
    EXPECT_NE(a.GetHashCode(), MapCoordinate(35.6895, 139.6917).GetHashCode());
    EXPECT_NE(a.GetHashCode(), MapCoordinate(139.6918, 35.6895).GetHashCode());
}

// ---------------------------------------------------------------------------
// Construction, conversion and text
// ---------------------------------------------------------------------------

TEST(MapCoordinateValue, ZeroIsTheOrigin)
{
    EXPECT_TRUE(MapCoordinate::zero().Equals(MapCoordinate{0.0, 0.0}));
    EXPECT_TRUE(MapCoordinate().Equals(MapCoordinate::zero()));
}

TEST(MapCoordinateValue, VectorXIsLongitudeAndYIsLatitude)
{
    // Both numbers are exactly representable as float, so widening them to double loses nothing
    // and exact comparison is valid.
    const MapCoordinate fromVector{engine::Vector2{139.5f, 35.25f}};
    EXPECT_EQ(fromVector.longitude, 139.5);
    EXPECT_EQ(fromVector.latitude, 35.25);

    const MapCoordinate precise{139.6917, 35.6895};
    const auto v = static_cast<engine::Vector2>(precise);
    EXPECT_EQ(v.x, 139.6917f);
    EXPECT_EQ(v.y, 35.6895f);
}

TEST(MapCoordinateValue, LocationFixIsWidenedNotReparsed)
{
    // A fix lists latitude first, the reverse of MapCoordinate, so the conversion has to swap the
    // order.
    const os::LocationFix fix{35.6895f, 139.6917f};
    const MapCoordinate p = MapCoordinateUtility::GetMapCoordinate(fix);
    EXPECT_EQ(p.longitude, static_cast<double>(139.6917f));
    EXPECT_EQ(p.latitude, static_cast<double>(35.6895f));
    // The float nearest to 35.6895 is not the double nearest to it; the rounding error must
    // survive the conversion.
    EXPECT_NE(p.latitude, 35.6895);
}

TEST(MapCoordinateValue, ToStringWritesTheShortestRoundTripText)
{
    struct Case {
        MapCoordinate point;
        const char* text;
    };
    // Shortest text that reads back as the same double: 0.1 + 0.2 needs all 17 digits, whole
    // numbers get no decimal point, and 1e21 uses an exponent with a sign.
    const Case cases[] = {
        {{0.0, 0.0}, "(long: 0, lat: 0)"},
        {{139.6917, 35.6895}, "(long: 139.6917, lat: 35.6895)"},
        {{-0.1, 0.1 + 0.2}, "(long: -0.1, lat: 0.30000000000000004)"},
        {{-180.0, 90.0}, "(long: -180, lat: 90)"},
        {{static_cast<double>(139.6917f), 1e21}, "(long: 139.6916961669922, lat: 1e+21)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.point.ToString(), c.text);
    }
}

} // namespace
