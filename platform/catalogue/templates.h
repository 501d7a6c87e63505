#pragma once
// Scene-object templates through the content catalogue: template loads,
// instantiation and release of instances, with a latency tests choose.
//
// A template address is the name of a template registered with the engine
// (Engine::RegisterTemplate). A load answers a reference to the template
// after the latency; an instantiation builds the template after the latency
// and answers the instance, which the catalogue remembers as its own so that
// ReleaseInstance can destroy it (and refuses objects it did not make).
//
// Latency: every request waits a number of frames and completes at the
// Update point. By default the number is fixed (1); SetTemplateLatency(min,
// max, seed) draws it per request from [min, max] with a generator of its
// own, so tests can shuffle the order in which requests finish without
// touching the game's shared generator. Main thread only; a latency above 0
// needs a live engine.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/interned_name.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace engine::catalogue {

// A loaded template: its address (an interned name) while the load is held.
struct TemplateRef {
    std::string_view address;
    bool IsValid() const { return !address.empty(); }
};

using TemplateHandle = OperationHandle<TemplateRef>;
using InstanceHandle = OperationHandle<Handle<SceneObject>>;

class Templates {
public:
    // Frames every later request waits: a fixed number, or a number drawn
    // per request from [minFrames, maxFrames].
    static void SetTemplateLatency(int frames);
    static void SetTemplateLatency(int minFrames, int maxFrames, uint64_t seed);

    // Loads fail for an unregistered template and for injected failures.
    static TemplateHandle LoadTemplateAsync(std::string_view address);
    // Builds the template under `parent` (world placement of the template kept
    // with `worldSpace`, else placed relative to the parent).
    static InstanceHandle InstantiateAsync(std::string_view address, Transform* parent, bool worldSpace);
    // The same for an address the caller keeps interned (no lookup of the text).
    static InstanceHandle InstantiateAsync(InternedNameRef address, Transform* parent, bool worldSpace);
    // Builds it at a world position and rotation under `parent` (may be null).
    static InstanceHandle InstantiateAsync(std::string_view address, Vector3 position, Quaternion rotation,
                                           Transform* parent);
    // Destroys an instance the catalogue made; false (and nothing happens)
    // for any other object.
    static bool ReleaseInstance(SceneObject* instance);
    static bool IsCatalogueInstance(const SceneObject* instance);
    // Instances made and not yet released (destroyed ones are not counted).
    static int LiveInstanceCount();
    // Template loads held (not yet released).
    static int HeldTemplateCount();
    static bool ReleaseTemplate(const TemplateHandle& handle);

    // Requests of this address fail when they complete.
    static void FailTemplate(std::string address);
    // Forgets failures, instances and the latency (back to 1 frame).
    static void ResetForTesting();
};

} // namespace engine::catalogue
