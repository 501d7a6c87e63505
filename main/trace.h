#pragma once
// The readable trace a headless run prints: one line per event, prefixed by
// the frame in which it happened.
#include <cstdio>
#include <string>

#include "platform/engine/time.h"

inline void TraceLine(const std::string& text)
{
    std::printf("[%6lld] %s\n", static_cast<long long>(engine::Time::FrameCount()), text.c_str());
    std::fflush(stdout);
}
