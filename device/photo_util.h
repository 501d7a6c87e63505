#pragma once
// Copies a PNG from the app's data folder into the device gallery, in the
// album "VESKRUN" (platform/device/gallery.h): from API level 29 through the
// media store (relative path "Pictures/VESKRUN/"), before it into the
// public pictures or camera directory, followed by a media scan.
//
// The copy answers false when the source cannot be read, no album folder can
// be had, a write fails, or the written file never appears within 5 s of
// frame time; a media-store entry made before an error is removed again.
//
// The routines run on the caller's component (co_await them, or start them
// with StartRoutine). Main thread only.
#include <functional>
#include <string>

#include "device/permission_manager.h"
#include "platform/engine/task.h"

class PhotoUtil {
public:
    static constexpr const char* kAlbum = "VESKRUN";
    // How long the old path waits for the written file, in seconds of
    // scaled frame time.
    static constexpr double kAppearWaitSeconds = 5.0;

    // The gallery copy's permission. Through the media store (from API
    // level 29), and on a device without runtime permissions, it answers
    // granted at once. Before API level 29 the copy writes into a public
    // folder, which needs the storage permission: granted, it answers at
    // once; otherwise it opens the system prompt and answers, once the
    // player has answered it, whether the permission is now granted.
    engine::Task<void> CheckCameraRollPermission(std::function<void(bool)> callback);
    // Answers granted at once.
    engine::Task<void> CheckCameraPermission(std::function<void(bool)> callback);
    // The permission the gallery copy of this device asks for, and whether
    // it asks at all.
    static constexpr AndroidPermission kStoragePermission = AndroidPermission::WRITE_EXTERNAL_STORAGE;
    static bool NeedsStoragePermission();

    // Whether the album already holds a photo named `filename`: in the
    // media store, or in the album folder of either public directory.
    static bool IsInAlbum(const std::string& filename);
    // `filename` when the album has no photo of that name, else the first
    // free of stem + "_2" + extension, "_3", ... so that no copy is written
    // over another.
    static std::string FreeAlbumName(const std::string& filename);

    // Copies the file at `fullname` into the album as `filename`; on the
    // old path a photo of that name already in the album is never written
    // over (the copy answers false).
    engine::Task<void> SavePhoto(std::string filename, std::string fullname, std::function<void(bool)> callback);
    engine::Task<void> SavePhotoAndroid29(std::string filename, std::string fullname,
                                          std::function<void(bool)> callback);

    static int GetSDKInt();
    static int GetSDKCutoff();
    static void scanFile(const std::string& path, const char* mimeType);
};
