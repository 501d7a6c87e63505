/*
 * Reads a list of per-state clip changes from JSON and lays them over a copy of a base controller.
 * Each change holds optional fields, and an unset one means the base's value stays. Reading fills
 * a temporary object and replaces the members only at the end, and applying leaves both the
 * override and the base untouched.
 */
#include "platform/animation/animator_override_controller.h"

namespace engine {

bool AnimatorOverrideController::FromJson(const nlohmann::json& doc, std::string& error)
{
    if (!doc.is_object()) {
        error = "animator override: the document is not an object";
        return false;
    }
    // Starts from the defaults, so a document without a name gives "Override" even if this object
    // held another name before.
    AnimatorOverrideController read;
    if (doc.contains("name") && doc["name"].is_string()) {
        read.m_Name = doc["name"].get<std::string>();
    }
    if (doc.contains("overrides")) {
        if (!doc["overrides"].is_array()) {
            error = "animator override: \"overrides\" is not a list";
            return false;
        }
        for (const nlohmann::json& o : doc["overrides"]) {
            if (!o.is_object() || !o.contains("state") || !o["state"].is_string()) {
                error = "animator override: an entry names no state";
                return false;
            }
            ClipOverride clip;
            clip.state = o["state"].get<std::string>();
            if (o.contains("length")) {
                // Zero is accepted. A bad length rejects the document, whereas a "loop" that is
                // not a boolean is skipped.
                if (!o["length"].is_number() || o["length"].get<float>() < 0.0f) {
                    error = "animator override: the length of '" + clip.state + "' is not a length";
                    return false;
                }
                clip.length = o["length"].get<float>();
            }
            if (o.contains("loop") && o["loop"].is_boolean()) {
                clip.loop = o["loop"].get<bool>();
            }
            if (o.contains("events") && o["events"].is_array()) {
                std::vector<AnimationEvent> events;
                for (const nlohmann::json& e : o["events"]) {
                    if (!e.is_object() || !e.contains("function") || !e["function"].is_string()) {
                        error = "animator override: an event of '" + clip.state + "' names no function";
                        return false;
                    }
                    AnimationEvent event;
                    event.normalizedTime = e.value("time", 0.0f);
                    event.functionName = e["function"].get<std::string>();
                    events.push_back(std::move(event));
                }
                // An empty list still sets the optional, so "events": [] strips the state's
                // events, while leaving the key out keeps them.
                clip.events = std::move(events);
            }
            read.m_Overrides.push_back(std::move(clip));
        }
    }
    m_Name = std::move(read.m_Name);
    m_Overrides = std::move(read.m_Overrides);
    return true;
}

std::shared_ptr<const AnimatorController> AnimatorOverrideController::Apply(const AnimatorController& base) const
{
    auto copy = std::make_shared<AnimatorController>(base);
    // Entries apply in list order and field by field. If one sets length 2 and a later one for the
    // same state sets only loop, both take effect; where both set length, the later wins.
    for (const ClipOverride& clip : m_Overrides) {
        for (int layer = 0; layer < copy->LayerCount(); ++layer) {
            if (AnimatorState* state = copy->FindState(layer, clip.state)) {
                // Tests whether a value was given, not the value itself, so a length of 0 or a
                // loop of false is still written.
                if (clip.length) {
                    state->length = *clip.length;
                }
                if (clip.loop) {
                    state->loop = *clip.loop;
                }
                if (clip.events) {
                    // Copied rather than moved, because the same entry may match a state on
                    // several layers and Apply may be called again.
                    state->events = *clip.events;
                }
            }
        }
    }
    return copy;
}

} // namespace engine
