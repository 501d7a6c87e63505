/*
 * Copies a photo into the gallery album and settles what that needs beforehand: a free name and,
 * on older systems, the storage permission. GetSDKInt against GetSDKCutoff picks the path: from
 * the cutoff on, SavePhoto goes through media store entries; below it, it writes a file into a
 * public folder and waits for it to appear. Results go to the callback given, which may be empty.
 * Names are checked against both places, so callers take one from FreeAlbumName before SavePhoto.
 */
#include "device/photo_util.h"

#include <memory>
#include <optional>

#include "device/permission_manager.h"

#include "platform/device/gallery.h"
#include "platform/device/permission_prompts.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/os/file_system.h"

namespace {

using device::PublicDirectory;
using device::PublicStorage;

// The album folder of the old path, or none (the rules a, b, c).
std::optional<std::string> ChooseAlbumFolder()
{
    const std::string album = std::string("/") + PhotoUtil::kAlbum;
    const PublicDirectory order[] = {PublicDirectory::Pictures, PublicDirectory::DCIM};
    // An album that exists wins over a new one: with only DCIM holding it, DCIM is used although
    // Pictures comes first.
    for (PublicDirectory d : order) {
        const std::string folder = PublicStorage::DirectoryPath(d) + album;
        if (PublicStorage::Exists(folder)) {
            return folder;
        }
    }
    for (PublicDirectory d : order) {
        const std::string dir = PublicStorage::DirectoryPath(d);
        if (PublicStorage::Exists(dir) && PublicStorage::CreateFolder(dir + album)) {
            return dir + album;
        }
    }
    // Tried even when Pictures itself is not reported as existing, a case the loop above passes
    // over.
    const std::string last = PublicStorage::DirectoryPath(PublicDirectory::Pictures) + album;
    if (PublicStorage::CreateFolder(last)) {
        return last;
    }
    return std::nullopt;
}

} // namespace

bool PhotoUtil::IsInAlbum(const std::string& filename)
{
    // Compared as exact text with what SavePhotoAndroid29 inserts, final slash included; the two
    // must change together.
    const std::string relative = std::string("Pictures/") + kAlbum + "/";
    for (const auto& entry : device::MediaStore::Entries()) {
        const auto name = entry.values.find("_display_name");
        const auto path = entry.values.find("relative_path");
        if (name != entry.values.end() && name->second == filename && path != entry.values.end() &&
            path->second == relative) {
            return true;
        }
    }
    for (PublicDirectory d : {PublicDirectory::Pictures, PublicDirectory::DCIM}) {
        if (PublicStorage::Exists(PublicStorage::DirectoryPath(d) + "/" + kAlbum + "/" + filename)) {
            return true;
        }
    }
    return false;
}

std::string PhotoUtil::FreeAlbumName(const std::string& filename)
{
    if (!IsInAlbum(filename)) {
        return filename;
    }
    // With photo.png and photo_2.png taken, n runs to 3 and photo_3.png is returned. The suffix
    // goes before the last dot, or at the end of a name without one. Nothing is reserved: the name
    // is free only until something takes it.
    const size_t dot = filename.rfind('.');
    const std::string stem = dot == std::string::npos ? filename : filename.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : filename.substr(dot);
    for (int n = 2;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + extension;
        if (!IsInAlbum(candidate)) {
            return candidate;
        }
    }
}

bool PhotoUtil::NeedsStoragePermission()
{
    // The cutoff level itself needs no permission, matching the test in SavePhoto.
    return PermissionManager::HasRuntimePermissions() && GetSDKInt() < GetSDKCutoff();
}

engine::Task<void> PhotoUtil::CheckCameraRollPermission(std::function<void(bool)> callback)
{
    const auto answer = [&callback](bool ok) {
        if (callback) {
            callback(ok);
        }
    };
    if (!NeedsStoragePermission() || PermissionManager::CheckPermission(kStoragePermission)) {
        answer(true);
        co_return;
    }
    // The player may have turned the permission off since the start-up
    // asked for it: the system prompt again, awaited.
    auto answered = std::make_shared<std::optional<bool>>();
    // Without a manager, or when another request supersedes this one, the answer is false, so the
    // wait below ends in those cases too.
    PermissionManager::RequestPermission(kStoragePermission, [answered](bool granted) { *answered = granted; });
    auto isAnswered = [answered] { return answered->has_value(); };
    co_await engine::WaitUntil(isAnswered);
    // The prompt's answer alone is not enough: the permission must also read as granted now.
    answer(**answered && PermissionManager::CheckPermission(kStoragePermission));
}

engine::Task<void> PhotoUtil::CheckCameraPermission(std::function<void(bool)> callback)
{
    if (callback) {
        callback(true);
    }
    co_return;
}

int PhotoUtil::GetSDKInt() { return device::PermissionPrompts::SdkInt(); }
int PhotoUtil::GetSDKCutoff() { return device::kMediaStoreApiLevel; }

void PhotoUtil::scanFile(const std::string& path, const char* mimeType)
{
    device::MediaScanner::ScanFile(path, mimeType ? std::optional<std::string>(mimeType) : std::nullopt);
}

engine::Task<void> PhotoUtil::SavePhoto(std::string filename, std::string fullname, std::function<void(bool)> callback)
{
    const auto answer = [&callback](bool ok) {
        if (callback) {
            callback(ok);
        }
    };
    // `callback` is moved away on this branch, so `answer`, which refers to it, must not be used
    // after the move.
    if (GetSDKInt() >= GetSDKCutoff()) {
        co_await SavePhotoAndroid29(std::move(filename), std::move(fullname), std::move(callback));
        co_return;
    }
    // Read first, so an unreadable photo leaves no new album folder behind.
    const auto bytes = os::FileSystem::ReadAllBytes(fullname);
    if (!bytes) {
        engine::Log::Warning("PhotoUtil: the photo " + fullname + " cannot be read");
        answer(false);
        co_return;
    }
    const auto folder = ChooseAlbumFolder();
    const std::string output = folder ? *folder + "/" + filename : std::string();
    if (folder && PublicStorage::Exists(output)) {
        engine::Log::Warning("PhotoUtil: the album already holds " + output + "; it is not written over");
        answer(false);
        co_return;
    }
    if (!folder || !PublicStorage::WriteFile(output, *bytes)) {
        answer(false);
        co_return;
    }
    double waited = 0.0;
    while (waited < kAppearWaitSeconds) {
        co_await engine::NextFrame();
        // Looked for before the frame's time is added, so a copy that appears in the last frame
        // still counts. The scan and the answer wait for the file to exist.
        if (PublicStorage::Exists(output)) {
            scanFile(output, nullptr);
            answer(true);
            co_return;
        }
        waited += engine::Time::DeltaTime();
    }
    // Never appeared: the gallery does not have it.
    engine::Log::Warning("PhotoUtil: the copy " + output + " did not appear in the gallery");
    answer(false);
}

engine::Task<void> PhotoUtil::SavePhotoAndroid29(std::string filename, std::string fullname,
                                                 std::function<void(bool)> callback)
{
    bool ok = false;
    const auto bytes = os::FileSystem::ReadAllBytes(fullname);
    if (bytes && device::MediaStore::GetExternalVolumeNames()) {
        const std::string relative = std::string("Pictures/") + kAlbum + "/";
        const auto entry = device::MediaStore::Insert({{"_display_name", filename},
                                                       {"mime_type", "image/png"},
                                                       {"relative_path", relative},
                                                       {"is_pending", "1"}});
        if (entry) {
            // The entry was inserted as pending, which hides it from other apps; the flag is
            // dropped only after the write has succeeded.
            ok = device::MediaStore::Write(*entry, *bytes) && device::MediaStore::Update(*entry, {{"is_pending", "0"}});
            if (!ok) {
                // A pending entry left behind would show as a broken photo.
                device::MediaStore::Delete(*entry);
            }
        }
    }
    // The failures above arrive here with ok still false, so the callback runs once whatever the
    // outcome.
    if (callback) {
        callback(ok);
    }
    co_await engine::NextFrame();
}
