#pragma once
// The guided tutorial as far as the home screen asks it: whether one of the
// home chapters is due, and starting one. Starting a chapter here marks it
// done in the main save and calls its end callback at once; the chapter's
// overlay, pointing finger and message window are not played by this part.
//
// The manager lives in the resident scene; callers reach it through
// Instance(). Without an instance every predicate answers false, so the home
// screen goes straight on to its free screen.
#include <functional>

#include "core/const.h"
#include "core/singleton.h"
#include "platform/engine/event.h"

class TutorialManager : public QX::SimpleSingletonComponent<TutorialManager> {
public:
    using BigStep = Const::TutorialOut::BigStep;
    struct TutorialCompleteEvent : engine::Event<> {};
    // Raised when the update guidance (the first tutorial's last chapter)
    // is saved as finished.
    static inline constinit TutorialCompleteEvent tutorialCompleteEvent{};

    // The home screen's chapters, each due by the done flags of the main
    // save.
    bool isTutorialFirstMaintoVeskRank() const;
    bool isTutorialMaintoRun() const;
    bool isTutorialSecondMaintoVeskRank() const;
    bool isTutorialMaintoCrystalShop() const;
    bool isTutorialMaintoRoom() const;
    bool isTutorialMain() const;
    bool isTutorialMain2() const;
    bool isTutorialUpdateGuidance() const;

    // The chapter's done flag.
    static bool isTutorialEnd(BigStep bigStep);
    // True from StartTutorial until the chapter's end handling.
    bool isTutorialRunning() const { return m_isTutorialRunning; }

    // Starts a chapter; `endCallback` (may be empty) runs once after the
    // chapter's own end handling. With `saveStart` the chapter is saved done
    // at its start rather than at its end.
    void StartTutorial(BigStep bigStep, std::function<void()> endCallback, bool saveStart);

private:
    void Save(BigStep bigStep);

    bool m_isTutorialRunning = false;
};
