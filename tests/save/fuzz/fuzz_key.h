#pragma once
// The fuzzer's own sealing key, a made-up one: the sealed seeds of the
// corpus are sealed under it, and the fuzzer never touches the key store.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/os/key_store.h"

namespace vesk_fuzz {

inline const os::SecretKey& SealKey()
{
    static const os::SecretKey key = [] {
        constexpr std::string_view text = "vesk-fuzz-key-not-a-secret-00000";
        static_assert(text.size() == os::SecretKey::Size);
        std::array<uint8_t, os::SecretKey::Size> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(text[i]);
        }
        return os::SecretKey(bytes);
    }();
    return key;
}

} // namespace vesk_fuzz
