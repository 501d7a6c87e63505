#include "platform/os/key_store.h"

#include "platform/os/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace os {
namespace {

namespace fs = std::filesystem;

std::string& TestFolderSlot()
{
    static std::string folder;
    return folder;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    // No HOME (a service, a bare container): ask the user database.
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return std::string();
}

bool IsAllowedName(std::string_view name)
{
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Wipes a key-sized buffer however the function is left.
struct KeyBuffer {
    std::array<uint8_t, SecretKey::Size> bytes{};
    ~KeyBuffer() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

using Descriptor = detail::FileDescriptor;

enum class ReadOutcome {
    Read,
    Missing,
    Failed
};

// Reads exactly one key from the open file; anything else is a failure.
ReadOutcome ReadKeyFile(const std::string& path, KeyBuffer& key)
{
    // O_NOFOLLOW: a link planted in the key's place is not followed.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.Get() < 0) {
        return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != static_cast<off_t>(SecretKey::Size)) {
        return ReadOutcome::Failed;
    }
    // A key file copied in with looser rights is narrowed back to the user.
    if ((info.st_mode & 077) != 0) {
        ::fchmod(file.Get(), 0600);
    }
    size_t got = 0;
    while (got < key.bytes.size()) {
        const ssize_t n = ::read(file.Get(), key.bytes.data() + got, key.bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return ReadOutcome::Failed;
        }
        got += static_cast<size_t>(n);
    }
    return ReadOutcome::Read;
}

// The key folder is private to the user; one made or copied with wider rights
// is narrowed. False when it stays wider.
bool NarrowFolder(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

enum class CreateOutcome {
    Created,
    AlreadyThere,
    Failed
};

// Writes a new key to a private temporary file and links it into place; the
// link never replaces a key file that appeared meanwhile.
CreateOutcome CreateKeyFile(const std::string& folder, const std::string& path, const KeyBuffer& key)
{
    std::string pattern = folder + "/.new-key-XXXXXX";
    Descriptor file(::mkstemp(pattern.data()));
    if (file.Get() < 0) {
        return CreateOutcome::Failed;
    }
    const std::string temporary = pattern;
    auto fail = [&] {
        ::unlink(temporary.c_str());
        return CreateOutcome::Failed;
    };
    if (::fchmod(file.Get(), 0600) != 0) {
        return fail();
    }
    size_t written = 0;
    while (written < key.bytes.size()) {
        const ssize_t n = ::write(file.Get(), key.bytes.data() + written, key.bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail();
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(file.Get()) != 0 || !file.Close()) {
        return fail();
    }
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
    } else if (errno == EEXIST) {
        ::unlink(temporary.c_str());
        return CreateOutcome::AlreadyThere;
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without hard links: the rename that refuses to
        // replace is the same guarantee.
        const bool taken = errno == EEXIST;
        ::unlink(temporary.c_str());
        return taken ? CreateOutcome::AlreadyThere : CreateOutcome::Failed;
    }
    // The new key is used only once its folder entry is on the disk: a key
    // lost to a power cut would take everything sealed under it along. The
    // key file stays (another process may already be using it); the next use
    // reads it.
    if (!detail::FlushFolder(folder)) {
        return CreateOutcome::Failed;
    }
    return CreateOutcome::Created;
}

} // namespace

SecretKey::SecretKey(std::span<const uint8_t, Size> bytes) { std::copy(bytes.begin(), bytes.end(), m_bytes.begin()); }

SecretKey::SecretKey(const SecretKey& other)
    : m_bytes(other.m_bytes)
{
}

SecretKey& SecretKey::operator=(const SecretKey& other)
{
    m_bytes = other.m_bytes;
    return *this;
}

SecretKey::~SecretKey() { OPENSSL_cleanse(m_bytes.data(), m_bytes.size()); }

bool operator==(const SecretKey& a, const SecretKey& b)
{
    return CRYPTO_memcmp(a.m_bytes.data(), b.m_bytes.data(), SecretKey::Size) == 0;
}

std::string KeyStore::Folder()
{
    if (!TestFolderSlot().empty()) {
        return TestFolderSlot();
    }
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored.
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') {
        return config + "/vesk-run/keystore";
    }
    const std::string home = HomeFolder();
    if (home.empty()) {
        return std::string();
    }
    return home + "/.config/vesk-run/keystore";
}

void KeyStore::SetFolderForTesting(std::string folder) { TestFolderSlot() = std::move(folder); }

std::optional<SecretKey> KeyStore::GetOrCreateKey(std::string_view name)
{
    if (!IsAllowedName(name)) {
        return std::nullopt;
    }
    const std::string folder = Folder();
    if (folder.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (!fs::is_directory(folder, error)) {
            return std::nullopt;
        }
    }
    // A key already there is still read from a folder that stays wider (a
    // read-only copy, another owner); a new one is made only in a private one.
    const bool isPrivate = NarrowFolder(folder);
    const std::string path = folder + "/" + std::string(name) + ".key";

    KeyBuffer key;
    // Twice at most: a second process may create the key between our failed
    // read and our link, and then its key is the one to use.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (ReadKeyFile(path, key)) {
        case ReadOutcome::Read: return SecretKey(key.bytes);
        case ReadOutcome::Failed: return std::nullopt;
        case ReadOutcome::Missing: break;
        }
        if (!isPrivate) {
            return std::nullopt;
        }
        // RAND_priv_bytes draws from the generator OpenSSL keeps for
        // long-lived secrets.
        if (RAND_priv_bytes(key.bytes.data(), static_cast<int>(key.bytes.size())) != 1) {
            return std::nullopt;
        }
        switch (CreateKeyFile(folder, path, key)) {
        case CreateOutcome::Created: return SecretKey(key.bytes);
        case CreateOutcome::Failed: return std::nullopt;
        case CreateOutcome::AlreadyThere: break;
        }
    }
    return std::nullopt;
}

KeyLookup KeyStore::FindKey(std::string_view name)
{
    KeyLookup lookup;
    if (!IsAllowedName(name)) {
        return lookup;
    }
    const std::string folder = Folder();
    if (folder.empty()) {
        return lookup;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        lookup.status = errno == ENOENT ? KeyStatus::Missing : KeyStatus::Failed;
        return lookup;
    }
    if (!S_ISDIR(info.st_mode)) {
        return lookup;
    }
    NarrowFolder(folder); // as far as it can be; the key is read either way
    KeyBuffer key;
    switch (ReadKeyFile(folder + "/" + std::string(name) + ".key", key)) {
    case ReadOutcome::Read:
        lookup.status = KeyStatus::Found;
        lookup.key.emplace(key.bytes);
        break;
    case ReadOutcome::Missing: lookup.status = KeyStatus::Missing; break;
    case ReadOutcome::Failed: break;
    }
    return lookup;
}

} // namespace os
