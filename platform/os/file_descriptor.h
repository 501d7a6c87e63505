#pragma once
// A POSIX file descriptor closed when it goes out of scope (private to
// platform/os). POSIX calls are used where writes must be flushed to the disk
// (fsync) and every error must stay a return value.
#include <string>
#include <unistd.h>

namespace os::detail {

// Flushes the folder's entries (a rename or a link in it) to the disk. True
// also where the file system cannot flush a folder at all (EINVAL). Honours
// FileSystem::FailNextFolderFlushForTesting.
bool FlushFolder(const std::string& folder);

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now and reports whether the close succeeded (it can report a
    // delayed write error).
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

} // namespace os::detail
