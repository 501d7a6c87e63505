#pragma once
// Runtime permissions as the game asks for them.
//
// Sections: 1. AndroidPermission, 2. PermissionManager, 3. AndroidUtils,
// 4. QV_Permission.
//
// PermissionManager is a component on an object of a loaded scene (the
// resident scene holds one); its static entry points find it by a search of
// the loaded scenes. Without one, checks answer false and a request answers
// false at once. It reaches the device's permission service
// (platform/device/permission_prompts.h), whose answer to a request comes
// back as the text "PERMISSION_GRANTED" or "PERMISSION_DENIED".
//
// Main thread only.
#include <functional>
#include <string>

#include "core/singleton.h"
#include "platform/engine/component.h"

// ---------------------------------------------------------------------------
// 1. AndroidPermission
// ---------------------------------------------------------------------------

// Sent as "android.permission." followed by the member name.
enum class AndroidPermission {
    READ_CALENDAR = 0,
    WRITE_CALENDAR = 1,
    CAMERA = 2,
    READ_CONTACTS = 3,
    WRITE_CONTACTS = 4,
    GET_ACCOUNTS = 5,
    ACCESS_FINE_LOCATION = 6,
    ACCESS_COARSE_LOCATION = 7,
    RECORD_AUDIO = 8,
    READ_PHONE_STATE = 9,
    CALL_PHONE = 10,
    READ_CALL_LOG = 11,
    WRITE_CALL_LOG = 12,
    ADD_VOICEMAIL = 13,
    USE_SIP = 14,
    PROCESS_OUTGOING_CALLS = 15,
    BODY_SENSORS = 16,
    SEND_SMS = 17,
    RECEIVE_SMS = 18,
    READ_SMS = 19,
    RECEIVE_WAP_PUSH = 20,
    RECEIVE_MMS = 21,
    READ_EXTERNAL_STORAGE = 22,
    WRITE_EXTERNAL_STORAGE = 23,
    READ_MEDIA_IMAGES = 24,
};

// ---------------------------------------------------------------------------
// 2. PermissionManager
// ---------------------------------------------------------------------------

class PermissionManager : public LazySingletonComponent<PermissionManager> {
public:
    static constexpr const char* PERMISSION_GRANTED = "PERMISSION_GRANTED";
    static constexpr const char* PERMISSION_DENIED = "PERMISSION_DENIED";

    // Whether the device has runtime permissions at all (a phone; not a
    // desktop).
    static bool HasRuntimePermissions();
    static bool CheckPermission(AndroidPermission permission);
    // True when the app should explain before it asks again (the player
    // refused once without "don't ask again").
    static bool ShouldShowRationale(AndroidPermission permission);
    // Opens the system prompt; `callback` runs once with whether the
    // permission was granted. A request still waiting is superseded: its
    // callback is answered false at once. Without a manager, false at once.
    static void RequestPermission(AndroidPermission permission, std::function<void(bool granted)> callback);
    // The app's page in the system settings.
    static void OpenSettings();
    // "android.permission." + the member name.
    static std::string GetAndroidPermissionString(AndroidPermission permission);

    // The service's answer to the waiting request: true exactly for
    // "PERMISSION_GRANTED". Dropped when no request waits.
    void RequestCallbackInternal(const std::string& message);
    bool IsRequestWaiting() const { return static_cast<bool>(RequestCallback); }

private:
    std::function<void(bool)> RequestCallback;
    // Which request the service's answer belongs to, so that the answer of
    // a superseded prompt is never taken for the current one.
    int m_RequestNumber = 0;
};

// ---------------------------------------------------------------------------
// 3. AndroidUtils
// ---------------------------------------------------------------------------

class AndroidUtils {
public:
    // The device's API level; -1 in the editor, 0 when the query failed.
    static int GetSdkInt();
};

// ---------------------------------------------------------------------------
// 4. QV_Permission
// ---------------------------------------------------------------------------

// Asks for the notification permission before the push test switches the
// cloud services on. A Request after an earlier one finished runs the steps
// again.
class QV_Permission : public engine::Component {
public:
    enum class Step {
        Invalid = 0,
        Android_Notification = 1,
        Finish = 2,
    };
    enum class CheckPermissionStatus {
        Invalid = 0,
        Request = 1,
        OK = 2,
        NG = 3,
    };

    // `onFinish` gets whether the permission is granted, from a later frame.
    void Request(std::function<void(bool)> onFinish);
    // A routine: `callback(true)` when the microphone permission is granted;
    // not called otherwise.
    engine::Task<void> ExecCheckAndroidVoicePermission(std::function<void(bool)> callback);

    Step CurrentStep() const { return step; }

protected:
    void OnUpdate() override;

private:
    void RunStep();

    Step step = Step::Invalid;
    Step reserveStep = Step::Invalid;
    CheckPermissionStatus checkPermissionStatus = CheckPermissionStatus::Invalid;
    std::function<void(bool)> finishCallback;
    bool checkResult = false;
};
