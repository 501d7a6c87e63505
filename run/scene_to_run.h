#pragma once
// The record handed into a run: the course and the items chosen for it.
#include <vector>

class SceneToRun {
public:
    int RunCourseId = 0; // 0: none
    std::vector<int> UseItems;

    void Clear()
    {
        RunCourseId = 0;
        UseItems.clear();
    }
    void SetCourseId(int id) { RunCourseId = id; }
    void AddItem(int id) { UseItems.push_back(id); }
};
