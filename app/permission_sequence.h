#pragma once
// The start-up consent and permission sequence of the logo scene: the terms
// of use once per installation, then the device's storage permission and the
// camera until both are granted (or the player closes the app), then fine
// location once ever. What was shown is kept in the permission save file.
//
// A request is awaited: the sequence checks the permission again only once
// the player has answered the system prompt, so a slow answer is never taken
// for a refusal.
//
// Sections: 1. the component, 2. the routines.
#include <functional>
#include <string>
#include <vector>

#include "device/permission_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"
#include "ui/dialog_manager.h"

class PermissionSequence : public engine::Component {
public:
    using ResultType = QX::ZLDialog::UIDialogManager::ResultType;

    // ---- 1. the component ---------------------------------------------------------------
    // Whether the logo scene must start the sequence: the terms were never
    // agreed, or a permission of the list is not granted.
    static bool NeedsPermissions();
    // Starts the main routine on this component.
    void StartPrermissions();
    bool IsDone() const { return m_IsDone; }

    // The storage permission of this device: READ_MEDIA_IMAGES above API
    // level 32, else WRITE_EXTERNAL_STORAGE (the editor's -1 and a failed
    // query's 0 count as 32 or below).
    static AndroidPermission StoragePermission();

    // What the sequence does, one line a step (vesk traces it).
    static inline std::function<void(const std::string&)> Report;

private:
    // ---- 2. the routines -----------------------------------------------------------------
    engine::Task<void> StartPermissionRoutine();
    engine::Task<void> ShowPolicyRoutine();
    engine::Task<void> StartAndroidPermissionCheckRoutine();
    engine::Task<void> PermissionCheckSubRoutine(AndroidPermission permission, bool isFirst,
                                                 std::function<void(bool)> grantedCallback);
    engine::Task<void> ShowFirstRationale(AndroidPermission permission);
    engine::Task<void> ShowRationale(AndroidPermission permission);
    engine::Task<void> ShowNeverAskAgain(AndroidPermission permission);
    struct DialogText {
        std::string templateName;
        std::string titleKey;
        std::string messageKey;
        std::vector<std::string> buttonKeys;
    };
    // Opens a dialog and waits until its result is known. (The text is
    // taken by reference: a caller names it before it awaits, since g++ 12
    // destroys a converted temporary of a co_await expression twice.)
    engine::Task<ResultType> ShowDialog(const DialogText& text);

    bool m_IsDone = false;
    engine::RoutineHandle m_Routine;
};

namespace engine {
class Engine;
}
// The explanation dialogs ("UIDialogTrellPermissionOK", "...YN"), and a plain
// terms dialog under "UIDialogLicenseAgreement" unless one is registered.
void RegisterPermissionTemplates(engine::Engine& eng);
