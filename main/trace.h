#pragma once
// The readable trace a headless run prints: one line per event, prefixed by
// the frame in which it happened. A line that cannot be written (a full disk,
// a closed pipe) is remembered, so the run can stop and say so.
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/engine/time.h"

// The error of the first write to the standard output that failed; 0 while
// every write went through.
inline int& OutputWriteError()
{
    static int error = 0;
    return error;
}

// Flushes the standard output and notes a failure; true while nothing failed.
inline bool FlushOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (OutputWriteError() == 0) {
            OutputWriteError() = errno != 0 ? errno : EIO;
        }
    }
    return OutputWriteError() == 0;
}

// Writes one line; the text is written as it is, through the standard
// output's own buffer, so a line built in a kept buffer allocates nothing.
inline void TraceLine(std::string_view text)
{
    errno = 0;
    if (std::printf("[%6lld] %.*s\n", static_cast<long long>(engine::Time::FrameCount()),
                    static_cast<int>(text.size()), text.data()) < 0 &&
        OutputWriteError() == 0) {
        OutputWriteError() = errno != 0 ? errno : EIO;
    }
    FlushOutput();
}
