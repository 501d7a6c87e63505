#pragma once
// The panels around a run on a live engine: the toolkit's templates and the
// panels' own, one scene, frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animator.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "run/run_screen_templates.h"
#include "ui/ui_templates.h"

namespace runscreentest {

constexpr float kDt = 1.0f / 60.0f;

class RunScreenFixture : public ::testing::Test {
protected:
    engine::Engine eng;

    RunScreenFixture()
    {
        engine::catalogue::Catalogue::ResetForTesting();
        engine::Time::SetTimeScale(1.0f);
        QX::ZLUI::RegisterUiTemplates(eng);
        Trell::RegisterRunScreenTemplates(eng);
        eng.CreateScene("Test");
    }
    ~RunScreenFixture() override { engine::catalogue::Catalogue::ResetForTesting(); }

    template <class T>
    T* Make(const char* templateName)
    {
        engine::SceneObject* o = engine::Instantiate(templateName);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Frame(float dt = kDt) { eng.Step(dt); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    // Steps until `done` holds; the frames it took (limit + 1 when it never did).
    template <class F>
    int FramesUntil(F done, int limit = 1200)
    {
        int n = 0;
        while (!done() && n <= limit) {
            Frame();
            ++n;
        }
        return n;
    }

    // The animator rests at the end of the named state.
    static bool AtEnd(const engine::Animator* a, const char* state)
    {
        if (a == nullptr) {
            return false;
        }
        const auto info = a->GetCurrentAnimatorStateInfo(0);
        return info.shortNameHash == engine::Animator::StringToHash(state) && info.normalizedTime >= 1.0f;
    }
    static bool In(const engine::Animator* a, const char* state) { return a != nullptr && a->IsInState(0, state); }
};

} // namespace runscreentest
