#pragma once
// The languages of the message tables. The numbers are stored in the option
// save and index per-language lists, so they never change.
#include <string_view>

namespace QX::ZLMess {

enum class LanguageCode : int {
    ja = 0,
    en_us = 1,
    en_gb = 2,
    fr = 3,
    de = 4,
    it = 5,
    sp = 6,
    nl = 7,
    pt = 8,
    ru = 9,
    zh_cn = 10,
    zh_tw = 11,
    ko = 12,
    en_au = 13,
    fr_ca = 14,
    tr = 15,
    ar = 16,
    // The count; also what the message manager reports when none exists.
    max_num = 17,
};

// How many language codes there are (ja .. ar).
inline constexpr int kLanguageCodeCount = 17;

// The code's name ("ja", "en_us", ...; "en" stands for en_us). False for a
// name that is no language.
inline constexpr std::string_view kLanguageCodeNames[kLanguageCodeCount] = {
    "ja", "en_us", "en_gb", "fr", "de",    "it",    "sp", "nl", "pt",
    "ru", "zh_cn", "zh_tw", "ko", "en_au", "fr_ca", "tr", "ar"};

// The code's name; "max_num" for the count or anything outside.
inline std::string_view LanguageCodeName(LanguageCode code)
{
    const int i = static_cast<int>(code);
    return i >= 0 && i < kLanguageCodeCount ? kLanguageCodeNames[i] : std::string_view("max_num");
}

inline bool ParseLanguageCode(std::string_view name, LanguageCode& out)
{
    const auto& kNames = kLanguageCodeNames;
    if (name == "en") {
        out = LanguageCode::en_us;
        return true;
    }
    for (int i = 0; i < kLanguageCodeCount; ++i) {
        if (kNames[i] == name) {
            out = static_cast<LanguageCode>(i);
            return true;
        }
    }
    return false;
}

} // namespace QX::ZLMess
