#include "platform/os/file_system.h"

#include "platform/os/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/random.h>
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

bool& FolderFlushFault()
{
    static bool armed = false;
    return armed;
}

std::string& PinnedTemporarySuffix()
{
    static std::string suffix;
    return suffix;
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

// A fresh temporary name next to `path`: the base name, ".tmp-" and twelve
// random hex digits, so that savers running at once never share one.
std::string TemporaryName(const std::string& path)
{
    std::string& pinned = PinnedTemporarySuffix();
    if (!pinned.empty()) {
        std::string name = path + pinned;
        pinned.clear();
        return name;
    }
    uint8_t random[6] = {};
    size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // No random source: the process id and a counter are unique
            // enough among the savers of one machine.
            static uint32_t counter = 0;
            const uint64_t unique = (static_cast<uint64_t>(static_cast<uint32_t>(::getpid())) << 16) ^ ++counter;
            for (size_t i = 0; i < sizeof random; ++i) {
                random[i] = static_cast<uint8_t>(unique >> (8 * i));
            }
            break;
        }
        got += static_cast<size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = path + ".tmp-";
    for (const uint8_t b : random) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name;
}

// Creates a new temporary file for `path`. O_EXCL makes the open fail on any
// name already taken, a link included, so a link planted there is never
// followed; O_NOFOLLOW says the same where O_EXCL alone would not.
int CreateTemporary(const std::string& path, std::string& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = TemporaryName(path);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

namespace detail {

bool FlushFolder(const std::string& folder)
{
    if (FolderFlushFault()) {
        FolderFlushFault() = false;
        errno = EIO;
        return false;
    }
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

} // namespace detail

void FileSystem::SetPersistentDataPath(std::string path) { PersistentPathSlot() = std::move(path); }

const std::string& FileSystem::PersistentDataPath() { return PersistentPathSlot(); }

void FileSystem::SetPackageDataPath(std::string path) { PackagePathSlot() = std::move(path); }

const std::string& FileSystem::PackageDataPath() { return PackagePathSlot(); }

void FileSystem::FailNthWriteForTesting(int n) { WriteFaultCountdown() = n > 0 ? n : 0; }

void FileSystem::FailNextFolderFlushForTesting() { FolderFlushFault() = true; }

void FileSystem::PinNextTemporarySuffixForTesting(std::string suffix) { PinnedTemporarySuffix() = std::move(suffix); }

namespace {

// Reads the regular file at `path` whole into `out` (a byte vector or a
// string) when it holds at most `maxBytes`; `error` takes the errno of a
// Failed read. The buffer is the file's own size and one byte more, so a
// file that is as long as it says is read in one call: coming back short
// with every byte it said it has, the read met the end. A file that grows
// meanwhile, or says it has nothing (as the kernel's files do), is read on
// until the end, the cap still holding.
template <class Buffer>
FileSystem::ReadStatus ReadWhole(const std::string& path, std::size_t maxBytes, Buffer& out, int& error)
{
    using ReadStatus = FileSystem::ReadStatus;
    if (path.empty()) {
        return ReadStatus::Missing;
    }
    // O_NONBLOCK: a pipe or a device at the path must not hang the read; it
    // is refused below, and regular files ignore the flag.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        error = errno;
        return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        error = errno;
        return ReadStatus::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadStatus::NotAFile;
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return ReadStatus::TooLarge;
    }
    const auto said = static_cast<std::size_t>(info.st_size);
    try {
        out.resize(said + 1);
        std::size_t have = 0;
        for (;;) {
            if (have == out.size()) {
                // Full: the file grew, or its size was not told. More room,
                // never beyond one byte above the cap.
                out.resize(have + std::min(std::max<std::size_t>(have, 64 * 1024), maxBytes - have) + 1);
            }
            const std::size_t room = out.size() - have;
            const ssize_t got = ::read(file.Get(), reinterpret_cast<char*>(out.data()) + have, room);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                error = errno;
                out.clear();
                return ReadStatus::Failed;
            }
            have += static_cast<std::size_t>(got);
            if (have > maxBytes) {
                out.clear();
                return ReadStatus::TooLarge;
            }
            if (got == 0 || (static_cast<std::size_t>(got) < room && have == said)) {
                break;
            }
        }
        out.resize(have);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        out.clear();
        return ReadStatus::Failed;
    }
    return ReadStatus::Read;
}

} // namespace

FileSystem::ReadResult FileSystem::ReadFile(const std::string& path, std::size_t maxBytes)
{
    ReadResult result;
    result.status = ReadWhole(path, maxBytes, result.bytes, result.error);
    return result;
}

std::optional<std::vector<uint8_t>> FileSystem::ReadAllBytes(const std::string& path, std::size_t maxBytes)
{
    ReadResult read = ReadFile(path, maxBytes);
    if (read.status != ReadStatus::Read) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

bool FileSystem::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFile(path, bytes.data(), bytes.size(), false);
}

FileSystem::ReplaceResult FileSystem::ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes,
                                                  FolderFlush folderFlush)
{
    if (path.empty() || DirectoryExists(path)) {
        return ReplaceResult::Failed;
    }
    std::string temporary;
    FileDescriptor file(CreateTemporary(path, temporary));
    if (!file.IsOpen()) {
        return ReplaceResult::Failed;
    }
    const bool written = WriteFully(file.Get(), bytes.data(), bytes.size()) && ::fsync(file.Get()) == 0;
    if (!file.Close() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return ReplaceResult::Failed;
    }
    if (folderFlush == FolderFlush::Skip) {
        return ReplaceResult::Replaced;
    }
    const std::string folder = fs::path(path).parent_path().string();
    return detail::FlushFolder(folder.empty() ? std::string(".") : folder) ? ReplaceResult::Replaced
                                                                           : ReplaceResult::ReplacedFolderNotFlushed;
}

bool FileSystem::IsTemporaryName(std::string_view name)
{
    constexpr std::string_view marker = ".tmp-";
    constexpr std::size_t digits = 12;
    if (name.size() <= marker.size() + digits) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - digits);
    return name.substr(name.size() - digits - marker.size(), marker.size()) == marker &&
        tail.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool FileSystem::WriteAllBytesAtomic(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return ReplaceFile(path, bytes) != ReplaceResult::Failed;
}

std::optional<std::string> FileSystem::ReadAllText(const std::string& path)
{
    std::string text;
    int error = 0;
    if (ReadWhole(path, DefaultReadCap, text, error) != ReadStatus::Read) {
        return std::nullopt;
    }
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    return text;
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
    // Made in one piece: content paths are joined by the hundred at start-up.
    std::string joined;
    if (a.empty() || (!b.empty() && isSeparator(b.front()))) {
        joined.assign(b);
    } else {
        const bool slash = !b.empty() && !isSeparator(a.back());
        joined.reserve(a.size() + b.size() + (slash ? 1 : 0));
        joined.append(a);
        if (slash) {
            joined.push_back('/');
        }
        joined.append(b);
    }
    std::replace(joined.begin(), joined.end(), '\\', '/');
    return joined;
}

} // namespace os
