#include "app/tutorial_manager.h"

#include "data/save/trell_save_data_manager.h"

using BigStep = Const::TutorialOut::BigStep;

namespace {
bool Done(BigStep step) { return TrellSaveDataManager::CheckTutorialOutDataEndFlag(step); }
} // namespace

bool TutorialManager::isTutorialEnd(BigStep bigStep) { return Done(bigStep); }

bool TutorialManager::isTutorialFirstMaintoVeskRank() const
{
    return !Done(BigStep::MaintoRun_) && !Done(BigStep::FirstMaintoVeskRank_);
}
bool TutorialManager::isTutorialMaintoRun() const
{
    return !Done(BigStep::ScecondMaintoVeskRank_) && Done(BigStep::FirstMaintoVeskRank_) && !Done(BigStep::MaintoRun_);
}
bool TutorialManager::isTutorialSecondMaintoVeskRank() const
{
    return Done(BigStep::MaintoRun_) && !Done(BigStep::ScecondMaintoVeskRank_);
}
bool TutorialManager::isTutorialMaintoCrystalShop() const
{
    return Done(BigStep::ScecondMaintoVeskRank_) && !Done(BigStep::MaintoCrystalShop_);
}
bool TutorialManager::isTutorialMaintoRoom() const
{
    return Done(BigStep::MaintoCrystalShop_) && !Done(BigStep::MaintoRoom_);
}
bool TutorialManager::isTutorialMain() const { return Done(BigStep::RoomtoMakeOver_) && !Done(BigStep::Main_); }
bool TutorialManager::isTutorialMain2() const { return Done(BigStep::RoomtoMakeOver_) && !Done(BigStep::Main2_); }
bool TutorialManager::isTutorialUpdateGuidance() const
{
    return Done(BigStep::RoomtoMakeOver_) && !Done(BigStep::UpdateGuidance_) && !Done(BigStep::FirstTutorialEnd_);
}

void TutorialManager::Save(BigStep bigStep)
{
    TrellSaveDataManager::AddTutorialOutData(bigStep, true);
    if (bigStep == BigStep::UpdateGuidance_) {
        // The update guidance ends the first tutorial.
        TrellSaveDataManager::AddTutorialOutData(BigStep::FirstTutorialEnd_, true);
    }
    TrellSaveDataManager::Save(true);
    if (bigStep == BigStep::UpdateGuidance_) {
        tutorialCompleteEvent.Invoke();
    }
}

void TutorialManager::StartTutorial(BigStep bigStep, std::function<void()> endCallback, bool saveStart)
{
    // The chapter's steps are played by the full tutorial; here it ends at
    // once, so a save at its start and one at its end are the same write.
    (void)saveStart;
    m_isTutorialRunning = true;
    Save(bigStep);
    m_isTutorialRunning = false;
    if (endCallback) {
        endCallback();
    }
}
