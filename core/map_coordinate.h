#pragma once
// A point on the Earth by longitude and latitude in degrees, with
// great-circle distances in metres. Values outside the usual ranges (latitude
// beyond +-90, longitude beyond +-180) are kept as they are; nothing
// normalises them.
#include <string>

#include "platform/engine/math.h"
#include "platform/os/location.h"

namespace QX::ZLLocationService {

class MapCoordinate {
public:
    // The Earth's radius in metres.
    static constexpr double Radius = 6371000.0;
    // Radians per degree.
    static constexpr double Deg2Rad = 0.017453292519943295;

    // Degrees east.
    double longitude = 0.0;
    // Degrees north.
    double latitude = 0.0;

    constexpr MapCoordinate() = default;
    // Both in degrees.
    constexpr MapCoordinate(double longitude_, double latitude_)
        : longitude(longitude_)
        , latitude(latitude_)
    {
    }
    // x is the longitude, y the latitude, in degrees.
    explicit constexpr MapCoordinate(engine::Vector2 v)
        : longitude(static_cast<double>(v.x))
        , latitude(static_cast<double>(v.y))
    {
    }

    // The point (0, 0).
    static MapCoordinate zero();

    // Great-circle (haversine) distance in metres on a sphere of Radius.
    static double Distance(const MapCoordinate& from, const MapCoordinate& to);

    // Moves the point `meters` east along its parallel (negative: west).
    // At a pole the parallel has no length and the longitude becomes infinite.
    void TranslateHorizontal(double meters);
    // Changes the latitude by `meters` of arc. A positive distance lowers the
    // latitude (moves south).
    void TranslateVertical(double meters);

    // x = longitude, y = latitude, narrowed to single precision. Explicit so
    // the loss of precision is visible at the call.
    explicit operator engine::Vector2() const;

    // "(long: <longitude>, lat: <latitude>)", each number in its shortest
    // text that reads back to the same double.
    std::string ToString() const;

    // Exact equality of both fields; unlike ==, NaN equals NaN here.
    bool Equals(const MapCoordinate& other) const;
    // Consistent with Equals: +0 and -0 hash alike, as do all NaNs.
    int GetHashCode() const;

    // Approximate: the squared differences of longitude and latitude, in
    // degrees, sum to less than 9.99999944e-11 (about 1e-5 degrees apart).
    bool operator==(const MapCoordinate& other) const;
    bool operator!=(const MapCoordinate& other) const;

private:
    static const MapCoordinate zeroCoord;
};

class MapCoordinateUtility {
public:
    // The point of a location fix, its single-precision degrees widened to
    // double.
    static MapCoordinate GetMapCoordinate(const os::LocationFix& fix);
};

} // namespace QX::ZLLocationService
