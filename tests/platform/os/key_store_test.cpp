/*
 * Checks how KeyStore makes, finds and refuses key files, using real folders and permission bits.
 * The store's folder is static state: the fixture points it at a temporary one in SetUp and clears
 * that in TearDown, and some tests redirect it in between. GetOrCreateKey makes a key on first use
 * and reads it from then on, while FindKey only looks and answers with a status. os::FileSystem
 * prepares the files and faults and reads the results back past the store.
 */
#include "platform/os/key_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/os/file_system.h"

namespace {

using os::KeyStore;
using os::SecretKey;
namespace fs = std::filesystem;

// Keys are compared with EXPECT_TRUE(a == b), never EXPECT_EQ: a failing
// EXPECT_EQ would print the key's bytes into the test log.
class KeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vesk-keystore-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // None of the three levels below m_root exists yet, so the store has to make them itself,
        // and a look-up that makes one by mistake is noticed.
        m_folder = m_root + "/config/vesk-run/keystore";
        KeyStore::SetFolderForTesting(m_folder);
    }
    void TearDown() override
    {
        // The setting outlives the fixture, so it is cleared before the folder it names is
        // removed.
        KeyStore::SetFolderForTesting("");
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Repeats the store's own naming, the key's name plus ".key", so that tests can reach the file
    // without going through the store.
    std::string KeyPath(const std::string& name) const { return m_folder + "/" + name + ".key"; }
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        // If stat fails, the zeroed struct gives mode 0, which equals none of the modes expected
        // in these tests.
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
        return info.st_mode & 0777;
    }

    std::string m_root;
    std::string m_folder;
};

TEST_F(KeyStoreTest, FirstUseMakesAPrivateKeyFile)
{
    const std::optional<SecretKey> key = KeyStore::GetOrCreateKey("user-info");
    ASSERT_TRUE(key);
    EXPECT_TRUE(os::FileSystem::Exists(KeyPath("user-info")));
    EXPECT_EQ(ModeOf(KeyPath("user-info")), 0600u) << "readable and writable by the user only";
    EXPECT_EQ(ModeOf(m_folder), 0700u) << "the key folder is the user's alone";
    // The file is exactly as long as the key, which leaves no room for a header or a checksum.
    EXPECT_EQ(fs::file_size(KeyPath("user-info")), SecretKey::Size);

    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST_F(KeyStoreTest, TheKeyPersistsAcrossUses)
{
    const std::optional<SecretKey> first = KeyStore::GetOrCreateKey("user-info");
    ASSERT_TRUE(first);
    const std::vector<uint8_t> stored = os::FileSystem::ReadAllBytes(KeyPath("user-info")).value();

    const std::optional<SecretKey> second = KeyStore::GetOrCreateKey("user-info");
    ASSERT_TRUE(second);
    EXPECT_TRUE(*first == *second) << "the second use reads the same key";
    // An optional is compared with a vector here, so a failed read also counts as a difference.
    EXPECT_TRUE(os::FileSystem::ReadAllBytes(KeyPath("user-info")) == stored) << "the file is not rewritten";

    // Another name is another key; a fresh store folder makes a fresh key.
    const std::optional<SecretKey> other = KeyStore::GetOrCreateKey("other");
    ASSERT_TRUE(other);
    EXPECT_FALSE(*first == *other);
    // The name stays the same and only the folder changes, so a different key shows that keys are
    // not derived from their names alone.
    KeyStore::SetFolderForTesting(m_root + "/elsewhere");
    const std::optional<SecretKey> elsewhere = KeyStore::GetOrCreateKey("user-info");
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(*first == *elsewhere);
}

TEST_F(KeyStoreTest, LooserRightsOnAnExistingKeyAreNarrowed)
{
    ASSERT_TRUE(KeyStore::GetOrCreateKey("user-info"));
    // 0644 lets everyone read the key. The next call finds the file already there and must still
    // narrow it, so the rights cannot be a matter of creation alone.
    ASSERT_EQ(::chmod(KeyPath("user-info").c_str(), 0644), 0);
    ASSERT_TRUE(KeyStore::GetOrCreateKey("user-info"));
    EXPECT_EQ(ModeOf(KeyPath("user-info")), 0600u);
}

// A fresh key could not open what was sealed under the old one, so damage is reported and the file
// is kept.
TEST_F(KeyStoreTest, ADamagedKeyFileIsAFailureAndIsNeverReplaced)
{
    ASSERT_TRUE(os::FileSystem::CreateDirectory(m_folder));
    struct Case {
        const char* name;
        std::vector<uint8_t> content;
    };
    // The lengths 31 and 33 lie on either side of the 32 bytes of a key: a short file is not
    // padded and a long one is not cut.
    const Case cases[] = {
        {"empty", {}},
        {"short", std::vector<uint8_t>(31, 0x5A)},
        {"long", std::vector<uint8_t>(33, 0x5A)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(KeyPath("user-info"), c.content));
        EXPECT_FALSE(KeyStore::GetOrCreateKey("user-info")) << c.name;
        EXPECT_EQ(os::FileSystem::ReadAllBytes(KeyPath("user-info")), c.content) << c.name << ": left as it was";
    }

    // A folder in the key file's place, and a link planted there.
    ASSERT_TRUE(os::FileSystem::Delete(KeyPath("user-info")));
    ASSERT_TRUE(os::FileSystem::CreateDirectory(KeyPath("user-info")));
    EXPECT_FALSE(KeyStore::GetOrCreateKey("user-info"));
    const std::string target = m_root + "/planted";
    // The target has the right length for a key, so its size cannot be the reason for the refusal.
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(target, std::vector<uint8_t>(32, 0x11)));
    fs::create_symlink(target, KeyPath("linked"));
    EXPECT_FALSE(KeyStore::GetOrCreateKey("linked")) << "a link is not followed";
}

// Readers look keys up without making anything: not the key, not its file,
// not the folder.
TEST_F(KeyStoreTest, FindKeyNeverMakesAKey)
{
    EXPECT_EQ(KeyStore::FindKey("user-info").status, os::KeyStatus::Missing) << "no folder yet";
    EXPECT_FALSE(fs::exists(m_folder)) << "the folder is not made";
    ASSERT_TRUE(os::FileSystem::CreateDirectory(m_folder));
    EXPECT_EQ(KeyStore::FindKey("user-info").status, os::KeyStatus::Missing) << "an empty folder";
    EXPECT_FALSE(fs::exists(KeyPath("user-info"))) << "no key file is made";

    const std::optional<SecretKey> made = KeyStore::GetOrCreateKey("user-info");
    ASSERT_TRUE(made);
    const os::KeyLookup found = KeyStore::FindKey("user-info");
    ASSERT_EQ(found.status, os::KeyStatus::Found);
    ASSERT_TRUE(found.key);
    EXPECT_TRUE(*found.key == *made);

    // Five bytes are present but are no key. The answer is Failed and not Missing, so that damage
    // is not mistaken for a key that was never made.
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(KeyPath("damaged"), std::vector<uint8_t>(5, 1)));
    EXPECT_EQ(KeyStore::FindKey("damaged").status, os::KeyStatus::Failed);
    EXPECT_EQ(KeyStore::FindKey("../escape").status, os::KeyStatus::Failed);
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_root + "/blocker", {1}));
    // With a file standing in for the parent folder the answer is Failed, unlike the folder that
    // was simply absent at the start.
    KeyStore::SetFolderForTesting(m_root + "/blocker/keystore");
    EXPECT_EQ(KeyStore::FindKey("user-info").status, os::KeyStatus::Failed) << "a file in the folder's way";
}

TEST_F(KeyStoreTest, AnExistingFolderWithWiderRightsIsNarrowed)
{
    // The first pass makes the key and the later two read it, so narrowing is seen on both paths.
    // chmod sets the modes because the umask does not cut them as it would at creation.
    for (const mode_t wide : {mode_t{0755}, mode_t{0777}, mode_t{0750}}) {
        ASSERT_TRUE(os::FileSystem::CreateDirectory(m_folder));
        ASSERT_EQ(::chmod(m_folder.c_str(), wide), 0);
        ASSERT_TRUE(KeyStore::GetOrCreateKey("user-info"));
        EXPECT_EQ(ModeOf(m_folder), 0700u) << std::oct << wide << " on a use";
        // The folder is widened again because the call above has just narrowed it and would leave
        // the look-up nothing to do.
        ASSERT_EQ(::chmod(m_folder.c_str(), wide), 0);
        EXPECT_EQ(KeyStore::FindKey("user-info").status, os::KeyStatus::Found);
        EXPECT_EQ(ModeOf(m_folder), 0700u) << std::oct << wide << " on a look-up";
    }
}

// A new key whose folder entry cannot be flushed is not handed out: sealing
// under a key a power cut could take away would lose the sealed file with it.
TEST_F(KeyStoreTest, ANewKeyWhoseFolderCannotBeFlushedIsNotUsed)
{
    os::FileSystem::FailNextFolderFlushForTesting();
    EXPECT_FALSE(KeyStore::GetOrCreateKey("user-info"));
    // The file stays (another process may hold it already) and is the key
    // from then on.
    const os::KeyLookup kept = KeyStore::FindKey("user-info");
    ASSERT_EQ(kept.status, os::KeyStatus::Found);
    // The fault is used up, so this call succeeds. Getting the kept key shows that the file was
    // read and no second key was made.
    const std::optional<SecretKey> next = KeyStore::GetOrCreateKey("user-info");
    ASSERT_TRUE(next);
    EXPECT_TRUE(*next == *kept.key);
}

TEST_F(KeyStoreTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    // A name becomes part of a path, so separators and leading dots are refused, and so are spaces
    // and inner dots.
    for (const char* name : {"", "../escape", "a/b", ".hidden", "white space", "x.key"}) {
        EXPECT_FALSE(KeyStore::GetOrCreateKey(name)) << name;
    }
    // Taken literally, "../escape" would land one level above the keystore folder, at this path.
    EXPECT_FALSE(fs::exists(m_root + "/config/vesk-run/escape.key"));
}

TEST_F(KeyStoreTest, AFolderThatCannotBeMadeGivesNoKey)
{
    // A regular file in the way stops every user, root included, so the case does not depend on
    // who runs the test.
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_root + "/blocker", {1}));
    KeyStore::SetFolderForTesting(m_root + "/blocker/keystore");
    EXPECT_FALSE(KeyStore::GetOrCreateKey("user-info"));
}

// Sets (or, with nullptr, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            // The value is copied because the setenv or unsetenv below may invalidate the pointer
            // that getenv returned.
            m_old = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // Only a variable that was unset before is removed again. One that was set to nothing is
        // held as an empty string and put back.
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(KeyStoreFolderTest, DefaultsToTheUsersConfigFolder)
{
    KeyStore::SetFolderForTesting("");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
        ScopedEnv home("HOME", "/home/p");
        EXPECT_EQ(KeyStore::Folder(), "/xdg/config/vesk-run/keystore");
    }
    {
        // The variable is removed explicitly because the machine running the test may have one of
        // its own.
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/p");
        EXPECT_EQ(KeyStore::Folder(), "/home/p/.config/vesk-run/keystore");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv home("HOME", "/home/p");
        EXPECT_EQ(KeyStore::Folder(), "/home/p/.config/vesk-run/keystore") << "a relative XDG path is ignored";
    }
    // A folder set this way is used as given, without "vesk-run/keystore" added to it.
    KeyStore::SetFolderForTesting("/tmp/k");
    EXPECT_EQ(KeyStore::Folder(), "/tmp/k");
    KeyStore::SetFolderForTesting("");
}

} // namespace
