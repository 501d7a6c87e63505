#include "app/device_script.h"

#include <charconv>

#include "core/game_event.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "platform/device/local_reminders.h"
#include "platform/device/permission_prompts.h"

namespace {

using device::Permission;
using device::PermissionPrompts;
using device::PromptAnswer;

DeviceReport& Trace()
{
    static DeviceReport report;
    return report;
}

void Say(const std::string& line)
{
    if (Trace()) {
        Trace()("device: " + line);
    }
}

bool ToInt(const std::string& s, int& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

std::string Describe()
{
    std::string prompt = PermissionPrompts::Pending() ? device::ToString(*PermissionPrompts::Pending()) : "none";
    std::string granted;
    for (Permission p : {Permission::WRITE_EXTERNAL_STORAGE, Permission::READ_MEDIA_IMAGES, Permission::CAMERA,
                         Permission::ACCESS_FINE_LOCATION}) {
        if (PermissionPrompts::IsGranted(p)) {
            granted += (granted.empty() ? "" : ", ") + std::string(device::ToString(p));
        }
    }
    std::string reminders;
    for (const auto& r : device::LocalReminders::Scheduled()) {
        reminders += (reminders.empty() ? "" : ", ") + std::to_string(r.delaySeconds / 86400) + " d \"" + r.body + "\"";
    }
    return "prompt open: " + prompt + "; granted [" + granted + "]; reminders [" + reminders + "], cancelled " +
        std::to_string(device::LocalReminders::CancelCount()) + " times";
}

} // namespace

void SetDeviceTrace(DeviceReport report) { Trace() = std::move(report); }

std::string CheckDeviceScriptCommand(const std::vector<std::string>& a)
{
    int n = 0;
    if (a[0] == "permissions") {
        return a.size() == 2 && ToInt(a[1], n) && n >= -1 ? "" : "device permissions takes an API level (-1 or more)";
    }
    if (a[0] == "answer") {
        return a.size() == 2 && (a[1] == "grant" || a[1] == "deny" || a[1] == "never")
            ? ""
            : "device answer takes grant, deny or never";
    }
    if (a[0] == "grant") {
        return a.size() == 2 && device::PermissionFromString(a[1])
            ? ""
            : "device grant takes CAMERA, ACCESS_FINE_LOCATION, WRITE_EXTERNAL_STORAGE or READ_MEDIA_IMAGES";
    }
    if (a[0] == "pause" || a[0] == "resume" || a[0] == "describe") {
        return a.size() == 1 ? "" : "device " + a[0] + " takes no more words";
    }
    return "device takes permissions SDK, answer grant|deny|never, grant PERMISSION, pause, resume or describe";
}

bool RunDeviceScriptCommand(const std::vector<std::string>& a, std::string& error)
{
    if (a[0] == "permissions") {
        // The logo scene decides at its creation whether it asks.
        if (QX::ZLScene::SceneController::IsLoadedScene(QX::ZLScene::SceneNameList::LOGO)) {
            error = "device permissions must come before the logo scene is up";
            return false;
        }
        int level = 0;
        ToInt(a[1], level);
        PermissionPrompts::SetAvailable(true);
        PermissionPrompts::SetSdkInt(level);
        Say("a phone with runtime permissions, API level " + a[1]);
        return true;
    }
    if (a[0] == "answer") {
        const auto pending = PermissionPrompts::Pending();
        if (!pending) {
            error = "no system prompt is open";
            return false;
        }
        const PromptAnswer answer = a[1] == "grant" ? PromptAnswer::Grant
            : a[1] == "deny"                        ? PromptAnswer::Deny
                                                    : PromptAnswer::DenyForever;
        PermissionPrompts::Answer(answer);
        Say(std::string(device::ToString(*pending)) +
            " prompt answered: " + (a[1] == "never" ? "deny, never ask again" : a[1]));
        return true;
    }
    if (a[0] == "grant") {
        PermissionPrompts::SetGranted(*device::PermissionFromString(a[1]), true);
        Say(a[1] + " granted on the settings page");
        return true;
    }
    if (a[0] == "pause") {
        Say("the app goes into the background");
        GameEvent::applicationPauseEvent.Invoke();
        return true;
    }
    if (a[0] == "resume") {
        Say("the app comes back from the background");
        GameEvent::applicationResumeEvent.Invoke();
        return true;
    }
    Say(Describe());
    return true;
}
