/*
 * Encrypts the user-info record with AES-256-GCM before it reaches disk and reverses that on load.
 * A sealed file is the magic, a version byte, the nonce, the ciphertext and the tag, in that
 * order. Saving encodes the record, seals it under a key from the platform key store and writes
 * the result; loading classifies the bytes, opens them if sealed, then decodes. Bytes with no
 * trace of the magic pass through as plain, so unsealed files still load. Buffers holding plain
 * bytes are wiped as Save and Load return.
 */
#include "save/user_info_protection.h"

#include <algorithm>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/os/key_store.h"
#include "save/formatters.h"

namespace QX::ZLSaveData {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Null when OpenSSL cannot allocate, so Seal and Open test it first. Ownership frees the context
// on their early returns.
CipherContext NewContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

// Wipes plain bytes however the function is left.
struct WipeOnExit {
    // A reference, so the guard must be declared after the vector it wipes and sees its contents
    // as they stand at scope exit.
    std::vector<uint8_t>& bytes;
    ~WipeOnExit()
    {
        if (!bytes.empty()) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
        }
    }
};

// Magic plus version, the bytes authenticated but not encrypted. The nonce needs no place here: it
// goes in as the IV, and a changed one already makes the tag fail.
constexpr std::size_t kAadSize = UserInfoProtection::MAGIC.size() + 1;

// Any byte of the magic in its place: a sealed file, however damaged its
// other lead bytes are. No plain user-info value has one (see the header).
bool LooksSealed(std::span<const uint8_t> bytes)
{
    const auto& magic = UserInfoProtection::MAGIC;
    for (std::size_t i = 0; i < magic.size() && i < bytes.size(); ++i) {
        // One match is enough. With the first magic byte damaged and the second intact, the file
        // still counts as sealed and ends up Broken instead of being decoded as plain. Empty input
        // matches nothing and is plain.
        if (bytes[i] == magic[i]) {
            return true;
        }
    }
    return false;
}

// The sealed form's shape: the whole magic, the known version, room for the
// nonce and the tag.
bool HasSealedShape(std::span<const uint8_t> bytes)
{
    const auto& magic = UserInfoProtection::MAGIC;
    // The size test comes first because the later reads, and the tag subtraction in Open, rely on
    // it. Exactly header plus tag is valid: it is a sealed empty plaintext.
    return bytes.size() >= UserInfoProtection::HEADER_SIZE + UserInfoProtection::TAG_SIZE &&
        std::equal(magic.begin(), magic.end(), bytes.begin()) && bytes[magic.size()] == UserInfoProtection::VERSION;
}

// Seals `plain` under `key` with `nonce`; the header is authenticated too.
bool Seal(const os::SecretKey& key, std::span<const uint8_t> header, std::span<const uint8_t> nonce,
          std::span<const uint8_t> plain, std::vector<uint8_t>& out)
{
    CipherContext ctx = NewContext();
    int length = 0;
    // The order matters: choose the cipher, set the nonce length, then supply key and nonce. The
    // update with a null output feeds the header in as authenticated data.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.Bytes().data(), nonce.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, header.data(), static_cast<int>(header.size())) != 1) {
        return false;
    }
    // Appends after what `out` already holds. The resize may reallocate, so `header` and `nonce`
    // must not point into `out`.
    const std::size_t start = out.size();
    out.resize(start + plain.size() + UserInfoProtection::TAG_SIZE);
    std::size_t written = 0;
    if (!plain.empty()) {
        if (EVP_EncryptUpdate(ctx.get(), out.data() + start, &length, plain.data(), static_cast<int>(plain.size())) !=
            1) {
            return false;
        }
        written = static_cast<std::size_t>(length);
    }
    // For GCM this adds no ciphertext, but the tag can only be read after it.
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + start + written, &length) != 1) {
        return false;
    }
    written += static_cast<std::size_t>(length);
    // GCM does not pad: 100 plain bytes give 100 of ciphertext, and the tag then starts at `start`
    // + 100.
    if (written != plain.size()) {
        return false;
    }
    return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(UserInfoProtection::TAG_SIZE),
                               out.data() + start + written) == 1;
}

// Opens `sealed` (ciphertext then tag); false when the tag does not check out.
bool Open(const os::SecretKey& key, std::span<const uint8_t> header, std::span<const uint8_t> nonce,
          std::span<const uint8_t> sealed, std::vector<uint8_t>& plain)
{
    const std::span<const uint8_t> cipherText = sealed.first(sealed.size() - UserInfoProtection::TAG_SIZE);
    // EVP wants a writable tag buffer.
    std::array<uint8_t, UserInfoProtection::TAG_SIZE> tag{};
    std::copy(sealed.end() - static_cast<std::ptrdiff_t>(tag.size()), sealed.end(), tag.begin());

    CipherContext ctx = NewContext();
    int length = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.Bytes().data(), nonce.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, header.data(), static_cast<int>(header.size())) != 1) {
        return false;
    }
    // Filled before the tag is verified, so on a false return it may hold unauthenticated bytes,
    // which the caller wipes.
    plain.resize(cipherText.size());
    std::size_t written = 0;
    if (!cipherText.empty()) {
        if (EVP_DecryptUpdate(ctx.get(), plain.data(), &length, cipherText.data(),
                              static_cast<int>(cipherText.size())) != 1) {
            return false;
        }
        written = static_cast<std::size_t>(length);
    }
    // The expected tag has to be set before the final call, which compares against it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) != 1) {
        return false;
    }
    // The tag is checked here; until then the plain bytes are not to be used.
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &length) != 1) {
        return false;
    }
    written += static_cast<std::size_t>(length);
    return written == cipherText.size();
}

} // namespace

// Creates the key if there is none yet. Without a key the result is empty, and Save then writes
// nothing rather than falling back to plain bytes.
std::optional<std::vector<uint8_t>> UserInfoProtection::Protect(std::span<const uint8_t> plainBytes)
{
    const std::optional<os::SecretKey> key = os::KeyStore::GetOrCreateKey(KEY_NAME);
    if (!key) {
        return std::nullopt;
    }
    return Protect(plainBytes, *key);
}

// Draws a fresh random nonce on each call, since repeating one under the same key breaks GCM.
// Sealing the same record twice therefore gives different bytes.
std::optional<std::vector<uint8_t>> UserInfoProtection::Protect(std::span<const uint8_t> plainBytes,
                                                                const os::SecretKey& key)
{
    // A single save file far beyond any user-info record is refused rather
    // than handed to the cipher's int-sized calls.
    if (plainBytes.size() > (1u << 30)) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(MAGIC.begin(), MAGIC.end());
    out.push_back(VERSION);
    out.resize(HEADER_SIZE);
    // Valid only until `out` next grows, which happens inside Seal.
    uint8_t* nonce = out.data() + kAadSize;
    if (RAND_bytes(nonce, static_cast<int>(NONCE_SIZE)) != 1) {
        return std::nullopt;
    }
    // Copies: `out` grows while the ciphertext is appended.
    const std::array<uint8_t, kAadSize> header = {MAGIC[0], MAGIC[1], MAGIC[2], MAGIC[3], VERSION};
    std::array<uint8_t, NONCE_SIZE> nonceCopy{};
    std::copy(nonce, nonce + NONCE_SIZE, nonceCopy.begin());
    if (!Seal(key, header, nonceCopy, plainBytes, out)) {
        return std::nullopt;
    }
    return out;
}

// Settles plain and misshapen input before asking the key store. It only looks a key up and never
// creates one, as a new key could not open an existing file.
UserInfoProtection::Unprotected UserInfoProtection::Unprotect(std::span<const uint8_t> bytes)
{
    if (!LooksSealed(bytes)) {
        return {Result::Plain, std::vector<uint8_t>(bytes.begin(), bytes.end())};
    }
    if (!HasSealedShape(bytes)) {
        return {Result::Broken, {}};
    }
    const os::KeyLookup lookup = os::KeyStore::FindKey(KEY_NAME);
    // A missing key and a failed lookup stay distinct, so a caller can tell a key that is gone
    // from one that could not be read.
    switch (lookup.status) {
    case os::KeyStatus::Found: return Unprotect(bytes, *lookup.key);
    case os::KeyStatus::Missing: return {Result::NoKey, {}};
    case os::KeyStatus::Failed: break;
    }
    return {Result::KeyUnreadable, {}};
}

// Repeats the shape checks because it can be called directly with a key. A wrong key and altered
// bytes both come back as Broken; the tag cannot tell them apart.
UserInfoProtection::Unprotected UserInfoProtection::Unprotect(std::span<const uint8_t> bytes, const os::SecretKey& key)
{
    if (!LooksSealed(bytes)) {
        return {Result::Plain, std::vector<uint8_t>(bytes.begin(), bytes.end())};
    }
    if (!HasSealedShape(bytes)) {
        return {Result::Broken, {}};
    }
    std::vector<uint8_t> plain;
    if (!Open(key, bytes.first(kAadSize), bytes.subspan(kAadSize, NONCE_SIZE), bytes.subspan(HEADER_SIZE), plain)) {
        WipeOnExit wipe{plain};
        return {Result::Broken, {}};
    }
    return {Result::Opened, std::move(plain)};
}

// The encoded record is wiped on both the failure and the success path; only sealed bytes are
// passed on for writing.
DataError UserInfoProtection::Save(const std::string& filepath, Trell::TrellUserInfoData* data)
{
    std::vector<uint8_t> plain = Trell::Formatters::Encode<Trell::TrellUserInfoData>(data);
    WipeOnExit wipe{plain};
    std::optional<std::vector<uint8_t>> sealed = Protect(plain);
    if (!sealed) {
        return DataError::Unknown;
    }
    return SaveDataUtility::Save(filepath, *sealed);
}

// `data` is null unless NoError is returned. `form` is optional, stays untouched when the file
// itself cannot be loaded, and is set before later failures, so it can explain an Unknown caused
// by a missing key or a broken seal.
DataError UserInfoProtection::Load(const std::string& filepath, std::unique_ptr<Trell::TrellUserInfoData>& data,
                                   Result* form)
{
    data.reset();
    SaveDataUtility::LoadResult file = SaveDataUtility::Load(filepath);
    if (file.result != DataError::NoError) {
        return file.result;
    }
    Unprotected opened = Unprotect(file.bytes);
    WipeOnExit wipeFile{file.bytes};
    WipeOnExit wipeOpened{opened.bytes};
    if (form) {
        *form = opened.result;
    }
    if (opened.result != Result::Plain && opened.result != Result::Opened) {
        return DataError::Unknown;
    }
    Trell::Formatters::DecodeResult<Trell::TrellUserInfoData> decoded =
        Trell::Formatters::Decode<Trell::TrellUserInfoData>(opened.bytes);
    if (!decoded.ok) {
        return DataError::Unknown;
    }
    data = std::move(decoded.record);
    return DataError::NoError;
}

} // namespace QX::ZLSaveData
