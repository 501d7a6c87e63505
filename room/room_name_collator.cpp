/*
 * Compares two UTF-8 display names by the collation rules of a language. A comparison takes the
 * collator for the language from a table inside a function, which fills a slot on first use, and
 * reduces ICU's answer to -1, 0 or 1. When no collator can be made, or ICU reports an error while
 * comparing, plain byte order decides instead, so the caller still gets an order. The table is
 * filled without a lock, so calls have to stay on one thread.
 */
#include "room/room_name_collator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

#include "ui/mess_database_manager.h"

using QX::ZLMess::LanguageCode;

const char* RoomNameCollator::LocaleName(LanguageCode language)
{
    switch (language) {
    case LanguageCode::ja: return "ja";
    case LanguageCode::en_us: return "en_US";
    case LanguageCode::en_gb: return "en_GB";
    case LanguageCode::fr: return "fr";
    case LanguageCode::de: return "de";
    case LanguageCode::it: return "it";
    case LanguageCode::sp: return "es";
    case LanguageCode::nl: return "nl";
    case LanguageCode::pt: return "pt";
    case LanguageCode::ru: return "ru";
    case LanguageCode::zh_cn: return "zh_CN";
    case LanguageCode::zh_tw: return "zh_TW";
    case LanguageCode::ko: return "ko";
    case LanguageCode::en_au: return "en_AU";
    case LanguageCode::fr_ca: return "fr_CA";
    case LanguageCode::tr: return "tr";
    case LanguageCode::ar: return "ar";
    default: return "";
    }
}

namespace {

icu::Collator* RoomCollatorFor(LanguageCode language)
{
    // The extra last slot serves values outside the language range. With a count of 17, -1 and 17
    // would both land in slot 17 and use the root locale.
    static std::array<std::unique_ptr<icu::Collator>, QX::ZLMess::kLanguageCodeCount + 1> collators;
    const int index = static_cast<int>(language);
    const size_t slot = index >= 0 && index < QX::ZLMess::kLanguageCodeCount ? static_cast<size_t>(index)
                                                                             : collators.size() - 1;
    if (!collators[slot]) {
        UErrorCode status = U_ZERO_ERROR;
        const char* name = slot == collators.size() - 1 ? "" : RoomNameCollator::LocaleName(language);
        collators[slot].reset(icu::Collator::createInstance(icu::Locale(name), status));
        // The status is cleared before the second try because ICU calls return at once when handed
        // a failing one. If the root fails too, the slot stays null and the next call tries again.
        if (U_FAILURE(status) || !collators[slot]) {
            status = U_ZERO_ERROR;
            collators[slot].reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
    }
    return collators[slot].get();
}

} // namespace

int RoomNameCollator::Compare(std::string_view a, std::string_view b, LanguageCode language)
{
    icu::Collator* collator = RoomCollatorFor(language);
    if (collator == nullptr) {
        return a.compare(b);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                     icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
                                                     status);
    if (U_FAILURE(status)) {
        return a.compare(b);
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int RoomNameCollator::Compare(std::string_view a, std::string_view b)
{
    return Compare(a, b, QX::ZLMess::MessDatabaseManager::GetLanguageCode());
}
