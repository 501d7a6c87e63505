#pragma once
// Culture-aware comparison of display names for the room's item lists: ICU
// collation for a language (root order when ICU has none for it). One
// collator per language is made on first use and kept.
//
//   RoomNameCollator::Compare("apple", "Banana", LanguageCode::en_us) < 0
//
// Main thread only.
#include <string_view>

#include "core/language_code.h"

class RoomNameCollator {
public:
    // Negative, 0 or positive as `a` sorts before, with or after `b` (UTF-8).
    static int Compare(std::string_view a, std::string_view b, QX::ZLMess::LanguageCode language);
    // The message tables' current language.
    static int Compare(std::string_view a, std::string_view b);
    // The ICU locale name for a language ("ja", "en_US", ...).
    static const char* LocaleName(QX::ZLMess::LanguageCode language);
};
