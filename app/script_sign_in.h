#pragma once
// Scripts that jump from the title straight into a run, the gacha or a
// grant skip the scene changes after the title, where the account is
// signed in (registered on a first launch, logged in on the way to "Main"):
// such a command signs in first, the same way, and writes the user-info file.
#include <functional>
#include <string>

// True once the account is logged in (at once when it already was); false
// with `error` set when the sign-in, the registration or the log-in failed or
// has not answered yet. `report` gets one line on success (never the account
// name).
bool SignInForScript(std::string& error, const std::function<void(const std::string&)>& report);
