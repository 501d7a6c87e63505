#pragma once
// The tutorial manager, as far as the title and the login chain ask it: the
// chapters' done flags (read from the main save), whether the title's
// first-launch check ran, and starting a chapter. Starting one here marks it
// done at once and runs its end callback; the guided steps come with the
// tutorial itself.
#include <functional>

#include "core/const.h"

class TutorialManager {
public:
    using BigStep = Const::TutorialOut::BigStep;

    // Starts a chapter: it is saved done (unless `saveStart` saved it at its
    // start) and `endCallback`, when given, runs once after that.
    static void StartTutorial(BigStep bigStep, std::function<void()> endCallback, bool saveStart);
    // True from StartTutorial until the chapter's end handling.
    static bool isTutorialRunning();
    // The chapter's done flag.
    static bool isTutorialEnd(BigStep bigStep);
    // Neither the first tutorial nor the first gacha is done; records that the
    // title's first-launch check ran in this app run.
    static bool isTutorialTitle();
    // Plain save writes go through: the first-launch check has not run in
    // this app run, or the first tutorial is over.
    static bool isTutorialSave();

    // Forgets the app run's marks (tests).
    static void ResetForTesting();

private:
    static inline bool m_isCheckFirstLaunchApp = false;
    static inline bool m_isRunning = false;
};
