#include "platform/os/random.h"

#include <chrono>

namespace os {
namespace {

uint64_t SplitMix64(uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

void Rng::Seed(uint64_t seed)
{
    // splitmix64 spreads any seed (0 included) over the whole state, which
    // xoshiro needs to be non-zero.
    uint64_t mix = seed;
    for (uint64_t& word : m_state) {
        word = SplitMix64(mix);
    }
}

uint64_t Rng::NextU64()
{
    const uint64_t result = RotateLeft(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = RotateLeft(m_state[3], 45);
    return result;
}

int Rng::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Lemire's multiply-and-reject on 32 bits: the high half of x * width is
    // uniform in [0, width) once the few low halves below 2^32 mod width are
    // rejected.
    const auto width = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t product = (NextU64() >> 32) * width;
    auto low = static_cast<uint32_t>(product);
    if (low < width) {
        const uint32_t threshold = (0u - width) % width;
        while (low < threshold) {
            product = (NextU64() >> 32) * width;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

float Rng::Value()
{
    // 24 bits fill a float's significand exactly; dividing by 2^24 - 1 (not
    // 2^24) lets both 0 and 1 occur.
    const auto bits = static_cast<uint32_t>(NextU64() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Rng::Range(float minInclusive, float maxInclusive)
{
    const float t = Value();
    // The weighted form gives exactly each bound at t = 0 and t = 1; the clamp
    // keeps rounding in between from stepping an ulp outside.
    const float value = minInclusive * (1.0f - t) + maxInclusive * t;
    const float low = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float high = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return value < low ? low : (value > high ? high : value);
}

namespace {

struct SharedGenerator {
    uint64_t seed = 0;
    Rng rng;

    SharedGenerator()
    {
        const auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        const auto steady = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        seed = wall ^ RotateLeft(steady, 32);
        rng.Seed(seed);
    }
};

SharedGenerator& Shared()
{
    static SharedGenerator generator;
    return generator;
}

} // namespace

void Random::Seed(uint64_t seed)
{
    Shared().seed = seed;
    Shared().rng.Seed(seed);
}

uint64_t Random::CurrentSeed() { return Shared().seed; }
uint64_t Random::NextU64() { return Shared().rng.NextU64(); }
int Random::Range(int minInclusive, int maxExclusive) { return Shared().rng.Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) { return Shared().rng.Range(minInclusive, maxInclusive); }
float Random::Value() { return Shared().rng.Value(); }

} // namespace os
