#pragma once
// The record handed from a run to the post-run gacha.
class SceneToGacha {
public:
    int RunCourseId = 0;
    int NotesNum = 0;

    void Clear()
    {
        RunCourseId = 0;
        NotesNum = 0;
    }
    void SetInfo(int runCourseId, int notesNum)
    {
        RunCourseId = runCourseId;
        NotesNum = notesNum;
    }
};
