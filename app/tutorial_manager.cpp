#include "app/tutorial_manager.h"

#include "data/save/trell_save_data_manager.h"

void TutorialManager::StartTutorial(BigStep bigStep, std::function<void()> endCallback, bool saveStart)
{
    (void)saveStart; // the chapter has no steps here: saved done at its start or its end alike
    m_isRunning = true;
    TrellSaveDataManager::AddTutorialOutData(bigStep, true);
    TrellSaveDataManager::Save(true);
    m_isRunning = false;
    if (endCallback) {
        endCallback();
    }
}

bool TutorialManager::isTutorialRunning() { return m_isRunning; }

bool TutorialManager::isTutorialEnd(BigStep bigStep)
{
    return TrellSaveDataManager::CheckTutorialOutDataEndFlag(bigStep);
}

bool TutorialManager::isTutorialTitle()
{
    m_isCheckFirstLaunchApp = true;
    return !isTutorialEnd(BigStep::FirstTutorialEnd_) && !isTutorialEnd(BigStep::FirstGacha_);
}

bool TutorialManager::isTutorialSave() { return !m_isCheckFirstLaunchApp || isTutorialEnd(BigStep::FirstTutorialEnd_); }

void TutorialManager::ResetForTesting()
{
    m_isCheckFirstLaunchApp = false;
    m_isRunning = false;
}
