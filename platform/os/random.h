#pragma once
// The app's shared pseudo-random generator.
//
// xoshiro256** seeded through splitmix64, with our own mapping onto ranges, so
// a seed gives the same draws on every platform and compiler. Game code draws
// through the static Random (one sequence for the whole app, seeded from the
// clock unless --seed or a test seeds it); Rng is the same generator as a
// value for code that wants a sequence of its own.
//
// Not for secrets: account names, transfer codes and keys come from the
// cryptographic source (OpenSSL), never from here.
#include <cstdint>

namespace os {

class Rng {
public:
    explicit Rng(uint64_t seed = 0) { Seed(seed); }

    // Restarts the sequence; equal seeds give equal sequences.
    void Seed(uint64_t seed);
    // 64 uniformly distributed bits.
    uint64_t NextU64();
    // A uniform integer in [minInclusive, maxExclusive) without modulo bias;
    // minInclusive when maxExclusive <= minInclusive (and then no draw is made).
    int Range(int minInclusive, int maxExclusive);
    // A uniform float between the two bounds, both of which can occur; the
    // bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1], both ends included: one of 2^24 evenly spaced values.
    float Value();

private:
    uint64_t m_state[4] = {};
};

// The shared generator. Main thread only.
class Random {
public:
    // Restarts the shared sequence (the --seed option, tests).
    static void Seed(uint64_t seed);
    // The seed the shared sequence started from: the last Seed, or the one
    // taken from the clock on first use. Print it to reproduce a run.
    static uint64_t CurrentSeed();
    static uint64_t NextU64();
    // See Rng::Range: [minInclusive, maxExclusive), or minInclusive when empty.
    static int Range(int minInclusive, int maxExclusive);
    // See Rng::Range: both ends can occur.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1], both ends included.
    static float Value();
};

} // namespace os
