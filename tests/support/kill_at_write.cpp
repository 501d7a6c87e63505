// Preloaded into a `vesk` process (LD_PRELOAD), stops it with SIGKILL just
// before its N-th change to a file: a write to a regular file (the save
// files' temporary copies, the cloud store's log), a rename (a save's
// temporary file over the old one) or an unlink. Nothing of the process
// runs after it: no flush, no destructor, no other write. The kill tests
// (tests/main/kill_at_write_test.sh) count a road's changes once with
// VESK_KILL_AT=0, then end a start of the road at each chosen change.
//
//   VESK_KILL_AT   the change to stop before (1 = the first); 0 or unset
//                  counts only
//   VESK_KILL_LOG  a file the changes are listed in, one a line, as they
//                  come ("write PATH", "commit PATH" for the frame header
//                  that ends a transaction of the cloud store's log,
//                  "rename FROM -> TO", "unlink PATH")
//
// Writes to the standard output and error, to pipes and to terminals are
// not changes, nor is an unlink of nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> g_changes{0};

template <class F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long KillAt()
{
    static const long at = [] {
        const char* text = std::getenv("VESK_KILL_AT");
        return text ? std::atol(text) : 0L;
    }();
    return at;
}

void Log(const char* what, const char* a, const char* b)
{
    static const char* path = std::getenv("VESK_KILL_LOG");
    if (!path || !*path) {
        return;
    }
    using OpenFn = int (*)(const char*, int, ...);
    using WriteFn = ssize_t (*)(int, const void*, size_t);
    static const OpenFn realOpen = Next<OpenFn>("open");
    static const WriteFn realWrite = Next<WriteFn>("write");
    char line[3 * PATH_MAX];
    const int n = b ? std::snprintf(line, sizeof line, "%s %s -> %s\n", what, a, b)
                    : std::snprintf(line, sizeof line, "%s %s\n", what, a);
    const int fd = realOpen(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t w = realWrite(fd, line, static_cast<size_t>(n > 0 ? n : 0));
        close(fd);
    }
}

// Counts a change and stops the process when it is the chosen one.
void Change(const char* what, const char* a, const char* b = nullptr)
{
    const long n = ++g_changes;
    if (KillAt() > 0 && n == KillAt()) {
        kill(getpid(), SIGKILL);
        for (;;) {
            pause();
        }
    }
    Log(what, a, b);
}

// A write to this descriptor changes a file: a regular file other than the
// standard output and error.
bool IsFileChange(int fd, char* path, size_t size)
{
    if (fd <= 2) {
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t got = readlink(link, path, size - 1);
    path[got > 0 ? got : 0] = '\0';
    return true;
}

// A frame header of the cloud store's write-ahead log (24 bytes) whose
// database size is set ends a transaction: its page, the next write, is the
// commit. Listed as "commit", so that a test can stop the process just
// after a request landed.
bool IsCommitHeader(const char* path, const void* data, size_t size)
{
    const size_t length = std::strlen(path);
    if (size != 24 || length < 4 || std::strcmp(path + length - 4, "-wal") != 0) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

void WriteChange(int fd, const void* data, size_t size)
{
    char path[PATH_MAX];
    if (IsFileChange(fd, path, sizeof path)) {
        const int saved = errno;
        Change(IsCommitHeader(path, data, size) ? "commit" : "write", path);
        errno = saved;
    }
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    WriteChange(fd, data, size);
    return real(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    WriteChange(fd, data, size);
    return real(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    WriteChange(fd, data, size);
    return real(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    static const auto real = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    WriteChange(fd, count > 0 ? parts[0].iov_base : nullptr, count == 1 ? parts[0].iov_len : 0);
    return real(fd, parts, count);
}

int rename(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    Change("rename", from, to);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    Change("rename", from, to);
    return real(fromDir, from, toDir, to);
}

int unlink(const char* path)
{
    static const auto real = Next<int (*)(const char*)>("unlink");
    struct stat info {};
    if (lstat(path, &info) == 0) {
        Change("unlink", path);
    }
    return real(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
    struct stat info {};
    if (fstatat(dir, path, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        Change("unlink", path);
    }
    return real(dir, path, flags);
}

int remove(const char* path)
{
    static const auto real = Next<int (*)(const char*)>("remove");
    struct stat info {};
    if (lstat(path, &info) == 0) {
        Change("unlink", path);
    }
    return real(path);
}

} // extern "C"
