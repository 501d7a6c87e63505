/*
 * Maps layer names to numbers and mask bits through one process-wide table in which the array
 * index is the layer number. The table fills itself with the built-in names on first use, and
 * later renames change it in place. Mask building goes through the name lookup, so renaming a
 * layer affects masks built afterwards.
 */
#include "platform/engine/layers.h"

#include <array>

#include "platform/engine/log.h"

namespace engine {
namespace {

using LayerTable = std::array<std::string, LayerMask::kLayerCount>;

LayerTable DefaultTable()
{
    LayerTable t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[LayerMask::kRoomItemLayer] = "RoomItem";
    t[LayerMask::kRenderTextureLayer] = "RenderTexture";
    t[LayerMask::kRoomAccessoryPointLayer] = "RoomAccessoryPoint";
    return t;
}

// A function-local static, so the table is ready for any other static's
// constructor that asks for a layer.
LayerTable& Table()
{
    static LayerTable table = DefaultTable();
    return table;
}

bool InRange(int layer) { return layer >= 0 && layer < LayerMask::kLayerCount; }

} // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    // An unnamed slot holds an empty string, so without this check an empty name would match layer
    // 3 in the built-in table.
    if (name.empty()) {
        return -1;
    }
    const LayerTable& t = Table();
    for (int i = 0; i < kLayerCount; ++i) {
        if (t[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    return InRange(layer) ? Table()[static_cast<size_t>(layer)] : std::string();
}

void LayerMask::SetLayerName(int layer, std::string name)
{
    if (!InRange(layer)) {
        Log::Warning("LayerMask::SetLayerName: layer " + std::to_string(layer) +
                     " does not exist; layers are numbered 0 to 31");
        return;
    }
    Table()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { Table() = DefaultTable(); }

uint32_t LayerMask::BitOfName(std::string_view name)
{
    const int layer = NameToLayer(name);
    // An unknown name gives 0, which leaves a mask unchanged when ORed in, and keeps -1 out of the
    // shift. "UI" is layer 5, so its bit is 32.
    return layer < 0 ? 0u : (1u << static_cast<unsigned>(layer));
}

} // namespace engine
