#pragma once
// A benchmark's play in a forked child of its own, its output sent to
// /dev/null and its figures sent back through a pipe, so that one play's heap,
// singletons and data folder never reach the next one.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>

namespace benchchild {

// Runs `play` (returning a trivially copyable Figures) in a child and stores
// what it returned in `figures`; false, `figures` left as it was read, when
// the child did not end with 0: `good(figures)` false, a short write or a
// crash.
template <class Figures, class Play, class Good>
bool FiguresInChild(Figures& figures, Play play, Good good)
{
    static_assert(std::is_trivially_copyable_v<Figures>);
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
        const Figures f = play();
        const ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == static_cast<ssize_t>(sizeof f) && good(f) ? 0 : 1);
    }
    close(fds[1]);
    bool ok = false;
    if (pid > 0) {
        size_t got = 0;
        auto* bytes = reinterpret_cast<char*>(&figures);
        while (got < sizeof figures) {
            const ssize_t n = read(fds[0], bytes + got, sizeof figures - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ok = got == sizeof figures && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(fds[0]);
    return ok;
}

} // namespace benchchild
