/*
 * Runs os::FileSystem against the real file system: whole-file and capped reads, writes, folders,
 * deletion, atomic replacement and path joining. Failures come back as false, an empty optional or
 * a status, so the tests check results and do not catch exceptions. Most tests share a fixture
 * that makes a folder of their own in SetUp and build their paths from it with PathOf. Two testing
 * hooks, one pinning the next temporary suffix and one failing the next folder flush, arm static
 * state, so each is called just before the write meant to use it up.
 */
#include "platform/os/file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using os::FileSystem;
namespace fs = std::filesystem;

// Each test works in a fresh folder under /tmp and removes it afterwards.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the six X's, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vesk-fs-test-XXXXXX";
        // A fatal failure here keeps googletest from running the test body, which would otherwise
        // build paths such as /save.bin from an empty root.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        // With an error_code remove_all reports trouble without throwing, so a failed clean-up
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    std::string PathOf(const std::string& name) const { return m_root + "/" + name; }

    std::string m_root;
};

// Numbers and character literals can be mixed in one list. Each value is cut to its low eight
// bits, so 0xFF is stored as 255.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<uint8_t>(v));
    }
    return bytes;
}

TEST_F(FileSystemTest, BytesRoundTripAndWritesTruncate)
{
    const std::string path = PathOf("save.bin");
    // The zeros and the bytes above 0x7F would expose a read or write that stops at a NUL or
    // converts its data as text.
    const std::vector<uint8_t> long_ = Bytes({0x00, 0xFF, 0x81, 0x00, 0x7F, 0xC0, 0x01, 0x02});
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, long_));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), long_);

    const std::vector<uint8_t> short_ = Bytes({0x92, 0x01});
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, short_));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), short_) << "a shorter write leaves no old bytes behind";

    ASSERT_TRUE(FileSystem::WriteAllBytes(path, {}));
    // An empty file gives a vector with nothing in it, while a failed read gives no vector at all.
    // Callers can rely on that difference.
    const auto empty = FileSystem::ReadAllBytes(path);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(FileSystemTest, LargeFilesAreReadWhole)
{
    std::vector<uint8_t> big(300'000);
    for (size_t i = 0; i < big.size(); ++i) {
        // The values run 7, 38, 69 and so on, wrapping at 256, and repeat only after 256 bytes
        // because 31 is odd. A block read twice or out of place therefore shows unless it moved by
        // a multiple of 256, and a lost one shows in the length.
        big[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    const std::string path = PathOf("big.bin");
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, big));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), big);
}

// The kernel's files say they are empty and still have text: the read goes
// on to the end rather than stopping at the size the file gave.
TEST_F(FileSystemTest, AFileIsReadToItsEndWhateverSizeItSays)
{
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/status", &info), 0);
    ASSERT_EQ(info.st_size, 0) << "the case needs a regular file that says it is empty";
    const auto text = FileSystem::ReadAllText("/proc/self/status");
    ASSERT_TRUE(text);
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(text->rfind("Name:", 0), 0u) << *text;
    EXPECT_NE(text->find("\nPid:"), std::string::npos) << "more than the first read's one byte";
    // The cap is 1,048,576 bytes, and the status Read says that the end of the file came before
    // it.
    const FileSystem::ReadResult read = FileSystem::ReadFile("/proc/self/status", 1 << 20);
    EXPECT_EQ(read.status, FileSystem::ReadStatus::Read);
    EXPECT_GT(read.bytes.size(), 100u);
    // The reported size of 0 passes any check made beforehand, so a cap of 10 can hold only if the
    // bytes are counted as they arrive.
    EXPECT_EQ(FileSystem::ReadFile("/proc/self/status", 10).status, FileSystem::ReadStatus::TooLarge)
        << "the cap holds for a file whose size was not told";
}

TEST_F(FileSystemTest, FailuresAreValues)
{
    EXPECT_FALSE(FileSystem::ReadAllBytes(PathOf("missing.bin")));
    EXPECT_FALSE(FileSystem::ReadAllBytes(m_root)) << "a folder is not a file";
    EXPECT_FALSE(FileSystem::ReadAllBytes(""));
    EXPECT_FALSE(FileSystem::ReadAllText(PathOf("missing.txt")));
    EXPECT_FALSE(FileSystem::WriteAllBytes(PathOf("no-such-folder/save.bin"), Bytes({1})));
    // Asked after the failed write, this also shows that the write left no file behind.
    EXPECT_FALSE(FileSystem::Exists(PathOf("no-such-folder/save.bin")));
    EXPECT_FALSE(FileSystem::WriteAllBytes(m_root, Bytes({1}))) << "a folder cannot be overwritten";
    EXPECT_FALSE(FileSystem::WriteAllBytes("", Bytes({1})));
    EXPECT_FALSE(FileSystem::WriteAllText(PathOf("no-such-folder/a.txt"), "x"));
}

TEST_F(FileSystemTest, ReadFileTellsWhatIsAtThePath)
{
    using Status = FileSystem::ReadStatus;
    ASSERT_TRUE(FileSystem::WriteAllBytes(PathOf("ten.bin"), std::vector<uint8_t>(10, 7)));
    ASSERT_TRUE(FileSystem::CreateDirectory(PathOf("folder")));
    // Nobody opens the writing end, so an ordinary blocking open for reading would hang the test
    // at this entry.
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0644), 0);
    // The target is never made. Following the link ends in "no such file", hence the same status
    // as an absent path.
    fs::create_symlink(PathOf("gone"), PathOf("dangling"));
    struct Case {
        const char* name;
        std::string path;
        size_t cap;
        Status status;
    };
    // The cap is inclusive: the ten-byte file is read whole under a cap of 10 and refused under a
    // cap of 9.
    const Case cases[] = {
        {"a file within the cap", PathOf("ten.bin"), 10, Status::Read},
        {"a file above the cap", PathOf("ten.bin"), 9, Status::TooLarge},
        {"nothing there", PathOf("missing.bin"), 100, Status::Missing},
        {"a dangling link", PathOf("dangling"), 100, Status::Missing},
        {"a folder", PathOf("folder"), 100, Status::NotAFile},
        {"a pipe, without blocking", PathOf("pipe"), 100, Status::NotAFile},
        {"a file standing for a folder", PathOf("ten.bin/x"), 100, Status::Failed},
    };
    for (const Case& c : cases) {
        const FileSystem::ReadResult read = FileSystem::ReadFile(c.path, c.cap);
        EXPECT_EQ(read.status, c.status) << c.name;
        // Bytes come only with the status Read. TooLarge in particular must not hand over the
        // first part of the file, which a caller could take for the whole.
        EXPECT_EQ(read.bytes.size(), c.status == Status::Read ? 10u : 0u) << c.name;
    }
    // A path below a regular file gives ENOTDIR and not ENOENT, which is why it counts as Failed
    // and not as Missing. The system's error number is passed on to the caller.
    EXPECT_EQ(FileSystem::ReadFile(PathOf("ten.bin/x"), 100).error, ENOTDIR);
}

// A file far larger than the memory is refused by its size, before anything
// is allocated for it (a sparse file: no disk is used).
TEST_F(FileSystemTest, AHugeFileIsRefusedNotAllocated)
{
    const std::string path = PathOf("huge.bin");
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, Bytes({1})));
    // The size becomes 2 to the power of 40 bytes, one tebibyte. The one is made an off_t before
    // the shift because a 32-bit int cannot be shifted by 40.
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
    EXPECT_EQ(FileSystem::ReadFile(path, FileSystem::DefaultReadCap).status, FileSystem::ReadStatus::TooLarge);
    // These two take no cap from the caller and still have to refuse the file, with an empty
    // optional in place of a status.
    EXPECT_FALSE(FileSystem::ReadAllBytes(path));
    EXPECT_FALSE(FileSystem::ReadAllText(path));
}

TEST_F(FileSystemTest, TextIsUtf8WithoutByteOrderMark)
{
    const std::string path = PathOf("text.json");
    // The bytes above 0x7F and the newline would both change if the text were converted on its way
    // to the disk.
    const std::string text = "{\"name\":\"\xE6\x97\xA5\xE6\x9C\xAC\"}\n";
    ASSERT_TRUE(FileSystem::WriteAllText(path, text));
    const auto bytes = FileSystem::ReadAllBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text) << "bytes as given, no BOM in front";
    EXPECT_EQ(FileSystem::ReadAllText(path), text);

    // The mark counts only when all three bytes EF BB BF are there: five bytes go in and two
    // characters come out. The next case has two of the three and keeps both.
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, Bytes({0xEF, 0xBB, 0xBF, 'h', 'i'})));
    EXPECT_EQ(FileSystem::ReadAllText(path), "hi") << "a UTF-8 BOM is dropped on reading";
    ASSERT_TRUE(FileSystem::WriteAllBytes(path, Bytes({0xEF, 0xBB})));
    EXPECT_EQ(FileSystem::ReadAllText(path), "\xEF\xBB") << "half a BOM is content";
}

TEST_F(FileSystemTest, ExistsTellsFilesFromFolders)
{
    const std::string file = PathOf("a.bin");
    ASSERT_TRUE(FileSystem::WriteAllBytes(file, Bytes({1})));
    EXPECT_TRUE(FileSystem::Exists(file));
    EXPECT_FALSE(FileSystem::DirectoryExists(file));
    // Exists is about files only, so false does not mean that the path is free. A folder may stand
    // there, which DirectoryExists tells.
    EXPECT_FALSE(FileSystem::Exists(m_root));
    EXPECT_TRUE(FileSystem::DirectoryExists(m_root));
    EXPECT_FALSE(FileSystem::Exists(PathOf("missing")));
    EXPECT_FALSE(FileSystem::DirectoryExists(PathOf("missing")));
    EXPECT_FALSE(FileSystem::Exists(""));
    EXPECT_FALSE(FileSystem::DirectoryExists(""));
}

TEST_F(FileSystemTest, CreateDirectoryMakesParentsAndAcceptsExistingFolders)
{
    const std::string nested = PathOf("a/b/c");
    EXPECT_TRUE(FileSystem::CreateDirectory(nested));
    EXPECT_TRUE(FileSystem::DirectoryExists(nested));
    EXPECT_TRUE(FileSystem::CreateDirectory(nested)) << "an existing folder is success";
    EXPECT_TRUE(FileSystem::WriteAllBytes(nested + "/save.bin", Bytes({1})));

    // Success means that a folder stands at the path afterwards. A regular file prevents that both
    // as a parent and as the last name, so an existing path alone is not enough.
    const std::string blocker = PathOf("file");
    ASSERT_TRUE(FileSystem::WriteAllBytes(blocker, Bytes({1})));
    EXPECT_FALSE(FileSystem::CreateDirectory(blocker + "/sub")) << "a file stands in the way";
    EXPECT_FALSE(FileSystem::CreateDirectory(blocker));
    EXPECT_FALSE(FileSystem::CreateDirectory(""));
}

TEST_F(FileSystemTest, DeleteRemovesAndToleratesMissingFiles)
{
    const std::string file = PathOf("gone.bin");
    ASSERT_TRUE(FileSystem::WriteAllBytes(file, Bytes({1})));
    EXPECT_TRUE(FileSystem::Delete(file));
    EXPECT_FALSE(FileSystem::Exists(file));
    EXPECT_TRUE(FileSystem::Delete(file)) << "nothing there is not a failure";

    ASSERT_TRUE(FileSystem::CreateDirectory(PathOf("full")));
    ASSERT_TRUE(FileSystem::WriteAllBytes(PathOf("full/x"), Bytes({1})));
    EXPECT_FALSE(FileSystem::Delete(PathOf("full"))) << "a folder with content stays";
    // The content is checked as well, since a recursive delete that failed half way could have
    // lost x and kept the folder.
    EXPECT_TRUE(FileSystem::Exists(PathOf("full/x")));
    EXPECT_FALSE(FileSystem::Delete(""));
}

TEST_F(FileSystemTest, AtomicWriteReplacesTheWholeFile)
{
    const std::string path = PathOf("main.sav");
    // Nothing is at the path yet, so the first write shows that a replacement also works without
    // an old file.
    ASSERT_TRUE(FileSystem::WriteAllBytesAtomic(path, Bytes({1, 2, 3, 4, 5})));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), Bytes({1, 2, 3, 4, 5}));
    ASSERT_TRUE(FileSystem::WriteAllBytesAtomic(path, Bytes({9})));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), Bytes({9}));
    EXPECT_FALSE(FileSystem::Exists(path + ".tmp")) << "no temporary file is left behind";
    // Counting the entries catches a leftover under any name. The check above sees only the bare
    // ".tmp" and would miss one with more after it.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_root)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(FileSystemTest, AtomicWriteFailureKeepsTheOldContent)
{
    // A write does not make missing parent folders; that takes a call to CreateDirectory first.
    EXPECT_FALSE(FileSystem::WriteAllBytesAtomic(PathOf("no-such-folder/main.sav"), Bytes({1})));
    EXPECT_FALSE(FileSystem::DirectoryExists(PathOf("no-such-folder")));

    // A folder where the file should go cannot be replaced, and is left alone.
    ASSERT_TRUE(FileSystem::CreateDirectory(PathOf("taken")));
    // POSIX rename does not put a file in place of a folder, not even an empty one like this.
    EXPECT_FALSE(FileSystem::WriteAllBytesAtomic(PathOf("taken"), Bytes({1})));
    EXPECT_TRUE(FileSystem::DirectoryExists(PathOf("taken")));
    EXPECT_FALSE(FileSystem::Exists(PathOf("taken.tmp")));
}

// The temporary file is always created new: a link planted at its name (the
// name it will be given, or the fixed name of older builds) is never
// followed, and what it points at stays as it was.
TEST_F(FileSystemTest, AtomicWriteNeverFollowsALinkAtTheTemporaryName)
{
    const std::string outside = PathOf("outside.txt");
    ASSERT_TRUE(FileSystem::WriteAllBytes(outside, Bytes({'k', 'e', 'e', 'p'})));
    const std::string path = PathOf("main.sav");
    fs::create_symlink(outside, path + ".tmp-planted");
    fs::create_symlink(outside, path + ".tmp");
    // The pinned suffix makes the first name tried one that is already taken by a link. The write
    // has to move on to another name, as it must still answer Replaced.
    FileSystem::PinNextTemporarySuffixForTesting(".tmp-planted");
    EXPECT_EQ(FileSystem::ReplaceFile(path, Bytes({1, 2, 3})), FileSystem::ReplaceResult::Replaced);
    EXPECT_EQ(FileSystem::ReadAllBytes(path), Bytes({1, 2, 3}));
    EXPECT_EQ(FileSystem::ReadAllBytes(outside), Bytes({'k', 'e', 'e', 'p'})) << "the outside file is untouched";
    // The links have to survive too. Deleting one to free its name would leave outside.txt intact
    // and pass the check above.
    EXPECT_TRUE(fs::is_symlink(path + ".tmp-planted"));
    EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
    // Had the planted link itself been renamed into place, the save would now be a link to
    // outside.txt.
    EXPECT_FALSE(fs::is_symlink(path));
}

TEST_F(FileSystemTest, AtomicWritesUseTemporaryNamesOfTheirOwn)
{
    // The name given, seen while the rename has not happened: a write whose
    // rename fails (a folder at the path) leaves nothing, and a write cut
    // short is what a later holder of the folder clears by this name.
    EXPECT_TRUE(FileSystem::IsTemporaryName("SNGBe0bFVFi.dat.tmp-0a1b2c3d4e5f"));
    // The name needs ".tmp-" and twelve lower-case hex digits at its end. The folder lock clears
    // leftovers by this pattern, so a looser match would put other files at risk.
    EXPECT_FALSE(FileSystem::IsTemporaryName("SNGBe0bFVFi.dat.tmp"));
    // A stale temporary file (or another saver's) at the pinned name is
    // neither used nor removed.
    const std::string path = PathOf("main.sav");
    // Two bytes stand here and one is written below, so reusing this file would change both its
    // content and its length.
    ASSERT_TRUE(FileSystem::WriteAllBytes(path + ".tmp-other", Bytes({9, 9})));
    FileSystem::PinNextTemporarySuffixForTesting(".tmp-other");
    ASSERT_TRUE(FileSystem::WriteAllBytesAtomic(path, Bytes({4})));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), Bytes({4}));
    EXPECT_EQ(FileSystem::ReadAllBytes(path + ".tmp-other"), Bytes({9, 9}));
}

// Once the rename is done the new content is what every reader sees: a folder
// that cannot be flushed after it is told apart, and is not a failure.
TEST_F(FileSystemTest, AFolderFlushFailureAfterTheRenameIsStillAReplacement)
{
    const std::string path = PathOf("main.sav");
    ASSERT_TRUE(FileSystem::WriteAllBytesAtomic(path, Bytes({1})));
    FileSystem::FailNextFolderFlushForTesting();
    EXPECT_EQ(FileSystem::ReplaceFile(path, Bytes({2})), FileSystem::ReplaceResult::ReplacedFolderNotFlushed);
    EXPECT_EQ(FileSystem::ReadAllBytes(path), Bytes({2}));
    FileSystem::FailNextFolderFlushForTesting();
    // The bool form counts both kinds of replacement as success. A caller that must know whether
    // the folder was flushed has to use ReplaceFile.
    EXPECT_TRUE(FileSystem::WriteAllBytesAtomic(path, Bytes({3})));
    EXPECT_EQ(FileSystem::ReadAllBytes(path), Bytes({3}));
    EXPECT_EQ(FileSystem::ReplaceFile(path, Bytes({4})), FileSystem::ReplaceResult::Replaced) << "the fault fired once";
}

// Backslashes turn into slashes in both parts, and a slash already at the end is not doubled. An
// empty part adds no slash, and a second part that starts at the root replaces the first: "/data"
// with "/abs/main.sav" gives "/abs/main.sav".
TEST(FileSystemPathTest, CombineJoinsWithOneSlashAndUsesForwardSlashes)
{
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/app", "main.sav", "/data/app/main.sav"},
        {"/data/app/", "main.sav", "/data/app/main.sav"},
        {"C:\\Users\\me\\AppData", "main.sav", "C:/Users/me/AppData/main.sav"},
        {"C:\\Users\\me\\", "main.sav", "C:/Users/me/main.sav"},
        {"/data", "sub\\main.sav", "/data/sub/main.sav"},
        {"", "main.sav", "main.sav"},
        {"/data", "", "/data"},
        {"/data", "/abs/main.sav", "/abs/main.sav"},
        {"relative", "x", "relative/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystem::Combine(c.a, c.b), c.expected) << c.a << " + " << c.b;
    }
}

// The path is static state. The first check holds only while no earlier test in the process has
// left a path set, and the last line clears it for the tests that follow.
TEST(FileSystemPathTest, PersistentDataPathIsEmptyUntilSet)
{
    EXPECT_EQ(FileSystem::PersistentDataPath(), "");
    FileSystem::SetPersistentDataPath("/tmp/vesk-data");
    EXPECT_EQ(FileSystem::PersistentDataPath(), "/tmp/vesk-data");
    FileSystem::SetPersistentDataPath("");
}

} // namespace
