#include "platform/os/device_info.h"

#include <array>
#include <utility>

namespace os {
namespace {

struct DeviceState {
    SystemLanguage language = SystemLanguage::English;
    std::string model = "Headless";
    std::string operatingSystem = "Linux (headless)";
    std::string graphicsDevice = "Null Graphics Device";
    PlatformKind platform = PlatformKind::LinuxPlayer;
};

DeviceState& State()
{
    static DeviceState s;
    return s;
}

constexpr std::array<std::string_view, static_cast<size_t>(SystemLanguage::Unknown) + 1> kLanguageNames = {
    "Afrikaans", "Arabic",     "Basque",    "Belarusian",    "Bulgarian",  "Catalan",     "Chinese",
    "Czech",     "Danish",     "Dutch",     "English",       "Estonian",   "Faroese",     "Finnish",
    "French",    "German",     "Greek",     "Hebrew",        "Hungarian",  "Icelandic",   "Indonesian",
    "Italian",   "Japanese",   "Korean",    "Latvian",       "Lithuanian", "Norwegian",   "Polish",
    "Portuguese", "Romanian",  "Russian",   "SerboCroatian", "Slovak",     "Slovenian",   "Spanish",
    "Swedish",   "Thai",       "Turkish",   "Ukrainian",     "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Hindi", "Unknown",
};

} // namespace

std::string_view ToString(SystemLanguage language)
{
    const auto index = static_cast<size_t>(language);
    return index < kLanguageNames.size() ? kLanguageNames[index] : "Unknown";
}

SystemLanguage DeviceInfo::GetSystemLanguage() { return State().language; }
void DeviceInfo::SetSystemLanguage(SystemLanguage language) { State().language = language; }

const std::string& DeviceInfo::DeviceModel() { return State().model; }
void DeviceInfo::SetDeviceModel(std::string model) { State().model = std::move(model); }

const std::string& DeviceInfo::OperatingSystem() { return State().operatingSystem; }
void DeviceInfo::SetOperatingSystem(std::string text) { State().operatingSystem = std::move(text); }

const std::string& DeviceInfo::GraphicsDeviceName() { return State().graphicsDevice; }
void DeviceInfo::SetGraphicsDeviceName(std::string name) { State().graphicsDevice = std::move(name); }

PlatformKind DeviceInfo::Platform() { return State().platform; }
void DeviceInfo::SetPlatform(PlatformKind platform) { State().platform = platform; }

void DeviceInfo::ResetForTesting() { State() = DeviceState{}; }

} // namespace os
