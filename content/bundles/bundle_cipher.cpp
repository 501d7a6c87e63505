// Bundle ciphers (see bundle_cipher.h).
//
// Sections: 1. settings file, 2. 4-byte XOR, 3. key derivation and the AES
// keystream, 4. the AES stream, 5. the XOR file stream.
#include "content/bundles/bundle_cipher.h"

#include "platform/os/text_file.h"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>

// ===========================================================================
// 1. Settings file
// ===========================================================================

BundleCipherConfigResult ParseBundleCipherConfig(const nlohmann::json& document)
{
    // The settings are collected in a separate config and moved into the result at the very end,
    // so a failed parse hands back default settings, never half-read ones. Fields with other names
    // are ignored.
    BundleCipherConfigResult result;
    if (!document.is_object()) {
        result.error = "the bundle cipher settings must be a JSON object";
        return result;
    }
    // Answers whether parsing may go on: an absent optional field is fine and keeps its default,
    // while an absent required one sets the error. The contains test must precede the lookup,
    // since operator[] on a const JSON object must not be given a missing key.
    auto unsignedField = [&](const char* name, uint32_t& out, bool required) {
        if (!document.contains(name)) {
            if (required) {
                result.error = std::string("the bundle cipher settings lack \"") + name + "\"";
            }
            return !required;
        }
        const nlohmann::json& v = document[name];
        // Refuses -1, 5.0 and 4294967296 alike. The value is read as 64 bits so that the last one
        // is caught here instead of being cut down to 0 by the cast.
        if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX) {
            result.error = std::string("\"") + name + "\" must be a whole number from 0 to 4294967295";
            return false;
        }
        out = static_cast<uint32_t>(v.get<uint64_t>());
        return true;
    };
    BundleCipherConfig config;
    if (!unsignedField("m_encryptKey", config.setting.m_encryptKey, true) ||
        !unsignedField("m_byteOffset", config.setting.m_byteOffset, false)) {
        return result;
    }
    if (document.contains("m_dataTemplate")) {
        if (!document["m_dataTemplate"].is_string()) {
            result.error = "\"m_dataTemplate\" must be a text";
            return result;
        }
        config.setting.m_dataTemplate = document["m_dataTemplate"].get<std::string>();
    }
    if (document.contains("m_encryptType")) {
        static const std::pair<const char*, EncryptionSetting::EncryptType> kTypes[] = {
            {"Raw", EncryptionSetting::EncryptType::Raw},
            {"ByteOffset", EncryptionSetting::EncryptType::ByteOffset},
            {"ECB", EncryptionSetting::EncryptType::ECB},
            {"AES", EncryptionSetting::EncryptType::AES}};
        const nlohmann::json& v = document["m_encryptType"];
        bool found = false;
        // The comparison is exact, case included: "AES" matches and "aes" does not. A value that
        // is not a text matches no entry and ends in the same error.
        for (const auto& [name, type] : kTypes) {
            if (v.is_string() && v.get<std::string>() == name) {
                config.setting.m_encryptType = type;
                found = true;
            }
        }
        if (!found) {
            result.error = "\"m_encryptType\" must be one of \"Raw\", \"ByteOffset\", \"ECB\", \"AES\"";
            return result;
        }
    }
    if (!document.contains("saltPrefix") || !document["saltPrefix"].is_string()) {
        result.error = "the bundle cipher settings lack the text \"saltPrefix\"";
        return result;
    }
    config.saltPrefix = document["saltPrefix"].get<std::string>();
    // Bytes from 0x80 up fail whichever sign char has: as negative values they miss the lower
    // bound, as positive ones the upper. With ASCII only, the size counted below is both bytes and
    // characters.
    const bool ascii = std::all_of(config.saltPrefix.begin(), config.saltPrefix.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f; });
    if (config.saltPrefix.size() != 17 || !ascii) {
        result.error = "\"saltPrefix\" must be 17 printable ASCII characters";
        return result;
    }
    result.ok = true;
    result.config = std::move(config);
    return result;
}

BundleCipherConfigResult LoadBundleCipherConfig(const std::string& path)
{
    BundleCipherConfigResult result;
    std::string problem;
    const std::optional<std::string> text = os::ReadTextFile(path, 1 << 20, problem);
    if (!text) {
        result.error = "cannot read the bundle cipher settings: " + problem;
        return result;
    }
    // The last argument turns parse exceptions off, so broken JSON comes back as a discarded value
    // and is reported through the result like the other errors.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded()) {
        result.error = "the bundle cipher settings '" + path + "' are not valid JSON";
        return result;
    }
    result = ParseBundleCipherConfig(document);
    if (!result.ok) {
        // The parser does not know the path, so it is put in front of the parser's message here.
        result.error = "'" + path + "': " + result.error;
    }
    return result;
}

std::vector<uint8_t> BundleSalt(std::string_view saltPrefix, std::string_view bundleName)
{
    std::vector<uint8_t> salt(saltPrefix.begin(), saltPrefix.end());
    salt.insert(salt.end(), bundleName.begin(), bundleName.end());
    return salt;
}

// ===========================================================================
// 2. 4-byte XOR
// ===========================================================================

std::array<uint8_t, 4> EncryptionInfoECB::UInt32ToByte4(uint32_t value)
{
    // Built with shifts, so the order is the same on every machine: 0x11223344 gives 44 33 22 11.
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

bool EncryptionInfoECB::XORData(std::vector<uint8_t>* data) const
{
    if (data == nullptr || data->empty()) {
        return false;
    }
    XORAt(data->data(), 0, static_cast<int32_t>(data->size()), 0);
    return true;
}

// The offset counts within the buffer and the position within the file; only the position picks
// the key byte. With offset 10 and position 5, data[10] is XORed with key byte 1 and data[11] with
// key byte 2.
void EncryptionInfoECB::XORAt(uint8_t* data, int32_t offset, int32_t count, int64_t position) const
{
    if (data == nullptr || offset < 0 || count <= 0 || position < 0) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        data[offset + i] ^= m_encryptByteKey[static_cast<size_t>((position + i) % 4)];
    }
}

// ===========================================================================
// 3. Key derivation and the AES keystream
// ===========================================================================

std::vector<uint8_t> DerivePbkdf2HmacSha1(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
                                          int length)
{
    // The clamp keeps a negative length from turning into a huge size_t. A length of 0 or less
    // then returns empty without calling OpenSSL.
    std::vector<uint8_t> out(static_cast<size_t>(std::max(length, 0)));
    if (length <= 0 ||
        PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                               static_cast<int>(salt.size()), iterations, length, out.data()) != 1) {
        return {};
    }
    return out;
}

// Owns the OpenSSL context. It is defined only in this source file, which keeps the OpenSSL header
// out of the class's header.
struct EncryptionInfoAES::Transform {
    EVP_CIPHER_CTX* ctx = nullptr;
    ~Transform()
    {
        if (ctx != nullptr) {
            EVP_CIPHER_CTX_free(ctx);
        }
    }
};

// Defined here because unique_ptr needs the complete Transform type to delete it.
EncryptionInfoAES::~EncryptionInfoAES() = default;

bool EncryptionInfoAES::Setup(std::vector<uint8_t> key, std::string& error)
{
    if (key.size() != 16) {
        error = "an AES-128 key has 16 bytes";
        return false;
    }
    m_key = std::move(key);
    m_encryptor = std::make_unique<Transform>();
    m_encryptor->ctx = EVP_CIPHER_CTX_new();
    // ECB chains nothing from block to block, and the callers pass whole blocks without padding.
    // Each call therefore yields as many bytes as it was given and leaves no remainder, so one
    // context serves all later calls without a new init. The calls do share that context, so one
    // object must not be used from two threads at once.
    if (m_encryptor->ctx == nullptr ||
        EVP_EncryptInit_ex(m_encryptor->ctx, EVP_aes_128_ecb(), nullptr, m_key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_encryptor->ctx, 0) != 1) {
        error = "OpenSSL could not set up AES-128";
        return false;
    }
    return true;
}

EncryptionInfoAES::Made EncryptionInfoAES::Create(std::string_view password, const std::vector<uint8_t>& salt)
{
    Made made;
    if (salt.size() < static_cast<size_t>(kMinimumSaltBytes)) {
        made.error = "the salt must have at least 8 bytes";
        return made;
    }
    // Asks for the 16 bytes that Setup insists on. An empty answer means the derivation failed.
    std::vector<uint8_t> material = DerivePbkdf2HmacSha1(password, salt, kIterations, 16);
    if (material.empty()) {
        made.error = "the key derivation failed";
        return made;
    }
    std::unique_ptr<EncryptionInfoAES> info(new EncryptionInfoAES());
    // A failed Setup may leave the object half built; it is then destroyed here and the caller
    // gets only the error.
    if (!info->Setup(std::move(material), made.error)) {
        return made;
    }
    made.info = std::move(info);
    return made;
}

EncryptionInfoAES::Made EncryptionInfoAES::FromKey(const std::vector<uint8_t>& key)
{
    Made made;
    std::unique_ptr<EncryptionInfoAES> info(new EncryptionInfoAES());
    if (info->Setup(key, made.error)) {
        made.info = std::move(info);
    }
    return made;
}

// Counter 258 gives 02 01 and then fourteen zero bytes. Cipher lays out the same block itself,
// many at a time, so the two must stay in step.
std::array<uint8_t, 16> EncryptionInfoAES::CounterBlock(int32_t counter)
{
    std::array<uint8_t, 16> block{};
    const auto c = static_cast<uint32_t>(counter);
    block[0] = static_cast<uint8_t>(c);
    block[1] = static_cast<uint8_t>(c >> 8);
    block[2] = static_cast<uint8_t>(c >> 16);
    block[3] = static_cast<uint8_t>(c >> 24);
    return block;
}

// EncryptBlock(CounterBlock(1)) gives the keystream of stream positions 0 to 15. The block goes
// straight through AES; no counter is kept between calls.
std::array<uint8_t, 16> EncryptionInfoAES::EncryptBlock(const std::array<uint8_t, 16>& block)
{
    std::array<uint8_t, 16> out{};
    int written = 0;
    EVP_EncryptUpdate(m_encryptor->ctx, out.data(), &written, block.data(), 16);
    return out;
}

// Works from streamPos alone and remembers nothing, so ranges may be ciphered in any order, and
// ciphering a range twice restores it. For position 35 and count 20, firstBlock is 2, within is 3
// and blocks is (3 + 20 + 15) / 16 = 2. Counters 3 and 4 are enciphered, and the XOR starts at
// keystream byte 3.
void EncryptionInfoAES::Cipher(uint8_t* buffer, int32_t offset, int32_t count, int64_t streamPos)
{
    if (buffer == nullptr || count <= 0 || offset < 0 || streamPos < 0) {
        return;
    }
    // The keystream of up to kBlocks blocks at a time: their counter blocks
    // are laid out side by side and enciphered in one call.
    constexpr int kBlocks = 512;
    // Zeroed once for the whole call: the loop writes only the first four bytes of each block, and
    // the other twelve must stay zero.
    alignas(16) uint8_t counters[kBlocks * 16] = {};
    alignas(16) uint8_t keystream[kBlocks * 16];
    uint8_t* out = buffer + offset;
    int64_t position = streamPos;
    int64_t remaining = count;
    while (remaining > 0) {
        const int64_t firstBlock = position / 16;
        const int within = static_cast<int>(position % 16);
        // A start inside a block uses up part of the keystream buffer, so the first round covers
        // at most 8192 - within bytes. A round cut short by that limit ends on a block boundary,
        // so within is 0 from then on.
        const int64_t bytes = std::min<int64_t>(remaining, kBlocks * 16 - within);
        const int blocks = static_cast<int>((within + bytes + 15) / 16);
        // The counter is a signed 32-bit value: streams stop at 2^31 - 1 bytes.
        const auto first = static_cast<uint32_t>(firstBlock + 1);
        for (int b = 0; b < blocks; ++b) {
            uint32_t c = first + static_cast<uint32_t>(b);
            // The counter must lie little-endian in memory, as in CounterBlock, so a big-endian
            // machine swaps it before the copy.
            if constexpr (std::endian::native == std::endian::big) {
                c = __builtin_bswap32(c);
            }
            std::memcpy(counters + b * 16, &c, 4);
        }
        int written = 0;
        EVP_EncryptUpdate(m_encryptor->ctx, keystream, &written, counters, blocks * 16);
        const uint8_t* key = keystream + within;
        int64_t i = 0;
        // Eight bytes at a time while they last, then single bytes: 20 bytes take two rounds here
        // and four below. The memcpy calls allow for addresses that are not aligned to 8.
        for (; i + 8 <= bytes; i += 8) {
            uint64_t a = 0;
            uint64_t k = 0;
            std::memcpy(&a, out + i, 8);
            std::memcpy(&k, key + i, 8);
            a ^= k;
            std::memcpy(out + i, &a, 8);
        }
        for (; i < bytes; ++i) {
            out[i] ^= key[i];
        }
        out += bytes;
        position += bytes;
        remaining -= bytes;
    }
}

// ===========================================================================
// 4. The AES stream
// ===========================================================================

SeekableAesStream::Made SeekableAesStream::Create(std::unique_ptr<Stream> baseStream, std::string_view password,
                                                  const std::vector<uint8_t>& salt)
{
    Made made;
    EncryptionInfoAES::Made info = EncryptionInfoAES::Create(password, salt);
    // On failure the base stream, taken by value, is destroyed with the call; the caller does not
    // get it back. A null base stream is not refused: the stream's methods then answer 0 or false.
    if (!info.info) {
        made.error = std::move(info.error);
        return made;
    }
    std::unique_ptr<SeekableAesStream> stream(new SeekableAesStream());
    stream->m_baseStream = std::move(baseStream);
    stream->m_encryotionInfo = std::move(info.info);
    made.stream = std::move(stream);
    return made;
}

// Moving the base stream is enough: Read and WriteInPlace ask it for the position each time, so
// there is no keystream state to move along.
void SeekableAesStream::SetPosition(int64_t position)
{
    if (m_baseStream) {
        m_baseStream->SetPosition(position);
    }
}

void SeekableAesStream::Flush()
{
    if (m_baseStream) {
        m_baseStream->Flush();
    }
}

int64_t SeekableAesStream::Seek(int64_t offset, SeekOrigin origin)
{
    return m_baseStream ? m_baseStream->Seek(offset, origin) : 0;
}

bool SeekableAesStream::SetLength(int64_t length) { return m_baseStream && m_baseStream->SetLength(length); }

int32_t SeekableAesStream::Read(uint8_t* buffer, int32_t offset, int32_t count)
{
    if (!m_baseStream) {
        return 0;
    }
    // Taken before the read, which moves the position on; the keystream has to start at the first
    // byte read.
    const int64_t position = m_baseStream->Position();
    const int32_t n = m_baseStream->Read(buffer, offset, count);
    if (n > 0) {
        // Only the n bytes that arrived are deciphered. If 100 were asked for and 40 came, the
        // rest of the buffer stays as it was.
        m_encryotionInfo->Cipher(buffer, offset, n, position);
    }
    return n;
}

bool SeekableAesStream::WriteInPlace(uint8_t* buffer, int32_t offset, int32_t count)
{
    if (!m_baseStream || buffer == nullptr || offset < 0 || count < 0) {
        return false;
    }
    // The keystream starts where the bytes will land, so the position is used before Write moves
    // it. The buffer is left enciphered even when the write fails.
    m_encryotionInfo->Cipher(buffer, offset, count, m_baseStream->Position());
    return m_baseStream->Write(buffer, offset, count);
}

bool SeekableAesStream::Write(const uint8_t* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr || offset < 0 || count < 0) {
        return false;
    }
    // The caller's bytes are const, so a copy is enciphered and the caller's buffer stays
    // readable. WriteInPlace saves this copy for callers that can give up their buffer.
    std::vector<uint8_t> copy(buffer + offset, buffer + offset + count);
    return WriteInPlace(copy.data(), 0, count);
}

// ===========================================================================
// 5. The XOR file stream
// ===========================================================================

int32_t SimpleECBStream::Read(uint8_t* buffer, int32_t offset, int32_t count)
{
    // The position is noted before the base class's read moves it. A read starting at file
    // position 6 thus begins with key byte 2, as a read of the whole file would at that byte.
    const int64_t position = Position();
    const int32_t n = FileStream::Read(buffer, offset, count);
    if (n > 0) {
        m_encryptionInfo.XORAt(buffer, offset, n, position);
    }
    return n;
}
