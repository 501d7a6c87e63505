/*
 * Copies visual settings held on scene objects into the renderer when those objects start. Cull
 * distances are gathered in one array indexed by layer number, sent to the camera at start and
 * sent again whenever a distance changes. Lighting values go one by one into the global render
 * settings, and a static pointer gives access to the environment that started last.
 */
#include "run/environment.h"

#include "platform/engine/layers.h"
#include "platform/render/camera.h"

LightingEnvironment* LightingEnvironment::lightingEnvironment = nullptr;

void LayerCulling::Apply()
{
    if (camera) {
        camera->SetLayerCullDistances(layerCullDistances);
    }
}

void LayerCulling::OnStart()
{
    for (const CullDistance& entry : cullDistances) {
        const int layer = engine::LayerMask::NameToLayer(entry.layer);
        // Skipping negative layer numbers keeps the array index below valid. Two entries for one
        // layer share a slot, and the later one wins at start.
        if (layer < 0 || !entry.distance) {
            continue;
        }
        layerCullDistances[static_cast<size_t>(layer)] = entry.distance->Value();
        entry.distance
            ->SubscribeSkipCurrent([this, layer](const float& d) {
                layerCullDistances[static_cast<size_t>(layer)] = d;
                Apply();
            })
            .AddTo(*this);
    }
    Apply();
    layerCullSpherical
        .Subscribe([this](const bool& on) {
            if (camera) {
                camera->SetLayerCullSpherical(on);
            }
        })
        .AddTo(*this);
}

void LightingEnvironment::OnStart()
{
    lightingEnvironment = this;
    using engine::RenderSettings;
    using V = engine::RenderSettingsValues;
    const V& v = values;
#define VESK_WRITE(field) RenderSettings::Write(#field, [&v](V& s) { s.field = v.field; })
    VESK_WRITE(skybox);
    VESK_WRITE(sun);
    VESK_WRITE(subtractiveShadowColor);
    VESK_WRITE(ambientMode);
    VESK_WRITE(ambientSkyColor);
    VESK_WRITE(ambientEquatorColor);
    VESK_WRITE(ambientGroundColor);
    VESK_WRITE(ambientIntensity);
    VESK_WRITE(defaultReflectionMode);
    VESK_WRITE(defaultReflectionResolution);
    VESK_WRITE(customReflection);
    VESK_WRITE(reflectionIntensity);
    VESK_WRITE(reflectionBounces);
    VESK_WRITE(fog);
    VESK_WRITE(fogColor);
    VESK_WRITE(fogMode);
    VESK_WRITE(fogDensity);
    VESK_WRITE(fogStartDistance);
    VESK_WRITE(fogEndDistance);
    VESK_WRITE(haloStrength);
    VESK_WRITE(flareFadeSpeed);
    VESK_WRITE(flareStrength);
#undef VESK_WRITE
}

void LightingEnvironment::OnDestroy()
{
    // Another environment may have started since; its pointer must survive this one's end.
    if (lightingEnvironment == this) {
        lightingEnvironment = nullptr;
    }
}
