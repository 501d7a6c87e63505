#pragma once
// The birthday input's rules: which picked date may be confirmed, and the
// value written to the cloud status. The picker gives the shown form
// "yyyy/MM/dd" and the stored form "yyyyMMdd" (both empty while a part is
// still the placeholder).
#include <functional>
#include <optional>
#include <string>

#include "cloud/connection.h"

namespace birthday {

enum class Check {
    // Not a real calendar date (also with a part still unpicked).
    Invalid,
    // A real date after today: refused like an invalid one.
    Future,
    // May be confirmed; today is accepted.
    Good,
};

// `shown` is "yyyy/MM/dd"; today is the device's local date.
Check CheckDate(const std::string& shown, int todayYear, int todayMonth, int todayDay);
// The stored form read as year x 10000 + month x 100 + day; empty when it is
// not an integer of eight digits.
std::optional<int> Value(const std::string& stored);
// Writes the stored form through the guarded status write. A text that is
// no integer calls `failure` with no response (null), and nothing is sent.
void SendBirthData(const std::string& stored, std::function<void(const ConnectionResponse*)> success,
                   std::function<void(const ConnectionResponse*)> failure);

} // namespace birthday
