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
// LinuxPlayer. A program that runs as the user's device (vesk) takes the
// system language from the POSIX locale: ReadSystemLanguageFromEnvironment.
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

// The language a POSIX locale name stands for: "fr_FR.UTF-8" French,
// "pt_BR" Portuguese, "zh_CN" ChineseSimplified, "zh_TW" (and zh_HK, zh_MO)
// ChineseTraditional. Unknown for "C", "POSIX", "" and languages not listed.
SystemLanguage LanguageOfLocale(std::string_view locale);

// Which locale variable sets the language of messages, by POSIX precedence:
// LC_ALL, else LC_MESSAGES, else LANG; an empty one counts as unset.
struct MessagesLocale {
    std::string variable; // "LC_ALL", "LC_MESSAGES", "LANG", or "" when none is set
    std::string value;
};
MessagesLocale FindMessagesLocale(std::string (*env)(const char*));

class DeviceInfo {
public:
    static SystemLanguage GetSystemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    // Sets the system language from the process's locale variables when
    // they name a language; keeps it otherwise ("C", unset). Answers the
    // variable read and its value.
    static MessagesLocale ReadSystemLanguageFromEnvironment();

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
