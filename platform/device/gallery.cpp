/*
 * Plays the device's gallery with real files and one shared in-memory state, which holds the
 * injected faults, the scan log and the media entries. PublicStorage consults the faults as well
 * as the disk, so a file can be there and still read as absent. MediaStore works in steps: Insert
 * gives an id, Write puts a file on disk for that id, and Update and Delete look the entry up by
 * it. GalleryPhotoCount joins both sides, written entries and visible public files.
 */
#include "platform/device/gallery.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/os/file_system.h"

namespace device {
namespace {

struct GalleryState {
    std::set<PublicDirectory> missing;
    std::set<PublicDirectory> createFails;
    bool writeFails = false;
    bool neverAppear = false;
    // Exact path strings of files that were written but read as absent; turning the fault off
    // again doesn't empty this set, only a reset does.
    std::set<std::string> hidden;
    std::vector<std::string> scanned;
    std::vector<MediaStore::Entry> entries;
    // Counts up and isn't lowered by Delete, so an id isn't handed out twice between resets.
    int64_t nextId = 1;
    std::set<MediaStore::Step> storeFails;
};

GalleryState& GalleryS()
{
    static GalleryState state;
    return state;
}

std::string DeviceRoot() { return os::FileSystem::Combine(os::FileSystem::PersistentDataPath(), "device"); }

std::string PathOf(PublicDirectory d)
{
    return os::FileSystem::Combine(os::FileSystem::Combine(DeviceRoot(), "storage"),
                                   d == PublicDirectory::Pictures ? "Pictures" : "DCIM");
}

// Tells which public directory a path lies in, so the per-directory faults can be applied; paths
// elsewhere get none and skip them.
std::optional<PublicDirectory> Under(const std::string& path)
{
    for (PublicDirectory d : {PublicDirectory::Pictures, PublicDirectory::DCIM}) {
        const std::string dir = PathOf(d);
        // The added slash keeps a sibling out: "Pictures/a.png" matches Pictures,
        // "PicturesOld/a.png" doesn't.
        if (path == dir || path.starts_with(dir + "/")) {
            return d;
        }
    }
    return std::nullopt;
}

// Makes every folder of `path` that is missing.
bool MakeFolders(const std::string& path)
{
    std::string at;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        at = path.substr(0, slash == std::string::npos ? path.size() : slash);
        // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one, from the leading slash,
        // is skipped. Parents come first, since each folder is made inside the one before.
        if (!at.empty() && !os::FileSystem::DirectoryExists(at) && !os::FileSystem::CreateDirectory(at)) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        from = slash + 1;
    }
    return true;
}

bool Fails(MediaStore::Step step) { return GalleryS().storeFails.count(step) != 0; }

// The pointer goes into the entries vector, so it holds only until the next Insert, Delete or
// reset.
MediaStore::Entry* Find(int64_t id)
{
    for (auto& e : GalleryS().entries) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace

// ---- PublicStorage ------------------------------------------------------------------------------

std::string PublicStorage::DirectoryPath(PublicDirectory directory)
{
    const std::string path = PathOf(directory);
    if (!GalleryS().missing.count(directory)) {
        MakeFolders(path);
    }
    return path;
}

bool PublicStorage::Exists(const std::string& path)
{
    if (const auto d = Under(path); d && GalleryS().missing.count(*d)) {
        return false;
    }
    if (GalleryS().hidden.count(path)) {
        return false;
    }
    return os::FileSystem::Exists(path) || os::FileSystem::DirectoryExists(path);
}

bool PublicStorage::CreateFolder(const std::string& path)
{
    const auto d = Under(path);
    // The faults come before the existence check, so an existing folder also answers false under
    // them.
    if (d && (GalleryS().missing.count(*d) || GalleryS().createFails.count(*d))) {
        return false;
    }
    return os::FileSystem::DirectoryExists(path) || os::FileSystem::CreateDirectory(path);
}

bool PublicStorage::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (GalleryS().writeFails) {
        return false;
    }
    if (const auto d = Under(path); d && GalleryS().missing.count(*d)) {
        return false;
    }
    if (!os::FileSystem::WriteAllBytes(path, bytes)) {
        return false;
    }
    // The bytes are on disk by now and the call succeeds; only Exists and the photo count leave
    // the file out.
    if (GalleryS().neverAppear) {
        GalleryS().hidden.insert(path);
    }
    return true;
}

void PublicStorage::SetMissing(PublicDirectory directory, bool missing)
{
    if (missing) {
        GalleryS().missing.insert(directory);
    } else {
        GalleryS().missing.erase(directory);
    }
}

void PublicStorage::SetCreateFolderFails(PublicDirectory directory, bool fails)
{
    if (fails) {
        GalleryS().createFails.insert(directory);
    } else {
        GalleryS().createFails.erase(directory);
    }
}

void PublicStorage::SetWriteFails(bool fails) { GalleryS().writeFails = fails; }
void PublicStorage::SetFilesNeverAppear(bool never) { GalleryS().neverAppear = never; }

// ---- MediaScanner --------------------------------------------------------------------------------

void MediaScanner::ScanFile(const std::string& path, const std::optional<std::string>& mimeType)
{
    GalleryS().scanned.push_back(mimeType ? path + " (" + *mimeType + ")" : path);
}

const std::vector<std::string>& MediaScanner::Scanned() { return GalleryS().scanned; }

// ---- MediaStore ----------------------------------------------------------------------------------

std::optional<std::vector<std::string>> MediaStore::GetExternalVolumeNames()
{
    if (Fails(Step::VolumeNames)) {
        return std::nullopt;
    }
    return std::vector<std::string>{"external_primary"};
}

std::optional<int64_t> MediaStore::Insert(const std::map<std::string, std::string>& values)
{
    if (Fails(Step::Insert)) {
        return std::nullopt;
    }
    Entry e;
    e.id = GalleryS().nextId++;
    e.values = values;
    GalleryS().entries.push_back(std::move(e));
    return GalleryS().entries.back().id;
}

bool MediaStore::Write(int64_t id, const std::vector<uint8_t>& bytes)
{
    Entry* e = Find(id);
    if (e == nullptr || Fails(Step::OpenOutputStream)) {
        return false;
    }
    const auto relative = e->values.find("relative_path");
    const auto name = e->values.find("_display_name");
    // The name must be one plain path part: if it is absent, empty or has a slash, the write fails
    // before a folder is made.
    if (name == e->values.end() || name->second.empty() || name->second.find('/') != std::string::npos) {
        return false;
    }
    // A relative_path of "Pictures/App" and the name "a.png" give device/media/Pictures/App/a.png;
    // without a relative path the file goes straight into device/media.
    const std::string folder = os::FileSystem::Combine(os::FileSystem::Combine(DeviceRoot(), "media"),
                                                       relative == e->values.end() ? "" : relative->second);
    if (Fails(Step::Write) || !MakeFolders(folder)) {
        return false;
    }
    const std::string path = os::FileSystem::Combine(folder, name->second);
    if (!os::FileSystem::WriteAllBytes(path, bytes)) {
        return false;
    }
    // Set only after the bytes are written, because a non-empty path is what makes the entry count
    // as a photo.
    e->path = path;
    return true;
}

bool MediaStore::Update(int64_t id, const std::map<std::string, std::string>& values)
{
    Entry* e = Find(id);
    if (e == nullptr || Fails(Step::Update)) {
        return false;
    }
    for (const auto& [k, v] : values) {
        e->values[k] = v;
    }
    return true;
}

bool MediaStore::Delete(int64_t id)
{
    Entry* e = Find(id);
    if (e == nullptr || Fails(Step::Delete)) {
        return false;
    }
    // The file goes first, while e still points at the entry; the erase below ends that. An entry
    // never written has no file to delete.
    if (!e->path.empty()) {
        os::FileSystem::Delete(e->path);
    }
    std::erase_if(GalleryS().entries, [id](const Entry& x) { return x.id == id; });
    return true;
}

std::vector<MediaStore::Entry> MediaStore::Entries() { return GalleryS().entries; }

void MediaStore::SetFails(Step step, bool fails)
{
    if (fails) {
        GalleryS().storeFails.insert(step);
    } else {
        GalleryS().storeFails.erase(step);
    }
}

// One written entry, one unwritten, and two files in DCIM with one of them hidden give 1 + 1 = 2.
int GalleryPhotoCount()
{
    int count = 0;
    for (const auto& e : GalleryS().entries) {
        if (!e.path.empty()) {
            ++count;
        }
    }
    for (PublicDirectory d : {PublicDirectory::Pictures, PublicDirectory::DCIM}) {
        if (GalleryS().missing.count(d)) {
            continue;
        }
        std::error_code ec;
        // Filesystem errors land in ec instead of being thrown: a directory that was never made
        // sets it, and the loop ends with nothing added.
        for (auto it = std::filesystem::recursive_directory_iterator(PathOf(d), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && !GalleryS().hidden.count(it->path().string())) {
                ++count;
            }
        }
    }
    return count;
}

void ResetGalleryForTesting() { GalleryS() = GalleryState{}; }

} // namespace device
