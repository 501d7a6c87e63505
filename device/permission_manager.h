#pragma once
// The device's runtime permissions as the game asks for them, and the
// device's API level. On a platform without runtime permissions every check
// answers false and a request is refused at once.
#include <functional>

enum class AndroidPermission {
    CAMERA = 2,
    ACCESS_FINE_LOCATION = 6,
    WRITE_EXTERNAL_STORAGE = 23,
    READ_MEDIA_IMAGES = 24,
};

class PermissionManager {
public:
    // Whether the device has runtime permissions at all (a phone; not a
    // desktop).
    static bool HasRuntimePermissions();
    static bool CheckPermission(AndroidPermission permission);
    // True when the app should explain before it asks again (the player
    // refused once without "don't ask again").
    static bool ShouldShowRationale(AndroidPermission permission);
    // Opens the system prompt; `callback` runs once with whether the
    // permission is granted, when the player answered (at once when no
    // prompt opens).
    static void RequestPermission(AndroidPermission permission, std::function<void(bool granted)> callback);
    // The app's page in the system settings.
    static void OpenSettings();
};

class AndroidUtils {
public:
    // The device's API level; -1 in the editor, 0 when the query failed.
    static int GetSdkInt();
};
