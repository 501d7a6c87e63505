/*
 * Keeps one process-wide record of device values behind static getters and setters, and maps POSIX
 * locale names to languages. ReadSystemLanguageFromEnvironment joins the two: FindMessagesLocale
 * picks a variable, LanguageOfLocale parses its value, and a recognised language goes into the
 * record. Nothing here takes a lock, so callers have to keep to one thread.
 */
#include "platform/os/device_info.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace os {
namespace {

// These initialisers are the only place the defaults are written: both the first State() call and
// ResetForTesting build from them, so a new field needs its default here.
struct DeviceState {
    SystemLanguage language = SystemLanguage::English;
    std::string model = "Headless";
    std::string operatingSystem = "Linux (headless)";
    std::string graphicsDevice = "Null Graphics Device";
    PlatformKind platform = PlatformKind::LinuxPlayer;
};

// The static is built on the first call, so the record is ready even for code that runs during
// static initialisation.
DeviceState& State()
{
    static DeviceState s;
    return s;
}

// Indexed by enum value, so the order must match SystemLanguage (English is 10, and so is its
// slot) and Unknown must stay the last enumerator, as it gives the size. A surplus name fails to
// compile; a forgotten one leaves an empty last entry.
constexpr std::array<std::string_view, static_cast<size_t>(SystemLanguage::Unknown) + 1> kLanguageNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Unknown",
};

} // namespace

std::string_view ToString(SystemLanguage language)
{
    // A negative value turns into a huge index here, so the single bound check below covers both
    // ends.
    const auto index = static_cast<size_t>(language);
    return index < kLanguageNames.size() ? kLanguageNames[index] : "Unknown";
}

SystemLanguage LanguageOfLocale(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]
    const size_t end = locale.find_first_of("_.@");
    // Without a separator `end` is npos and the whole name is taken.
    std::string language(locale.substr(0, end));
    for (char& c : language) {
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string territory;
    // Only an underscore introduces a territory: "zh_TW.UTF-8" yields "TW", while "zh.UTF-8"
    // leaves it empty.
    if (end != std::string_view::npos && locale[end] == '_') {
        const std::string_view rest = locale.substr(end + 1);
        territory = std::string(rest.substr(0, rest.find_first_of(".@")));
        for (char& c : territory) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    using L = SystemLanguage;
    // Handled before the table because the territory decides. A bare "zh" counts as simplified,
    // and L::Chinese is never returned.
    if (language == "zh") {
        return territory == "TW" || territory == "HK" || territory == "MO" ? L::ChineseTraditional
                                                                           : L::ChineseSimplified;
    }
    // Several codes may share a language, as "nb", "nn" and "no" do. Codes must be lower case to
    // match the folded input.
    static constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian},
        {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"cs", L::Czech},         {"da", L::Danish},
        {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
        {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},        {"el", L::Greek},
        {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},     {"is", L::Icelandic},
        {"id", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},      {"ko", L::Korean},
        {"lv", L::Latvian},       {"lt", L::Lithuanian},    {"nb", L::Norwegian},     {"nn", L::Norwegian},
        {"no", L::Norwegian},     {"pl", L::Polish},        {"pt", L::Portuguese},    {"ro", L::Romanian},
        {"ru", L::Russian},       {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"bs", L::SerboCroatian}, {"sk", L::Slovak},        {"sl", L::Slovenian},     {"es", L::Spanish},
        {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},       {"uk", L::Ukrainian},
        {"vi", L::Vietnamese},    {"hi", L::Hindi},
    };
    for (const auto& [code, value] : kCodes) {
        if (language == code) {
            return value;
        }
    }
    return L::Unknown;
}

// `env` must return an empty string for an unset variable. The first non-empty value wins even if
// it names no language: LC_ALL=C hides LANG=fr_FR.
MessagesLocale FindMessagesLocale(std::string (*env)(const char*))
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string value = env(name); !value.empty()) {
            return {name, std::move(value)};
        }
    }
    return {};
}

SystemLanguage DeviceInfo::GetSystemLanguage() { return State().language; }
void DeviceInfo::SetSystemLanguage(SystemLanguage language) { State().language = language; }

MessagesLocale DeviceInfo::ReadSystemLanguageFromEnvironment()
{
    MessagesLocale locale = FindMessagesLocale([](const char* name) {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* value = std::getenv(name);
        return value != nullptr ? std::string(value) : std::string();
    });
    if (const SystemLanguage language = LanguageOfLocale(locale.value); language != SystemLanguage::Unknown) {
        State().language = language;
    }
    return locale;
}

// The reference points into the shared record, so a caller that keeps it sees later changes; copy
// the string to hold on to a value.
const std::string& DeviceInfo::DeviceModel() { return State().model; }
void DeviceInfo::SetDeviceModel(std::string model) { State().model = std::move(model); }

const std::string& DeviceInfo::OperatingSystem() { return State().operatingSystem; }
void DeviceInfo::SetOperatingSystem(std::string text) { State().operatingSystem = std::move(text); }

const std::string& DeviceInfo::GraphicsDeviceName() { return State().graphicsDevice; }
void DeviceInfo::SetGraphicsDeviceName(std::string name) { State().graphicsDevice = std::move(name); }

PlatformKind DeviceInfo::Platform() { return State().platform; }
void DeviceInfo::SetPlatform(PlatformKind platform) { State().platform = platform; }

// Assigns into the same object, so references handed out earlier stay valid and now read the
// defaults.
void DeviceInfo::ResetForTesting() { State() = DeviceState{}; }

} // namespace os
