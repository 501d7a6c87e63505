/*
 * Keeps one process-wide state, reached through R(): the recorded batches, the render settings
 * with their write log, and the list of live virtual cameras. Cameras join and leave that list as
 * they are enabled and disabled, and these events, priority changes, late updates and rig queries
 * all pick the current camera again. When the pick differs, the time and blend length of the
 * switch are stored. A blend is worked out from those two values and the clock when asked for, so
 * nothing advances it frame by frame.
 */
#include "platform/render/scene_render.h"

#include <algorithm>
#include <functional>

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace engine {

namespace {

struct SceneRenderState {
    LastRecords<StaticBatching::Record, StaticBatching::kRecordsKept> batches;
    RenderSettingsValues settings;
    std::vector<std::string> writeLog;
    std::vector<Handle<VirtualCamera>> live; // in activation order
    // The rig's current camera as last seen, and the switch to it.
    Handle<VirtualCamera> current;
    Handle<VirtualCamera> previous;
    double switchTime = 0.0;
    // Fixed when the switch is noted, so a later SetDefaultBlend leaves a running blend alone.
    float switchDuration = 0.0f;
    float defaultBlend = 0.5f;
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
    // Null or repeated entries in the list count towards the size as well.
    R().batches.Add({static_cast<int>(objects.size()), Handle<SceneObject>(root), Time::FrameCount()});
}

std::span<const StaticBatching::Record> StaticBatching::Records() { return R().batches.View(); }
void StaticBatching::ResetForTesting() { R().batches.Clear(); }

const RenderSettingsValues& RenderSettings::Current() { return R().settings; }

void RenderSettings::Write(const std::string& field, const std::function<void(RenderSettingsValues&)>& apply)
{
    apply(R().settings);
    // Logged after `apply` returns, and again for a repeated field, so the log shows every
    // completed write.
    R().writeLog.push_back(field);
}

const std::vector<std::string>& RenderSettings::WriteLog() { return R().writeLog; }

void RenderSettings::ResetForTesting()
{
    R().settings = RenderSettingsValues{};
    R().writeLog.clear();
}

namespace {

VirtualCamera* SceneRenderLiveCamera()
{
    VirtualCamera* best = nullptr;
    for (const Handle<VirtualCamera>& h : R().live) {
        VirtualCamera* c = h.Get();
        // The >= lets a later entry win a tie: priorities 10, 0, 10 in activation order pick the
        // third.
        if (c != nullptr && c->IsActiveAndEnabled() && (best == nullptr || c->Priority() >= best->Priority())) {
            best = c;
        }
    }
    return best;
}

// Notes a switch when the current camera changed since last seen.
VirtualCamera* SceneRenderRefreshRig()
{
    VirtualCamera* now = SceneRenderLiveCamera();
    // An unchanged pick leaves switchTime alone, so the frequent refreshes do not restart a blend.
    if (now != R().current.Get()) {
        R().previous = R().current;
        R().current = now;
        R().switchTime = Time::TimeSinceStart();
        R().switchDuration = now == nullptr || now->cut ? 0.0f : R().defaultBlend;
    }
    return now;
}

} // namespace

void VirtualCamera::OnTargetObjectWarped(SceneObject* target, Vector3 delta)
{
    m_warps.Add({Handle<SceneObject>(target), delta});
}

void VirtualCamera::OnEnable()
{
    auto& live = R().live;
    // Removing this camera before appending it keeps one entry per camera and moves it to the end,
    // where it wins ties.
    live.erase(std::remove_if(live.begin(), live.end(), [this](const auto& h) { return !h || h.Get() == this; }),
               live.end());
    live.emplace_back(this);
    ++R().activations;
    SceneRenderRefreshRig();
}

void VirtualCamera::OnDisable()
{
    auto& live = R().live;
    // Must come before the refresh, which could otherwise pick this camera again.
    live.erase(std::remove_if(live.begin(), live.end(), [this](const auto& h) { return !h || h.Get() == this; }),
               live.end());
    SceneRenderRefreshRig();
}

void VirtualCamera::SetPriority(int priority)
{
    m_priority = priority;
    SceneRenderRefreshRig();
}

void VirtualCamera::ForcePosition(Vector3 position)
{
    // Without this the next late update could move the camera back to its target.
    m_following = false;
    GetTransform().SetPosition(position);
}

void VirtualCamera::OnLateUpdate()
{
    if (SceneObject* target = follow.Get(); target != nullptr && trackFollow && m_following) {
        GetTransform().SetPosition(target->GetTransform().Position() + followOffset);
    }
    SceneRenderRefreshRig();
}

VirtualCamera* CameraRig::ActiveCamera() { return SceneRenderRefreshRig(); }

CameraRig::Blend CameraRig::CurrentBlend()
{
    SceneRenderRefreshRig();
    Blend b;
    b.from = R().previous;
    b.to = R().current;
    b.duration = R().switchDuration;
    b.elapsed = std::min(static_cast<float>(Time::TimeSinceStart() - R().switchTime), b.duration);
    if (b.duration <= 0.0f) {
        b.value = 1.0f;
    } else {
        const float t = b.elapsed / b.duration;
        // Smoothstep: 0.125 s into a 0.5 s blend, t is 0.25 and the value about 0.16.
        b.value = t * t * (3.0f - 2.0f * t);
    }
    return b;
}

void CameraRig::SetDefaultBlend(float seconds) { R().defaultBlend = seconds > 0.0f ? seconds : 0.0f; }

int CameraRig::ActivationCount() { return R().activations; }

void CameraRig::ResetForTesting()
{
    // Cameras still enabled are not listed again until their next OnEnable.
    R().live.clear();
    R().activations = 0;
    R().current.Reset();
    R().previous.Reset();
    R().switchTime = 0.0;
    R().switchDuration = 0.0f;
    R().defaultBlend = 0.5f;
}

} // namespace engine
