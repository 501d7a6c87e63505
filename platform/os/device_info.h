#pragma once
// What the device says about itself: its system language, model, operating
// system, graphics device and platform.
//
// Headless there is no device to ask: the values are the defaults below
// until set (tests, a run that wants to look like a phone). Process-wide;
// main thread only.
//
// Headless defaults: English, model "Headless", operating system
// "Linux (headless)", graphics device "Null Graphics Device", platform
// LinuxPlayer.
#include <string>
#include <string_view>

namespace os {

// The user's language as the operating system reports it.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

// The kind of build that runs: an editor or a player, and for which system.
enum class PlatformKind {
    OSXEditor,
    OSXPlayer,
    WindowsEditor,
    WindowsPlayer,
    LinuxEditor,
    LinuxPlayer,
    IPhonePlayer,
    Android,
    TvOS,
    WebPlayer,
    Other,
};

// The language's English name, e.g. "ChineseSimplified".
std::string_view ToString(SystemLanguage language);

class DeviceInfo {
public:
    static SystemLanguage GetSystemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    // The device's model name, e.g. "iPhone12,1".
    static const std::string& DeviceModel();
    static void SetDeviceModel(std::string model);

    // The operating system with its version, e.g. "iOS 17.2".
    static const std::string& OperatingSystem();
    static void SetOperatingSystem(std::string text);

    // The graphics device's name, e.g. a GPU or chip name.
    static const std::string& GraphicsDeviceName();
    static void SetGraphicsDeviceName(std::string name);

    static PlatformKind Platform();
    static void SetPlatform(PlatformKind platform);

    // Every value back to its headless default.
    static void ResetForTesting();
};

} // namespace os
