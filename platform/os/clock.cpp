#include "platform/os/clock.h"

#include <chrono>

namespace os {
namespace {

// Taken during static initialisation, before main.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

} // namespace

double SteadyClock::NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

} // namespace os
