/*
 * Looks barrier templates up by exact pip count and registers one factory per table row, each
 * giving its object a Barrier with that row's life.
 */
#include "run/power_up_table.h"

#include "platform/engine/engine.h"
#include "run/consumable.h"

namespace Trell {

bool Consumables::TryGet(int useType, int gain, std::string& templateName) const
{
    if (useType != BarrierUseType) {
        return false;
    }
    for (const Entry& e : barriers) {
        if (e.life == gain) {
            templateName = e.templateName;
            return true;
        }
    }
    return false;
}

void Consumables::RegisterTemplates(engine::Engine& eng) const
{
    for (const Entry& e : barriers) {
        if (eng.HasTemplate(e.templateName)) {
            continue;
        }
        // Copied so the factory, which may run later, holds no reference to the table row.
        const int life = e.life;
        eng.RegisterTemplate(e.templateName,
                             [life](engine::SceneObject& root) { root.AddComponent<Barrier>()->life = life; });
    }
}

} // namespace Trell
