// A checked file read while another process writes it: the checksum is read
// before and after the file, so a write that lands between the reads never
// makes the good file read as damaged; a changed byte still does. A write cut
// between its steps leaves a file that reads checked, also for a file that
// had no checksum yet.
#include "platform/os/checked_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class CheckedFileReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vesk-checked-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_path = m_root + "/save.dat";
    }
    void TearDown() override
    {
        os::CheckedFile::ReadStepHookForTesting = nullptr;
        os::FileSystem::FailNthWriteForTesting(0);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    std::string m_root;
    std::string m_path;
};

std::vector<uint8_t> CheckedTestContent(char fill, size_t size) { return std::vector<uint8_t>(size, fill); }

TEST_F(CheckedFileReadTest, AWriteBetweenTheReadsLeavesTheFileReadCheckedAsEitherSave)
{
    const auto oldContent = CheckedTestContent('o', 300);
    const auto newContent = CheckedTestContent('n', 200);
    const struct {
        const char* what;
        const char* writeAfter; // the reader's step after which the other writer's whole write lands
        int writes;
        std::vector<uint8_t> readsAs;
    } cases[] = {
        {"a write after the first checksum read", "sums read", 1, newContent},
        {"a write after the file read", "file read", 1, oldContent},
        {"two writes after the file read", "file read", 2, oldContent},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(os::CheckedFile::Write(m_path, oldContent)) << c.what;
        bool wrote = false;
        os::CheckedFile::ReadStepHookForTesting = [&](std::string_view step) {
            if (wrote || step != c.writeAfter) {
                return;
            }
            wrote = true;
            ASSERT_TRUE(os::CheckedFile::Write(m_path, newContent));
            if (c.writes == 2) {
                ASSERT_TRUE(os::CheckedFile::Write(m_path, CheckedTestContent('t', 250)));
            }
        };
        const os::CheckedFile::Read read = os::CheckedFile::ReadChecked(m_path, 1 << 20);
        os::CheckedFile::ReadStepHookForTesting = nullptr;
        EXPECT_TRUE(wrote) << c.what;
        ASSERT_EQ(read.file.status, os::FileSystem::ReadStatus::Read) << c.what;
        EXPECT_EQ(read.file.bytes, c.readsAs) << c.what;
        EXPECT_EQ(read.check, os::CheckedFile::Check::Matches) << c.what;
    }
}

TEST_F(CheckedFileReadTest, AChangedByteOrAMissingChecksumStillReadsAsItIs)
{
    const auto content = CheckedTestContent('c', 100);
    ASSERT_TRUE(os::CheckedFile::Write(m_path, content));
    auto changed = content;
    changed[40] ^= 0x01;
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_path, changed));
    EXPECT_EQ(os::CheckedFile::ReadChecked(m_path, 1 << 20).check, os::CheckedFile::Check::Mismatch);
    ASSERT_TRUE(os::FileSystem::Delete(os::CheckedFile::SumPath(m_path)));
    EXPECT_EQ(os::CheckedFile::ReadChecked(m_path, 1 << 20).check, os::CheckedFile::Check::NoSum);
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(os::CheckedFile::SumPath(m_path), CheckedTestContent('x', 10)));
    EXPECT_EQ(os::CheckedFile::ReadChecked(m_path, 1 << 20).check, os::CheckedFile::Check::SumUnreadable);
}

// A file as an older version left it, or one whose checksum was lost: the
// first step of the next write must accept the bytes on the disk as well as
// the new ones, or a write cut after that step and before the file is
// replaced leaves the old file beside a checksum that only knows the new.
TEST_F(CheckedFileReadTest, AFileWithoutAChecksumStillReadsWhenItsNextWriteIsCutBeforeTheFile)
{
    const auto oldContent = CheckedTestContent('o', 300);
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(m_path, oldContent));
    ASSERT_EQ(os::CheckedFile::ReadChecked(m_path, 1 << 20).check, os::CheckedFile::Check::NoSum);

    // The first content write is the widened checksum; the second, the file's
    // own, is cut.
    os::FileSystem::FailNthWriteForTesting(2);
    EXPECT_FALSE(os::CheckedFile::Write(m_path, CheckedTestContent('n', 200)));
    os::FileSystem::FailNthWriteForTesting(0);
    ASSERT_TRUE(os::FileSystem::Exists(os::CheckedFile::SumPath(m_path))) << "the cut came after the checksum";

    const os::CheckedFile::Read read = os::CheckedFile::ReadChecked(m_path, 1 << 20);
    ASSERT_EQ(read.file.status, os::FileSystem::ReadStatus::Read);
    EXPECT_EQ(read.file.bytes, oldContent);
    EXPECT_EQ(read.check, os::CheckedFile::Check::Matches) << os::CheckedFile::Problem(m_path, read.check);
}

} // namespace
