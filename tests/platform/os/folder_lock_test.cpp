#include "platform/os/folder_lock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/os/file_system.h"

namespace {

using os::FolderLock;
namespace fs = std::filesystem;

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vesk-lock-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(m_root + "/data", fs::perms::owner_all, ignored);
        fs::remove_all(m_root, ignored);
    }
    std::string m_root;
};

// Runs `body` in a child process and answers its exit code.
template <class Body>
int InChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FolderLockTest, OneHolderAtATime)
{
    const std::string folder = m_root + "/data/nested";
    FolderLock first;
    ASSERT_EQ(first.Acquire(folder).status, FolderLock::Status::Locked);
    EXPECT_TRUE(fs::is_directory(folder)) << "a missing folder is made";

    // Another process, as a second game would be.
    const int other = InChild([&] {
        FolderLock second;
        const FolderLock::Result r = second.Acquire(folder);
        return r.status == FolderLock::Status::Busy && r.problem == "another vesk is using it" ? 0 : 1;
    });
    EXPECT_EQ(other, 0);
    // A second holder in this process too.
    FolderLock again;
    EXPECT_EQ(again.Acquire(folder).status, FolderLock::Status::Busy);
    EXPECT_FALSE(again.IsHeld());

    first.Release();
    EXPECT_EQ(again.Acquire(folder).status, FolderLock::Status::Locked) << "free once released";
    EXPECT_EQ(InChild([&] {
                  FolderLock second;
                  return second.Acquire(folder).status == FolderLock::Status::Busy ? 0 : 1;
              }),
              0);
}

// Saves cut short by a crash leave their temporary files behind; the next
// holder clears them, and nothing else.
TEST_F(FolderLockTest, TheHolderClearsTemporaryFilesOfSavesCutShort)
{
    const std::string folder = m_root + "/data";
    ASSERT_TRUE(os::FileSystem::CreateDirectory(folder + "/kept.dat.tmp-0123456789ab"));
    const char* left[] = {"SNGBe0bFVFi.dat.tmp-0123456789ab", "OEF3YTericG.dat.tmp-fedcba987654"};
    const char* kept[] = {"SNGBe0bFVFi.dat",    "notes.tmp-0123",     "x.tmp-0123456789abc",
                          "x.tmp-0123456789AB", "x.tmp-0123456789ag", "x.tmp"};
    for (const char* name : left) {
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(folder + "/" + name, {1}));
    }
    for (const char* name : kept) {
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(folder + "/" + name, {1}));
    }
    FolderLock lock;
    ASSERT_EQ(lock.Acquire(folder).status, FolderLock::Status::Locked);
    for (const char* name : left) {
        EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder + "/kept.dat.tmp-0123456789ab")) << "only files are removed";

    // A holder that is refused removes nothing.
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(folder + "/" + left[0], {1}));
    FolderLock second;
    ASSERT_EQ(second.Acquire(folder).status, FolderLock::Status::Busy);
    EXPECT_TRUE(fs::exists(folder + "/" + left[0]));
}

// End to end: a saver killed in the middle of its write (by the file-size
// limit's signal, at a byte it sets) leaves its temporary file; the next
// holder of the folder clears it.
TEST_F(FolderLockTest, ASaveKilledMidWriteLeavesWhatTheNextHolderClears)
{
    const std::string folder = m_root + "/data";
    ASSERT_TRUE(os::FileSystem::CreateDirectory(folder));
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        const rlimit noCore{0, 0};
        const rlimit fileSize{4096, 4096};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        os::FileSystem::ReplaceFile(folder + "/SNGBe0bFVFi.dat", std::vector<uint8_t>(65536, 0x5A));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the saver was not cut short";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(os::FileSystem::IsTemporaryName(left[0])) << left[0];
    FolderLock lock;
    ASSERT_EQ(lock.Acquire(folder).status, FolderLock::Status::Locked);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FolderLockTest, AFolderThatCannotBeUsedSaysWhy)
{
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_root + "/file", {1}));
    FolderLock lock;
    FolderLock::Result r = lock.Acquire(m_root + "/file");
    EXPECT_EQ(r.status, FolderLock::Status::Unusable);
    EXPECT_NE(r.problem, "");
    r = lock.Acquire(m_root + "/file/below");
    EXPECT_EQ(r.status, FolderLock::Status::Unusable);
    EXPECT_FALSE(lock.IsHeld());

    // A folder that cannot be searched, seen by a user without the rights
    // to it (root passes every such check, so it steps down first).
    const std::string folder = m_root + "/data";
    ASSERT_TRUE(os::FileSystem::CreateDirectory(folder));
    ASSERT_EQ(::chmod(m_root.c_str(), 0755), 0);
    const int seen = InChild([&] {
        if (::geteuid() == 0) {
            if (::chown(folder.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                return 2;
            }
        }
        if (::chmod(folder.c_str(), 0600) != 0) {
            return 3;
        }
        FolderLock child;
        const FolderLock::Result result = child.Acquire(folder);
        return result.status == FolderLock::Status::Unusable &&
                result.problem.find("cannot be searched") != std::string::npos
            ? 0
            : 1;
    });
    EXPECT_EQ(seen, 0);
}

} // namespace
