#pragma once
// Bundle ciphers and their settings.
//
// Sections:
//   1. EncryptionSetting: the cipher settings made with the content
//   2. The in-place schemes (IEncryptionInfo): 4-byte XOR, byte offset, none
//   3. EncryptionInfoAES: the position-keyed AES counter keystream
//   4. SeekableAesStream: a stream that deciphers by position
//   5. SimpleECBStream: a file stream that applies the 4-byte XOR on reading
//
// The AES stream: the keystream byte of stream position p is byte p % 16 of
// AES-128(key, counter block of floor(p / 16) + 1), the counter block holding
// the counter little-endian in its first four bytes and zeros after. The key
// is the first 16 bytes of PBKDF2-HMAC-SHA1 (1000 rounds) of a password and
// a salt; the bundle readers pass the key number's decimal text and a salt
// prefix followed by the bundle name, so every bundle has its own key.
// Enciphering and deciphering are the same XOR, so any byte can be read on
// its own after a seek. The keystream is computed many blocks per cipher call.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/bundles/bundle_stream.h"

// ===========================================================================
// 1. EncryptionSetting
// ===========================================================================

class EncryptionSetting {
public:
    enum class EncryptType : int32_t {
        Raw = 0,
        ByteOffset = 1,
        ECB = 2,
        AES = 3
    };

    uint32_t m_encryptKey = 0;
    uint32_t m_byteOffset = 0;
    std::string m_dataTemplate = "en{0}.pmr";
    EncryptType m_encryptType = EncryptType::AES;

    uint32_t encryptKey() const { return m_encryptKey; }
    uint32_t byteOffset() const { return m_byteOffset; }
    const std::string& dataTemplate() const { return m_dataTemplate; }
    EncryptType encryptType() const { return m_encryptType; }

    // The password the AES readers use: the key number's decimal text.
    std::string Password() const { return std::to_string(m_encryptKey); }
};

// The settings file of the bundle ciphers (assets/settings/bundle_cipher.json):
// the settings above and the salt prefix the bundle readers put before each
// bundle name. Neither value belongs in code or in a log line.
struct BundleCipherConfig {
    EncryptionSetting setting;
    std::string saltPrefix; // 17 ASCII characters
};
struct BundleCipherConfigResult {
    bool ok = false;
    BundleCipherConfig config;
    std::string error; // names the file and the field, never a value
};
BundleCipherConfigResult ParseBundleCipherConfig(const nlohmann::json& document);
BundleCipherConfigResult LoadBundleCipherConfig(const std::string& path);

// The salt of a bundle: the prefix's bytes followed by the name's.
std::vector<uint8_t> BundleSalt(std::string_view saltPrefix, std::string_view bundleName);

// ===========================================================================
// 2. The in-place schemes
// ===========================================================================

class IEncryptionInfo {
public:
    virtual ~IEncryptionInfo() = default;
    virtual bool EncryptData(std::vector<uint8_t>* data) = 0;
    virtual bool DecryptData(std::vector<uint8_t>* data) = 0;
};

// A 4-byte repeating XOR keyed by the key number (little-endian); byte i of
// the data is XORed with key byte i % 4. No block cipher is involved.
class EncryptionInfoECB final : public IEncryptionInfo {
public:
    explicit EncryptionInfoECB(uint32_t encryptKey)
        : m_encryptByteKey(UInt32ToByte4(encryptKey))
    {
    }

    static std::array<uint8_t, 4> UInt32ToByte4(uint32_t value);
    bool EncryptData(std::vector<uint8_t>* data) override { return XORData(data); }
    bool DecryptData(std::vector<uint8_t>* data) override { return XORData(data); }
    // False for a missing or empty array, which stays as it is.
    bool XORData(std::vector<uint8_t>* data) const;
    // XORs `count` bytes from `offset` as bytes `position`, `position` + 1, ...
    // of a file enciphered from its start.
    void XORAt(uint8_t* data, int32_t offset, int32_t count, int64_t position) const;

    std::array<uint8_t, 4> m_encryptByteKey{};
};

// The bundle data start `m_offset` bytes into the file; the readers skip them.
class EncryptionInfoByteOffset final : public IEncryptionInfo {
public:
    explicit EncryptionInfoByteOffset(uint32_t offset)
        : m_offset(offset)
    {
    }
    bool EncryptData(std::vector<uint8_t>* data) override { return data != nullptr && !data->empty(); }
    bool DecryptData(std::vector<uint8_t>*) override { return true; }

    uint32_t m_offset = 0;
};

class EncryptionInfoNone final : public IEncryptionInfo {
public:
    bool EncryptData(std::vector<uint8_t>*) override { return true; }
    bool DecryptData(std::vector<uint8_t>*) override { return true; }
};

// ===========================================================================
// 3. EncryptionInfoAES
// ===========================================================================

// PBKDF2-HMAC-SHA1 of `password` and `salt`, `length` bytes; empty when the
// derivation fails (OpenSSL refuses it).
std::vector<uint8_t> DerivePbkdf2HmacSha1(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
                                          int length);

class EncryptionInfoAES final : public IEncryptionInfo {
public:
    static constexpr int kIterations = 1000;
    static constexpr int kMinimumSaltBytes = 8;

    struct Made {
        std::unique_ptr<EncryptionInfoAES> info;
        std::string error;
    };
    // Derives the key from the password and the salt; a salt below 8 bytes
    // or a failed derivation answers an error and no cipher.
    static Made Create(std::string_view password, const std::vector<uint8_t>& salt);
    // A cipher over a key given as it is (16 bytes).
    static Made FromKey(const std::vector<uint8_t>& key);
    ~EncryptionInfoAES() override;
    EncryptionInfoAES(const EncryptionInfoAES&) = delete;
    EncryptionInfoAES& operator=(const EncryptionInfoAES&) = delete;

    // XORs `count` bytes of `buffer` from `offset` with the keystream bytes of
    // positions `streamPos`, `streamPos` + 1, ... Nothing for a count of 0, a
    // negative position or a null buffer.
    void Cipher(uint8_t* buffer, int32_t offset, int32_t count, int64_t streamPos);
    // AES ciphering goes through Cipher only: these answer true unchanged.
    bool EncryptData(std::vector<uint8_t>*) override { return true; }
    bool DecryptData(std::vector<uint8_t>*) override { return true; }

    // One AES-128 block of the derived key (the keystream's block function).
    std::array<uint8_t, 16> EncryptBlock(const std::array<uint8_t, 16>& block);
    // The counter block of a counter value.
    static std::array<uint8_t, 16> CounterBlock(int32_t counter);
    const std::vector<uint8_t>& Key() const { return m_key; }

private:
    EncryptionInfoAES() = default;
    bool Setup(std::vector<uint8_t> key, std::string& error);

    std::vector<uint8_t> m_key;
    struct Transform;
    std::unique_ptr<Transform> m_encryptor;
};

// ===========================================================================
// 4. SeekableAesStream
// ===========================================================================

class SeekableAesStream final : public Stream {
public:
    struct Made {
        std::unique_ptr<SeekableAesStream> stream;
        std::string error;
    };
    // Wraps (and owns) `baseStream`; fails as EncryptionInfoAES::Create does.
    static Made Create(std::unique_ptr<Stream> baseStream, std::string_view password, const std::vector<uint8_t>& salt);

    bool CanRead() const override { return m_baseStream && m_baseStream->CanRead(); }
    bool CanSeek() const override { return m_baseStream && m_baseStream->CanSeek(); }
    bool CanWrite() const override { return m_baseStream && m_baseStream->CanWrite(); }
    int64_t Length() const override { return m_baseStream ? m_baseStream->Length() : 0; }
    int64_t Position() const override { return m_baseStream ? m_baseStream->Position() : 0; }
    void SetPosition(int64_t position) override;
    void Flush() override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    bool SetLength(int64_t length) override;
    // Reads from the base stream and deciphers what it read in place.
    int32_t Read(uint8_t* buffer, int32_t offset, int32_t count) override;
    // Enciphers the caller's bytes in place (the buffer is left enciphered),
    // then writes them.
    bool Write(const uint8_t* buffer, int32_t offset, int32_t count) override;
    bool WriteInPlace(uint8_t* buffer, int32_t offset, int32_t count);
    using Stream::Read;
    using Stream::Write;

private:
    SeekableAesStream() = default;
    std::unique_ptr<Stream> m_baseStream;
    std::unique_ptr<EncryptionInfoAES> m_encryotionInfo;
};

// ===========================================================================
// 5. SimpleECBStream
// ===========================================================================

// A file stream that applies the 4-byte XOR on reading. It deciphers exactly
// the bytes it read, in the caller's buffer from `offset`, keyed by their
// position in the file, so reads of any size from anywhere agree with one
// read of the whole file.
class SimpleECBStream final : public FileStream {
public:
    SimpleECBStream(const std::string& path, Mode mode, uint32_t key)
        : FileStream(path, mode)
        , m_encryptionInfo(key)
    {
    }
    int32_t Read(uint8_t* buffer, int32_t offset, int32_t count) override;
    using Stream::Read;

    EncryptionInfoECB m_encryptionInfo;
};
