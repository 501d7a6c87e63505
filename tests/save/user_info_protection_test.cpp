/*
 * Checks that a user-info record can be sealed under a key from the key store, written to disk and
 * read back, and that input it cannot open is reported by kind. A record is encoded to bytes,
 * which Protect seals and Unprotect opens; Save and Load run the same path through a file. The
 * fixture gives each test its own temporary folder and points the process-wide key store into it,
 * so the first seal of a test makes that test's key. Several tests then swap the key folder to act
 * out a lost, foreign or unreachable key. Result tells how the bytes were found, while DataError
 * is what a caller of Load or Save gets.
 */
#include "save/user_info_protection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/formatters.h"
#include "save/message_pack_save_data_controller.h"

namespace {

using QX::ZLMessagePack::MessagePackSaveDataController;
using QX::ZLSaveData::DataError;
using QX::ZLSaveData::SaveType;
using QX::ZLSaveData::UserInfoProtection;
using Result = UserInfoProtection::Result;
using Trell::TrellUserInfoData;
using ProtectedBytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// An obviously made-up account name.
constexpr const char* kTestAccount = "test-account-0000-not-real";

TrellUserInfoData UserInfo(const char* guid, int32_t infoId)
{
    TrellUserInfoData data;
    data.SetGUID(std::string(guid));
    data.SetInfoId(infoId);
    return data;
}

// The needle has to be ASCII. Where char is signed, a needle byte above 0x7F compares as a
// negative number and never equals a uint8_t.
bool Contains(const ProtectedBytes& haystack, std::string_view needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class UserInfoProtectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal. Afterwards it holds the real folder name.
        char pattern[] = "/tmp/vesk-userinfo-test-XXXXXX";
        // On failure the test body is skipped but TearDown still runs. m_root is then still empty,
        // so there is nothing for it to remove.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The keys live outside the save folder, as on a device.
        os::KeyStore::SetFolderForTesting(m_root + "/config/keystore");
        // Neither the save folder nor the key folder exists yet. Save has to make its own folder,
        // and tests that write raw bytes to this path create it first.
        m_path = m_root + "/save/UD9n8Kc4cgh.dat";
        TrellUserInfoData record = UserInfo(kTestAccount, 4321);
        m_plain = Trell::Formatters::Encode(&record);
    }
    void TearDown() override
    {
        // The write fault and the key folder outlive the fixture. Resetting them here also covers
        // a test that left early through an ASSERT, which would otherwise hand its fault to the
        // next test.
        os::FileSystem::FailNthWriteForTesting(0);
        os::KeyStore::SetFolderForTesting("");
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed removal cannot fail the
        // test.
        fs::remove_all(m_root, ignored);
    }
    // A file that cannot be read comes back as an empty vector, the same as a file of zero bytes.
    // Compare the result with bytes known to be non-empty, or check the save first, before
    // indexing into it.
    ProtectedBytes FileBytes() const { return os::FileSystem::ReadAllBytes(m_path).value_or(ProtectedBytes{}); }
    ProtectedBytes Sealed() const
    {
        std::optional<ProtectedBytes> sealed = UserInfoProtection::Protect(m_plain);
        // ASSERT macros return without a value and so cannot be used in a function that returns
        // one. After a failure here the caller goes on with an empty vector.
        EXPECT_TRUE(sealed);
        return sealed.value_or(ProtectedBytes{});
    }

    std::string m_root;
    std::string m_path;
    // The encoded record with id 4321, not yet sealed.
    ProtectedBytes m_plain;
};

// ---------------------------------------------------------------------------
// Sealing and opening
// ---------------------------------------------------------------------------

TEST_F(UserInfoProtectionTest, SealedBytesOpenToThePlainValue)
{
    const ProtectedBytes sealed = Sealed();
    // Sealing adds a fixed header and tag and no padding, so the length is known exactly. This
    // check has to stop the test on failure, because the next lines read the magic and byte 4
    // without looking at the size.
    ASSERT_EQ(sealed.size(), UserInfoProtection::HEADER_SIZE + m_plain.size() + UserInfoProtection::TAG_SIZE);
    EXPECT_TRUE(std::equal(UserInfoProtection::MAGIC.begin(), UserInfoProtection::MAGIC.end(), sealed.begin()));
    EXPECT_EQ(sealed[4], UserInfoProtection::VERSION);
    EXPECT_FALSE(Contains(sealed, kTestAccount)) << "the account name is not readable in the file";

    const UserInfoProtection::Unprotected opened = UserInfoProtection::Unprotect(sealed);
    EXPECT_EQ(opened.result, Result::Opened);
    EXPECT_EQ(opened.bytes, m_plain);

    // Empty input seals and opens too.
    const std::optional<ProtectedBytes> empty = UserInfoProtection::Protect(ProtectedBytes{});
    ASSERT_TRUE(empty);
    const UserInfoProtection::Unprotected openedEmpty = UserInfoProtection::Unprotect(*empty);
    EXPECT_EQ(openedEmpty.result, Result::Opened);
    EXPECT_TRUE(openedEmpty.bytes.empty());
}

TEST_F(UserInfoProtectionTest, EverySealUsesAFreshNonce)
{
    const ProtectedBytes a = Sealed();
    const ProtectedBytes b = Sealed();
    const auto nonceOf = [](const ProtectedBytes& s) {
        // Bytes 0 to 3 are the magic and byte 4 is the version, so the nonce starts at byte 5.
        return ProtectedBytes(s.begin() + 5, s.begin() + 5 + UserInfoProtection::NONCE_SIZE);
    };
    EXPECT_NE(nonceOf(a), nonceOf(b));
    EXPECT_NE(a, b) << "the same value seals differently each time";
}

TEST_F(UserInfoProtectionTest, AChangedByteAnywhereIsBroken)
{
    const ProtectedBytes sealed = Sealed();
    for (size_t i = 0; i < sealed.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and all eight bits. None is zero, so the
        // byte really changes each time, whether it lies in the header, the sealed data or the
        // tag.
        for (const uint8_t mask : {0x01, 0x80, 0xFF}) {
            ProtectedBytes damaged = sealed;
            damaged[i] ^= mask;
            const UserInfoProtection::Unprotected opened = UserInfoProtection::Unprotect(damaged);
            EXPECT_EQ(opened.result, Result::Broken) << "byte " << i << " ^ " << int(mask);
            // A broken result hands out no bytes, so a caller that overlooks the result still gets
            // no half-checked data.
            EXPECT_TRUE(opened.bytes.empty()) << "byte " << i;
        }
    }
}

TEST_F(UserInfoProtectionTest, ACutOrLengthenedFileIsBroken)
{
    const ProtectedBytes sealed = Sealed();
    // The loop starts at 1 because zero bytes count as the plain form, not as a broken file. A cut
    // to one byte still holds the first magic byte and is therefore broken.
    for (size_t length = 1; length < sealed.size(); ++length) {
        const ProtectedBytes cut(sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(UserInfoProtection::Unprotect(cut).result, Result::Broken) << "cut to " << length;
    }
    ProtectedBytes longer = sealed;
    longer.push_back(0x00);
    EXPECT_EQ(UserInfoProtection::Unprotect(longer).result, Result::Broken) << "a byte appended";
}

TEST_F(UserInfoProtectionTest, AnotherVersionOrKeyIsBroken)
{
    ProtectedBytes sealed = Sealed();
    // This has to be a number other than VERSION. If the format ever reaches version 2, choose
    // another one here.
    sealed[4] = 2;
    EXPECT_EQ(UserInfoProtection::Unprotect(sealed).result, Result::Broken) << "unknown version";

    const ProtectedBytes mine = Sealed();
    // The second folder gets a key of its own on the next line. Without it the result would be
    // NoKey, and the case of a wrong key would go untested.
    os::KeyStore::SetFolderForTesting(m_root + "/other-device/keystore");
    ASSERT_TRUE(os::KeyStore::GetOrCreateKey(UserInfoProtection::KEY_NAME)) << "the other device's own key";
    EXPECT_EQ(UserInfoProtection::Unprotect(mine).result, Result::Broken) << "sealed under another key";
}

TEST_F(UserInfoProtectionTest, BytesWithoutTheMagicAreThePlainForm)
{
    TrellUserInfoData nullGuid;
    // Unprotect does not check that plain bytes decode: a lone 0x83, which in MessagePack opens a
    // map of three entries that never follow, and the text are both returned as Plain. Rejecting
    // such content is left to Load.
    const ProtectedBytes cases[] = {
        m_plain, Trell::Formatters::Encode(&nullGuid), {0xC0}, {}, {0x83}, {'h', 'e', 'l', 'l', 'o'},
    };
    for (const ProtectedBytes& bytes : cases) {
        const UserInfoProtection::Unprotected opened = UserInfoProtection::Unprotect(bytes);
        EXPECT_EQ(opened.result, Result::Plain) << bytes.size() << " bytes";
        EXPECT_EQ(opened.bytes, bytes) << "handed back unchanged";
    }
}

TEST_F(UserInfoProtectionTest, WithoutAKeyStoreNothingIsSealedOrOpened)
{
    const ProtectedBytes sealed = Sealed();
    // A regular file stands where the key folder's parent should be, so no folder can be made or
    // read below it. That gives KeyUnreadable, as distinct from NoKey for a store that is merely
    // missing or empty.
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_root + "/blocker", {1}));
    os::KeyStore::SetFolderForTesting(m_root + "/blocker/keystore");
    EXPECT_FALSE(UserInfoProtection::Protect(m_plain));
    EXPECT_EQ(UserInfoProtection::Unprotect(sealed).result, Result::KeyUnreadable);
}

// Reading never makes a key: a fresh one would not open the file, which would
// then look damaged, and would be the key every later save used.
TEST_F(UserInfoProtectionTest, AMissingKeyIsNoKeyAndReadingMakesNone)
{
    TrellUserInfoData record = UserInfo(kTestAccount, 5);
    ASSERT_EQ(UserInfoProtection::Save(m_path, &record), DataError::NoError);
    const ProtectedBytes file = FileBytes();
    // The first folder does not exist at all; the second exists but holds no key. Both have to
    // give NoKey.
    for (const char* store : {"/moved-away/keystore", "/empty/keystore"}) {
        SCOPED_TRACE(store);
        const std::string folder = m_root + store;
        if (std::string(store) == "/empty/keystore") {
            ASSERT_TRUE(os::FileSystem::CreateDirectory(folder));
        }
        os::KeyStore::SetFolderForTesting(folder);
        EXPECT_EQ(UserInfoProtection::Unprotect(file).result, Result::NoKey);
        std::unique_ptr<TrellUserInfoData> loaded;
        // Starts at a value the test does not expect, so NoKey below can only have come from Load.
        Result form = Result::Plain;
        EXPECT_EQ(UserInfoProtection::Load(m_path, loaded, &form), DataError::Unknown);
        EXPECT_EQ(form, Result::NoKey);
        EXPECT_FALSE(loaded);
        // This literal has to stay in step with the file name the key store gives to KEY_NAME, or
        // the check would look for a file that is never made.
        EXPECT_FALSE(os::FileSystem::Exists(folder + "/user-info.key")) << "no key was made";
        EXPECT_EQ(FileBytes(), file) << "the file is kept";
    }
    EXPECT_FALSE(os::FileSystem::DirectoryExists(m_root + "/moved-away")) << "not even the folder was made";

    // The first folder still holds the key that sealed the file, so going back to it is enough.
    os::KeyStore::SetFolderForTesting(m_root + "/config/keystore");
    std::unique_ptr<TrellUserInfoData> loaded;
    ASSERT_EQ(UserInfoProtection::Load(m_path, loaded), DataError::NoError) << "the key back, the file opens";
    EXPECT_EQ(loaded->guid, record.guid);
}

// Damage to the lead bytes never turns a sealed file into a plain one: any
// byte of the magic in its place marks it sealed.
TEST_F(UserInfoProtectionTest, DamagedLeadBytesAreBrokenNeverPlain)
{
    const ProtectedBytes sealed = Sealed();
    // Each set leaves at least one of bytes 0 to 3 intact; {0, 2, 3}, for example, leaves byte 1.
    // That one survivor is what keeps the file from being taken for a plain one.
    const std::vector<std::vector<size_t>> damagedBytes = {{0},       {1},       {0, 1},   {0, 1, 2},
                                                           {1, 2, 3}, {0, 2, 3}, {0, 1, 3}};
    for (const std::vector<size_t>& positions : damagedBytes) {
        for (const uint8_t value : {uint8_t{0x00}, uint8_t{0x83}, uint8_t{0xFF}}) {
            ProtectedBytes damaged = sealed;
            std::string where;
            for (const size_t i : positions) {
                damaged[i] = value;
                where += std::to_string(i) + " ";
            }
            EXPECT_EQ(UserInfoProtection::Unprotect(damaged).result, Result::Broken)
                << "bytes " << where << "= " << int(value);
        }
    }
}

// ---------------------------------------------------------------------------
// The user-info file
// ---------------------------------------------------------------------------

TEST_F(UserInfoProtectionTest, TheFileIsSavedSealedAndLoadsBack)
{
    TrellUserInfoData record = UserInfo(kTestAccount, 4321);
    ASSERT_EQ(UserInfoProtection::Save(m_path, &record), DataError::NoError);
    const ProtectedBytes file = FileBytes();
    EXPECT_TRUE(std::equal(UserInfoProtection::MAGIC.begin(), UserInfoProtection::MAGIC.end(), file.begin()));
    EXPECT_FALSE(Contains(file, kTestAccount));

    std::unique_ptr<TrellUserInfoData> loaded;
    Result form = Result::Plain;
    ASSERT_EQ(UserInfoProtection::Load(m_path, loaded, &form), DataError::NoError);
    EXPECT_EQ(form, Result::Opened);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->guid, record.guid);
    EXPECT_EQ(loaded->infoId, 4321);

    // A null record is a sealed nil.
    ASSERT_EQ(UserInfoProtection::Save(m_path, nullptr), DataError::NoError);
    EXPECT_EQ(UserInfoProtection::Unprotect(FileBytes()).bytes, ProtectedBytes{0xC0});
    // loaded still holds the record from above, so the null afterwards shows that Load cleared it.
    // NoError therefore does not promise a record, and callers have to test the pointer as well.
    EXPECT_EQ(UserInfoProtection::Load(m_path, loaded), DataError::NoError);
    EXPECT_FALSE(loaded);
}

TEST_F(UserInfoProtectionTest, APlainFileIsStillReadAndTheNextSaveSealsIt)
{
    TrellUserInfoData record = UserInfo(kTestAccount, 77);
    // This controller writes the encoded record as it is, which gives the plain file the test
    // starts from.
    ASSERT_EQ(MessagePackSaveDataController::Save(m_path, &record, SaveType::BINARY), DataError::NoError);
    ASSERT_EQ(FileBytes(), Trell::Formatters::Encode(&record)) << "a plain file to start";

    std::unique_ptr<TrellUserInfoData> loaded;
    Result form = Result::Opened;
    ASSERT_EQ(UserInfoProtection::Load(m_path, loaded, &form), DataError::NoError);
    EXPECT_EQ(form, Result::Plain);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->guid, record.guid);

    // Loading a plain file leaves it plain; it is this save that replaces it with a sealed one.
    ASSERT_EQ(UserInfoProtection::Save(m_path, loaded.get()), DataError::NoError);
    EXPECT_EQ(FileBytes()[0], UserInfoProtection::MAGIC[0]) << "sealed now";
    ASSERT_EQ(UserInfoProtection::Load(m_path, loaded, &form), DataError::NoError);
    EXPECT_EQ(form, Result::Opened);
    EXPECT_EQ(loaded->guid, record.guid);
    EXPECT_EQ(loaded->infoId, 77);
}

TEST_F(UserInfoProtectionTest, LoadResults)
{
    struct Case {
        const char* name;
        // No value means that no file is written, while an empty vector means a file of zero
        // bytes. The two give different errors: FileNotFound and Unknown.
        std::optional<ProtectedBytes> file;
        DataError expected;
        // Whether Load leaves a record behind. It is false for a plain nil too, although that load
        // succeeds.
        bool record;
    };
    TrellUserInfoData record = UserInfo(kTestAccount, 1);
    ProtectedBytes damaged = UserInfoProtection::Protect(Trell::Formatters::Encode(&record)).value();
    damaged[damaged.size() / 2] ^= 0x10;
    // 0x2A is a well-formed MessagePack integer, 42, but neither a map nor nil. The seal opens
    // correctly and the failure comes only from decoding.
    const ProtectedBytes sealedNonsense = UserInfoProtection::Protect(ProtectedBytes{0x2A}).value();
    ProtectedBytes leadDamaged = UserInfoProtection::Protect(Trell::Formatters::Encode(&record)).value();
    // Bytes 2 and 3 of the magic stay intact, so the file still counts as sealed and must not be
    // decoded as a plain record.
    leadDamaged[0] = 0x83;
    leadDamaged[1] = 0xA4;
    // Load is stricter than Unprotect about empty input: Unprotect calls zero bytes Plain, but
    // Load reports Unknown because they hold no value, not even a nil.
    const Case cases[] = {
        {"no file", std::nullopt, DataError::FileNotFound, false},
        {"sealed record", UserInfoProtection::Protect(Trell::Formatters::Encode(&record)).value(), DataError::NoError,
         true},
        {"plain record", Trell::Formatters::Encode(&record), DataError::NoError, true},
        {"plain nil", ProtectedBytes{0xC0}, DataError::NoError, false},
        {"empty file", ProtectedBytes{}, DataError::Unknown, false},
        {"damaged sealed file", damaged, DataError::Unknown, false},
        {"sealed file, its first two bytes damaged", leadDamaged, DataError::Unknown, false},
        {"sealed, but not a user-info value", sealedNonsense, DataError::Unknown, false},
        {"plain, but not a user-info value", ProtectedBytes{0x2A}, DataError::Unknown, false},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // Removes the previous case's file, so that each case sees only its own. The error code
        // keeps a missing file from throwing.
        fs::remove(m_path, ignored);
        if (c.file) {
            // Runs again for each case with a file, so it has to succeed when the folder is
            // already there.
            ASSERT_TRUE(os::FileSystem::CreateDirectory(m_root + "/save"));
            ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_path, *c.file)) << c.name;
        }
        // Load starts with a record already in the pointer. Where none is expected, the old one
        // must be gone and not be mistaken for loaded data.
        auto loaded = std::make_unique<TrellUserInfoData>(UserInfo("stale", 9));
        EXPECT_EQ(UserInfoProtection::Load(m_path, loaded), c.expected) << c.name;
        EXPECT_EQ(static_cast<bool>(loaded), c.record) << c.name;
        if (c.file) {
            EXPECT_EQ(FileBytes(), *c.file) << c.name << ": a load never changes the file";
        }
    }
}

TEST_F(UserInfoProtectionTest, AFailedSaveKeepsTheOldSealedFile)
{
    TrellUserInfoData old = UserInfo(kTestAccount, 1);
    ASSERT_EQ(UserInfoProtection::Save(m_path, &old), DataError::NoError);
    const ProtectedBytes oldFile = FileBytes();

    TrellUserInfoData next = UserInfo("test-account-1111-not-real", 2);
    // Makes the next write fail, and 0 switches the fault off again. The old file has to survive
    // byte for byte, so Save may not write over it in place.
    os::FileSystem::FailNthWriteForTesting(1);
    EXPECT_EQ(UserInfoProtection::Save(m_path, &next), DataError::Unknown) << "killed half-way";
    os::FileSystem::FailNthWriteForTesting(0);
    EXPECT_EQ(FileBytes(), oldFile);

    ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_root + "/blocker", {1}));
    // The second failure comes from the key and not the disk: without one, Save has to give up
    // before it touches the file, and must not fall back to writing the record plain.
    os::KeyStore::SetFolderForTesting(m_root + "/blocker/keystore");
    EXPECT_EQ(UserInfoProtection::Save(m_path, &next), DataError::Unknown) << "no key";
    EXPECT_EQ(FileBytes(), oldFile);

    // The old file was sealed under the key in this folder, so it can be opened only after
    // switching back.
    os::KeyStore::SetFolderForTesting(m_root + "/config/keystore");
    std::unique_ptr<TrellUserInfoData> loaded;
    ASSERT_EQ(UserInfoProtection::Load(m_path, loaded), DataError::NoError);
    EXPECT_EQ(loaded->guid, old.guid);
}

} // namespace
