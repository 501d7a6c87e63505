/*
 * Reads the room's surface list from JSON text and builds initialised grids from it. The small
 * readers throw LayoutError at the first bad value, and FromJson turns that into the error text of
 * its result. The layout is moved into the result only after every entry has passed, so an error
 * never comes with half a layout. BuildGridTargets makes no checks of its own and relies on those
 * ranges.
 */
#include "room/room_surfaces.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

struct LayoutError {
    std::string message;
};

// Whole and fractional JSON numbers both pass; read as int, a fraction is cut off, so 2.7 gives 2.
template <class T>
T Number(const Json& value, const std::string& what)
{
    if (!value.is_number()) {
        throw LayoutError{what + " is not a number"};
    }
    return value.get<T>();
}

// Despite the name, n sets the length, and Floats3 asks for three. Only the length is checked
// here, the elements by Number. The returned reference points into object and lives no longer than
// it.
const Json& Pair(const Json& object, const char* key, size_t n)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != n) {
        throw LayoutError{std::string("\"") + key + "\" is not a list of " + std::to_string(n) + " numbers"};
    }
    return *it;
}

engine::Vector2Int Ints2(const Json& object, const char* key)
{
    const Json& a = Pair(object, key, 2);
    return {Number<int>(a[0], key), Number<int>(a[1], key)};
}

engine::Vector2 Floats2(const Json& object, const char* key)
{
    const Json& a = Pair(object, key, 2);
    return {Number<float>(a[0], key), Number<float>(a[1], key)};
}

// The fallback stands in only for a missing key; a key with a wrong value still throws.
engine::Vector3 Floats3(const Json& object, const char* key, engine::Vector3 fallback)
{
    if (!object.contains(key)) {
        return fallback;
    }
    const Json& a = Pair(object, key, 3);
    return {Number<float>(a[0], key), Number<float>(a[1], key), Number<float>(a[2], key)};
}

int Int(const Json& object, const char* key, int fallback)
{
    const auto it = object.find(key);
    return it == object.end() ? fallback : Number<int>(*it, key);
}

} // namespace

// Returns the text between the first two underscores: "a_12_b" gives "12". With fewer than two the
// result is empty, as it is for "a__b".
std::string RoomSurfaceLayout::CharacterItemIDText() const
{
    const size_t first = m_CharacterItemTemplate.find('_');
    if (first == std::string::npos) {
        return {};
    }
    const size_t second = m_CharacterItemTemplate.find('_', first + 1);
    if (second == std::string::npos) {
        return {};
    }
    return m_CharacterItemTemplate.substr(first + 1, second - first - 1);
}

// The caller owns the grids, which keep the order of the list. The tab index and the matrix are
// set before OnInitialize, so that it can already use them.
std::vector<std::unique_ptr<RoomDecorationTargetGrid>> RoomSurfaceLayout::BuildGridTargets() const
{
    std::vector<std::unique_ptr<RoomDecorationTargetGrid>> grids;
    for (const GridTarget& g : m_GridTargets) {
        auto grid = std::make_unique<RoomDecorationTargetGrid>(g.m_DecorationCategory, g.m_GridCount, g.m_GridSize,
                                                               g.m_LayerCount);
        grid->m_AddDialogTabIndex = g.m_AddDialogTabIndex;
        grid->m_LocalToWorld = engine::Matrix4x4::TRS(g.position, engine::Quaternion::Euler(g.angles),
                                                      engine::Vector3::One());
        grid->OnInitialize();
        grids.push_back(std::move(grid));
    }
    return grids;
}

RoomSurfaceLayoutReadResult RoomSurfaceLayout::FromJson(std::string_view text)
{
    RoomSurfaceLayoutReadResult result;
    // With exceptions switched off, broken text comes back as a discarded value, which the next
    // test catches.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.error = "the room surfaces are not a JSON object";
        return result;
    }
    try {
        RoomSurfaceLayout layout;
        if (const auto name = root.find("m_CharacterItemTemplate"); name != root.end()) {
            if (!name->is_string()) {
                throw LayoutError{"\"m_CharacterItemTemplate\" is not a text"};
            }
            layout.m_CharacterItemTemplate = name->get<std::string>();
        }
        if (root.contains("m_DefaultCharacterItemIndices")) {
            layout.m_DefaultCharacterItemIndices = Ints2(root, "m_DefaultCharacterItemIndices");
        }
        const auto targets = root.find("m_GridTargets");
        if (targets == root.end() || !targets->is_array()) {
            throw LayoutError{"\"m_GridTargets\" is not a list"};
        }
        // Collects one flag per surface kind seen so far. A second "Floor" finds its bit already
        // set and is refused, so each kind has at most one grid.
        uint32_t kinds = 0;
        for (const Json& entry : *targets) {
            if (!entry.is_object()) {
                throw LayoutError{"a grid surface is not an object"};
            }
            GridTarget g;
            const auto kind = entry.find("m_DecorationCategory");
            // A missing, non-text or unknown kind ends in the same empty value and the same error.
            const auto parsed = kind != entry.end() && kind->is_string()
                ? ParseRoomDecorationCategory(kind->get<std::string>())
                : std::nullopt;
            if (!parsed) {
                throw LayoutError{"a grid surface names no surface kind"};
            }
            g.m_DecorationCategory = *parsed;
            const uint32_t bit = static_cast<uint32_t>(FlagsOf(g.m_DecorationCategory));
            if ((kinds & bit) != 0) {
                throw LayoutError{"two grid surfaces of kind \"" + kind->get<std::string>() + "\""};
            }
            kinds |= bit;
            g.m_GridCount = Ints2(entry, "m_GridCount");
            g.m_GridSize = Floats2(entry, "m_GridSize");
            // Optional values: one layer, tab 0, and zero position and angles when the keys are
            // absent.
            g.m_LayerCount = Int(entry, "m_LayerCount", 1);
            g.m_AddDialogTabIndex = Int(entry, "m_AddDialogTabIndex", 0);
            g.position = Floats3(entry, "position", {});
            g.angles = Floats3(entry, "angles", {});
            if (g.m_GridCount.x < 1 || g.m_GridCount.y < 1 || g.m_LayerCount < 1) {
                throw LayoutError{"a grid surface has fewer than one cell or layer"};
            }
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // sizes.
            if (!(g.m_GridSize.x > 0.0f) || !(g.m_GridSize.y > 0.0f)) {
                throw LayoutError{"a grid surface has a cell size that is not positive"};
            }
            layout.m_GridTargets.push_back(g);
        }
        result.layout = std::move(layout);
    } catch (const LayoutError& error) {
        result.error = "room surfaces: " + error.message;
    } catch (const Json::exception& error) {
        result.error = std::string("room surfaces: ") + error.what();
    }
    return result;
}
