// Fuzzing the remote catalogue reader and the bundle opener with libFuzzer.
//
// Every input is read as a remote catalogue: what reads must name only safe
// bundles, and must write and read back to itself. Every input is also
// opened as a plain bundle and, through the AES stream under the fuzzer's own
// test key, as an enciphered one: what opens must write back to the same
// bytes, and its CRC must hold.
//
// Build and run (clang only; fuzz_corpus_test.cpp replays the seeds through
// the same entry in every ordinary build):
//
//   CXX=clang++-14 cmake -S . -B build-fuzz -DVESK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target bundle_fuzz -j8
//   mkdir -p /tmp/bundle-corpus
//   build-fuzz/tests/content/bundle_fuzz /tmp/bundle-corpus tests/content/fuzz/corpus -max_len=65536
//   -max_total_time=120
//
// Copy a crash's file into tests/content/fuzz/corpus/ once it is fixed.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/bundles/bundle_cipher.h"
#include "content/bundles/content_bundle.h"
#include "platform/catalogue/remote_catalogue.h"

namespace {

[[noreturn]] void Broken() { __builtin_trap(); }

void CheckOpened(const ContentBundle::Opened& opened, const std::vector<uint8_t>& plain)
{
    if (opened.bundle == nullptr) {
        if (opened.error.empty()) {
            Broken();
        }
        return;
    }
    if (ContentBundle::Write(opened.bundle->Items()) != plain) {
        Broken();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = engine::catalogue::ParseRemoteCatalogue(text);
    if (read.ok) {
        for (const auto& bundle : read.catalogue.bundles) {
            if (!engine::catalogue::IsSafeBundleName(bundle.name)) {
                Broken();
            }
        }
        const auto again = engine::catalogue::ParseRemoteCatalogue(
            engine::catalogue::WriteRemoteCatalogue(read.catalogue));
        if (!again.ok || !(again.catalogue == read.catalogue)) {
            Broken();
        }
    } else if (read.error.empty()) {
        Broken();
    }

    const std::vector<uint8_t> bytes(data, data + size);
    MemoryStream plain(bytes, false);
    CheckOpened(ContentBundle::Open(plain, 0, "fuzz_plain"), bytes);
    const auto withCrc = ContentBundle::Parse(bytes, Crc32(bytes), "fuzz_plain");
    CheckOpened(withCrc, bytes);
    if (size > 0 && ContentBundle::Parse(bytes, Crc32(bytes) ^ 1u, "fuzz_plain").bundle) {
        Broken();
    }

    // The same bytes read as an enciphered bundle under the fuzzer's key.
    auto stream = SeekableAesStream::Create(std::make_unique<MemoryStream>(bytes, false), "4242",
                                            BundleSalt("FUZZ-ONLY-SALT-17", "fuzz_bundle"));
    if (!stream.stream) {
        Broken();
    }
    std::vector<uint8_t> deciphered = bytes;
    auto cipher = EncryptionInfoAES::Create("4242", BundleSalt("FUZZ-ONLY-SALT-17", "fuzz_bundle"));
    cipher.info->Cipher(deciphered.data(), 0, static_cast<int32_t>(deciphered.size()), 0);
    CheckOpened(ContentBundle::Open(*stream.stream, 0, "fuzz_bundle"), deciphered);
    return 0;
}
