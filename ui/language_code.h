#pragma once
// The languages of the message tables. The numbers are stored in the option
// save and index per-language lists, so they never change.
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
};

// How many language codes there are (ja .. ar).
inline constexpr int kLanguageCodeCount = 17;

} // namespace QX::ZLMess
