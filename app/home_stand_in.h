#pragma once
// The home screen's stand-in until the home screen is built: the scene
// "Main" holds it, and its run button opens the course select. The course
// and the two slots chosen fill the run's hand-over record (items above 0
// only), and a close with Yes changes to "Run".
#include <functional>
#include <string>

#include "platform/engine/component.h"

class UIDialogCourseSelect;

class HomeStandIn : public engine::Component {
public:
    // Opens the course select on the courses of the home screen (10001,
    // 10002); false when the dialog stack cannot make it.
    bool OpenCourseSelect();
    // The open course select, or null.
    static UIDialogCourseSelect* OpenedCourseSelect();
    // Lines for vesk's trace (null: none).
    static inline std::function<void(const std::string&)> Report;

protected:
    void OnCreate() override;
};

// Builds the scene "Main" (the stand-in and its run button).
void BuildHomeStandInScene();
