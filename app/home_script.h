#pragma once
// The home screen from a game script ("home ..."): wait until it takes
// input, press one of its buttons, and describe what the buttons show (the
// power, the rank, the badges and the day's video reward).
//
//   home wait [MAX] | press KIND | describe
//   KIND: run, crystal, room, shop, mail, level, menu, advertise, zoom
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"

class MainState;
class UIDialogCourseSelect;

// "" for good arguments, else why not.
std::string CheckHomeScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunHomeScriptCommand(const std::vector<std::string>& args, std::string& error);
void SetHomeTrace(std::function<void(const std::string&)> report);

// The first root object's component of type T in the active scene, or null.
template <class T>
T* FindOnActiveSceneRoot()
{
    engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr || eng->ActiveScene() == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* root : eng->ActiveScene()->RootObjects()) {
        if (auto* found = root->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

// The home screen's state machine in the active scene, or null.
MainState* FindHomeState();
// Runs frames until the home screen takes input (at most `maxFrames`).
bool WaitForHomeInput(int maxFrames);
// Presses the home button of `kind` with a finger (two frames); false with
// `error` set when the screen has none or a finger cannot press it.
bool PressHomeButton(const std::string& kind, std::string& error);
// The course select the run button opened, or null.
UIDialogCourseSelect* HomeCourseSelect();
// The lines "home describe" traces.
std::vector<std::string> DescribeHome(const MainState& home);
