#include "app/ui_dialog_birthday.h"

#include <cctype>

#include "data/save/trell_save_data_manager.h"

namespace birthday {
namespace {

bool Digits(const std::string& s, size_t from, size_t count, int& out)
{
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) {
            return false;
        }
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

Check CheckDate(const std::string& shown, int todayYear, int todayMonth, int todayDay)
{
    int y = 0;
    int m = 0;
    int d = 0;
    if (shown.size() != 10 || shown[4] != '/' || shown[7] != '/' || !Digits(shown, 0, 4, y) ||
        !Digits(shown, 5, 2, m) || !Digits(shown, 8, 2, d)) {
        return Check::Invalid;
    }
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) {
        return Check::Invalid;
    }
    const long picked = y * 10000L + m * 100L + d;
    const long today = todayYear * 10000L + todayMonth * 100L + todayDay;
    return picked > today ? Check::Future : Check::Good;
}

std::optional<int> Value(const std::string& stored)
{
    int v = 0;
    if (stored.size() != 8 || !Digits(stored, 0, 8, v)) {
        return std::nullopt;
    }
    return v;
}

void SendBirthData(const std::string& stored, std::function<void(const ConnectionResponse*)> success,
                   std::function<void(const ConnectionResponse*)> failure)
{
    const std::optional<int> value = Value(stored);
    if (!value) {
        if (failure) {
            failure(nullptr);
        }
        return;
    }
    TrellSaveDataManager::SetBirthday(
        *value,
        [success](const ConnectionResponse& r) {
            if (success) {
                success(&r);
            }
        },
        [failure](const ConnectionResponse& r) {
            if (failure) {
                failure(&r);
            }
        })
        .Forget();
}

} // namespace birthday
