#pragma once
// The platform's key store, as a headless stand-in: named 32-byte secret keys,
// each made on first use from OpenSSL's secure random generator and kept in a
// file of its own that only the user may read (mode 0600), in a folder of its
// own (mode 0700) outside the save folder:
//   $XDG_CONFIG_HOME/vesk-run/keystore, else ~/.config/vesk-run/keystore.
//
// A key is a secret: it is never logged or printed, it has no text form, and
// its bytes are wiped from memory when the holder goes away.
//
// A key file that is there but cannot be read, or does not hold exactly one
// key, is reported as a failure and never replaced: replacing it would make
// everything sealed under the old key unreadable for good. For the same
// reason only a writer makes keys: a reader asks FindKey, which never
// creates a key, a key file or the folder, and tells a missing key from one
// that cannot be read.
//
// The folder is narrowed to the user (0700) whenever a key is looked up in
// it, should it have been made or copied with wider rights; a new key is made
// only in a folder that is private then.
//
// Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace os {

class SecretKey {
public:
    static constexpr std::size_t Size = 32;

    explicit SecretKey(std::span<const uint8_t, Size> bytes);
    SecretKey(const SecretKey& other);
    SecretKey& operator=(const SecretKey& other);
    ~SecretKey();

    // For the cipher only; never print or store these bytes elsewhere.
    std::span<const uint8_t, Size> Bytes() const { return m_bytes; }

    // Compares in constant time.
    friend bool operator==(const SecretKey& a, const SecretKey& b);

private:
    std::array<uint8_t, Size> m_bytes{};
};

enum class KeyStatus {
    Found,
    // No key of that name is stored (nor the key folder, perhaps).
    Missing,
    // The name is not allowed, there is no key folder to look in, or the key
    // file is there but cannot be read or is damaged.
    Failed,
};

struct KeyLookup {
    KeyStatus status = KeyStatus::Failed;
    // Set when Found.
    std::optional<SecretKey> key;
};

class KeyStore {
public:
    // The key named `name`, made and stored on first use. `name` is the key
    // file's base name: letters, digits, "-" and "_" only. Empty when the name
    // is not allowed, the folder cannot be made, the key file cannot be read
    // or written, a new key's folder entry cannot be flushed to the disk, or
    // the secure random generator fails.
    static std::optional<SecretKey> GetOrCreateKey(std::string_view name);
    // The stored key named `name`, never made: for readers, which must not
    // leave a fresh key behind that would then look like the right one.
    static KeyLookup FindKey(std::string_view name);

    // The folder the keys live in: the one set for testing, else the default
    // above; empty when neither XDG_CONFIG_HOME nor HOME is usable.
    static std::string Folder();
    // Tests keep their keys in a folder of their own; empty restores the
    // default.
    static void SetFolderForTesting(std::string folder);
};

} // namespace os
