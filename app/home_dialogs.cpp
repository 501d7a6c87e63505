#include "app/home_dialogs.h"

#include "app/tutorial_manager.h"

void RegisterHomeDialogTemplates(engine::Engine& eng, bool keepRegistered)
{
    RegisterCrystalShopTemplates(eng, keepRegistered);
    // An Original exchange ends the tutorial's crystal-shop chapter.
    UIDialogCrystalShop::OriginalExchanged = [] {
        if (TutorialManager* tutorial = TutorialManager::Instance()) {
            tutorial->TutorialCrystalShopEndFlag();
        }
    };
    RegisterPackShopTemplates(eng, keepRegistered);
}
