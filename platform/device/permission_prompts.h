#pragma once
// The device's runtime-permission service, headless. A request opens the
// system prompt and stays pending until a test or a script answers it
// (grant, deny, or deny and never ask again); its callback then reports
// whether the permission is granted. After a "never ask again" every later
// request is refused at once without a prompt, as a phone does, until the
// player grants the permission in the app's settings page.
//
// The service exists only on a platform with runtime permissions: headless
// it is off until a test or script turns it on (SetAvailable), and while it
// is off every permission reads as not granted.
//
// The device's API level: -1 in the editor, 0 when the query failed.
//
// Process-wide; main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace device {

// The runtime permissions of the platform, numbered as the game numbers
// them; the text the platform uses is "android.permission." + the name.
// POST_NOTIFICATIONS is asked only through its text.
enum class Permission {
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
    POST_NOTIFICATIONS = 25,
};
inline constexpr int kPermissionCount = 26;
// "CAMERA", ...
const char* ToString(Permission permission);
std::optional<Permission> PermissionFromString(const std::string& name);
// "android.permission.CAMERA", ...
std::string PermissionText(Permission permission);
std::optional<Permission> PermissionFromText(const std::string& text);

enum class PromptAnswer {
    Grant,
    Deny,
    // Deny and tick "don't ask again".
    DenyForever,
};

class PermissionPrompts {
public:
    static bool Available();
    static void SetAvailable(bool available);
    static int SdkInt();
    static void SetSdkInt(int level);

    static bool IsGranted(Permission permission);
    // True after the player refused once without "don't ask again": the app
    // should explain before it asks again.
    static bool ShouldShowRationale(Permission permission);
    // Opens the prompt; `done` runs with the outcome once it is answered
    // (at once when the permission is already granted, the service is off,
    // or the player chose "don't ask again" earlier). A request made while
    // a prompt is open is answered false at once and grants nothing; the
    // open prompt keeps its own request and answers it.
    static void Request(Permission permission, std::function<void(bool granted)> done);
    // The answer the prompt got: kept for a "don't ask again" answer.
    static bool RefusedForever(Permission permission);
    // The permission whose prompt is open now.
    static std::optional<Permission> Pending();
    // Answers the open prompt; false when none is open.
    static bool Answer(PromptAnswer answer);

    // The app's settings page: opening it is recorded; a test or script may
    // then grant a permission there (SetGranted).
    static void OpenSettings();
    static int SettingsOpened();
    static void SetGranted(Permission permission, bool granted);

    // Every prompt shown and answered, in order ("CAMERA asked", "CAMERA
    // granted", ...).
    static const std::vector<std::string>& History();
    static void ResetForTesting();
};

} // namespace device
