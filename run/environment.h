#pragma once
// A run's visual environment as data on scene objects, applied to the
// renderer when the objects start: per-layer cull distances of a camera, and
// the scene's global lighting.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/reactive.h"
#include "platform/render/scene_render.h"

namespace engine {
class Camera;
}

class LayerCulling : public engine::Component {
public:
    struct CullDistance {
        std::string layer;
        std::shared_ptr<engine::ReactiveProperty<float>> distance = std::make_shared<engine::ReactiveProperty<float>>(
            0.0f);
    };
    engine::Handle<engine::Camera> camera;
    std::vector<CullDistance> cullDistances;
    engine::ReactiveProperty<bool> layerCullSpherical{false};
    const std::array<float, 32>& LayerCullDistances() const { return layerCullDistances; }

protected:
    void OnStart() override;

private:
    void Apply();
    std::array<float, 32> layerCullDistances{};
};

class LightingEnvironment : public engine::Component {
public:
    engine::RenderSettingsValues values;
    static LightingEnvironment* lightingEnvironment;

protected:
    void OnStart() override;
    void OnDestroy() override;
};
