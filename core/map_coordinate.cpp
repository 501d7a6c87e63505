/*
 * Does spherical geometry on longitude and latitude in degrees, converting to radians only inside
 * the calculations. Two kinds of equality live side by side: Equals and GetHashCode compare
 * exactly and belong together, while == accepts a small distance. SameDouble and HashDouble carry
 * the exact pair and have to agree on zeros and NaNs.
 */
#include "core/map_coordinate.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace QX::ZLLocationService {

namespace {

// The Earth's circumference in metres (2 x pi x Radius), negated: a positive
// northward distance lowers the latitude.
constexpr double kNegativeCircumference = -40030173.59204114;

bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// 32-bit hash of a double that agrees with SameDouble.
uint32_t HashDouble(double d)
{
    if (d == 0.0) {
        d = 0.0; // -0 equals +0
    } else if (std::isnan(d)) {
        d = std::numeric_limits<double>::quiet_NaN();
    }
    const auto bits = std::bit_cast<uint64_t>(d);
    return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
}

void AppendShortest(std::string& out, double d)
{
    // The shortest text of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminator, hence the append up to result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), d);
    out.append(buffer, result.ptr);
}

} // namespace

const MapCoordinate MapCoordinate::zeroCoord{0.0, 0.0};

MapCoordinate MapCoordinate::zero() { return zeroCoord; }

double MapCoordinate::Distance(const MapCoordinate& from, const MapCoordinate& to)
{
    const double dLat = (to.latitude - from.latitude) * Deg2Rad;
    const double dLon = (to.longitude - from.longitude) * Deg2Rad;
    const double sinLat = std::sin(dLat / 2.0);
    const double sinLon = std::sin(dLon / 2.0);
    const double a = sinLat * sinLat +
        std::cos(from.latitude * Deg2Rad) * std::cos(to.latitude * Deg2Rad) * sinLon * sinLon;
    // The central angle in radians. Points one degree of latitude apart give about 0.01745, which
    // times Radius is about 111195 m.
    const double c = 2.0 * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
    return c * Radius;
}

void MapCoordinate::TranslateHorizontal(double meters)
{
    // The cosine shrinks the circumference to that of the parallel: at latitude 60 it is halved,
    // so 111195 m moves the longitude by about 2 degrees instead of 1.
    longitude += meters / (std::cos(latitude * Deg2Rad) * std::numbers::pi * 2.0 * Radius) * 360.0;
}

void MapCoordinate::TranslateVertical(double meters) { latitude += meters / kNegativeCircumference * 360.0; }

MapCoordinate::operator engine::Vector2() const
{
    return {static_cast<float>(longitude), static_cast<float>(latitude)};
}

std::string MapCoordinate::ToString() const
{
    std::string out = "(long: ";
    AppendShortest(out, longitude);
    out += ", lat: ";
    AppendShortest(out, latitude);
    out += ")";
    return out;
}

bool MapCoordinate::Equals(const MapCoordinate& other) const
{
    return SameDouble(longitude, other.longitude) && SameDouble(latitude, other.latitude);
}

// The shift keeps swapped coordinates apart, so that (1, 2) and (2, 1) hash differently.
int MapCoordinate::GetHashCode() const
{
    // Unsigned so the shift cannot overflow; the conversion back wraps.
    return static_cast<int>(HashDouble(longitude) ^ (HashDouble(latitude) << 2));
}

bool MapCoordinate::operator==(const MapCoordinate& other) const
{
    const double dLon = longitude - other.longitude;
    const double dLat = latitude - other.latitude;
    return dLon * dLon + dLat * dLat < 9.99999944e-11;
}

bool MapCoordinate::operator!=(const MapCoordinate& other) const { return !(*this == other); }

MapCoordinate MapCoordinateUtility::GetMapCoordinate(const os::LocationFix& fix)
{
    return MapCoordinate(static_cast<double>(fix.longitude), static_cast<double>(fix.latitude));
}

} // namespace QX::ZLLocationService
