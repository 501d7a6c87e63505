/*
 * Implements the rotation and matrix arithmetic behind the engine's value types. Rotations are
 * built as unit quaternions from an axis, Euler angles or a view direction, and can then be
 * blended, measured, read back as angles or applied to vectors. Matrices are composed from a
 * translation, rotation and scale by rotating the scaled axes, and an affine inverse undoes them.
 * Degenerate input such as a zero axis or a singular matrix yields the identity rather than a
 * division by zero.
 */
#include "platform/engine/math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    const float len = axis.Magnitude();
    if (len <= 0.0f) {
        return Identity();
    }
    const Vector3 n = axis / len;
    // A quaternion stores half the angle: 90 degrees about Y gives sin 45 and cos 45, so (0,
    // 0.707, 0, 0.707).
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z)
{
    const Quaternion qx = AngleAxis(x, Vector3::Right());
    const Quaternion qy = AngleAxis(y, Vector3::Up());
    const Quaternion qz = AngleAxis(z, Vector3::Forward());
    // The rightmost factor acts on a vector first, so this order applies Z, then X, then Y.
    // EulerAngles inverts exactly this product and must change with it.
    return (qy * qx * qz).Normalized();
}

Quaternion Quaternion::Normalized() const
{
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len <= 0.0f) {
        return Identity();
    }
    return {x / len, y / len, z / len, w / len};
}

namespace {
// Brings an angle into [0, 360): -30 becomes 330. fmod keeps the sign of its input, hence the
// first correction; a tiny negative value plus 360 can round to 360 itself, hence the second.
float WrapDegrees(float d)
{
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    if (r >= 360.0f) {
        r -= 360.0f;
    }
    // Snap values that are within rounding of a whole turn.
    if (std::fabs(r - 360.0f) < 1e-4f || std::fabs(r) < 1e-4f) {
        r = 0.0f;
    }
    return r;
}
} // namespace

Vector3 Quaternion::EulerAngles() const
{
    // Inverse of q = qY * qX * qZ: read X from the rotated forward/up axes.
    const Quaternion q = Normalized();
    // The sine of the X angle. Near 1 or -1 the Y and Z turns share an axis and cannot be told
    // apart; the 0.9999 limit starts at about 89.2 degrees, and X is then reported as exactly 90
    // or -90 before wrapping.
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex;
    float ey;
    float ez;
    if (std::fabs(sinX) >= 0.9999f) {
        // Gimbal lock: put all of the remaining rotation into Y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
        ez = 0.0f;
    } else {
        // asin covers only -90 to 90, so after wrapping X lies in 0 to 90 or 270 to 360. Other
        // input angles come back as an equivalent set, not the numbers given to Euler.
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
        ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps rounding from pushing acos out of its domain.
    const float d = std::fmin(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // Angles under roughly 0.16 degrees count as exactly 0, which RotateTowards tests for before
    // dividing.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    t = Clamp01(t);
    a = a.Normalized();
    b = b.Normalized();
    float d = Dot(a, b);
    // Negating b keeps its rotation but puts it on the same side as a, so the blend takes the
    // shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches 0 and the weights below would divide by it;
    // a normalized straight blend is close enough here.
    if (d > 1.0f - 1e-6f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    // theta is half the turn between the rotations. From identity to 90 degrees about Y it is 45
    // degrees, and t = 0.5 gives both weights 0.541, a 45 degree turn.
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    // The allowed step becomes a fraction of the whole angle: 30 degrees out of 90 is t = 1/3.
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to.Normalized();
    }
    // Slerp clamps t, so a step past the target stops on it and a negative
    // step never goes beyond the start.
    return Slerp(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    const float len = forward.Magnitude();
    if (len <= 0.0f) {
        return Identity();
    }
    const Vector3 f = forward / len;
    // Up cross forward gives right in this frame: (0,1,0) x (0,0,1) = (1,0,0). Swapping the
    // operands would mirror the axes.
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Up along the forward: any up at right angles will do; take the
        // world axis least aligned with the forward.
        const Vector3 alt = std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward();
        r = Vector3::Cross(alt, f);
    }
    // up need not be unit length or at right angles to the forward, so r is scaled here; u then
    // comes out unit length from two perpendicular unit vectors.
    r = r / r.Magnitude();
    const Vector3 u = Vector3::Cross(f, r);
    // The rotation matrix with columns r, u, f, as a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is not small, since s is four times that
    // component and divides the others. Facing backwards, (0,0,-1), the diagonal is -1, 1, -1 and
    // the trace -1, so the Y branch runs with s = 4 and gives (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Expands q * v * inverse(q) into two cross products. It is a pure rotation only for a unit
// quaternion, and the length is not checked here.
Vector3 Quaternion::operator*(Vector3 v) const
{
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s)
{
    Matrix4x4 out;
    // Each column is where a scaled axis lands after rotation, so the matrix scales first, then
    // rotates, then translates.
    const Vector3 cx = r * Vector3{s.x, 0, 0};
    const Vector3 cy = r * Vector3{0, s.y, 0};
    const Vector3 cz = r * Vector3{0, 0, s.z};
    out.m[0][0] = cx.x;
    out.m[0][1] = cx.y;
    out.m[0][2] = cx.z;
    out.m[0][3] = 0;
    out.m[1][0] = cy.x;
    out.m[1][1] = cy.y;
    out.m[1][2] = cy.z;
    out.m[1][3] = 0;
    out.m[2][0] = cz.x;
    out.m[2][1] = cz.y;
    out.m[2][2] = cz.z;
    out.m[2][3] = 0;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    out.m[3][3] = 1;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Column-major product: the result applies o first, then this matrix.
                sum += m[k][r] * o.m[c][k];
            }
            out.m[c][r] = sum;
        }
    }
    return out;
}

// Treats the point as having w = 1 and does no perspective divide, so the bottom row is ignored.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out the translation column, as suits directions and offsets.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const
{
    // Invert the upper 3x3 by cofactors, then the translation.
    const float a = m[0][0], b = m[1][0], c = m[2][0];
    const float d = m[0][1], e = m[1][1], f = m[2][1];
    const float g = m[0][2], h = m[1][2], i = m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix4x4 out;
    // A zero scale on one axis, for example, makes the matrix singular; the caller then gets the
    // identity, with no other sign of failure.
    if (det == 0.0f) {
        return out;
    }
    const float inv = 1.0f / det;
    out.m[0][0] = (e * i - f * h) * inv;
    out.m[1][0] = (c * h - b * i) * inv;
    out.m[2][0] = (b * f - c * e) * inv;
    out.m[0][1] = (f * g - d * i) * inv;
    out.m[1][1] = (a * i - c * g) * inv;
    out.m[2][1] = (c * d - a * f) * inv;
    out.m[0][2] = (d * h - e * g) * inv;
    out.m[1][2] = (b * g - a * h) * inv;
    out.m[2][2] = (a * e - b * d) * inv;
    const Vector3 t{m[3][0], m[3][1], m[3][2]};
    // Undoing p' = A * p + t gives p = inv(A) * p' - inv(A) * t, so the new translation needs the
    // finished 3x3 part. With scale 2 and translation x = 4, the inverse has scale 0.5 and
    // translation x = -2.
    const Vector3 it = out.MultiplyVector(t);
    out.m[3][0] = -it.x;
    out.m[3][1] = -it.y;
    out.m[3][2] = -it.z;
    return out;
}

} // namespace engine
