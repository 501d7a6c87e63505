#pragma once
// The device's photo gallery, headless, writing real files under the data
// folder's "device" folder:
//   - PublicStorage: the public picture and camera directories of older
//     devices ("device/storage/Pictures", "device/storage/DCIM");
//   - MediaScanner: the indexer told about new files there;
//   - MediaStore: the media database of newer devices (API level 29 on);
//     an entry's file is "device/media/" + its relative path + its name.
// Every step can be made to fail, once or always, so the game's error paths
// can be walked. Process-wide; main thread only. Tests call
// ResetForTesting() first.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace device {

// The API level from which the media store is used (Android 10).
inline constexpr int kMediaStoreApiLevel = 29;

enum class PublicDirectory {
    Pictures,
    DCIM,
};

class PublicStorage {
public:
    // The directory's path (resolved as the platform resolves it).
    static std::string DirectoryPath(PublicDirectory directory);
    // Files and folders as the gallery's code sees them: a directory made
    // missing (SetMissing) reads as absent, and so does a written file that
    // never appears (SetFilesNeverAppear).
    static bool Exists(const std::string& path);
    // Makes one folder; false on an error (also under a missing directory).
    static bool CreateFolder(const std::string& path);
    // Writes the bytes; false on an error.
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

    // --- faults ---------------------------------------------------------------
    static void SetMissing(PublicDirectory directory, bool missing);
    static void SetCreateFolderFails(PublicDirectory directory, bool fails);
    static void SetWriteFails(bool fails);
    static void SetFilesNeverAppear(bool never);
};

class MediaScanner {
public:
    static void ScanFile(const std::string& path, const std::optional<std::string>& mimeType);
    static const std::vector<std::string>& Scanned();
};

class MediaStore {
public:
    struct Entry {
        int64_t id = 0;
        std::map<std::string, std::string> values;
        // The file written for it ("" before the write).
        std::string path;
    };
    // The steps of a copy, for fault injection.
    enum class Step {
        VolumeNames,
        Insert,
        OpenOutputStream,
        Write,
        Update,
        Delete,
    };

    static std::optional<std::vector<std::string>> GetExternalVolumeNames();
    // A new entry in the primary external volume's image collection; its
    // id, or none on an error.
    static std::optional<int64_t> Insert(const std::map<std::string, std::string>& values);
    // Opens the entry's output stream and writes the bytes; false on an
    // error at either step.
    static bool Write(int64_t id, const std::vector<uint8_t>& bytes);
    // Puts the values into the entry; false on an error or an unknown id.
    static bool Update(int64_t id, const std::map<std::string, std::string>& values);
    // Removes the entry and its file; false on an error or an unknown id.
    static bool Delete(int64_t id);
    static std::vector<Entry> Entries();

    static void SetFails(Step step, bool fails);
};

// The photos the gallery shows: the media store's entries with a file, and
// the files in the public picture and camera directories (in any folder
// under them).
int GalleryPhotoCount();

// Back to no faults, no entries, nothing scanned (files stay).
void ResetGalleryForTesting();

} // namespace device
