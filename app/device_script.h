#pragma once
// The "device" script commands: the phone the game runs on, as the scripts
// play it. "device permissions SDK" makes it a phone with runtime
// permissions at that API level (before the logo scene is up); "device
// answer grant|deny|never" answers the open system prompt; "device grant
// PERMISSION" grants one on the app's settings page; "device pause|resume"
// sends the app to the background and back; "device ad watch|skip|fail"
// ends every later rewarded video so, "device ad hold" leaves them on
// screen until "device ad end watch|skip|fail"; "device review close" closes
// the store's rating prompt; "device location LAT LON" puts the phone
// there, "device location on|off" turns the service on or off in the
// settings; "device describe" prints the open prompt, the permissions
// granted, the reminders scheduled, the videos, the review prompts, the
// location, the gallery and the shares.
#include <functional>
#include <string>
#include <vector>

using DeviceReport = std::function<void(const std::string&)>;

void SetDeviceTrace(DeviceReport report);
// "" for good arguments (the words after "device"), else why not.
std::string CheckDeviceScriptCommand(const std::vector<std::string>& args);
bool RunDeviceScriptCommand(const std::vector<std::string>& args, std::string& error);
