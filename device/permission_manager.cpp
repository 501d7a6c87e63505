/*
 * Answers permission questions through the scene's manager and runs the step machine that asks for
 * notifications. A request stores one callback and a number on the manager; the prompt's answer
 * returns through a lambda that checks both manager and number, and ends in the stored callback.
 * QV_Permission goes to the device service directly, and OnUpdate moves it from prompt to finish,
 * so its callback runs only while the component is updated.
 */
#include "device/permission_manager.h"

#include <utility>

#include "platform/device/permission_prompts.h"

namespace {

// The number is carried over as it stands, so both enums must give a permission the same value:
// RECORD_AUDIO goes across as 8.
device::Permission ToDevice(AndroidPermission permission) { return static_cast<device::Permission>(permission); }

} // namespace

// ---- 2. PermissionManager ----------------------------------------------------------------------

bool PermissionManager::HasRuntimePermissions() { return device::PermissionPrompts::Available(); }

bool PermissionManager::CheckPermission(AndroidPermission permission)
{
    return Instance() != nullptr && device::PermissionPrompts::IsGranted(ToDevice(permission));
}

bool PermissionManager::ShouldShowRationale(AndroidPermission permission)
{
    return Instance() != nullptr && device::PermissionPrompts::ShouldShowRationale(ToDevice(permission));
}

void PermissionManager::RequestPermission(AndroidPermission permission, std::function<void(bool granted)> callback)
{
    PermissionManager* manager = Instance();
    if (manager == nullptr) {
        if (callback) {
            callback(false);
        }
        return;
    }
    if (auto superseded = std::exchange(manager->RequestCallback, nullptr)) {
        superseded(false);
    }
    // An empty callback becomes one that does nothing, because a filled RequestCallback is what
    // marks a request as waiting.
    manager->RequestCallback = callback ? std::move(callback) : [](bool) {};
    // If request 1 is superseded by request 2, the late answer to 1 compares 2 with 1 below and is
    // dropped.
    const int number = ++manager->m_RequestNumber;
    engine::Handle<PermissionManager> self(manager);
    device::PermissionPrompts::Request(ToDevice(permission), [self, number](bool granted) {
        PermissionManager* m = self.Get();
        if (m != nullptr && m->m_RequestNumber == number) {
            m->RequestCallbackInternal(granted ? PERMISSION_GRANTED : PERMISSION_DENIED);
        }
    });
}

void PermissionManager::RequestCallbackInternal(const std::string& message)
{
    if (!RequestCallback) {
        return;
    }
    // Taken out before the call, so a callback that asks for another permission finds no waiting
    // request and its new callback is not wiped afterwards.
    auto callback = std::exchange(RequestCallback, nullptr);
    callback(message == PERMISSION_GRANTED);
}

void PermissionManager::OpenSettings()
{
    if (Instance() != nullptr) {
        device::PermissionPrompts::OpenSettings();
    }
}

std::string PermissionManager::GetAndroidPermissionString(AndroidPermission permission)
{
    return device::PermissionText(ToDevice(permission));
}

// ---- 3. AndroidUtils ---------------------------------------------------------------------------

int AndroidUtils::GetSdkInt() { return device::PermissionPrompts::SdkInt(); }

// ---- 4. QV_Permission --------------------------------------------------------------------------

void QV_Permission::Request(std::function<void(bool)> onFinish)
{
    finishCallback = std::move(onFinish);
    checkResult = true;
    // After an earlier request finished, start from the first step again.
    if (step == Step::Finish) {
        // Without this the sum below would be 3, which is no step.
        step = Step::Invalid;
    }
    reserveStep = static_cast<Step>(static_cast<int>(step) + 1);
}

void QV_Permission::OnUpdate()
{
    if (reserveStep != Step::Invalid && reserveStep != step) {
        step = reserveStep;
        // Cleared before RunStep, which may reserve the next step itself: a permission already
        // granted reserves Finish, and the next update answers.
        reserveStep = Step::Invalid;
        RunStep();
    }
}

void QV_Permission::RunStep()
{
    switch (step) {
    case Step::Android_Notification: {
        const device::Permission p = device::Permission::POST_NOTIFICATIONS;
        if (device::PermissionPrompts::IsGranted(p)) {
            reserveStep = Step::Finish;
            break;
        }
        engine::Handle<QV_Permission> self(this);
        device::PermissionPrompts::Request(p, [self](bool granted) {
            if (QV_Permission* q = self.Get()) {
                if (!granted) {
                    q->checkResult = false;
                }
                q->reserveStep = Step::Finish;
            }
        });
        break;
    }
    case Step::Finish:
        // The step is already Finish and the member empty when the callback runs, so it may call
        // Request again and start a new run.
        if (auto callback = std::exchange(finishCallback, nullptr)) {
            callback(checkResult);
        }
        break;
    default: break;
    }
}

engine::Task<void> QV_Permission::ExecCheckAndroidVoicePermission(std::function<void(bool)> callback)
{
    if (device::PermissionPrompts::IsGranted(device::Permission::RECORD_AUDIO) && callback) {
        callback(true);
    }
    co_return;
}
