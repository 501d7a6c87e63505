#pragma once
// The course select and the power shortage from a game script ("course
// ..."): open the course select from the home screen's run button, pick a course, put
// items into the slots, use a recovery item, decide or cancel, and describe
// what each dialog shows. The trace says what the dialogs show and, when a
// run is chosen, the course and the items handed to it.
//
//   course home (to "Main") | open | pick COURSE | item ID | buy ID | slot 0|1
//          | decide | cancel | describe | ads reward|no-reward|none
//   course power use ID | power ok | power describe
#include <functional>
#include <string>
#include <vector>

using CourseReport = std::function<void(const std::string&)>;

// "" for good arguments, else why not.
std::string CheckCourseScriptCommand(const std::vector<std::string>& args);
// Runs one command; false, with `error` set, when it cannot.
bool RunCourseScriptCommand(const std::vector<std::string>& args, std::string& error);
void SetCourseTrace(CourseReport report);
