#pragma once
// The room's surfaces as the room scene builds them: each grid surface's
// kind, cells, layers, add-items tab and where it stands in the room, and
// the character item (its template name, whose text between the first and
// the second "_" is its id, and the cell it stands on when a floor has no
// place for it). Authored in assets/room/room_surfaces.json.
//
// Typical use:
//   auto layout = RoomSurfaceLayout::FromJson(text);
//   std::vector<std::unique_ptr<RoomDecorationTargetGrid>> grids = layout.layout->BuildGridTargets();
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "room/room_decoration_target_grid.h"
#include "room/room_metadata.h"

struct RoomSurfaceLayout {
    struct GridTarget {
        RoomDecorationCategory m_DecorationCategory = RoomDecorationCategory::Floor;
        engine::Vector2Int m_GridCount{1, 1};
        engine::Vector2 m_GridSize{0.5f, 0.5f};
        int m_LayerCount = 1;
        int m_AddDialogTabIndex = 0;
        // Where the surface stands in the room, and its Euler angles.
        engine::Vector3 position{};
        engine::Vector3 angles{};
    };

    std::string m_CharacterItemTemplate;
    engine::Vector2Int m_DefaultCharacterItemIndices{};
    // In the room's order; the kinds are distinct.
    std::vector<GridTarget> m_GridTargets;

    // The character item's id text: between the first and the second "_" of
    // the template name ("" when the name has fewer than two).
    std::string CharacterItemIDText() const;

    // One initialised surface per entry, in order.
    std::vector<std::unique_ptr<RoomDecorationTargetGrid>> BuildGridTargets() const;

    // An unknown kind, two surfaces of one kind, a count or layer count
    // below 1 or a cell size that is not positive is an error.
    static struct RoomSurfaceLayoutReadResult FromJson(std::string_view text);
};

struct RoomSurfaceLayoutReadResult {
    std::optional<RoomSurfaceLayout> layout;
    std::string error;
};
