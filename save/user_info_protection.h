#pragma once
// The user-info file's protection at rest. The file holds the cloud account
// name, a credential, so its MessagePack value is kept sealed:
//
//   offset  size  content
//   0       4     magic C1 56 55 49 (0xC1, "VUI")
//   4       1     format version, 1
//   5       12    nonce, fresh from OpenSSL's secure random for every save
//   17      n     AES-256-GCM ciphertext of the record's MessagePack value
//   17+n    16    the GCM tag, which also covers the magic and the version
//
// The key is the key store's "user-info" key (os::KeyStore), made by the
// first save and kept outside the save folder. Reading never makes a key: a
// sealed file whose key is missing is NoKey, kept as it is, and not mistaken
// for a damaged one.
//
// 0xC1 is the one byte MessagePack never uses, so no plain file can start
// with the magic: a file that does not is the plain form of older saves and
// is still read, and the next save writes it sealed. A plain user-info value
// is a map or nil, whose first four bytes never hold a byte of the magic in
// its place (its keys are text), so a file holding any byte of the magic at
// its offset (0xC1 first, "V" second, "U" third or "I" fourth) is a sealed
// file: any damage to it (a changed byte anywhere, the lead bytes included, a
// cut, an unknown version) makes it Broken, never something read as plain.
//
// Plain bytes are wiped from memory once sealed or decoded. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/key_store.h"
#include "save/save_data_utility.h"
#include "save/save_records.h"

namespace QX::ZLSaveData {

class UserInfoProtection {
public:
    static constexpr std::array<uint8_t, 4> MAGIC = {0xC1, 'V', 'U', 'I'};
    static constexpr uint8_t VERSION = 1;
    static constexpr std::size_t NONCE_SIZE = 12;
    static constexpr std::size_t TAG_SIZE = 16;
    static constexpr std::size_t HEADER_SIZE = MAGIC.size() + 1 + NONCE_SIZE;
    // The key store's name of the key.
    static constexpr std::string_view KEY_NAME = "user-info";

    enum class Result {
        // No magic: the bytes are the plain form and are handed back as they
        // are, to be decoded as before.
        Plain,
        // Sealed, and the tag checked out: `bytes` is the MessagePack value.
        Opened,
        // Sealed, but damaged: too short, an unknown version, or a tag that
        // does not check out (a changed byte, another key). `bytes` is empty.
        Broken,
        // Sealed, but the key store holds no key for it (another machine's
        // file, or the key store was removed). `bytes` is empty.
        NoKey,
        // Sealed, but the key store's key cannot be read (a damaged key file,
        // no rights, no key folder). `bytes` is empty.
        KeyUnreadable,
    };

    struct Unprotected {
        Result result = Result::Broken;
        std::vector<uint8_t> bytes;
    };

    // The sealed form of `plainBytes`; empty when no key can be had or the
    // secure random generator or the cipher fails.
    static std::optional<std::vector<uint8_t>> Protect(std::span<const uint8_t> plainBytes);
    // Opens a sealed form, or hands plain bytes back (see Result). Looks the
    // key up without ever making one.
    static Unprotected Unprotect(std::span<const uint8_t> bytes);
    // The same under a key the caller holds (the fuzzer's, a test's).
    static std::optional<std::vector<uint8_t>> Protect(std::span<const uint8_t> plainBytes, const os::SecretKey& key);
    static Unprotected Unprotect(std::span<const uint8_t> bytes, const os::SecretKey& key);

    // Saves the user-info record sealed: its MessagePack encoding (a single
    // nil for null), protected, written as a whole. Unknown, with the old
    // file kept, when sealing or writing fails.
    static DataError Save(const std::string& filepath, Trell::TrellUserInfoData* data);
    // Loads the user-info record from a sealed or a plain file. As
    // MessagePackSaveDataController::Load in BINARY, and a Broken, NoKey or
    // KeyUnreadable file is Unknown with a null record. `form`, when given, is set to the
    // form the file had once it was read (left alone when it was not).
    static DataError Load(const std::string& filepath, std::unique_ptr<Trell::TrellUserInfoData>& data,
                          Result* form = nullptr);
};

} // namespace QX::ZLSaveData
