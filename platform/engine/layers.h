#pragma once
// Layer names: the project's table of names for the 32 object layers.
//
// A scene object carries a layer number 0..31 (SceneObject::Layer); a mask
// (a camera's culling mask, a physics query) is a 32-bit set in which bit n
// stands for layer n. Game code names layers rather than numbering them, so
// the table below is the one place where a number gets its meaning.
//
// Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"; the game's own: 20 "RoomItem", 21 "RenderTexture",
// 22 "RoomAccessoryPoint" (the colliders of furniture's accessory points, on
// a layer of their own so that a query for them is never crowded out).
// Every other layer starts without a name.
//
// The table is process-wide (it is project configuration, not scene state).
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // The game's named layers.
    static constexpr int kRoomItemLayer = 20;
    static constexpr int kRenderTextureLayer = 21;
    static constexpr int kRoomAccessoryPointLayer = 22;

    // The lowest layer whose name equals `name` exactly; -1 when no layer has
    // that name (the empty name included).
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for a layer without a name or a number outside
    // 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; names without a layer add no bit.
    template <class... Names>
    requires(std::is_convertible_v<const Names&, std::string_view>&&...) static uint32_t GetMask(const Names&... names)
    {
        return (uint32_t{0} | ... | BitOfName(std::string_view(names)));
    }

    // Names (or, with an empty name, unnames) a layer. A number outside 0..31
    // is refused with a log message.
    static void SetLayerName(int layer, std::string name);
    // Restores the built-in table (tests that rename layers).
    static void ResetLayerNames();

private:
    static uint32_t BitOfName(std::string_view name);
};

} // namespace engine
