#pragma once
// Rendering controls: the quality level, the render frame interval and the
// render pipeline rebuild.
//
// Sections: 1. QualitySettings, 2. Rendering.
//
// Headless runs draw nothing, so these hold the values a renderer would read
// and count the calls that would have cost something (a quality change, a
// pipeline rebuild, a rendered frame); tests read the counts. Everything is
// process-wide, like the device state it stands for, and survives an Engine:
// tests call ResetForTesting() first. Main thread only.
#include <cstdint>

namespace engine {

class Engine;

// ---------------------------------------------------------------------------
// 1. QualitySettings
// ---------------------------------------------------------------------------

class QualitySettings {
public:
    // Levels 0 (lowest) .. kLevelCount - 1 (highest).
    static constexpr int kLevelCount = 3;
    static constexpr int kDefaultLevel = 2;

    // The current level; kDefaultLevel until set.
    static int GetQualityLevel();
    // Switches to `level`. Every accepted call counts, also one that names the
    // current level, because a real device re-applies the level each time.
    // A level outside 0..kLevelCount-1 logs a warning and changes (and
    // counts) nothing.
    static void SetQualityLevel(int level);
    // How many times SetQualityLevel was accepted since the last reset.
    static int SetCount();

    // Back to kDefaultLevel with a count of 0.
    static void ResetForTesting();
};

// ---------------------------------------------------------------------------
// 2. Rendering
// ---------------------------------------------------------------------------

class Rendering {
public:
    // Adds the render step to `engine`'s Render phase, so that frames are
    // counted. main (and a test that reads RenderedFrameCount) calls it once
    // per engine; a second call for the same engine does nothing. The step is
    // the engine's: it goes when the engine goes, and the next engine needs
    // its own Install. Without it the settings below still hold their values;
    // only RenderedFrameCount stays put.
    static void Install(Engine& engine);
    // True while the render step is installed in a live engine.
    static bool IsInstalled();

    // Render one frame in `interval` (typically 1, or 2..4 while loading to
    // spare the device). A frame renders when its Time::FrameCount() is a
    // multiple of the interval, so the rule does not depend on when the
    // interval was set. Values below 1 log a warning and use 1. Default 1.
    static void SetFrameInterval(int interval);
    static int FrameInterval();
    // Whether the current frame (Time::FrameCount()) is one that renders.
    static bool WillCurrentFrameRender();
    // Frames the installed render step rendered since the last reset.
    static int64_t RenderedFrameCount();

    // Rebuilds the render pipeline after a quality change. Nothing to rebuild
    // headless; the call is counted.
    static void RenderPipelineRebuild();
    static int RenderPipelineRebuildCount();

    // Interval 1, counts 0; the installation is kept (it belongs to the engine).
    static void ResetForTesting();
};

} // namespace engine
