/*
 * Builds a small engine world in which a scene change can be stepped frame by frame and read back
 * as a list of strings with their frame numbers. Markers, fade panels, the loading icon and the
 * listeners on the two scene events all write to the one journal that the fixture owns. The
 * constructor registers templates and scenes but loads none of them. A test loads its scenes,
 * usually through BootInto, requests a change, steps the engine and then compares the order of the
 * entries or the distance between their frames.
 */
#pragma once
// A resident scene with the scene controller, the fade controller and the
// loading controller, test panels and icons that finish on cue, and a journal
// of what happened in which frame.
#include <string>
#include <vector>

#include "core/fade_controller.h"
#include "core/loading_controller.h"
#include "core/scene_controller.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/rendering.h"
#include "platform/ui/canvas.h"

namespace scenetest {

struct Journal {
    // Both lists grow together in Note, so frames[i] belongs to entries[i].
    std::vector<std::string> entries;
    std::vector<int64_t> frames;
    void Note(const std::string& what)
    {
        entries.push_back(what);
        frames.push_back(engine::Time::FrameCount());
    }
    // The frame of the first entry equal to `what`, or -1.
    int64_t FrameOf(const std::string& what) const
    {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == what) {
                return frames[i];
            }
        }
        // Check that an entry exists before subtracting frames: if the first event is missing and
        // the second came in frame 40, the distance reads 41.
        return -1;
    }
    bool Has(const std::string& what) const { return FrameOf(what) >= 0; }
};

// A panel whose "animation" ends after a number of frames (0: never).
template <class Base>
struct TimedPanel : Base {
    TimedPanel(Journal* j, std::string name, int frames)
        : journal(j)
        , label(std::move(name))
        , left(frames)
    {
    }
    Journal* journal;
    std::string label;
    int left;
    void OnCreate() override
    {
        // The override replaces the base hook, so the base set-up runs only through this call.
        Base::OnCreate();
        journal->Note(label + " panel");
    }
    void OnUpdate() override
    {
        // With 10 frames the tenth update takes the count from 1 to 0 and reports the end.
        // Afterwards the first test fails, so the end is reported once and a start value of 0
        // never counts down.
        if (left > 0 && --left == 0) {
            this->SetFadeFinish();
            journal->Note(label + " played");
        }
    }
    void OnDestroy() override { journal->Note(label + " panel gone"); }
};
using TimedFadeOut = TimedPanel<QX::ZLFade::FadeOutPanel>;
using TimedFadeIn = TimedPanel<QX::ZLFade::FadeInPanel>;

struct JournalIcon : QX::ZLLoading::LoadingIcon {
    explicit JournalIcon(Journal* j)
        : journal(j)
    {
    }
    Journal* journal;
    void Show() override
    {
        LoadingIcon::Show();
        journal->Note("icon shown");
    }
    void Hide() override
    {
        LoadingIcon::Hide();
        journal->Note("icon hidden");
    }
    void OnDestroy() override { journal->Note("icon gone"); }
};

// Notes its creation and destruction: "<scene> loaded" / "<scene> unloaded".
struct SceneMarker : engine::Component {
    SceneMarker(Journal* j, std::string s)
        : journal(j)
        , scene(std::move(s))
    {
    }
    Journal* journal;
    std::string scene;
    void OnCreate() override { journal->Note(scene + " loaded"); }
    void OnDestroy() override { journal->Note(scene + " unloaded"); }
};

class SceneChangeFixture {
public:
    // Declared before the engine and therefore destroyed after it, because components still write
    // here when the engine is torn down.
    Journal journal;
    engine::Engine eng;
    // Read when a panel template is built, not when it is registered, so a test can still change
    // it before requesting a scene change.
    int fadeFrames = 10;
    bool holdFadeInInB = false;
    engine::ListenerId unloadedId = 0;
    engine::ListenerId loadedId = 0;

    SceneChangeFixture()
    {
        engine::Rendering::ResetForTesting();
        eng.RegisterTemplate("TestFadeOut", [this](engine::SceneObject& root) {
            root.AddComponent<engine::Animator>();
            root.AddComponent<TimedFadeOut>(&journal, "fade-out", fadeFrames);
        });
        eng.RegisterTemplate("TestFadeIn", [this](engine::SceneObject& root) {
            root.AddComponent<engine::Animator>();
            root.AddComponent<TimedFadeIn>(&journal, "fade-in", fadeFrames);
        });
        eng.RegisterTemplate("TestIcon", [this](engine::SceneObject& root) {
            root.AddComponent<engine::Animator>();
            root.AddComponent<JournalIcon>(&journal);
        });
        eng.RegisterScene("GlobalReference", [](engine::Scene&) {
            auto* canvas = engine::CreateObject("FrontCanvas")->AddComponent<engine::ui::Canvas>();
            engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
            auto* fade = engine::CreateObject("FadeController")->AddComponent<QX::ZLFade::FadeController>();
            // Creation hooks run once the scene is built, so fields set here
            // are in place when the controller reads them.
            fade->m_Default.m_TargetCanvas = canvas;
            auto* loading = engine::CreateObject("LoadingController")->AddComponent<QX::ZLLoading::LoadingController>();
            loading->m_ParentTransform = &canvas->GetTransform();
        });
        for (const char* name : {"Boot", "A", "B", "SceneTransition", "Main"}) {
            // The name is captured as a pointer. It points to a string literal, so it is still
            // valid when the scene is built long after this loop.
            eng.RegisterScene(name, [this, name](engine::Scene&) {
                engine::CreateObject(std::string(name) + "Root")->AddComponent<SceneMarker>(&journal, name);
            });
        }
        // The ids are kept because the events are static and outlive the fixture.
        unloadedId = QX::ZLScene::SceneController::unloadedSceneEvent.Add([this] { journal.Note("unloaded event"); });
        loadedId = QX::ZLScene::SceneController::loadedSceneEvent.Add(
            [this](const std::string& scene, const std::string& prev) {
                journal.Note("loaded event " + scene + " from '" + prev + "'");
                // A listener may hold the fade-in until the scene is ready.
                if (holdFadeInInB && scene == "B") {
                    QX::ZLScene::SceneController::SetWaitFadeIn();
                }
            });
        QX::ZLFade::FadeController::RegisterFadeOut("", "TestFadeOut");
        QX::ZLFade::FadeController::RegisterFadeIn("", "TestFadeIn");
        QX::ZLLoading::LoadingController::RegisterIcon("", "TestIcon");
    }

    ~SceneChangeFixture()
    {
        // Both listeners capture this fixture, so one left behind would write to a destroyed
        // journal when a later test changes scenes.
        QX::ZLScene::SceneController::unloadedSceneEvent.Remove(unloadedId);
        QX::ZLScene::SceneController::loadedSceneEvent.Remove(loadedId);
    }

    // Boot, the resident scene and a first active scene, all started.
    void BootInto(const char* first)
    {
        eng.LoadSceneImmediate("Boot");
        eng.LoadSceneImmediate("GlobalReference");
        // A null name leaves just the boot scene and the resident scene loaded.
        if (first != nullptr) {
            eng.LoadSceneImmediate(first);
        }
        eng.Step();
        // Forgets what the markers noted while loading, so a test's list begins with its own
        // change. Components keep their pointer, since the journal is assigned in place.
        journal = Journal{};
    }

    // The default limit is 50 seconds at 60 frames a second, well beyond the 20 seconds (1200
    // frames) for which a scene can hold the fade-in.
    bool RunUntilIdle(int maxFrames = 3000)
    {
        return eng.StepUntil([] { return !QX::ZLScene::SceneController::IsBusy(); }, maxFrames);
    }
};

} // namespace scenetest
