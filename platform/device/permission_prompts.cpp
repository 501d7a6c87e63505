/*
 * Plays the system's permission prompt: Request either answers its callback at once or stores it
 * as the one pending prompt, which a later Answer resolves. Request decides by flags kept per
 * permission, and Answer sets them, all in one process-wide state with a history of what happened.
 * While prompts aren't available, permissions read as not granted and requests get false. Answer
 * changes the flags first and then calls the stored callback with the result.
 */
#include "platform/device/permission_prompts.h"

#include <map>
#include <string_view>
#include <utility>

namespace device {
namespace {

struct PermissionState {
    bool available = false;
    int sdkInt = -1;
    std::map<Permission, bool> granted;
    std::map<Permission, bool> refusedOnce;
    std::map<Permission, bool> refusedForever;
    std::optional<Permission> pending;
    // Belongs to pending: set and cleared together with it, and may be empty when the caller gave
    // no callback.
    std::function<void(bool)> pendingDone;
    int settingsOpened = 0;
    std::vector<std::string> history;
};

PermissionState& PermissionS()
{
    static PermissionState state;
    return state;
}

// Looks up without inserting; a permission with no entry counts as false.
bool Flag(const std::map<Permission, bool>& flags, Permission p)
{
    const auto it = flags.find(p);
    return it != flags.end() && it->second;
}

} // namespace

namespace {
// Indexed by the value of Permission, so the order must match the enum. There must be
// kPermissionCount names: a shorter list would leave null pointers, which PermissionFromString
// can't compare.
constexpr const char* kNames[kPermissionCount] = {"READ_CALENDAR",
                                                  "WRITE_CALENDAR",
                                                  "CAMERA",
                                                  "READ_CONTACTS",
                                                  "WRITE_CONTACTS",
                                                  "GET_ACCOUNTS",
                                                  "ACCESS_FINE_LOCATION",
                                                  "ACCESS_COARSE_LOCATION",
                                                  "RECORD_AUDIO",
                                                  "READ_PHONE_STATE",
                                                  "CALL_PHONE",
                                                  "READ_CALL_LOG",
                                                  "WRITE_CALL_LOG",
                                                  "ADD_VOICEMAIL",
                                                  "USE_SIP",
                                                  "PROCESS_OUTGOING_CALLS",
                                                  "BODY_SENSORS",
                                                  "SEND_SMS",
                                                  "RECEIVE_SMS",
                                                  "READ_SMS",
                                                  "RECEIVE_WAP_PUSH",
                                                  "RECEIVE_MMS",
                                                  "READ_EXTERNAL_STORAGE",
                                                  "WRITE_EXTERNAL_STORAGE",
                                                  "READ_MEDIA_IMAGES",
                                                  "POST_NOTIFICATIONS"};
constexpr std::string_view kTextPrefix = "android.permission.";
} // namespace

const char* ToString(Permission permission)
{
    const int i = static_cast<int>(permission);
    return i >= 0 && i < kPermissionCount ? kNames[i] : "?";
}

std::optional<Permission> PermissionFromString(const std::string& name)
{
    for (int i = 0; i < kPermissionCount; ++i) {
        if (name == kNames[i]) {
            return static_cast<Permission>(i);
        }
    }
    return std::nullopt;
}

std::string PermissionText(Permission permission) { return std::string(kTextPrefix) + ToString(permission); }

// "android.permission.CAMERA" loses its 19-character prefix, and "CAMERA" is found at index 2.
// Without the prefix, or with an unlisted name after it, the answer is none.
std::optional<Permission> PermissionFromText(const std::string& text)
{
    if (!text.starts_with(kTextPrefix)) {
        return std::nullopt;
    }
    return PermissionFromString(text.substr(kTextPrefix.size()));
}

bool PermissionPrompts::Available() { return PermissionS().available; }
void PermissionPrompts::SetAvailable(bool available) { PermissionS().available = available; }
int PermissionPrompts::SdkInt() { return PermissionS().sdkInt; }
void PermissionPrompts::SetSdkInt(int level) { PermissionS().sdkInt = level; }

// A stored grant shows only while prompts are available; it isn't lost and counts again when they
// return.
bool PermissionPrompts::IsGranted(Permission permission)
{
    return PermissionS().available && Flag(PermissionS().granted, permission);
}

// While prompts are available, this is true between a first denial and a final one: after Deny it
// holds, after DenyForever or a grant it doesn't.
bool PermissionPrompts::ShouldShowRationale(Permission permission)
{
    return PermissionS().available && !IsGranted(permission) && Flag(PermissionS().refusedOnce, permission) &&
        !Flag(PermissionS().refusedForever, permission);
}

void PermissionPrompts::Request(Permission permission, std::function<void(bool granted)> done)
{
    PermissionState& s = PermissionS();
    // Three cases need no prompt: prompts unavailable (false), already granted (true) and refused
    // for good (false). Only the last one goes into the history.
    const bool atOnce = !s.available || IsGranted(permission) || Flag(s.refusedForever, permission);
    if (atOnce) {
        if (s.available && !IsGranted(permission)) {
            s.history.push_back(std::string(ToString(permission)) + " refused without a prompt");
        }
        if (done) {
            done(IsGranted(permission));
        }
        return;
    }
    if (s.pending) {
        // The prompt on screen keeps its request; this one is refused, as a
        // phone refuses a request made while its prompt is up.
        s.history.push_back(std::string(ToString(permission)) + " refused: a prompt is open");
        if (done) {
            done(false);
        }
        return;
    }
    s.pending = permission;
    s.pendingDone = std::move(done);
    s.history.push_back(std::string(ToString(permission)) + " asked");
}

bool PermissionPrompts::RefusedForever(Permission permission) { return Flag(PermissionS().refusedForever, permission); }

std::optional<Permission> PermissionPrompts::Pending() { return PermissionS().pending; }

bool PermissionPrompts::Answer(PromptAnswer answer)
{
    PermissionState& s = PermissionS();
    if (!s.pending) {
        return false;
    }
    const Permission p = *s.pending;
    // The request is taken out before the callback runs, so a callback that calls Request can open
    // the next prompt; with pending still set it would be refused. A moved-from std::function has
    // unspecified content, so it is cleared explicitly.
    auto done = std::move(s.pendingDone);
    s.pending.reset();
    s.pendingDone = nullptr;
    switch (answer) {
    case PromptAnswer::Grant:
        s.granted[p] = true;
        s.history.push_back(std::string(ToString(p)) + " granted");
        break;
    case PromptAnswer::Deny:
        s.refusedOnce[p] = true;
        s.history.push_back(std::string(ToString(p)) + " denied");
        break;
    case PromptAnswer::DenyForever:
        // Both flags are set, but the final one rules: no rationale, and later requests are
        // refused at once.
        s.refusedOnce[p] = true;
        s.refusedForever[p] = true;
        s.history.push_back(std::string(ToString(p)) + " denied, never ask again");
        break;
    }
    if (done) {
        // Asks IsGranted rather than the answer, so a grant given after prompts were made
        // unavailable still reports false.
        done(IsGranted(p));
    }
    return true;
}

void PermissionPrompts::OpenSettings()
{
    ++PermissionS().settingsOpened;
    PermissionS().history.push_back("settings opened");
}

int PermissionPrompts::SettingsOpened() { return PermissionS().settingsOpened; }

void PermissionPrompts::SetGranted(Permission permission, bool granted)
{
    PermissionS().granted[permission] = granted;
    // Granting wipes earlier refusals, so after a later SetGranted(false) the permission can be
    // asked for again. Taking it away leaves the refusals as they are.
    if (granted) {
        PermissionS().refusedForever[permission] = false;
        PermissionS().refusedOnce[permission] = false;
    }
}

const std::vector<std::string>& PermissionPrompts::History() { return PermissionS().history; }

void PermissionPrompts::ResetForTesting() { PermissionS() = PermissionState{}; }

} // namespace device
