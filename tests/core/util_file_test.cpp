/*
 * Checks the text file helper in both directions: bytes decoded into UTF-8 text, and text written
 * back to disk as bytes. A table of byte sequences drives the decoder directly, while the
 * fixture's tests go through real files in a fresh temporary folder. There os::FileSystem writes
 * or reads the raw bytes, so that UtilFile's result is compared with the disk and not just with
 * itself. The package data path is process-wide state, which the teardown clears before the folder
 * goes.
 */
#include "core/util_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/file_system.h"

namespace {

using QX::ZLUtil::UtilFile;
using LoadStatus = UtilFile::LoadStatus;
namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Taking `a` by value gives the function its own list to extend, so callers can pass a braced mark
// such as {0xEF, 0xBB, 0xBF}.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class UtilFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vesk-utilfile-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        // The path is static and outlives the fixture; left set, it would point later tests at a
        // folder that no longer exists.
        os::FileSystem::SetPackageDataPath("");
        // The error_code overload keeps a failed clean-up from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    std::string PathOf(const std::string& name) const { return m_root + "/" + name; }
    std::vector<uint8_t> FileBytes(const std::string& path) const
    {
        // A file that cannot be read gives an empty list, so a comparison with expected bytes
        // fails normally instead of opening an empty optional.
        return os::FileSystem::ReadAllBytes(path).value_or(std::vector<uint8_t>{});
    }

    std::string m_root;
};

// ---------------------------------------------------------------------------
// Reading: byte-order marks and invalid bytes
// ---------------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string expected;
};

// "Aé日😀" in each encoding the marks name, and what broken input becomes.
const std::string kSample = "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
// U+FFFD, the replacement character, in UTF-8. Both strings must stay above the table, because
// dynamic initialisation in one file runs in order of definition.
const std::string kFFFD = "\xEF\xBF\xBD";

// Each row is decoded alone. In the UTF-16 rows D83D DE00 is a surrogate pair for U+1F600. In the
// unpaired row D83D is followed by 'A', so it becomes one U+FFFD, 'A' survives, the lone DE00
// gives a second and the leftover byte 'B' a third. In UTF-8 a cut sequence such as E6 97 before
// 'd' costs one U+FFFD in total, but C0 AF ED A0 80 costs five, since none of those bytes can
// begin or continue a valid sequence there.
const DecodeCase kDecodeCases[] = {
    {"no mark: UTF-8", Bytes(kSample), kSample},
    {"UTF-8 mark is dropped", Concat({0xEF, 0xBB, 0xBF}, Bytes(kSample)), kSample},
    {"only a UTF-8 mark", {0xEF, 0xBB, 0xBF}, ""},
    {"half a UTF-8 mark is content (and invalid)", {0xEF, 0xBB, 'x'}, kFFFD + "x"},
    {"UTF-16 little-endian", {0xFF, 0xFE, 'A', 0, 0xE9, 0, 0xE5, 0x65, 0x3D, 0xD8, 0x00, 0xDE}, kSample},
    {"UTF-16 big-endian", {0xFE, 0xFF, 0, 'A', 0, 0xE9, 0x65, 0xE5, 0xD8, 0x3D, 0xDE, 0x00}, kSample},
    {"UTF-32 little-endian (its mark starts like UTF-16's)",
     {0xFF, 0xFE, 0, 0, 'A', 0, 0, 0, 0xE9, 0, 0, 0, 0xE5, 0x65, 0, 0, 0x00, 0xF6, 0x01, 0},
     kSample},
    {"UTF-32 big-endian",
     {0, 0, 0xFE, 0xFF, 0, 0, 0, 'A', 0, 0, 0, 0xE9, 0, 0, 0x65, 0xE5, 0, 0x01, 0xF6, 0x00},
     kSample},
    {"UTF-16 unpaired surrogates and an odd last byte",
     {0xFF, 0xFE, 0x3D, 0xD8, 'A', 0, 0x00, 0xDE, 'B'},
     kFFFD + "A" + kFFFD + kFFFD},
    {"UTF-32 beyond U+10FFFF and a partial unit", {0, 0, 0xFE, 0xFF, 0, 0x11, 0, 0, 0, 0}, kFFFD + kFFFD},
    {"invalid UTF-8 costs one character each",
     {'a', 0xFF, 'b', 0xC3, 'c', 0xE6, 0x97, 'd'},
     "a" + kFFFD + "b" + kFFFD + "c" + kFFFD + "d"},
    {"UTF-8 overlong form and encoded surrogate are invalid",
     {0xC0, 0xAF, 0xED, 0xA0, 0x80},
     kFFFD + kFFFD + kFFFD + kFFFD + kFFFD},
    {"UTF-8 cut at the end", {'a', 0xF0, 0x9F, 0x98}, "a" + kFFFD},
    {"empty", {}, ""},
};

TEST(UtilFileDecodeText, ByteOrderMarksChooseTheEncoding)
{
    for (const DecodeCase& c : kDecodeCases) {
        EXPECT_EQ(UtilFile::DecodeText(c.bytes), c.expected) << c.name;
    }
}

TEST_F(UtilFileTest, LoadTextReadsWholeFilesByTheMarkRule)
{
    const std::string path = PathOf("utf16.txt");
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, {0xFE, 0xFF, 0, 'h', 0, 'i'}));
    const UtilFile::LoadResult result = UtilFile::LoadText(path);
    EXPECT_EQ(result.status, LoadStatus::Loaded);
    EXPECT_EQ(result.text, "hi");

    // The same path is reused, so this write also has to empty the file of its six earlier bytes.
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, {}));
    EXPECT_EQ(UtilFile::LoadText(path).text, "") << "an empty file is empty text, not null";
}

TEST_F(UtilFileTest, LoadTextGivesNullWithoutAFile)
{
    // The folder exists, yet it counts as NoFile and not as a read error; the two URL forms get
    // the same answer as a missing path.
    const std::string cases[] = {
        "",
        PathOf("missing.txt"),
        m_root, // a folder
        "jar:file:///data/app/base.apk!/assets/x.txt",
        "https://example.invalid/x.txt",
    };
    for (const std::string& path : cases) {
        const UtilFile::LoadResult result = UtilFile::LoadText(path);
        EXPECT_EQ(result.status, LoadStatus::NoFile) << path;
        EXPECT_FALSE(result.text) << path;
    }
}

TEST_F(UtilFileTest, LoadTextReportsAReadErrorOfAnExistingFile)
{
    // The process's own memory file exists, but reading at offset 0 fails.
    const std::string path = "/proc/self/mem";
    // Without /proc the load would find no file and give the wrong status for this test, so it is
    // skipped.
    if (!os::FileSystem::Exists(path)) {
        GTEST_SKIP() << "no /proc here";
    }
    const UtilFile::LoadResult result = UtilFile::LoadText(path);
    EXPECT_EQ(result.status, LoadStatus::ReadError);
    EXPECT_FALSE(result.text);
}

TEST_F(UtilFileTest, PackageDataIsReadFromThePackageFolder)
{
    ASSERT_TRUE(os::FileSystem::CreateDirectory(PathOf("package/sub")));
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(PathOf("package/sub/version.txt"), Bytes("1.7.0")));

    // This must run before the package path is set: the file is already on disk, so only the unset
    // folder can explain NoFile.
    EXPECT_EQ(UtilFile::LoadTextFromPackageData("sub/version.txt").status, LoadStatus::NoFile)
        << "no package folder yet";

    os::FileSystem::SetPackageDataPath(PathOf("package"));
    EXPECT_EQ(UtilFile::LoadTextFromPackageData("sub/version.txt").text, "1.7.0");
    // The name holds one backslash. On Linux that is an ordinary file name character, so the file
    // is found only if it is turned into a separator.
    EXPECT_EQ(UtilFile::LoadTextFromPackageData("sub\\version.txt").text, "1.7.0") << "joined by the path rule";
    EXPECT_EQ(UtilFile::LoadTextFromPackageData("").status, LoadStatus::NoFile);
    EXPECT_EQ(UtilFile::LoadTextFromPackageData("sub/missing.txt").status, LoadStatus::NoFile);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

TEST_F(UtilFileTest, WriteTextAddsAUtf8MarkAndWriteTextDefaultDoesNot)
{
    const std::string text = "{\"n\":\"\xE6\x97\xA5\"}";
    ASSERT_TRUE(UtilFile::WriteText(PathOf("bom.txt"), text));
    // Compared as raw bytes, because LoadText drops the mark and could not tell the two writers
    // apart.
    EXPECT_EQ(FileBytes(PathOf("bom.txt")), Concat({0xEF, 0xBB, 0xBF}, Bytes(text)));
    EXPECT_EQ(UtilFile::LoadText(PathOf("bom.txt")).text, text) << "the mark is dropped on reading";

    ASSERT_TRUE(UtilFile::WriteTextDefault(PathOf("plain.txt"), text));
    EXPECT_EQ(FileBytes(PathOf("plain.txt")), Bytes(text));
}

TEST_F(UtilFileTest, WritesReplaceTheWholeFile)
{
    const std::string path = PathOf("a.txt");
    ASSERT_TRUE(UtilFile::WriteTextDefault(path, "a long first text"));
    ASSERT_TRUE(UtilFile::WriteTextDefault(path, "short"));
    // The first text has 17 bytes and the second 5, so a write that did not truncate would leave
    // 12 old bytes behind.
    EXPECT_EQ(FileBytes(path), Bytes("short")) << "truncated, never appended to";
}

TEST_F(UtilFileTest, WritesCreateMissingFolders)
{
    const std::string path = PathOf("a/b/c/out.txt");
    ASSERT_TRUE(UtilFile::WriteText(path, "x"));
    EXPECT_TRUE(os::FileSystem::DirectoryExists(PathOf("a/b/c")));
    EXPECT_EQ(UtilFile::LoadText(path).text, "x");
}

TEST_F(UtilFileTest, EmptyDataOrPathWritesNothing)
{
    const std::string existing = PathOf("keep.txt");
    ASSERT_TRUE(UtilFile::WriteTextDefault(existing, "kept"));
    // Both functions have the same signature, so one loop covers them; a refused write changes
    // nothing, so the second round starts from the same files.
    for (auto write : {&UtilFile::WriteText, &UtilFile::WriteTextDefault}) {
        EXPECT_FALSE(write(existing, "")) << "empty data";
        EXPECT_EQ(FileBytes(existing), Bytes("kept")) << "not emptied";
        EXPECT_FALSE(write(PathOf("new.txt"), ""));
        EXPECT_FALSE(os::FileSystem::Exists(PathOf("new.txt"))) << "not created";
        // Refusal has to come before folder creation, or an empty write would leave "nofolder"
        // behind.
        EXPECT_FALSE(write(PathOf("nofolder/new.txt"), ""));
        EXPECT_FALSE(os::FileSystem::DirectoryExists(PathOf("nofolder"))) << "no folder made for nothing";
        EXPECT_FALSE(write("", "data"));
    }
}

TEST_F(UtilFileTest, WriteFailuresAreFalseAndKeepTheOldFile)
{
    ASSERT_TRUE(UtilFile::WriteTextDefault(PathOf("file"), "old"));
    // "file" is a regular file here, so no folder of that name can be made to hold inside.txt.
    EXPECT_FALSE(UtilFile::WriteText(PathOf("file/inside.txt"), "x")) << "a file where a folder should be";
    ASSERT_TRUE(os::FileSystem::CreateDirectory(PathOf("folder")));
    EXPECT_FALSE(UtilFile::WriteText(PathOf("folder"), "x")) << "a folder where the file should be";
    EXPECT_TRUE(os::FileSystem::DirectoryExists(PathOf("folder")));

    // A write that dies half-way leaves the previous text whole.
    os::FileSystem::FailNthWriteForTesting(1);
    EXPECT_FALSE(UtilFile::WriteTextDefault(PathOf("file"), "new text that is cut off"));
    // The failure setting is static too, so it is switched off before it can reach another test's
    // writes.
    os::FileSystem::FailNthWriteForTesting(0);
    EXPECT_EQ(FileBytes(PathOf("file")), Bytes("old"));
}

TEST_F(UtilFileTest, DeleteFileRemovesOnlyWhatIsThere)
{
    const std::string path = PathOf("gone.txt");
    ASSERT_TRUE(UtilFile::WriteTextDefault(path, "x"));
    UtilFile::DeleteFile(path);
    EXPECT_FALSE(os::FileSystem::Exists(path));
    UtilFile::DeleteFile(path); // missing: nothing happens
    UtilFile::DeleteFile("");

    ASSERT_TRUE(os::FileSystem::CreateDirectory(PathOf("dir")));
    // The folder is empty, which matters: a plain remove call deletes empty folders as well as
    // files.
    UtilFile::DeleteFile(PathOf("dir"));
    EXPECT_TRUE(os::FileSystem::DirectoryExists(PathOf("dir"))) << "a folder is not a file to delete";
}

} // namespace
