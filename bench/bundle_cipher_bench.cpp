// Deciphering a 16 MB bundle through the AES stream, against OpenSSL's own
// bulk AES-128-CTR over the same bytes in the same run (the baseline: the
// fastest counter-mode keystream the library gives). The stream reads in
// 64 KB chunks, as the bundle opener does. Compare the bytes/s of the two:
// the aim is at least 30 % of the baseline.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <vector>

#include "content/bundles/bundle_cipher.h"

namespace {

constexpr size_t kBundleBytes = size_t{16} << 20;

const std::vector<uint8_t>& Bundle()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(kBundleBytes);
        for (size_t i = 0; i < b.size(); ++i) {
            b[i] = static_cast<uint8_t>(i * 31 + 7);
        }
        return b;
    }();
    return bytes;
}

const std::vector<uint8_t> kSalt = BundleSalt("BENCH-SALT-PREFIX", "bundle_bench");

void BM_SeekableAesStreamDecipher(benchmark::State& state)
{
    std::vector<uint8_t> chunk(64 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        auto made = SeekableAesStream::Create(std::make_unique<MemoryStream>(Bundle(), false), "20240101", kSalt);
        state.ResumeTiming();
        int64_t total = 0;
        for (;;) {
            const int32_t n = made.stream->Read(chunk.data(), 0, static_cast<int32_t>(chunk.size()));
            if (n <= 0) {
                break;
            }
            total += n;
            benchmark::DoNotOptimize(chunk.data());
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBundleBytes));
}

void BM_OpenSslAes128CtrBaseline(benchmark::State& state)
{
    const std::vector<uint8_t> key = DerivePbkdf2HmacSha1("20240101", kSalt, 1000, 16);
    const uint8_t iv[16] = {1};
    std::vector<uint8_t> out(64 * 1024);
    const std::vector<uint8_t>& in = Bundle();
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key.data(), iv);
        for (size_t at = 0; at < in.size(); at += out.size()) {
            int written = 0;
            EVP_EncryptUpdate(ctx, out.data(), &written, in.data() + at, static_cast<int>(out.size()));
            benchmark::DoNotOptimize(out.data());
        }
        EVP_CIPHER_CTX_free(ctx);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBundleBytes));
}

} // namespace

BENCHMARK(BM_OpenSslAes128CtrBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekableAesStreamDecipher)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
