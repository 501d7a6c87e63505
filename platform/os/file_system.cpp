#include "platform/os/file_system.h"

#include "platform/os/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace os {
namespace {

namespace fs = std::filesystem;

std::string& PersistentPathSlot()
{
    static std::string path;
    return path;
}

std::string& PackagePathSlot()
{
    static std::string path;
    return path;
}

// Writes left until the injected fault fires; 0 when none is armed.
int& WriteFaultCountdown()
{
    static int countdown = 0;
    return countdown;
}

// One write(2), or the injected fault: half the bytes reach the file and the
// call then fails with EIO.
ssize_t WriteOnce(int fd, const uint8_t* data, size_t size)
{
    int& countdown = WriteFaultCountdown();
    if (countdown > 0 && --countdown == 0) {
        size_t half = size / 2;
        while (half > 0) {
            const ssize_t written = ::write(fd, data, half);
            if (written <= 0) {
                break;
            }
            data += written;
            half -= static_cast<size_t>(written);
        }
        errno = EIO;
        return -1;
    }
    return ::write(fd, data, size);
}

using detail::FileDescriptor;

bool WriteFully(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = WriteOnce(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size, bool flushToDisk)
{
    if (path.empty()) {
        return false;
    }
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!file.IsOpen()) {
        return false;
    }
    if (!WriteFully(file.Get(), data, size)) {
        return false;
    }
    if (flushToDisk && ::fsync(file.Get()) != 0) {
        return false;
    }
    return file.Close();
}

bool FlushFolder(const std::string& folder)
{
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.IsOpen()) {
        return false;
    }
    // Some file systems cannot flush a folder (EINVAL); the rename itself has
    // still happened, which is what matters most.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
        return false;
    }
    return dir.Close();
}

} // namespace

void FileSystem::SetPersistentDataPath(std::string path) { PersistentPathSlot() = std::move(path); }

const std::string& FileSystem::PersistentDataPath() { return PersistentPathSlot(); }

void FileSystem::SetPackageDataPath(std::string path) { PackagePathSlot() = std::move(path); }

const std::string& FileSystem::PackageDataPath() { return PackagePathSlot(); }

void FileSystem::FailNthWriteForTesting(int n) { WriteFaultCountdown() = n > 0 ? n : 0; }

std::optional<std::vector<uint8_t>> FileSystem::ReadAllBytes(const std::string& path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

bool FileSystem::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFile(path, bytes.data(), bytes.size(), false);
}

bool FileSystem::WriteAllBytesAtomic(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (path.empty() || DirectoryExists(path)) {
        return false;
    }
    const std::string temporary = path + ".tmp";
    if (!WriteFile(temporary, bytes.data(), bytes.size(), true)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    std::string folder = fs::path(path).parent_path().string();
    return FlushFolder(folder.empty() ? std::string(".") : folder);
}

std::optional<std::string> FileSystem::ReadAllText(const std::string& path)
{
    std::optional<std::vector<uint8_t>> bytes = ReadAllBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    size_t start = 0;
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) {
        start = 3;
    }
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(start), bytes->end());
}

bool FileSystem::WriteAllText(const std::string& path, std::string_view text)
{
    return WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), false);
}

bool FileSystem::Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool FileSystem::DirectoryExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

bool FileSystem::CreateDirectory(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    fs::create_directories(path, error);
    return DirectoryExists(path);
}

bool FileSystem::Delete(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    fs::remove(path, error);
    if (error) {
        return false;
    }
    // symlink_status so that a dangling link counts as something still there.
    return !fs::exists(fs::symlink_status(path, error));
}

std::string FileSystem::Combine(std::string_view a, std::string_view b)
{
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    std::string joined;
    if (a.empty() || (!b.empty() && isSeparator(b.front()))) {
        joined = std::string(b);
    } else if (b.empty() || isSeparator(a.back())) {
        joined = std::string(a) + std::string(b);
    } else {
        joined = std::string(a) + "/" + std::string(b);
    }
    for (char& c : joined) {
        if (c == '\\') {
            c = '/';
        }
    }
    return joined;
}

} // namespace os
