/*
 * Takes a folder's lock by opening the folder itself and calling flock on that descriptor, which
 * then stands for the lock. Acquire drops what it held, makes and checks the folder, locks it, and
 * only then sweeps leftover temporary files. Each failure closes the descriptor and leaves the
 * object holding nothing.
 */
#include "platform/os/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "platform/os/file_system.h"

namespace os {
namespace {

// Reads errno, so it must run before ::close or another call can change it.
std::string Because(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

} // namespace

FolderLock::Result FolderLock::Acquire(const std::string& folder)
{
    // flock treats two opens of one folder as rivals even within a process, so a lock still held
    // here would make this call report Busy.
    Release();
    Result result;
    if (folder.empty()) {
        result.problem = "no folder given";
        return result;
    }
    if (!FileSystem::DirectoryExists(folder) && !FileSystem::CreateDirectory(folder)) {
        result.problem = "the folder cannot be made";
        return result;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        result.problem = Because("the folder cannot be opened");
        return result;
    }
    // The save files are reached by name inside the folder and replaced by
    // renames in it: both need these rights.
    if (::faccessat(fd, ".", X_OK | W_OK, AT_EACCESS) != 0) {
        result.problem = Because("the folder cannot be searched and written");
        ::close(fd);
        return result;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        result.status = errno == EWOULDBLOCK ? Status::Busy : Status::Unusable;
        result.problem = errno == EWOULDBLOCK ? std::string("another vesk is using it")
                                              : Because("the folder cannot be locked");
        ::close(fd);
        return result;
    }
    m_fd = fd;
    result.status = Status::Locked;
    std::error_code error;
    // Sweeping waits for the lock, since another holder's temporary file could be a save in
    // progress. If listing cannot start, the loop is empty and the lock stands.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (FileSystem::IsTemporaryName(entry.path().filename().string()) && entry.is_regular_file(ignored)) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
    return result;
}

void FolderLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace os
