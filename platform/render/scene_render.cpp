#include "platform/render/scene_render.h"

#include <algorithm>
#include <functional>

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace engine {

namespace {

struct SceneRenderState {
    std::vector<StaticBatching::Record> batches;
    RenderSettingsValues settings;
    std::vector<std::string> writeLog;
    std::vector<Handle<VirtualCamera>> live; // in activation order
    int activations = 0;
};

SceneRenderState& R()
{
    static SceneRenderState state;
    return state;
}

} // namespace

void StaticBatching::Combine(const std::vector<SceneObject*>& objects, SceneObject* root)
{
    R().batches.push_back({static_cast<int>(objects.size()), Handle<SceneObject>(root), Time::FrameCount()});
}

const std::vector<StaticBatching::Record>& StaticBatching::Records() { return R().batches; }
void StaticBatching::ResetForTesting() { R().batches.clear(); }

const RenderSettingsValues& RenderSettings::Current() { return R().settings; }

void RenderSettings::Write(const std::string& field, const std::function<void(RenderSettingsValues&)>& apply)
{
    apply(R().settings);
    R().writeLog.push_back(field);
}

const std::vector<std::string>& RenderSettings::WriteLog() { return R().writeLog; }

void RenderSettings::ResetForTesting()
{
    R().settings = RenderSettingsValues{};
    R().writeLog.clear();
}

void VirtualCamera::OnTargetObjectWarped(SceneObject* target, Vector3 delta)
{
    m_warps.push_back({Handle<SceneObject>(target), delta});
}

void VirtualCamera::OnEnable()
{
    auto& live = R().live;
    live.erase(std::remove_if(live.begin(), live.end(), [this](const auto& h) { return !h || h.Get() == this; }),
               live.end());
    live.emplace_back(this);
    ++R().activations;
}

void VirtualCamera::OnDisable()
{
    auto& live = R().live;
    live.erase(std::remove_if(live.begin(), live.end(), [this](const auto& h) { return !h || h.Get() == this; }),
               live.end());
}

VirtualCamera* CameraRig::ActiveCamera()
{
    auto& live = R().live;
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        if (VirtualCamera* c = it->Get(); c != nullptr && c->IsActiveAndEnabled()) {
            return c;
        }
    }
    return nullptr;
}

int CameraRig::ActivationCount() { return R().activations; }

void CameraRig::ResetForTesting()
{
    R().live.clear();
    R().activations = 0;
}

} // namespace engine
