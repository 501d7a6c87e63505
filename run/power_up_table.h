#pragma once
// The table from a game item's use type and gain to the power-up template
// the runner uses when running starts. With the shipped entries only barrier
// items (use type 3) become power-ups, one template per number of pips;
// magnets and big jumps reach the runner only as pickups on the track.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace Trell {

class Consumables {
public:
    static constexpr int BarrierUseType = 3;
    struct Entry {
        std::string templateName;
        int life = 1;
    };
    // The barrier templates "Run/Powerup/Barrier<life>", lives 1 to 3.
    std::vector<Entry> barriers = {
        {"Run/Powerup/Barrier1", 1}, {"Run/Powerup/Barrier2", 2}, {"Run/Powerup/Barrier3", 3}};

    // The template for (use type, gain); false when none.
    bool TryGet(int useType, int gain, std::string& templateName) const;
    // Registers the barrier templates with `eng` (once per engine).
    void RegisterTemplates(engine::Engine& eng) const;
};

} // namespace Trell
