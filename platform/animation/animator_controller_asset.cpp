// Animator controllers read from JSON (see animator_controller_asset.h).
#include "platform/animation/animator_controller_asset.h"

#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using ControllerAssetJson = nlohmann::json;

namespace {

// at() throws when an element is missing and get() when it is not a number; FromJson catches both.
// Elements after the third are ignored.
Vector3 ControllerAssetReadVector(const ControllerAssetJson& v)
{
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

// Keys must rise in time: the animator reads them in order.
template <class Key>
bool ControllerAssetKeysInOrder(const std::vector<Key>& keys)
{
    // Starting at 1 lets empty and single-key curves pass without a special case. Equal times are
    // accepted: 0, 0.4, 0.4 passes, while 0, 0.4, 0.3 fails at i = 2.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time < keys[i - 1].time) {
            return false;
        }
    }
    return true;
}

// Reports broken rules by returning false with `error` set, but lets JSON type errors escape as
// exceptions to FromJson. On failure `state` may be half filled, so the caller must drop it.
bool ControllerAssetReadState(const ControllerAssetJson& s, AnimatorState& state, std::string& error)
{
    // value() falls back to the default only when the key is absent; a key present with an
    // incompatible type throws.
    state.name = s.value("name", std::string());
    if (state.name.empty()) {
        error = "a state has no name";
        return false;
    }
    state.length = s.value("length", 1.0f);
    if (state.length < 0.0f) {
        error = "state \"" + state.name + "\" has a negative length";
        return false;
    }
    state.loop = s.value("loop", false);
    state.tag = s.value("tag", std::string());
    state.speedParameter = s.value("speed", std::string());
    const ControllerAssetJson rootMotion = s.value("rootMotion", ControllerAssetJson::array());
    for (const ControllerAssetJson& k : rootMotion) {
        // A key [0.4, [0, 1.2, 0]] becomes time 0.4 with the vector (0, 1.2, 0).
        state.rootMotion.push_back({k.at(0).get<float>(), ControllerAssetReadVector(k.at(1))});
    }
    if (!ControllerAssetKeysInOrder(state.rootMotion)) {
        error = "state \"" + state.name + "\": root-motion keys out of time order";
        return false;
    }
    // Kept in a named local because items() only refers to the object it walks; called on a
    // temporary in the loop header, it could outlive that object.
    const ControllerAssetJson bones = s.value("bones", ControllerAssetJson::object());
    for (const auto& [bone, keys] : bones.items()) {
        BoneCurve curve{bone, {}};
        for (const ControllerAssetJson& k : keys) {
            curve.keys.push_back({k.at(0).get<float>(), k.at(1).get<float>()});
        }
        if (!ControllerAssetKeysInOrder(curve.keys)) {
            error = "state \"" + state.name + "\": keys of bone \"" + bone + "\" out of time order";
            return false;
        }
        state.boneHeights.push_back(std::move(curve));
    }
    return true;
}

} // namespace

// Builds the whole controller in a local and publishes it as the last step, so a rejected document
// leaves the previous `controller` in place. Within each layer the states are read before the
// transitions, whatever their order in the document, because transitions are checked against the
// state names.
bool AnimatorControllerAsset::FromJson(const ControllerAssetJson& doc, std::string& error)
{
    try {
        auto c = std::make_shared<AnimatorController>(doc.value("name", std::string("Controller")));
        for (const ControllerAssetJson& p : doc.value("parameters", ControllerAssetJson::array())) {
            const std::string name = p.at("name").get<std::string>();
            const std::string type = p.at("type").get<std::string>();
            if (type == "Bool") {
                // The default must suit the declared type: a Bool with "default": 1 throws and is
                // reported as malformed, while a Float accepts the integer 1.
                c->AddBool(name, p.value("default", false));
            } else if (type == "Float") {
                c->AddFloat(name, p.value("default", 0.0f));
            } else if (type == "Int") {
                c->AddInt(name, p.value("default", 0));
            } else if (type == "Trigger") {
                c->AddTrigger(name);
            } else {
                error = "parameter \"" + name + "\" has the unknown type \"" + type + "\"";
                return false;
            }
        }
        int layer = 0;
        for (const ControllerAssetJson& l : doc.value("layers", ControllerAssetJson::array())) {
            // The constructor has already made layer 0, so only later entries append one. This
            // keeps `layer` equal to the index being filled; a third entry without a name becomes
            // "Layer 2".
            if (layer > 0) {
                c->AddLayer(l.value("name", "Layer " + std::to_string(layer)));
            }
            // Made anew for each layer, since a transition may only join states of its own layer.
            std::set<std::string> names;
            for (const ControllerAssetJson& s : l.value("states", ControllerAssetJson::array())) {
                AnimatorState state;
                if (!ControllerAssetReadState(s, state, error)) {
                    return false;
                }
                // The name is recorded before the state is moved from on the next statement, after
                // which its content can't be relied on.
                names.insert(state.name);
                c->AddState(std::move(state), layer);
            }
            if (l.contains("default")) {
                c->SetDefaultState(l.at("default").get<std::string>(), layer);
            }
            for (const ControllerAssetJson& t : l.value("transitions", ControllerAssetJson::array())) {
                AnimatorTransition tr;
                tr.from = t.at("from").get<std::string>();
                tr.to = t.at("to").get<std::string>();
                // The any-state name is accepted as a source only. "AnyState" to "Vault" passes
                // once the layer has a state "Vault"; the destination must always be a listed
                // state.
                if ((tr.from != AnimatorController::kAnyState && !names.contains(tr.from)) || !names.contains(tr.to)) {
                    error = "transition \"" + tr.from + "\" -> \"" + tr.to + "\" names a state the layer lacks";
                    return false;
                }
                for (const ControllerAssetJson& w : t.value("when", ControllerAssetJson::array())) {
                    const std::string parameter = w.at(0).get<std::string>();
                    // The shape of the entry picks the kind: ["Jump"] is a trigger, ["Count", 3]
                    // an integer equal to 3, ["Run", true] a bool. A value such as 2.5 falls to
                    // the bool branch, where get throws and the document is rejected.
                    if (w.size() == 1) {
                        tr.conditions.push_back(AnimatorCondition::Trigger(parameter));
                    } else if (w.at(1).is_number_integer()) {
                        tr.conditions.push_back(
                            AnimatorCondition::Int(parameter, IntCompare::Equals, w.at(1).get<int>()));
                    } else {
                        tr.conditions.push_back(AnimatorCondition::Bool(parameter, w.at(1).get<bool>()));
                    }
                }
                // Presence of the key is what counts, so "exit": 0 still switches the exit time
                // on.
                if (t.contains("exit")) {
                    tr.hasExitTime = true;
                    tr.exitTime = t.at("exit").get<float>();
                }
                tr.duration = t.value("duration", 0.0f);
                tr.canTransitionToSelf = t.value("self", true);
                // Tested once both "when" and "exit" have been read, as either one is enough.
                if (tr.conditions.empty() && !tr.hasExitTime) {
                    error = "transition \"" + tr.from + "\" -> \"" + tr.to +
                        "\" has neither a condition nor an exit time";
                    return false;
                }
                c->AddTransition(std::move(tr), layer);
            }
            ++layer;
        }
        controller = std::move(c);
        return true;
    } catch (const ControllerAssetJson::exception& e) {
        // Catches what at(), get() and value() throw for missing keys and wrong types; exceptions
        // from outside the JSON library pass through.
        error = std::string("malformed controller: ") + e.what();
        return false;
    }
}

} // namespace engine
