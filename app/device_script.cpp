/*
 * Plays the part of the phone and its user for a script: it answers prompts, ends videos, moves
 * the location and sends the pause and resume events. The state lives in the static device
 * services, so what one command sets holds for later ones until something changes it.
 * CheckDeviceScriptCommand must accept the words first, because RunDeviceScriptCommand indexes
 * them, dereferences looked-up permissions and endings, and ignores parse results on that basis.
 * Commands report through DeviceSay; a failed one sets `error` and returns false.
 */
#include "app/device_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/game_event.h"
#include "core/scene_controller.h"
#include "core/scene_name_list.h"
#include "platform/device/gallery.h"
#include "platform/device/location_service.h"
#include "platform/device/notification_service.h"
#include "platform/device/permission_prompts.h"
#include "platform/device/review_service.h"
#include "platform/device/share_sheet.h"
#include "platform/device/video_ad_service.h"

namespace {

using device::Permission;
using device::PermissionPrompts;
using device::PromptAnswer;

DeviceReport& DeviceTrace()
{
    static DeviceReport report;
    return report;
}

void DeviceSay(const std::string& line)
{
    // Without a callback the line is dropped. The "device: " prefix is added here, so callers pass
    // the bare text.
    if (DeviceTrace()) {
        DeviceTrace()("device: " + line);
    }
}

bool DeviceToInt(const std::string& s, int& out)
{
    // from_chars stops at the first character that does not fit, so comparing `p` with the end is
    // what refuses "29a".
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Degrees, within [-limit, limit].
bool DeviceToDegrees(const std::string& s, float limit, float& out)
{
    // from_chars also reads "inf" and "nan" as numbers, hence the isfinite test. Both ends of the
    // range are allowed: with limit 90, "90" and "-90" pass and "90.5" does not. `out` may be
    // written even when the result is false.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out) && out >= -limit &&
        out <= limit;
}

// How a video ends as a person would end it: watched to the end, closed
// early, or the player could not play it.
std::optional<device::AdEnding> DeviceAdEndingOf(const std::string& word)
{
    if (word == "watch") {
        return device::AdEnding::Watched;
    }
    if (word == "skip") {
        return device::AdEnding::Skipped;
    }
    if (word == "fail") {
        return device::AdEnding::Failed;
    }
    // No value means "not an ending". The check uses this to refuse unknown words, and the run
    // command uses it for "hold", where no automatic ending is wanted.
    return std::nullopt;
}

const char* DeviceAdTold(device::AdEnding ending)
{
    switch (ending) {
    case device::AdEnding::Watched: return "watched to the end";
    case device::AdEnding::Skipped: return "closed early";
    case device::AdEnding::Unknown: return "ended without a report";
    case device::AdEnding::Failed: return "could not be played";
    }
    // The switch has no default, so a compiler can warn when an ending is added without a text;
    // this return covers a value outside the listed ones.
    return "?";
}

std::string DeviceDescribe()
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
    for (const auto& r : device::NotificationService::Posted()) {
        // Rounds to whole seconds before dividing, because the time difference is a floating-point
        // value: 86399.9999 s becomes 86400 and gives 1 day, where cutting it off would give 0.
        // The division itself drops the rest, so 1209600 s gives 14 and half a day gives 0.
        const int64_t days = std::llround((r.fireTime - r.postedAt).TotalSeconds()) / 86400;
        reminders += (reminders.empty() ? "" : ", ") + std::to_string(days) + " d \"" + r.text + "\"";
    }
    const auto fix = device::LocationService::LastData();
    std::string location = device::ToString(device::LocationService::Status());
    // Without a fix only the status is told. With one, the position is added with four decimals,
    // so 35.5 reads 35.5000.
    if (fix) {
        char at[64];
        std::snprintf(at, sizeof at, " at %.4f, %.4f", fix->latitude, fix->longitude);
        location += at;
    }
    if (!device::LocationService::IsEnabledByUser()) {
        location += ", off in the settings";
    }
    return "prompt open: " + prompt + "; granted [" + granted + "]; reminders [" + reminders + "], cancelled " +
        std::to_string(device::NotificationService::CancelAllCount()) + " times; videos shown " +
        std::to_string(device::VideoAdService::ShowCount()) +
        (device::VideoAdService::Showing() ? ", one on screen" : "") + "; review prompts open " +
        std::to_string(device::ReviewService::OpenPrompts()) + "; location " + location + "; gallery photos " +
        std::to_string(device::GalleryPhotoCount()) + "; shared " + std::to_string(device::ShareSheet::Shared().size());
}

} // namespace

void SetDeviceTrace(DeviceReport report) { DeviceTrace() = std::move(report); }

std::string CheckDeviceScriptCommand(const std::vector<std::string>& a)
{
    int n = 0;
    // a[0] is read without a test, so the caller must pass at least one word. `n` is compared only
    // after DeviceToInt has filled it, thanks to the order of the && terms.
    if (a[0] == "permissions") {
        return a.size() == 2 && DeviceToInt(a[1], n) && n >= -1 ? ""
                                                                : "device permissions takes an API level (-1 or more)";
    }
    if (a[0] == "answer") {
        return a.size() == 2 && (a[1] == "grant" || a[1] == "deny" || a[1] == "never")
            ? ""
            : "device answer takes grant, deny or never";
    }
    if (a[0] == "grant" || a[0] == "revoke") {
        return a.size() == 2 && device::PermissionFromString(a[1])
            ? ""
            : "device " + a[0] + " takes CAMERA, ACCESS_FINE_LOCATION, WRITE_EXTERNAL_STORAGE or READ_MEDIA_IMAGES";
    }
    if (a[0] == "pause" || a[0] == "resume" || a[0] == "describe") {
        return a.size() == 1 ? "" : "device " + a[0] + " takes no more words";
    }
    if (a[0] == "ad") {
        // "hold" is accepted alone but not after "end": "ad end" closes a video that is showing
        // and so needs a real ending.
        if (a.size() == 2 && (DeviceAdEndingOf(a[1]) || a[1] == "hold")) {
            return "";
        }
        if (a.size() == 3 && a[1] == "end" && DeviceAdEndingOf(a[2])) {
            return "";
        }
        return "device ad takes watch, skip, fail, hold, or end watch|skip|fail";
    }
    if (a[0] == "review") {
        return a.size() == 2 && a[1] == "close" ? "" : "device review takes close";
    }
    if (a[0] == "location") {
        float v = 0;
        if (a.size() == 2 && (a[1] == "on" || a[1] == "off")) {
            return "";
        }
        // Both calls share `v` because only their results matter here; the values are parsed again
        // when the command runs.
        return a.size() == 3 && DeviceToDegrees(a[1], 90.0f, v) && DeviceToDegrees(a[2], 180.0f, v)
            ? ""
            : "device location takes LATITUDE LONGITUDE (degrees), on or off";
    }
    return "device takes permissions SDK, answer grant|deny|never, grant|revoke PERMISSION, ad ..., review close, "
           "location ..., pause, resume or describe";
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
        DeviceToInt(a[1], level);
        // Prompts are made available before the level is set, and both stay so for the rest of the
        // run.
        PermissionPrompts::SetAvailable(true);
        PermissionPrompts::SetSdkInt(level);
        DeviceSay("a phone with runtime permissions, API level " + a[1]);
        return true;
    }
    if (a[0] == "answer") {
        // A copy taken before the answer, since answering may close the prompt and the trace line
        // below still needs its name.
        const auto pending = PermissionPrompts::Pending();
        if (!pending) {
            error = "no system prompt is open";
            return false;
        }
        // The last branch stands for "never", the one word left after the check.
        const PromptAnswer answer = a[1] == "grant" ? PromptAnswer::Grant
            : a[1] == "deny"                        ? PromptAnswer::Deny
                                                    : PromptAnswer::DenyForever;
        PermissionPrompts::Answer(answer);
        DeviceSay(std::string(device::ToString(*pending)) +
                  " prompt answered: " + (a[1] == "never" ? "deny, never ask again" : a[1]));
        return true;
    }
    if (a[0] == "grant") {
        // The optional is dereferenced untested because the check has already refused names that
        // PermissionFromString does not know.
        PermissionPrompts::SetGranted(*device::PermissionFromString(a[1]), true);
        DeviceSay(a[1] + " granted on the settings page");
        return true;
    }
    if (a[0] == "revoke") {
        // The player turns it off on the app's settings page; the next
        // request opens the system prompt again.
        PermissionPrompts::SetGranted(*device::PermissionFromString(a[1]), false);
        DeviceSay(a[1] + " turned off on the settings page");
        return true;
    }
    if (a[0] == "ad") {
        if (a[1] == "end") {
            const auto ending = *DeviceAdEndingOf(a[2]);
            // End gives false when there is no video to end, and the script command fails with it
            // instead of passing unnoticed.
            if (!device::VideoAdService::End(ending)) {
                error = "no video is on screen";
                return false;
            }
            DeviceSay(std::string("the video on screen ") + DeviceAdTold(ending));
            return true;
        }
        const auto ending = DeviceAdEndingOf(a[1]);
        // For "hold" the optional is empty, which takes away any automatic ending set earlier; the
        // video then waits for "ad end".
        device::VideoAdService::SetAutoEnding(ending);
        if (ending) {
            // The ending is copied into the callback, which is called for later videos, after
            // `ending` has gone. Setting it replaces the callback of an earlier ad command, so one
            // video gives one line.
            device::VideoAdService::SetOnShow(
                [e = *ending] { DeviceSay(std::string("a video shown, ") + DeviceAdTold(e)); });
            DeviceSay(std::string("every later video ") + DeviceAdTold(*ending));
        } else {
            device::VideoAdService::SetOnShow([] { DeviceSay("a video shown, on screen until the player ends it"); });
            DeviceSay("every later video stays on screen until the player ends it");
        }
        return true;
    }
    if (a[0] == "review") {
        if (!device::ReviewService::Dismiss()) {
            error = "no review prompt is open";
            return false;
        }
        DeviceSay("the review prompt closed");
        return true;
    }
    if (a[0] == "location") {
        if (a[1] == "on" || a[1] == "off") {
            device::LocationService::SetEnabledByUser(a[1] == "on");
            DeviceSay(std::string("location turned ") + a[1] + " in the settings");
            return true;
        }
        float lat = 0;
        float lon = 0;
        // Both words passed the same limits in the check. The trace below repeats them as typed,
        // not as parsed.
        DeviceToDegrees(a[1], 90.0f, lat);
        DeviceToDegrees(a[2], 180.0f, lon);
        device::LocationService::SetLocation(os::LocationFix{lat, lon});
        DeviceSay("the phone is at " + a[1] + ", " + a[2]);
        return true;
    }
    if (a[0] == "pause") {
        // Told before the event is sent, so lines that the listeners report come after their
        // cause.
        DeviceSay("the app goes into the background");
        GameEvent::applicationPauseEvent.Invoke();
        return true;
    }
    if (a[0] == "resume") {
        DeviceSay("the app comes back from the background");
        // Boot listens to this event and schedules its reminders again, counted from now, so a
        // describe after a resume shows the new set.
        GameEvent::applicationResumeEvent.Invoke();
        return true;
    }
    // Only describe is left at this point; a word that skipped the check would end up here as
    // well.
    DeviceSay(DeviceDescribe());
    return true;
}
