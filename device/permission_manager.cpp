#include "device/permission_manager.h"

#include <utility>

#include "platform/device/permission_prompts.h"

namespace {

device::Permission ToDevice(AndroidPermission permission) { return static_cast<device::Permission>(permission); }

} // namespace

bool PermissionManager::HasRuntimePermissions() { return device::PermissionPrompts::Available(); }

bool PermissionManager::CheckPermission(AndroidPermission permission)
{
    return device::PermissionPrompts::IsGranted(ToDevice(permission));
}

bool PermissionManager::ShouldShowRationale(AndroidPermission permission)
{
    return device::PermissionPrompts::ShouldShowRationale(ToDevice(permission));
}

void PermissionManager::RequestPermission(AndroidPermission permission, std::function<void(bool granted)> callback)
{
    device::PermissionPrompts::Request(ToDevice(permission), std::move(callback));
}

void PermissionManager::OpenSettings() { device::PermissionPrompts::OpenSettings(); }

int AndroidUtils::GetSdkInt() { return device::PermissionPrompts::SdkInt(); }
