// The world on the drawn screen: every visible renderer as its shape, seen
// through each active camera's perspective projection, with a depth buffer
// and simple shading.
//
// Sections: 1. shapes to faces, 2. clipping and projection, 3. rasterising,
// 4. DrawWorld.
//
// Shading: a face takes its renderer's colour times ambient 0.45 plus 0.55
// times its facing towards one fixed light (from above, the left and the
// front), and every pixel dims a little with its distance from the camera
// (up to 35 % at 12 units), so a floor or a wall shows its depth.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/scene_render.h"
#include "platform/render/screen_painters.h"

namespace engine::paint {
namespace {

// ---- 1. Shapes to faces ----------------------------------------------------------------------

struct Face {
    std::array<Vector3, 4> corners; // world space, in order around the face
    Vector3 normal;                 // outward, unit length
    Color color;
};

// The direction of `v` at length 1. A zero vector, such as the axis of a box with no thickness,
// gives straight up instead of a division by zero.
Vector3 Unit(Vector3 v)
{
    const float m = v.Magnitude();
    return m > 0.0f ? v / m : Vector3{0.0f, 1.0f, 0.0f};
}

// The six faces of the box `center` +- `size`/2 in `m`'s space.
void AddBox(const Matrix4x4& m, Vector3 center, Vector3 size, Color color, std::vector<Face>& out)
{
    const Vector3 c = m.MultiplyPoint(center);
    // The half axes go through MultiplyVector and the centre through MultiplyPoint, because an
    // axis is a direction and must not pick up the object's position. Each face is then the centre
    // moved along one half axis, spanned by the other two.
    const Vector3 ax = m.MultiplyVector({size.x * 0.5f, 0.0f, 0.0f});
    const Vector3 ay = m.MultiplyVector({0.0f, size.y * 0.5f, 0.0f});
    const Vector3 az = m.MultiplyVector({0.0f, 0.0f, size.z * 0.5f});
    const Vector3 axes[3] = {ax, ay, az};
    for (int i = 0; i < 3; ++i) {
        const Vector3 u = axes[(i + 1) % 3];
        const Vector3 v = axes[(i + 2) % 3];
        for (const float sign : {1.0f, -1.0f}) {
            const Vector3 fc = c + axes[i] * sign;
            Face f;
            // The corners go round the edge without crossing, which the triangle fan in DrawFace
            // relies on. The two signs give opposite windings, which Triangle accepts.
            f.corners = {fc - u - v, fc + u - v, fc + u + v, fc - u + v};
            f.normal = Unit(axes[i] * sign);
            f.color = color;
            out.push_back(f);
        }
    }
}

// A standing figure inside the bounds: a body in the renderer's colour and
// a head in a skin tone above it.
void AddFigure(const Matrix4x4& m, Vector3 center, Vector3 size, Color color, std::vector<Face>& out)
{
    // The parts fill the height exactly: 0.78 body, 0.02 gap and 0.2 head. With a height of 2
    // standing on 0, the body ends at 1.56 and the head runs from 1.6 to 2.
    const float bottom = center.y - size.y * 0.5f;
    const float bodyH = size.y * 0.78f;
    const float headH = size.y * 0.2f;
    AddBox(m, {center.x, bottom + bodyH * 0.5f, center.z}, {size.x * 0.7f, bodyH, size.z * 0.6f}, color, out);
    AddBox(m, {center.x, bottom + bodyH + size.y * 0.02f + headH * 0.5f, center.z},
           {size.x * 0.45f, headH, size.z * 0.45f}, Color{0.96f, 0.82f, 0.72f, 1.0f}, out);
}

void AddRenderer(const MeshRenderer& r, std::vector<Face>& out)
{
    const SceneObject& o = r.GetSceneObject();
    // The fallback box spans 0 to 1 in height, so it stands on the origin. The renderer's own
    // bounds win over a collider, even when both are present.
    Vector3 center{0.0f, 0.5f, 0.0f};
    Vector3 size = Vector3::One();
    if (r.HasBounds()) {
        center = r.BoundsCenter();
        size = r.BoundsSize();
    } else if (const auto* box = o.GetComponent<physics::BoxCollider>()) {
        center = box->Center();
        size = box->Size();
    }
    const Matrix4x4 m = o.GetTransform().LocalToWorldMatrix();
    if (r.shape == MeshRenderer::Shape::Figure) {
        AddFigure(m, center, size, r.color, out);
    } else {
        AddBox(m, center, size, r.color, out);
    }
}

// ---- 2. Clipping and projection --------------------------------------------------------------

constexpr float kNear = 0.05f;

struct View {
    Vector3 position;
    Quaternion toCamera; // world to camera rotation
    float sx = 1.0f;     // screen x = (x / z) * sx + cx
    float sy = 1.0f;
    float cx = 0.0f;
    float cy = 0.0f;
};

// Builds the projection for the whole target image. The field of view is vertical; the horizontal
// scale divides by the camera's own aspect ratio, so a target of another shape shows the picture
// stretched. At 60 degrees and 720 rows, sy is 360 / 0.577, about 624, and a point 1 up and 2
// ahead lands about 312 pixels above the middle.
View ViewOf(const Camera& camera, int width, int height)
{
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    const float tanHalf = std::tan(camera.m_FieldOfView * 0.5f * kDegToRad);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The lower limit of 1 keeps a camera of zero pixel size from dividing by zero.
    const float aspect = static_cast<float>(std::max(1, camera.PixelWidth())) /
        static_cast<float>(std::max(1, camera.PixelHeight()));
    View v;
    v.position = camera.GetTransform().Position();
    v.toCamera = camera.GetTransform().Rotation().Inverse();
    v.sx = 0.5f * w / (tanHalf * aspect);
    v.sy = 0.5f * h / tanHalf;
    v.cx = 0.5f * w;
    v.cy = 0.5f * h;
    return v;
}

// A corner on the screen: pixels from the bottom-left, and 1/z.
struct ScreenVertex {
    float x;
    float y;
    float invZ;
};

// Cuts the polygon `in` (camera space) to the part in front of the near
// plane.
int ClipNear(const std::array<Vector3, 4>& in, std::array<Vector3, 8>& out)
{
    int n = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vector3 a = in[i];
        const Vector3 b = in[(i + 1) % in.size()];
        const bool aIn = a.z >= kNear;
        const bool bIn = b.z >= kNear;
        if (aIn) {
            out[static_cast<size_t>(n++)] = a;
        }
        if (aIn != bIn) {
            // The ends lie on different sides, so the divisor is not zero. From z -1 to z 1, t is
            // 1.05 / 2 = 0.525, which lands on z 0.05.
            const float t = (kNear - a.z) / (b.z - a.z);
            out[static_cast<size_t>(n++)] = a + (b - a) * t;
        }
    }
    return n;
}

// ---- 3. Rasterising --------------------------------------------------------------------------

struct Target {
    RgbImage& screen;
    // Holding 1/z makes larger mean nearer, and 0 stands for infinitely far.
    std::vector<float>& depth; // 1/z per pixel, rows from the bottom; 0 is empty
};

// Twice the signed area of the triangle a, b, p: positive when p lies left of the line from a to b
// with y pointing up, zero when it lies on it.
float Edge(const ScreenVertex& a, const ScreenVertex& b, float px, float py)
{
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

void Triangle(Target& t, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Color shaded)
{
    const float area = Edge(a, b, c.x, c.y);
    // A triangle seen edge-on covers no pixels, and its area is the divisor below.
    if (std::fabs(area) < 1e-6f) {
        return;
    }
    const int w = t.screen.width;
    const int h = t.screen.height;
    // Pixels whose centre lies inside.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    // The box is only a rough bound, cut to the image so that the row pointers stay inside it; the
    // weights below decide each pixel.
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const float inv = 1.0f / area;
    const size_t stride = static_cast<size_t>(w) * 3;
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // Picture rows run from the top while y counts from the bottom, so y 0 is the last row.
        // The depth rows are not flipped.
        uint8_t* row = t.screen.pixels.data() + static_cast<size_t>(h - 1 - y) * stride;
        float* depthRow = t.depth.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            // Each weight is a part area over the whole, so the sign of the winding cancels out
            // and either order of corners works.
            const float wa = Edge(b, c, px, py) * inv;
            const float wb = Edge(c, a, px, py) * inv;
            const float wc = 1.0f - wa - wb;
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f) {
                continue;
            }
            // 1/z varies linearly across the screen, while z does not. Halfway on screen between z
            // 1 and z 3, 1/z is 0.667 and z is 1.5, not 2.
            const float invZ = wa * a.invZ + wb * b.invZ + wc * c.invZ;
            // At equal depth the pixel drawn first stays.
            if (invZ <= depthRow[x]) {
                continue;
            }
            depthRow[x] = invZ;
            const float z = 1.0f / invZ;
            // Here z is the depth along the camera's view axis. At 6 the factor is 0.825, and from
            // 12 onwards it stays at 0.65.
            const float dim = 1.0f - std::min(0.35f, z * (0.35f / 12.0f));
            uint8_t* p = row + static_cast<size_t>(x) * 3;
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(shaded.r * dim, 0.0f, 1.0f) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(shaded.g * dim, 0.0f, 1.0f) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(shaded.b * dim, 0.0f, 1.0f) * 255.0f));
        }
    }
}

// Points from a surface towards the light, so a positive dot product with a normal means the face
// is lit.
const Vector3 kLight = Unit({-0.4f, 0.8f, -0.45f});

void DrawFace(Target& t, const View& v, const Face& f)
{
    // Faces turned away from the camera are hidden by the box's others.
    if (Vector3::Dot(f.normal, f.corners[0] - v.position) >= 0.0f) {
        return;
    }
    std::array<Vector3, 4> local;
    for (size_t i = 0; i < 4; ++i) {
        local[i] = v.toCamera * (f.corners[i] - v.position);
    }
    std::array<Vector3, 8> clipped;
    const int n = ClipNear(local, clipped);
    // Nothing of the face reaches past the near plane.
    if (n < 3) {
        return;
    }
    std::array<ScreenVertex, 8> s;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = clipped[static_cast<size_t>(i)];
        s[static_cast<size_t>(i)] = {p.x / p.z * v.sx + v.cx, p.y / p.z * v.sy + v.cy, 1.0f / p.z};
    }
    // One value for the whole face. A face pointing straight up gets 0.45 + 0.55 * 0.8, about
    // 0.89; one turned from the light keeps the ambient 0.45.
    const float light = 0.45f + 0.55f * std::max(0.0f, Vector3::Dot(f.normal, kLight));
    const Color shaded{f.color.r * light, f.color.g * light, f.color.b * light, 1.0f};
    // A fan from the first corner, which needs a convex polygon; five points give triangles 0-1-2,
    // 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < n; ++i) {
        Triangle(t, s[0], s[static_cast<size_t>(i)], s[static_cast<size_t>(i + 1)], shaded);
    }
}

} // namespace

// ---- 4. DrawWorld ---------------------------------------------------------------------------

void DrawWorld(const Engine& engine, RgbImage& screen)
{
    std::vector<const Camera*> cameras;
    struct Shape {
        uint32_t layerBit;
        const MeshRenderer* renderer;
    };
    std::vector<Shape> shapes;
    // Gathers cameras and shapes in one pass, so each camera below goes through the same list. The
    // pointers are used only within this call.
    engine.ForEachObject(false, [&](SceneObject& o) {
        for (const Camera* c : o.GetComponents<Camera>()) {
            if (c->IsActiveAndEnabled()) {
                cameras.push_back(c);
            }
        }
        for (const MeshRenderer* r : o.GetComponents<MeshRenderer>()) {
            if (r->IsActiveAndEnabled()) {
                // The mask keeps the shift below 32, where it is defined; layer 5 gives bit value
                // 32.
                shapes.push_back({1u << (static_cast<unsigned>(o.Layer()) & 31u), r});
            }
        }
        return true;
    });
    if (cameras.empty() || screen.width <= 0 || screen.height <= 0) {
        return;
    }
    // Cameras of equal depth keep the order they were found in, so the later one paints over the
    // earlier.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    std::vector<float> depth(static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height));
    std::vector<Face> faces;
    for (const Camera* camera : cameras) {
        // With other clear flags the picture so far stays as the background.
        if (camera->m_ClearFlags == Camera::ClearFlags::SolidColor) {
            const Color b = camera->m_BackgroundColor;
            const uint8_t fill[3] = {static_cast<uint8_t>(std::lround(std::clamp(b.r, 0.0f, 1.0f) * 255.0f)),
                                     static_cast<uint8_t>(std::lround(std::clamp(b.g, 0.0f, 1.0f) * 255.0f)),
                                     static_cast<uint8_t>(std::lround(std::clamp(b.b, 0.0f, 1.0f) * 255.0f))};
            for (size_t i = 0; i < screen.pixels.size(); i += 3) {
                std::copy(fill, fill + 3, screen.pixels.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // Checked after the fill, so a camera with nothing to draw still paints its background.
        if (shapes.empty()) {
            continue;
        }
        // Forgets the depths of the camera before, so this one's shapes cover its picture however
        // near that camera's shapes were.
        std::fill(depth.begin(), depth.end(), 0.0f);
        Target target{screen, depth};
        const View view = ViewOf(*camera, screen.width, screen.height);
        for (const Shape& s : shapes) {
            if ((camera->CullingMask() & s.layerBit) == 0) {
                continue;
            }
            faces.clear();
            AddRenderer(*s.renderer, faces);
            for (const Face& f : faces) {
                DrawFace(target, view, f);
            }
        }
    }
}

} // namespace engine::paint
