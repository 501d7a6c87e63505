#pragma once
// The room photo: checks the gallery permission, reads the screen's capture
// rectangle at the end of a frame into a PNG in the app's data folder
// ("Screenshot" + local time "yyyyMMddHHmmss" + ".png"; only the latest is
// kept there), copies it into the gallery (PhotoUtil), tells the player the
// result and, on Yes, hands it with the prepared text and link to the share
// sheet. The room screen waits while IsBusy.
//
// Main thread only; one photo at a time.
#include <functional>
#include <string>

#include "device/photo_util.h"
#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/task.h"
#include "platform/os/date_time.h"
#include "ui/dialog_manager.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class RectTransform;
}

class ScreenShotTaker : public engine::Component {
public:
    // The capture rectangle in screen pixels; the whole screen without an
    // area. With one, its world corners 0 and 2 through `uiCamera` (as
    // screen points; a null camera takes world x and y as pixels).
    void Setup(const engine::Camera* uiCamera, const engine::ui::RectTransform* area);
    const engine::Rect& screenshotRect() const { return rect; }

    // Starts the photo routine; a call while busy does nothing.
    void OnTakeScreenShot();
    // Hands the three to the share sheet.
    static void ShareScreenShot(const std::string& text, const std::string& link, const std::string& filePath);

    bool IsBusy() const { return m_IsBusy; }
    bool SSDenied() const { return m_SSDenied; }
    bool SSSaved() const { return m_SSSaved; }
    const std::string& SavedFileName() const { return m_SavedFileName; }

    // "Screenshot20240131235959.png" for that local time. A photo whose
    // name the gallery's album already holds (two within one second) is
    // named with a suffix: "Screenshot20240131235959_2.png", "_3", ...
    static std::string FileNameFor(const os::DateTime& localTime);

protected:
    void OnStart() override;

private:
    using Result = QX::ZLDialog::UIDialogManager::ResultType;
    engine::Task<void> PhotoRoutine();
    engine::Task<void> CaptureRoutine();
    // Opens the template with the two labels and waits until it closed with
    // a result other than Unknown; Unknown when it could not open.
    engine::Task<void> AskDialog(const char* templateName, const char* title, const char* message, Result* result);

    engine::Rect rect;
    PhotoUtil photoUtil;
    bool m_IsBusy = false;
    bool m_SSDenied = false;
    bool m_SSSaved = false;
    std::string m_SavedFileName;
};
