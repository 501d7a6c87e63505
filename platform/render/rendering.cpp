/*
 * Keeps the quality level, the frame interval and the call counts in one static state, and counts
 * rendered frames through a step installed in an engine. The step asks WillCurrentFrameRender on
 * each run, so a new interval takes effect without installing again. The state outlives engines;
 * only the weak mark tells whether the step still exists.
 */
#include "platform/render/rendering.h"

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace engine {

namespace {

// Lives inside the render step's closure, so it expires exactly when the
// engine drops its systems. An engine's address says nothing (a test's next
// engine often sits where the last one was); this says whether the step is
// still there.
struct InstallMark {};

struct RenderState {
    int qualityLevel = QualitySettings::kDefaultLevel;
    int qualitySetCount = 0;
    int frameInterval = 1;
    int64_t renderedFrames = 0;
    int pipelineRebuilds = 0;
    // Used only for comparison and never dereferenced, since the engine may be gone.
    const Engine* installedIn = nullptr;
    std::weak_ptr<InstallMark> installMark;
};

RenderState& State()
{
    static RenderState state;
    return state;
}

} // namespace

// ---- 1. QualitySettings ------------------------------------------------------

int QualitySettings::GetQualityLevel() { return State().qualityLevel; }

void QualitySettings::SetQualityLevel(int level)
{
    if (level < 0 || level >= kLevelCount) {
        Log::Warning("QualitySettings::SetQualityLevel: level " + std::to_string(level) + " does not exist; use 0.." +
                     std::to_string(kLevelCount - 1));
        return;
    }
    RenderState& s = State();
    s.qualityLevel = level;
    ++s.qualitySetCount;
}

int QualitySettings::SetCount() { return State().qualitySetCount; }

void QualitySettings::ResetForTesting()
{
    RenderState& s = State();
    s.qualityLevel = kDefaultLevel;
    s.qualitySetCount = 0;
}

// ---- 2. Rendering ---------------------------------------------------------------

void Rendering::Install(Engine& engine)
{
    RenderState& s = State();
    // The address alone could match a new engine, so the mark must also be alive before the call
    // is skipped.
    if (s.installedIn == &engine && !s.installMark.expired()) {
        return;
    }
    auto mark = std::make_shared<InstallMark>();
    s.installedIn = &engine;
    s.installMark = mark;
    engine.AddSystem(SystemPhase::Render, [mark] {
        if (WillCurrentFrameRender()) {
            ++State().renderedFrames;
        }
    });
}

bool Rendering::IsInstalled() { return !State().installMark.expired(); }

void Rendering::SetFrameInterval(int interval)
{
    if (interval < 1) {
        Log::Warning("Rendering::SetFrameInterval: interval " + std::to_string(interval) +
                     " renders nothing; use 1 (every frame) or more");
        interval = 1;
    }
    State().frameInterval = interval;
}

int Rendering::FrameInterval() { return State().frameInterval; }

// With interval 3, frames 0, 3 and 6 render. SetFrameInterval keeps the interval at 1 or more, so
// the remainder never divides by zero.
bool Rendering::WillCurrentFrameRender() { return Time::FrameCount() % State().frameInterval == 0; }

int64_t Rendering::RenderedFrameCount() { return State().renderedFrames; }

void Rendering::RenderPipelineRebuild() { ++State().pipelineRebuilds; }

int Rendering::RenderPipelineRebuildCount() { return State().pipelineRebuilds; }

void Rendering::ResetForTesting()
{
    // The install fields are left alone: clearing them would let another Install add a second step
    // to the same engine and count each rendered frame twice.
    RenderState& s = State();
    s.frameInterval = 1;
    s.renderedFrames = 0;
    s.pipelineRebuilds = 0;
}

} // namespace engine
