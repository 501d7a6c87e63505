// The bundle ciphers: the block cipher and the key derivation against their
// published vectors, the position-keyed keystream, the AES stream, the 4-byte
// XOR and its file stream, and the cipher settings file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "content/bundles/bundle_cipher.h"

namespace {

// Turns pairs of hex digits into bytes. An odd last digit is dropped, because the loop needs two
// digits for each byte.
std::vector<uint8_t> Hex(std::string_view hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// The length comes from the view, so zero bytes inside the text are kept.
std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Starts 3, 10, 17 and wraps at 256. As 7 is odd, no value comes back within 256 bytes, so data
// deciphered or read at a slightly wrong position cannot match by chance.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return bytes;
}

// The salt is a prefix followed directly by a bundle name, the two parts that
// TwoBundleNamesGiveTwoKeys passes to BundleSalt.
const std::vector<uint8_t> kSalt = Bytes("unit-test-salt-p!bundle_a");

std::unique_ptr<EncryptionInfoAES> Cipher(std::string_view password = "12345", const std::vector<uint8_t>& salt = kSalt)
{
    auto made = EncryptionInfoAES::Create(password, salt);
    EXPECT_TRUE(made.info) << made.error;
    return std::move(made.info);
}

// ---- published vectors -----------------------------------------------------

TEST(BundleCipherVectors, Fips197Aes128Block)
{
    // FromKey takes the 16 bytes as the AES key itself. Create would run the password derivation
    // first, and the vector could not be compared.
    auto made = EncryptionInfoAES::FromKey(Hex("000102030405060708090a0b0c0d0e0f"));
    ASSERT_TRUE(made.info) << made.error;
    std::array<uint8_t, 16> plain{};
    const std::vector<uint8_t> p = Hex("00112233445566778899aabbccddeeff");
    std::copy(p.begin(), p.end(), plain.begin());
    const std::array<uint8_t, 16> out = made.info->EncryptBlock(plain);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), Hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(BundleCipherVectors, Rfc6070Pbkdf2HmacSha1)
{
    struct Case {
        // These are std::string and not char pointers because the last case has a zero byte
        // inside; its lengths 9 and 5 are given so that the text does not end at "pass" and "sa".
        std::string password;
        std::string salt;
        int iterations;
        const char* hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> expected = Hex(c.hex);
        // The length asked for follows the expected bytes. SHA-1 yields 20 at a time, so the
        // 25-byte case needs a second derived block and the 16-byte case a cut-off first one.
        EXPECT_EQ(DerivePbkdf2HmacSha1(c.password, Bytes(c.salt), c.iterations, static_cast<int>(expected.size())),
                  expected)
            << c.password << " / " << c.iterations;
    }
}

TEST(BundleCipherVectors, TheKeyIsTheFirstSixteenBytesOfAThousandRounds)
{
    auto cipher = Cipher("12345", kSalt);
    // Both the round count and the key length decide the key, so changing either makes existing
    // bundles unreadable.
    EXPECT_EQ(cipher->Key(), DerivePbkdf2HmacSha1("12345", kSalt, 1000, 16));
}

// ---- the keystream ---------------------------------------------------------

std::vector<uint8_t> Keystream(EncryptionInfoAES& cipher, int64_t from, int32_t n)
{
    // XOR with zero leaves the other operand, so enciphering zeros returns the bare keystream from
    // the given position.
    std::vector<uint8_t> zeros(static_cast<size_t>(n), 0);
    cipher.Cipher(zeros.data(), 0, n, from);
    return zeros;
}

TEST(BundleKeystream, BlocksUseTheCounterOfTheirPositionPlusOne)
{
    auto cipher = Cipher();
    const std::vector<uint8_t> stream = Keystream(*cipher, 0, 64);
    // Position 15 is the last byte of counter 1, position 16 the first of counter 2.
    const auto block1 = cipher->EncryptBlock(EncryptionInfoAES::CounterBlock(1));
    const auto block2 = cipher->EncryptBlock(EncryptionInfoAES::CounterBlock(2));
    // The counter is position / 16 + 1 in whole numbers: 15 / 16 + 1 = 1 and 16 / 16 + 1 = 2. The
    // byte within the block is position % 16, here 15 and then 0.
    EXPECT_EQ(stream[15], block1[15]);
    EXPECT_EQ(stream[16], block2[0]);
    EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.begin() + 16),
              std::vector<uint8_t>(block1.begin(), block1.end()));
    EXPECT_EQ(std::vector<uint8_t>(stream.begin() + 16, stream.begin() + 32),
              std::vector<uint8_t>(block2.begin(), block2.end()));
    // The counter block holds the counter little-endian, then zeros.
    EXPECT_EQ(EncryptionInfoAES::CounterBlock(0x01020304)[0], 0x04);
    EXPECT_EQ(EncryptionInfoAES::CounterBlock(0x01020304)[3], 0x01);
    EXPECT_EQ(EncryptionInfoAES::CounterBlock(0x01020304)[4], 0x00);
    // Counter 1 at block 0, not counter 0.
    const auto block0 = cipher->EncryptBlock(EncryptionInfoAES::CounterBlock(0));
    EXPECT_NE(std::vector<uint8_t>(stream.begin(), stream.begin() + 16),
              std::vector<uint8_t>(block0.begin(), block0.end()));
}

TEST(BundleKeystream, AnyRangeAgreesWithTheWholeStream)
{
    auto cipher = Cipher();
    // Long enough to span several bulk chunks.
    const int32_t total = 3 * 8192 + 77;
    const std::vector<uint8_t> whole = Keystream(*cipher, 0, total);
    // The ranges aim at the seams: a start inside a block (20), a pair across a block edge (15 and
    // 16), a start right on an edge, an end exactly at 8192, a run from 8190 to 16390 that crosses
    // two multiples of 8192, and a long run to the end.
    const std::pair<int64_t, int32_t> ranges[] = {{20, 100}, {15, 2},      {16, 1},
                                                  {1, 8191}, {8190, 8200}, {5000, total - 5000}};
    for (const auto& [from, n] : ranges) {
        EXPECT_EQ(Keystream(*cipher, from, n), std::vector<uint8_t>(whole.begin() + from, whole.begin() + from + n))
            << "from " << from << " count " << n;
    }
}

TEST(BundleKeystream, CipherTouchesExactlyCountBytesFromOffset)
{
    auto cipher = Cipher();
    std::vector<uint8_t> buffer(40, 0xAA);
    // The arguments are buffer offset 5, count 10 and stream position 3. Offset and position are
    // independent: buffer[5] takes the keystream byte of position 3, not of position 5.
    cipher->Cipher(buffer.data(), 5, 10, 3);
    const std::vector<uint8_t> stream = Keystream(*cipher, 3, 10);
    for (size_t i = 0; i < buffer.size(); ++i) {
        const uint8_t expected = i >= 5 && i < 15 ? static_cast<uint8_t>(0xAA ^ stream[i - 5]) : 0xAA;
        EXPECT_EQ(buffer[i], expected) << i;
    }
    std::vector<uint8_t> untouched(8, 0x55);
    // A count of 0 is allowed and leaves the buffer as it was.
    cipher->Cipher(untouched.data(), 0, 0, 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(8, 0x55));
}

TEST(BundleKeystream, TwoBundleNamesGiveTwoKeys)
{
    auto a = Cipher("12345", BundleSalt("unit-test-salt-p!", "bundle_a"));
    auto b = Cipher("12345", BundleSalt("unit-test-salt-p!", "bundle_b"));
    // Same name as the first but a password one digit apart, so password and name are each shown
    // to change the key.
    auto other = Cipher("12346", BundleSalt("unit-test-salt-p!", "bundle_a"));
    EXPECT_NE(a->Key(), b->Key());
    EXPECT_NE(a->Key(), other->Key());
    EXPECT_NE(Keystream(*a, 0, 32), Keystream(*b, 0, 32));
}

TEST(BundleKeystream, ASaltBelowEightBytesIsRefused)
{
    // Seven bytes are refused and eight are accepted, which puts the limit exactly at eight.
    EXPECT_FALSE(EncryptionInfoAES::Create("12345", Bytes("short77")).info);
    EXPECT_TRUE(EncryptionInfoAES::Create("12345", Bytes("eight888")).info);
    // The stream passes the refusal on: it comes back null instead of working without a cipher.
    EXPECT_FALSE(SeekableAesStream::Create(std::make_unique<MemoryStream>(), "1", Bytes("x")).stream);
}

// ---- the stream ------------------------------------------------------------

std::unique_ptr<SeekableAesStream> Over(std::vector<uint8_t> bytes)
{
    // The bytes are taken as already enciphered. Password and salt are the ones Encipher uses by
    // default, so reading its output through this stream gives the plain bytes back.
    auto made = SeekableAesStream::Create(std::make_unique<MemoryStream>(std::move(bytes)), "12345", kSalt);
    EXPECT_TRUE(made.stream) << made.error;
    return std::move(made.stream);
}

std::vector<uint8_t> Encipher(const std::vector<uint8_t>& plain)
{
    std::vector<uint8_t> copy = plain;
    // Enciphers the copy from position 0, as if it were the whole content of a bundle.
    Cipher()->Cipher(copy.data(), 0, static_cast<int32_t>(copy.size()), 0);
    return copy;
}

TEST(SeekableAesStreamTest, WriteThenReadThroughANewStreamRoundTrips)
{
    const std::vector<uint8_t> plain = Pattern(5000);
    auto base = std::make_unique<MemoryStream>();
    // The writer takes ownership of the memory stream, so a plain pointer is kept to look at the
    // stored bytes. It stays valid while the writer lives.
    MemoryStream* raw = base.get();
    auto writer = SeekableAesStream::Create(std::move(base), "12345", kSalt).stream;
    std::vector<uint8_t> buffer = plain;
    // Two writes, the second at the position the first left.
    ASSERT_TRUE(writer->WriteInPlace(buffer.data(), 0, 1234));
    // 1234 = 77 * 16 + 2, so the second write begins inside a cipher block and must pick up the
    // keystream at its third byte.
    ASSERT_TRUE(writer->WriteInPlace(buffer.data(), 1234, 5000 - 1234));
    EXPECT_NE(buffer, plain) << "the caller's buffer is left enciphered";
    // The base holds just what is now in the buffer: the bytes are enciphered in place and then
    // stored, with no header or padding added.
    EXPECT_EQ(raw->Bytes(), buffer);
    auto reader = Over(raw->Bytes());
    EXPECT_EQ(reader->ReadToEnd(), plain);
    // The const Write leaves the caller's bytes alone and stores the same.
    auto writer2 = Over({});
    ASSERT_TRUE(writer2->Write(plain, 0, static_cast<int32_t>(plain.size())));
    // Writing moved the position to the end, so it has to go back to 0 before there is anything to
    // read.
    writer2->SetPosition(0);
    EXPECT_EQ(writer2->ReadToEnd(), plain);
}

TEST(SeekableAesStreamTest, ReadingFromPositionTwentyEqualsReadingFromZeroAndDroppingTwenty)
{
    const std::vector<uint8_t> plain = Pattern(300);
    const std::vector<uint8_t> stored = Encipher(plain);
    auto fromZero = Over(stored);
    const std::vector<uint8_t> all = fromZero->ReadToEnd();
    ASSERT_EQ(all, plain);
    auto from20 = Over(stored);
    // Seek returns the new absolute position.
    EXPECT_EQ(from20->Seek(20, SeekOrigin::Begin), 20);
    EXPECT_EQ(from20->ReadToEnd(), std::vector<uint8_t>(plain.begin() + 20, plain.end()));
    // Seeking back and forth in one stream, byte by byte.
    auto seeker = Over(stored);
    // The jumps go from the last byte to the first, then to either side of a block edge in
    // descending order. A keystream block kept from the previous read would give a wrong byte
    // here.
    for (int64_t p : {299, 0, 16, 15, 150}) {
        seeker->SetPosition(p);
        uint8_t one = 0;
        ASSERT_EQ(seeker->Read(&one, 0, 1), 1);
        EXPECT_EQ(one, plain[static_cast<size_t>(p)]) << p;
    }
}

TEST(SeekableAesStreamTest, AReadAtAnOffsetDeciphersOnlyTheBytesPlacedThere)
{
    const std::vector<uint8_t> plain = Pattern(64);
    auto stream = Over(Encipher(plain));
    stream->SetPosition(10);
    std::vector<uint8_t> buffer(30, 0xEE);
    ASSERT_EQ(stream->Read(buffer, 7, 12), 12);
    for (size_t i = 0; i < buffer.size(); ++i) {
        // Buffer index i holds stream byte 10 + i - 7, so buffer[7] is plain[10]. The 0xEE bytes
        // on both sides must stay, or the XOR has run over more than the 12 bytes read.
        const uint8_t expected = i >= 7 && i < 19 ? plain[10 + i - 7] : 0xEE;
        EXPECT_EQ(buffer[i], expected) << i;
    }
    // 10 + 12 = 22: the position moves by the bytes read; the buffer offset of 7 has no part in
    // it.
    EXPECT_EQ(stream->Position(), 22);
    // A read past the end gives what is there.
    stream->SetPosition(60);
    // 64 - 60 = 4 bytes are left, so the count returned is smaller than the 30 asked for. Callers
    // have to use the returned count.
    EXPECT_EQ(stream->Read(buffer, 0, 30), 4);
    EXPECT_EQ(buffer[3], plain[63]);
}

TEST(SeekableAesStreamTest, AWrongKeyNumberOrNameReadsOtherBytes)
{
    const std::vector<uint8_t> plain = Pattern(100);
    const std::vector<uint8_t> stored = Encipher(plain);
    auto wrongKey = SeekableAesStream::Create(std::make_unique<MemoryStream>(stored), "12346", kSalt).stream;
    auto wrongName = SeekableAesStream::Create(std::make_unique<MemoryStream>(stored), "12345",
                                               Bytes("unit-test-salt-p!bundle_b"))
                         .stream;
    // A wrong password or name is not reported as an error: the stream opens and reads as usual,
    // and the bytes are simply different.
    EXPECT_NE(wrongKey->ReadToEnd(), plain);
    EXPECT_NE(wrongName->ReadToEnd(), plain);
}

// ---- the 4-byte XOR --------------------------------------------------------

TEST(EncryptionInfoEcbTest, XorsByteIWithKeyByteIModFourAndUndoesItself)
{
    EncryptionInfoECB ecb(0x44332211u);
    // The key is split with its lowest byte first, so 0x44332211 gives 0x11 for byte 0.
    EXPECT_EQ(ecb.m_encryptByteKey, (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
    std::vector<uint8_t> data(9, 0);
    ASSERT_TRUE(ecb.EncryptData(&data));
    // The data was all zeros, so the key shows through: 5 % 4 = 1 gives 0x22 and 8 % 4 = 0 gives
    // 0x11.
    EXPECT_EQ(data[5], 0x22);
    EXPECT_EQ(data[8], 0x11);
    // XOR with the same key a second time restores the data, so both directions can share one
    // routine.
    ASSERT_TRUE(ecb.DecryptData(&data));
    EXPECT_EQ(data, std::vector<uint8_t>(9, 0));
    std::vector<uint8_t> empty;
    // Empty and null data are refused with false, so false here does not mean that the data was
    // damaged.
    EXPECT_FALSE(ecb.EncryptData(&empty));
    EXPECT_FALSE(ecb.DecryptData(nullptr));
}

TEST(EncryptionInfoEcbTest, TheOtherSchemesChangeNothing)
{
    std::vector<uint8_t> data = Pattern(5);
    std::vector<uint8_t> empty;
    EncryptionInfoByteOffset offset(16);
    EncryptionInfoNone none;
    EXPECT_TRUE(offset.EncryptData(&data));
    // The byte-offset scheme treats empty data differently by direction: encrypting it fails,
    // decrypting it succeeds.
    EXPECT_FALSE(offset.EncryptData(&empty));
    EXPECT_TRUE(offset.DecryptData(&empty));
    EXPECT_TRUE(none.EncryptData(&data));
    EXPECT_TRUE(none.DecryptData(&data));
    auto aes = Cipher();
    EXPECT_TRUE(aes->EncryptData(&data));
    // The AES info also reports success without touching the data; its enciphering happens in
    // Cipher, which needs a stream position that EncryptData is not given.
    EXPECT_EQ(data, Pattern(5));
}

TEST(SimpleEcbStreamTest, ReadsHonourOffsetCountAndFilePosition)
{
    const std::vector<uint8_t> plain = Pattern(23);
    std::vector<uint8_t> stored = plain;
    EncryptionInfoECB(0xA1B2C3D4u).XORData(&stored);
    // The process id in the name keeps test runs going on at the same time from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vesk_ecb_" + std::to_string(::getpid()))).string();
    {
        // The inner scope closes the writer, so the bytes are flushed to disk before the stream
        // below opens the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    }
    SimpleECBStream stream(path, FileStream::Mode::OpenRead, 0xA1B2C3D4u);
    ASSERT_TRUE(stream.IsOpen()) << stream.Error();
    EXPECT_TRUE(stream.CanSeek());
    std::vector<uint8_t> buffer(16, 0x77);
    // Three bytes into the buffer at 2, then five more from file position 3 onwards.
    ASSERT_EQ(stream.Read(buffer, 2, 3), 3);
    // The key byte follows the file position, not the buffer index: the byte landing in buffer[9]
    // is file byte 3 and takes key byte 3 % 4 = 3, where 9 % 4 would give 1.
    ASSERT_EQ(stream.Read(buffer, 9, 5), 5);
    const std::vector<uint8_t> expected = {0x77, 0x77,     plain[0], plain[1], plain[2], 0x77,     0x77, 0x77,
                                           0x77, plain[3], plain[4], plain[5], plain[6], plain[7], 0x77, 0x77};
    EXPECT_EQ(buffer, expected);
    stream.SetPosition(21);
    // The file has 23 bytes, so two are left from position 21 although 16 are asked for.
    ASSERT_EQ(stream.Read(buffer, 0, 16), 2);
    EXPECT_EQ(buffer[0], plain[21]);
    EXPECT_EQ(buffer[1], plain[22]);
    std::remove(path.c_str());
}

// ---- the settings file -----------------------------------------------------

TEST(BundleCipherConfigTest, ReadsTheFieldsAndRefusesWhatIsMalformed)
{
    const auto ok = ParseBundleCipherConfig(nlohmann::json::parse(
        R"({"m_encryptKey": 4000000000, "m_byteOffset": 16, "m_encryptType": "ECB", "saltPrefix": "ABCDEFGHIJKLMNOPQ"})"));
    ASSERT_TRUE(ok.ok) << ok.error;
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so the key has to be read
    // and kept as unsigned.
    EXPECT_EQ(ok.config.setting.encryptKey(), 4000000000u);
    // The AES password is the key number written in decimal, not its four raw bytes.
    EXPECT_EQ(ok.config.setting.Password(), "4000000000");
    EXPECT_EQ(ok.config.setting.byteOffset(), 16u);
    // The template is not in the JSON above, so this is the default for a field left out.
    EXPECT_EQ(ok.config.setting.dataTemplate(), "en{0}.pmr");
    EXPECT_EQ(ok.config.setting.encryptType(), EncryptionSetting::EncryptType::ECB);
    // In order: no key, a negative key, a key one above the 32-bit maximum (2^32), a salt prefix
    // that is too short, no salt prefix, an unknown type, and JSON that is not an object.
    const char* bad[] = {
        R"({"saltPrefix": "ABCDEFGHIJKLMNOPQ"})",
        R"({"m_encryptKey": -1, "saltPrefix": "ABCDEFGHIJKLMNOPQ"})",
        R"({"m_encryptKey": 4294967296, "saltPrefix": "ABCDEFGHIJKLMNOPQ"})",
        R"({"m_encryptKey": 1, "saltPrefix": "too short"})",
        R"({"m_encryptKey": 1})",
        R"({"m_encryptKey": 1, "m_encryptType": "DES", "saltPrefix": "ABCDEFGHIJKLMNOPQ"})",
        R"([1, 2])",
    };
    for (const char* text : bad) {
        const auto result = ParseBundleCipherConfig(nlohmann::json::parse(text));
        EXPECT_FALSE(result.ok) << text;
        // A refusal must also carry a text, since callers print it to show what was wrong.
        EXPECT_FALSE(result.error.empty()) << text;
    }
}

TEST(BundleCipherConfigTest, TheShippedSettingsFileReadsAndItsErrorsNameNoValue)
{
    const auto shipped = LoadBundleCipherConfig(std::string(VESK_ASSETS_DIR) + "/settings/bundle_cipher.json");
    ASSERT_TRUE(shipped.ok) << shipped.error;
    EXPECT_EQ(shipped.config.setting.encryptType(), EncryptionSetting::EncryptType::AES);
    // The short salt prefix makes the parse fail while the key is valid, so both values were at
    // hand when the message was built. Neither may appear in it, because error texts end up in
    // logs and test output.
    const auto bad = ParseBundleCipherConfig(
        nlohmann::json::parse(R"({"m_encryptKey": 987654, "saltPrefix": "SECRETSALT"})"));
    ASSERT_FALSE(bad.ok);
    EXPECT_EQ(bad.error.find("SECRETSALT"), std::string::npos);
    EXPECT_EQ(bad.error.find("987654"), std::string::npos);
}

} // namespace
