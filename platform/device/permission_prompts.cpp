#include "platform/device/permission_prompts.h"

#include <map>
#include <utility>

namespace device {
namespace {

struct State {
    bool available = false;
    int sdkInt = -1;
    std::map<Permission, bool> granted;
    std::map<Permission, bool> refusedOnce;
    std::map<Permission, bool> refusedForever;
    std::optional<Permission> pending;
    std::function<void(bool)> pendingDone;
    int settingsOpened = 0;
    std::vector<std::string> history;
};

State& S()
{
    static State state;
    return state;
}

bool Flag(const std::map<Permission, bool>& flags, Permission p)
{
    const auto it = flags.find(p);
    return it != flags.end() && it->second;
}

} // namespace

const char* ToString(Permission permission)
{
    switch (permission) {
    case Permission::CAMERA: return "CAMERA";
    case Permission::ACCESS_FINE_LOCATION: return "ACCESS_FINE_LOCATION";
    case Permission::WRITE_EXTERNAL_STORAGE: return "WRITE_EXTERNAL_STORAGE";
    case Permission::READ_MEDIA_IMAGES: return "READ_MEDIA_IMAGES";
    }
    return "?";
}

std::optional<Permission> PermissionFromString(const std::string& name)
{
    for (Permission p : {Permission::CAMERA, Permission::ACCESS_FINE_LOCATION, Permission::WRITE_EXTERNAL_STORAGE,
                         Permission::READ_MEDIA_IMAGES}) {
        if (name == ToString(p)) {
            return p;
        }
    }
    return std::nullopt;
}

bool PermissionPrompts::Available() { return S().available; }
void PermissionPrompts::SetAvailable(bool available) { S().available = available; }
int PermissionPrompts::SdkInt() { return S().sdkInt; }
void PermissionPrompts::SetSdkInt(int level) { S().sdkInt = level; }

bool PermissionPrompts::IsGranted(Permission permission) { return S().available && Flag(S().granted, permission); }

bool PermissionPrompts::ShouldShowRationale(Permission permission)
{
    return S().available && !IsGranted(permission) && Flag(S().refusedOnce, permission) &&
        !Flag(S().refusedForever, permission);
}

void PermissionPrompts::Request(Permission permission, std::function<void(bool granted)> done)
{
    State& s = S();
    const bool atOnce = !s.available || IsGranted(permission) || Flag(s.refusedForever, permission) || s.pending;
    if (atOnce) {
        if (s.available && !IsGranted(permission)) {
            s.history.push_back(std::string(ToString(permission)) + " refused without a prompt");
        }
        if (done) {
            done(IsGranted(permission));
        }
        return;
    }
    s.pending = permission;
    s.pendingDone = std::move(done);
    s.history.push_back(std::string(ToString(permission)) + " asked");
}

std::optional<Permission> PermissionPrompts::Pending() { return S().pending; }

bool PermissionPrompts::Answer(PromptAnswer answer)
{
    State& s = S();
    if (!s.pending) {
        return false;
    }
    const Permission p = *s.pending;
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
        s.refusedOnce[p] = true;
        s.refusedForever[p] = true;
        s.history.push_back(std::string(ToString(p)) + " denied, never ask again");
        break;
    }
    if (done) {
        done(IsGranted(p));
    }
    return true;
}

void PermissionPrompts::OpenSettings()
{
    ++S().settingsOpened;
    S().history.push_back("settings opened");
}

int PermissionPrompts::SettingsOpened() { return S().settingsOpened; }

void PermissionPrompts::SetGranted(Permission permission, bool granted)
{
    S().granted[permission] = granted;
    if (granted) {
        S().refusedForever[permission] = false;
        S().refusedOnce[permission] = false;
    }
}

const std::vector<std::string>& PermissionPrompts::History() { return S().history; }

void PermissionPrompts::ResetForTesting() { S() = State{}; }

} // namespace device
