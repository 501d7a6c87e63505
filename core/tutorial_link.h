#pragma once
// The guided tutorial as the screens below the app flow reach it: the run's
// result panel and the post-run gacha ask whether their chapter is due,
// start it, follow its step and report their progress. The tutorial manager
// lives in the app and installs itself here while it exists; with nothing
// installed no chapter is due and every report is dropped. Main thread only.
#include "core/const.h"

class TutorialLink {
public:
    using BigStep = Const::TutorialOut::BigStep;

    virtual ~TutorialLink() = default;

    virtual bool isTutorialFirstRunResult() = 0;
    virtual bool isTutorialGacha() = 0;
    virtual bool isTutorialRunning() = 0;
    // The current step's value, 0 when idle.
    virtual int CurrentSmallStep() = 0;
    // Starts a chapter with an end callback that does nothing and no save at
    // its start.
    virtual void StartChapter(BigStep bigStep) = 0;
    virtual void Resume() = 0;
    // The screen will not show the objects of this step of the running
    // chapter (the first run's result without a rank-up): the step is passed
    // over when it comes, instead of waiting for them for ever.
    virtual void SkipSmallStep(int smallStep) = 0;
    // A post-run gacha step (its TutorialStep value).
    virtual void SendTutorialGacha(int step) = 0;
    virtual void SecondGachaFlagSave(BigStep bigStep) = 0;
    // A rank reward was taken (the rank chapters end with it).
    virtual void RankRewardAddItem() {}

    static TutorialLink* Installed() { return s_installed; }
    static void Install(TutorialLink* link) { s_installed = link; }

private:
    static inline TutorialLink* s_installed = nullptr;
};
