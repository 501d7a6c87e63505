// Fuzzing the save record reader with libFuzzer.
//
// Every input is read as each of the five root records (main save, options,
// user info, permission prompts, analytics ids), in MessagePack and as JSON
// text. Whatever reads is written again and read back, which must give the
// same record: a crash, a sanitizer report or a broken round trip is a find.
// Every input is also opened as a sealed user-info file (under the fuzzer's
// own key, fuzz_key.h): what opens is read as the user-info record, and the
// result must agree with itself (plain bytes handed back unchanged, nothing
// handed out from a broken file, a value sealed again opening to itself).
//
// Build and run (clang only; the GoogleTest replay of the seed corpus,
// fuzz_corpus_test.cpp, runs the same entry in every ordinary build):
//
//   CXX=clang++-14 cmake -S . -B build-fuzz -DVESK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target save_record_fuzz -j8
//   mkdir -p /tmp/save-corpus
//   build-fuzz/tests/save/save_record_fuzz /tmp/save-corpus tests/save/fuzz/corpus -max_len=65536 -rss_limit_mb=2048
//   -max_total_time=120
//
// New inputs land in the first folder; copy a crash's file into
// tests/save/fuzz/corpus/ once it is fixed, so the replay keeps it covered.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "save/formatters.h"
#include "save/save_records.h"
#include "save/user_info_protection.h"
#include "tests/save/fuzz/fuzz_key.h"

namespace {

[[noreturn]] void BrokenRoundTrip() { __builtin_trap(); }

template <class T>
void Check(const Trell::Formatters::DecodeResult<T>& read)
{
    // A failed read never hands out a record, and a successful one never
    // reports an error.
    if (read.ok == !read.error.empty() || (!read.ok && read.record)) {
        BrokenRoundTrip();
    }
    if (!read.record) {
        return;
    }
    // Writing what was read, reading that and writing it again gives the same
    // bytes: every stored value survives. (The record itself is compared only
    // through its bytes, since members kept in memory only, such as the launch
    // time of a new GameData, are rebuilt from their stored form.)
    T record = *read.record;
    const std::vector<uint8_t> bytes = Trell::Formatters::Encode(&record);
    const auto again = Trell::Formatters::Decode<T>(bytes);
    if (!again.ok || !again.record || Trell::Formatters::Encode(again.record.get()) != bytes) {
        BrokenRoundTrip();
    }
    const auto json = Trell::Formatters::ToJson(&record);
    if (json.ok) {
        const auto fromJson = Trell::Formatters::FromJson<T>(json.text);
        if (!fromJson.ok || !fromJson.record || Trell::Formatters::Encode(fromJson.record.get()) != bytes) {
            BrokenRoundTrip();
        }
    }
}

template <class T>
void ReadAs(std::span<const uint8_t> bytes)
{
    Check(Trell::Formatters::Decode<T>(bytes));
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Check(Trell::Formatters::FromJson<T>(text));
}

// Seals `plain` and opens it again: it must come back as it was.
void CheckReseal(std::span<const uint8_t> plain)
{
    using P = QX::ZLSaveData::UserInfoProtection;
    const std::optional<std::vector<uint8_t>> sealed = P::Protect(plain, vesk_fuzz::SealKey());
    if (!sealed) {
        BrokenRoundTrip();
    }
    const P::Unprotected again = P::Unprotect(*sealed, vesk_fuzz::SealKey());
    if (again.result != P::Result::Opened ||
        !std::equal(again.bytes.begin(), again.bytes.end(), plain.begin(), plain.end())) {
        BrokenRoundTrip();
    }
}

void ReadSealed(std::span<const uint8_t> bytes)
{
    using P = QX::ZLSaveData::UserInfoProtection;
    const P::Unprotected opened = P::Unprotect(bytes, vesk_fuzz::SealKey());
    switch (opened.result) {
    case P::Result::Plain:
        if (!std::equal(opened.bytes.begin(), opened.bytes.end(), bytes.begin(), bytes.end())) {
            BrokenRoundTrip();
        }
        break;
    case P::Result::Opened:
        Check(Trell::Formatters::Decode<Trell::TrellUserInfoData>(opened.bytes));
        CheckReseal(opened.bytes);
        break;
    case P::Result::Broken:
        if (!opened.bytes.empty()) {
            BrokenRoundTrip();
        }
        break;
    default:
        // With the key given there is nothing to look up.
        BrokenRoundTrip();
    }
    CheckReseal(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    ReadAs<Trell::TrellSaveData>(bytes);
    ReadAs<Trell::TrellOptionData>(bytes);
    ReadAs<Trell::TrellUserInfoData>(bytes);
    ReadAs<Trell::TrellPermissionData>(bytes);
    ReadAs<Trell::TrellKPIData>(bytes);
    ReadSealed(bytes);
    return 0;
}
