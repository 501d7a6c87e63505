/*
 * Runs the save layer against real files in a temporary folder made for each test.
 * MessagePackSaveDataController turns a record into MessagePack bytes or JSON text and back,
 * SaveDataUtility moves bytes to and from disk and names what went wrong, and os::FileSystem gives
 * the tests raw access and injected faults. The tests save a record or plant bytes by hand, load
 * them, and check the result code together with the record pointer, because NoError can come with
 * a null record. A save also leaves a checksum beside the file, named with ".sum" added; folder
 * counts include it, and a test that changes a saved file by hand and then loads it deletes the
 * checksum first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/json_utility.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/formatters.h"
#include "save/message_pack_json_utility.h"
#include "save/message_pack_save_data_controller.h"
#include "save/save_data_utility.h"
#include "save/save_records.h"
#include "save/user_info_protection.h"

namespace {

using QX::ZLMessagePack::MessagePackJsonUtility;
using QX::ZLMessagePack::MessagePackSaveDataController;
using QX::ZLSaveData::DataError;
using QX::ZLSaveData::SaveDataUtility;
using QX::ZLSaveData::SaveType;
using Trell::TrellKPIData;
using Trell::TrellPermissionData;
using LayerBytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The stored values of the result codes and encodings are part of the files'
// and the callers' contract.
static_assert(static_cast<int32_t>(DataError::NoError) == 0);
static_assert(static_cast<int32_t>(DataError::FileNotFound) == 1);
// In these tests a failure other than a missing file comes back as this one code; the reason is
// told apart through the problem text.
static_assert(static_cast<int32_t>(DataError::Unknown) == 255);
// Casts of other numbers, such as 2, 7 and -1, are used below as encodings that are neither of
// these two.
static_assert(static_cast<int32_t>(SaveType::BINARY) == 0);
static_assert(static_cast<int32_t>(SaveType::JSON) == 1);

// Takes the characters by the view's length, so no terminating zero ends up among the bytes.
LayerBytes Text(std::string_view text) { return LayerBytes(text.begin(), text.end()); }

// The first argument is a copy that is extended and returned, so calls can be nested to spell out
// a file piece by piece.
LayerBytes Concat(LayerBytes a, const LayerBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The permission record with every flag false, as its file holds it.
const LayerBytes kPermissionAllFalse = Concat(
    Concat(Concat({0x83, 0xAB}, Text("policyShown")), Concat({0xC2, 0xA8}, Text("attShown"))),
    Concat(Concat({0xC2, 0xA8}, Text("gpsShown")), {0xC2}));

TrellPermissionData Permission(bool policy, bool att, bool gps)
{
    TrellPermissionData data;
    data.policyShown = policy;
    data.attShown = att;
    data.gpsShown = gps;
    return data;
}

// A record whose encoding is long enough that half of it is a real cut.
TrellKPIData ManyIds(int first, int count)
{
    // Sets the ids first to first + count - 1: ManyIds(100, 40) holds 100 to 139. The tests choose
    // different starts so that old and new records cannot be equal.
    TrellKPIData data;
    for (int i = 0; i < count; ++i) {
        data.SetId(first + i);
    }
    return data;
}

class SaveFileLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vesk-save-layer-test-XXXXXX";
        // A fatal failure here makes the test framework skip the test's body, so no test runs with
        // an empty m_root.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        // Disarms the write fault even when an ASSERT ended a test early; left armed, it would hit
        // a write of the next test.
        os::FileSystem::FailNthWriteForTesting(0);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    std::string PathOf(const std::string& name) const { return m_root + "/" + name; }
    LayerBytes FileBytes(const std::string& path) const
    {
        // A file that cannot be read and an empty one both give empty bytes. Where that difference
        // matters, a test has to check that the file exists as well.
        return os::FileSystem::ReadAllBytes(path).value_or(LayerBytes{});
    }
    size_t EntriesIn(const std::string& folder) const
    {
        size_t n = 0;
        // Counts direct entries without going into subfolders: a folder counts as one, whatever it
        // holds.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
            ++n;
        }
        return n;
    }

    std::string m_root;
};

// ---------------------------------------------------------------------------
// BINARY: the file is the record's encoding and nothing else
// ---------------------------------------------------------------------------

TEST_F(SaveFileLayerTest, BinaryFileIsExactlyTheEncodingAndReadsBack)
{
    const std::string path = PathOf("PZf6wkQfCJh.dat");
    TrellPermissionData none = Permission(false, false, false);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &none, SaveType::BINARY), DataError::NoError);
    // The first save is compared with bytes spelled out by hand, so the encoder is not checked
    // just against itself; the second may then use Encode.
    EXPECT_EQ(FileBytes(path), kPermissionAllFalse);

    TrellPermissionData some = Permission(true, false, true);
    // Saves over the existing file, so this also covers replacing one record with another.
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &some, SaveType::BINARY), DataError::NoError);
    EXPECT_EQ(FileBytes(path), Trell::Formatters::Encode(&some)) << "no header, length or checksum around it";

    std::unique_ptr<TrellPermissionData> loaded;
    ASSERT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), DataError::NoError);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, some);
}

TEST_F(SaveFileLayerTest, AByteArrayIsWrittenUnchangedInBinary)
{
    const std::string path = PathOf("raw.dat");
    TrellPermissionData record = Permission(true, true, false);
    const LayerBytes encoded = Trell::Formatters::Encode(&record);
    const LayerBytes anything = {0x01, 0xFF, 0x00, 0xC1};
    // BINARY does not look into the bytes it is given: the second list is no permission record,
    // and the empty one leaves an empty file.
    for (const LayerBytes& bytes : {encoded, anything, LayerBytes{}}) {
        // The record type has to be named, since plain bytes do not tell the template which record
        // they stand for.
        ASSERT_EQ(MessagePackSaveDataController::Save<TrellPermissionData>(path, bytes, SaveType::BINARY),
                  DataError::NoError);
        EXPECT_EQ(FileBytes(path), bytes);
    }
}

// ---------------------------------------------------------------------------
// Loads: results and the record handed back
// ---------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    // The file's content; no file when empty optional.
    std::optional<LayerBytes> content;
    // NoError with no record is a valid pair: a file holding nil was read correctly and says there
    // is no record.
    DataError expected;
    // The record that should come back; null when empty optional.
    std::optional<TrellPermissionData> record;
};

TEST_F(SaveFileLayerTest, BinaryLoadResults)
{
    TrellPermissionData record = Permission(true, false, false);
    const LayerBytes encoded = Trell::Formatters::Encode(&record);
    LayerBytes wrongType = kPermissionAllFalse;
    // Index 13 is reached past the map's head byte, the key's head byte and the 11 letters of
    // policyShown, and holds that member's value, 0xC2 for false. In MessagePack 0x01 is the
    // integer 1, and the reader does not convert it to true.
    wrongType[1 + 1 + 11] = 0x01; // policyShown as the integer 1: booleans only
    // The truncated case keeps 10 bytes: the map's head, the key's head and 8 of the key's 11
    // letters, so the input ends inside the first key. 0x2A is the integer 42, a well-formed value
    // that is not a map. Decoding stops after the first value, which is why trailing bytes do no
    // harm, even after a nil.
    const LoadCase cases[] = {
        {"no file", std::nullopt, DataError::FileNotFound, std::nullopt},
        {"a single nil", LayerBytes{0xC0}, DataError::NoError, std::nullopt},
        {"an empty file", LayerBytes{}, DataError::Unknown, std::nullopt},
        {"a truncated value", LayerBytes(encoded.begin(), encoded.begin() + 10), DataError::Unknown, std::nullopt},
        {"a member of the wrong type", wrongType, DataError::Unknown, std::nullopt},
        {"not a map", LayerBytes{0x2A}, DataError::Unknown, std::nullopt},
        {"bytes after the first value are ignored", Concat(encoded, {0xDE, 0xAD, 0xC1}), DataError::NoError,
         Permission(true, false, false)},
        {"a nil followed by bytes", LayerBytes{0xC0, 0x83, 0x00}, DataError::NoError, std::nullopt},
    };
    const std::string path = PathOf("file.dat");
    for (const LoadCase& c : cases) {
        std::error_code ignored;
        // Clears what the previous case left, which the "no file" case depends on. The overload
        // with an error code does not throw.
        fs::remove(path, ignored);
        if (c.content) {
            ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, *c.content)) << c.name;
        }
        // Starts with a record whose flags are all true, which no case expects back, so a load
        // that left the caller's record alone would fail both branches below.
        auto loaded = std::make_unique<TrellPermissionData>(Permission(true, true, true));
        EXPECT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), c.expected) << c.name;
        if (c.record) {
            ASSERT_TRUE(loaded) << c.name;
            EXPECT_EQ(*loaded, *c.record) << c.name;
        } else {
            EXPECT_FALSE(loaded) << c.name << ": the caller's record is set to null";
        }
    }
}

TEST_F(SaveFileLayerTest, AnEmptyPathIsNoFile)
{
    // Starts non-null to show that the pointer is cleared even though there is no file to read.
    auto loaded = std::make_unique<TrellPermissionData>();
    EXPECT_EQ(MessagePackSaveDataController::Load(std::string(), loaded, SaveType::BINARY), DataError::FileNotFound);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(SaveDataUtility::Load(std::string()).result, DataError::FileNotFound);
    EXPECT_FALSE(SaveDataUtility::IsExist(std::string()));
}

// Something that is there but cannot be a save file is never a first start:
// it is Unknown with the reason, and a save never replaces it.
TEST_F(SaveFileLayerTest, WhatStandsInAFilesPlaceIsBrokenNotAFirstStart)
{
    struct Case {
        const char* name;
        // Called inside the loop, one case at a time, so an obstacle is made just before it is
        // tested.
        std::function<std::string()> make; // makes the obstacle, answers the path
        const char* problem;
        bool saveRefused; // a pipe may be renamed over; the others cannot be
    };
    const Case cases[] = {
        {"a folder in the file's place",
         [&] {
             // Making the inner folder makes folder.dat as well and leaves it non-empty; the
             // checks after the loop use both.
             EXPECT_TRUE(os::FileSystem::CreateDirectory(PathOf("folder.dat/inside")));
             return PathOf("folder.dat");
         },
         "a folder stands where the file should be", true},
        {"a file where a folder of the path should be",
         [&] {
             EXPECT_TRUE(os::FileSystem::WriteAllBytes(PathOf("plain-file"), {1}));
             return PathOf("plain-file/save.dat");
         },
         "a file stands where a folder of the path should be", true},
        {"a pipe in the file's place",
         [&] {
             // Opening a pipe for reading normally waits for a writer, and there is none here, so
             // a load that simply opened it would hang the test instead of failing it.
             EXPECT_EQ(::mkfifo(PathOf("pipe.dat").c_str(), 0644), 0);
             return PathOf("pipe.dat");
         },
         "something other than a file is there", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        const SaveDataUtility::LoadResult read = SaveDataUtility::Load(path);
        EXPECT_EQ(read.result, DataError::Unknown);
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
        // Problem gives the same text as Load, so a caller can ask for the reason after the
        // controller has answered with just a code.
        EXPECT_EQ(SaveDataUtility::Problem(path), read.problem);
        auto loaded = std::make_unique<TrellPermissionData>();
        EXPECT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), DataError::Unknown);
        EXPECT_FALSE(loaded);
        if (c.saveRefused) {
            TrellPermissionData record = Permission(true, false, true);
            EXPECT_EQ(MessagePackSaveDataController::Save(path, &record, SaveType::BINARY), DataError::Unknown);
        }
    }
    // Uses the folder made by the first case. Unlike a missing file, which Delete accepts, a
    // folder in the file's place is an error.
    EXPECT_EQ(SaveDataUtility::Delete(PathOf("folder.dat")), DataError::Unknown)
        << "a folder is not deleted as the file";
    EXPECT_TRUE(os::FileSystem::DirectoryExists(PathOf("folder.dat/inside"))) << "the folder is left as it was";
    // For a path with nothing there the text is empty, which keeps a first start apart from the
    // broken cases above.
    EXPECT_TRUE(SaveDataUtility::Problem(PathOf("nothing-here.dat")).empty());
}

TEST_F(SaveFileLayerTest, AnUnreadableFileIsUnknown)
{
    // The process's memory file exists but fails to read at offset 0.
    const std::string path = "/proc/self/mem";
    // Doubles as a check that the file counts as existing, so that Unknown below comes from the
    // failed read and not from a missing file.
    if (!SaveDataUtility::IsExist(path)) {
        GTEST_SKIP() << "no /proc here";
    }
    auto loaded = std::make_unique<TrellPermissionData>();
    EXPECT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), DataError::Unknown);
    EXPECT_FALSE(loaded);
}

// ---------------------------------------------------------------------------
// Null records and other encodings
// ---------------------------------------------------------------------------

TEST_F(SaveFileLayerTest, NullRecordsAndOtherSaveTypes)
{
    struct Case {
        const char* name;
        SaveType type;
        LayerBytes file;
    };
    // A null record still replaces the file. BINARY has a nil byte for it, while the other
    // encodings leave zero bytes, and each of these files loads back as NoError with a null
    // record.
    const Case cases[] = {
        {"BINARY: one nil byte", SaveType::BINARY, {0xC0}},
        {"JSON: an empty file", SaveType::JSON, {}},
        {"type 2: an empty file", static_cast<SaveType>(2), {}},
        {"type -1: an empty file", static_cast<SaveType>(-1), {}},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("null.dat");
        // Puts other content there first, so that the expected bytes can only come from the save.
        ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, {1, 2, 3}));
        EXPECT_EQ(MessagePackSaveDataController::Save<TrellPermissionData>(path, nullptr, c.type), DataError::NoError)
            << c.name;
        // Needed because FileBytes would also give empty bytes if the save had deleted the file.
        EXPECT_TRUE(SaveDataUtility::IsExist(path)) << c.name;
        EXPECT_EQ(FileBytes(path), c.file) << c.name;
        auto loaded = std::make_unique<TrellPermissionData>();
        EXPECT_EQ(MessagePackSaveDataController::Load(path, loaded, c.type), DataError::NoError) << c.name;
        EXPECT_FALSE(loaded) << c.name;
    }

    // Another type writes nothing even for a record, and reads nothing.
    TrellPermissionData record = Permission(true, true, true);
    const std::string path = PathOf("other.dat");
    // An encoding that is neither BINARY nor JSON is not an error: the save answers NoError and
    // leaves an empty file, although a real record was passed.
    EXPECT_EQ(MessagePackSaveDataController::Save(path, &record, static_cast<SaveType>(7)), DataError::NoError);
    EXPECT_EQ(FileBytes(path), LayerBytes{});
    // Put there by hand, without the checksum of the save above.
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, kPermissionAllFalse));
    // The checksum beside the file belongs to the empty content saved above and would not match
    // the planted bytes. With it gone, the null record below is due to the encoding alone.
    ASSERT_TRUE(os::FileSystem::Delete(path + ".sum"));
    auto loaded = std::make_unique<TrellPermissionData>();
    EXPECT_EQ(MessagePackSaveDataController::Load(path, loaded, static_cast<SaveType>(7)), DataError::NoError);
    EXPECT_FALSE(loaded);
    // Whether the file exists is settled before the encoding matters, so a missing file is
    // reported even for type 7.
    EXPECT_EQ(MessagePackSaveDataController::Load(PathOf("missing.dat"), loaded, static_cast<SaveType>(7)),
              DataError::FileNotFound);
}

// ---------------------------------------------------------------------------
// JSON
// ---------------------------------------------------------------------------

TEST_F(SaveFileLayerTest, JsonFileIsIndentedTextWithoutMarkAndReadsBack)
{
    const std::string path = PathOf("perm.json");
    TrellPermissionData record = Permission(true, false, true);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &record, SaveType::JSON), DataError::NoError);

    const LayerBytes file = FileBytes(path);
    const Trell::Formatters::JsonResult compact = Trell::Formatters::ToJson(&record);
    ASSERT_TRUE(compact.ok) << compact.error;
    // The file is the compact text of ToJson passed through ToReadable, with nothing added before
    // or after.
    EXPECT_EQ(std::string(file.begin(), file.end()), QX::ZLUtil::JsonUtility::ToReadable(compact.text));
    ASSERT_GE(file.size(), 3u);
    // 0xEF is the first byte of the UTF-8 mark. Loading accepts a mark, as JsonLoadResults shows,
    // but saving writes none.
    EXPECT_NE(file[0], 0xEF) << "no byte-order mark";
    EXPECT_NE(std::string(file.begin(), file.end()).find("\n    \"attShown\""), std::string::npos) << "indented";

    std::unique_ptr<TrellPermissionData> loaded;
    ASSERT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::JSON), DataError::NoError);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, record);

    // The byte-array form converts the encoding the same way.
    const LayerBytes encoded = Trell::Formatters::Encode(&record);
    // Here the bytes are decoded and turned into text, unlike in BINARY, so the result must equal
    // the file made from the record itself, byte for byte.
    ASSERT_EQ(MessagePackSaveDataController::Save<TrellPermissionData>(PathOf("bytes.json"), encoded, SaveType::JSON),
              DataError::NoError);
    EXPECT_EQ(FileBytes(PathOf("bytes.json")), file);
    // A nil is a successful conversion to empty text, not an error. It matches the empty file that
    // a null record leaves in JSON.
    const Trell::Formatters::JsonResult nilText = MessagePackJsonUtility::ToJson<TrellPermissionData>(LayerBytes{0xC0});
    EXPECT_TRUE(nilText.ok);
    EXPECT_EQ(nilText.text, "") << "a nil record has no text";
}

TEST_F(SaveFileLayerTest, JsonLoadResults)
{
    const std::string json = R"({"policyShown":true,"attShown":false,"gpsShown":true})";
    // Builds big-endian UTF-16 by hand: the mark FE FF, then a zero byte before each character, so
    // "{" becomes 00 7B. This works because the text is plain ASCII.
    const LayerBytes utf16be = [&] {
        LayerBytes b = {0xFE, 0xFF};
        for (const char c : json) {
            b.push_back(0);
            b.push_back(static_cast<uint8_t>(c));
        }
        return b;
    }();
    // An empty file means a null record here, whereas the same file loaded as BINARY is Unknown.
    // Text that is cut off, and the number 1 where a boolean belongs, are refused as in BINARY.
    const LoadCase cases[] = {
        {"compact text", Text(json), DataError::NoError, Permission(true, false, true)},
        {"UTF-8 mark", Concat({0xEF, 0xBB, 0xBF}, Text(json)), DataError::NoError, Permission(true, false, true)},
        {"UTF-16 mark", utf16be, DataError::NoError, Permission(true, false, true)},
        {"an empty file", LayerBytes{}, DataError::NoError, std::nullopt},
        {"the JSON null", Text("null"), DataError::NoError, std::nullopt},
        {"not JSON", Text("{\"policyShown\":"), DataError::Unknown, std::nullopt},
        {"a member of the wrong type", Text(R"({"policyShown":1})"), DataError::Unknown, std::nullopt},
        {"no file", std::nullopt, DataError::FileNotFound, std::nullopt},
    };
    const std::string path = PathOf("file.json");
    for (const LoadCase& c : cases) {
        std::error_code ignored;
        fs::remove(path, ignored);
        if (c.content) {
            ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, *c.content)) << c.name;
        }
        // Starts non-null, so the cases without a record prove that the load cleared the pointer.
        auto loaded = std::make_unique<TrellPermissionData>();
        EXPECT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::JSON), c.expected) << c.name;
        if (c.record) {
            ASSERT_TRUE(loaded) << c.name;
            EXPECT_EQ(*loaded, *c.record) << c.name;
        } else {
            EXPECT_FALSE(loaded) << c.name;
        }
    }
}

TEST_F(SaveFileLayerTest, BytesThatAreNoRecordAreUnknownInJsonAndKeepTheOldFile)
{
    const std::string path = PathOf("keep.json");
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, Text("old")));
    // The lone integer 42 would be written as it is in BINARY. JSON has to decode it as a record
    // first, and that fails before the file is touched.
    EXPECT_EQ(MessagePackSaveDataController::Save<TrellPermissionData>(path, LayerBytes{0x2A}, SaveType::JSON),
              DataError::Unknown);
    EXPECT_EQ(FileBytes(path), Text("old")) << "a failed conversion empties nothing";
}

// ---------------------------------------------------------------------------
// Deleting
// ---------------------------------------------------------------------------

TEST_F(SaveFileLayerTest, DeleteRemovesAndAMissingFileIsNoError)
{
    const std::string path = PathOf("SNGBe0bFVFi.dat");
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(path, {0xC0}));
    EXPECT_TRUE(SaveDataUtility::IsExist(path));
    EXPECT_EQ(SaveDataUtility::Delete(path), DataError::NoError);
    EXPECT_FALSE(SaveDataUtility::IsExist(path));
    // A second delete shows that the call can be repeated: the goal is that no file is there, and
    // that already holds.
    EXPECT_EQ(SaveDataUtility::Delete(path), DataError::NoError) << "missing";
    EXPECT_EQ(SaveDataUtility::Delete(""), DataError::NoError) << "empty path";
}

// ---------------------------------------------------------------------------
// Saves replace the file as a whole
// ---------------------------------------------------------------------------

TEST_F(SaveFileLayerTest, ASaveNeverWritesIntoTheOldFile)
{
    const std::string path = PathOf("KTrNv2mpXUQ.dat");
    // The old record has 40 ids and the next one 3, so a leftover tail of the old content would
    // show in the comparison.
    TrellKPIData old = ManyIds(100, 40);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &old, SaveType::BINARY), DataError::NoError);
    const LayerBytes oldBytes = FileBytes(path);

    // A second name for the old file: had the save truncated and rewritten the
    // file in place, this name would show the new bytes too.
    const std::string oldName = PathOf("old-link");
    // A hard link is another name for the same file on disk. Putting a new file under path leaves
    // this name on the old one, while writing in place would change what both names show.
    fs::create_hard_link(path, oldName);

    TrellKPIData next = ManyIds(500, 3);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &next, SaveType::BINARY), DataError::NoError);
    EXPECT_EQ(FileBytes(oldName), oldBytes) << "the old file was replaced, not rewritten";
    EXPECT_EQ(FileBytes(path), Trell::Formatters::Encode(&next));
    EXPECT_EQ(EntriesIn(m_root), 3u) << "no temporary file is left behind (the file, its checksum, the link)";
}

TEST_F(SaveFileLayerTest, ASaveKilledHalfWayLeavesTheOldFileWholeAndLoadable)
{
    const std::string path = PathOf("KTrNv2mpXUQ.dat");
    TrellKPIData old = ManyIds(100, 40);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &old, SaveType::BINARY), DataError::NoError);
    const LayerBytes oldBytes = FileBytes(path);

    // Both encodings are tried against the same old BINARY file, so a failing save in JSON must
    // not harm it either.
    for (const SaveType type : {SaveType::BINARY, SaveType::JSON}) {
        // The next write of file content puts half its bytes down and fails.
        os::FileSystem::FailNthWriteForTesting(1);
        TrellKPIData next = ManyIds(900, 60);
        EXPECT_EQ(MessagePackSaveDataController::Save(path, &next, type), DataError::Unknown);
        // Disarmed before the checks, so that nothing below runs into the fault.
        os::FileSystem::FailNthWriteForTesting(0);

        EXPECT_EQ(FileBytes(path), oldBytes) << "the old save is whole";
        EXPECT_EQ(EntriesIn(m_root), 2u) << "the half-written temporary file is gone (the file and its checksum stay)";
        std::unique_ptr<TrellKPIData> loaded;
        // Loads as BINARY in both rounds, since the file left in place is still the old one. Its
        // checksum must be the old one too, or the load would refuse the pair.
        ASSERT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), DataError::NoError);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, old);
    }

    // With the fault gone the same save goes through.
    TrellKPIData next = ManyIds(900, 60);
    // The failed attempts have left nothing behind that blocks a later save.
    EXPECT_EQ(MessagePackSaveDataController::Save(path, &next, SaveType::BINARY), DataError::NoError);
    EXPECT_EQ(FileBytes(path), Trell::Formatters::Encode(&next));
}

// Two processes saving into one folder at once, over and over, as two games
// on one data folder would (the folder lock keeps games apart; the files
// must hold even without it). Every read in between that answers a record
// and every file at the end is one whole save of one of them.
TEST_F(SaveFileLayerTest, TwoSaversAtOnceLeaveEveryFileWhole)
{
    using QX::ZLSaveData::UserInfoProtection;
    // Keeps the keys inside the test's own folder, so they are removed along with it.
    os::KeyStore::SetFolderForTesting(m_root + "/keys");
    // The key is made once, before the fork, so that both savers and the reading parent work with
    // the same one.
    ASSERT_TRUE(os::KeyStore::GetOrCreateKey(UserInfoProtection::KEY_NAME));
    const std::string kpiPath = PathOf("save/KTrNv2mpXUQ.dat");
    const std::string userPath = PathOf("save/UD9n8Kc4cgh.dat");
    // Records of very different sizes, so that a file cut off or mixed from
    // two saves cannot pass for either.
    const TrellKPIData kpi[2] = {ManyIds(1000, 4000), ManyIds(90000, 3)};
    Trell::TrellUserInfoData user[2];
    user[0].SetGUID(std::string(3000, 'a'));
    user[0].SetInfoId(1);
    user[1].SetGUID(std::string("b"));
    user[1].SetInfoId(2);
    // Save takes a non-const pointer, hence the cast. Both files are written once before the
    // savers start, so the first reads already find something.
    ASSERT_EQ(MessagePackSaveDataController::Save(kpiPath, const_cast<TrellKPIData*>(&kpi[0]), SaveType::BINARY),
              DataError::NoError);
    ASSERT_EQ(UserInfoProtection::Save(userPath, &user[0]), DataError::NoError);

    // True when the load succeeds, hands back a record, and that record equals one of the two. An
    // error, a null or a mixture is false.
    auto isOneOf = [&](const std::string& which) {
        if (which == "kpi") {
            std::unique_ptr<TrellKPIData> read;
            return MessagePackSaveDataController::Load(kpiPath, read, SaveType::BINARY) == DataError::NoError && read &&
                (*read == kpi[0] || *read == kpi[1]);
        }
        std::unique_ptr<Trell::TrellUserInfoData> read;
        return UserInfoProtection::Load(userPath, read) == DataError::NoError && read &&
            (*read == user[0] || *read == user[1]);
    };
    // A read that answers a record answers a whole one of them. With two
    // writers at once (never in a game's folder, which the folder lock keeps
    // to one) a read may also find the file and its checksum from two
    // different saves and refuse it as damaged; that is counted apart.
    int refusedReads = 0;
    // When the first read does not match, reads again and judges by the second read. An error
    // there adds one to refusedReads and is not wrong; NoError with a null or foreign record is.
    // For example, a refused first read followed by a whole record gives false and leaves the
    // counter alone.
    auto wrongRecord = [&](const std::string& which) {
        if (isOneOf(which)) {
            return false;
        }
        if (which == "kpi") {
            std::unique_ptr<TrellKPIData> read;
            const DataError e = MessagePackSaveDataController::Load(kpiPath, read, SaveType::BINARY);
            refusedReads += e != DataError::NoError;
            return e == DataError::NoError && !(read && (*read == kpi[0] || *read == kpi[1]));
        }
        std::unique_ptr<Trell::TrellUserInfoData> read;
        const DataError e = UserInfoProtection::Load(userPath, read);
        refusedReads += e != DataError::NoError;
        return e == DataError::NoError && !(read && (*read == user[0] || *read == user[1]));
    };

    constexpr int kSaves = 150;
    // The parent reads while both children write, so reads and saves overlap instead of taking
    // turns.
    pid_t savers[2] = {};
    for (int i = 0; i < 2; ++i) {
        savers[i] = ::fork();
        ASSERT_GE(savers[i], 0);
        if (savers[i] == 0) {
            // A test failure noted in the child would not reach the parent, so failed saves are
            // counted and passed on as the exit status. Leaving through _exit also keeps the child
            // from returning into the test framework and running TearDown, which would delete the
            // folder the others are using.
            int failures = 0;
            TrellKPIData mine = kpi[i];
            Trell::TrellUserInfoData mineUser = user[i];
            for (int n = 0; n < kSaves; ++n) {
                failures += MessagePackSaveDataController::Save(kpiPath, &mine, SaveType::BINARY) != DataError::NoError;
                failures += UserInfoProtection::Save(userPath, &mineUser) != DataError::NoError;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    int tornReads = 0;
    for (int n = 0; n < kSaves; ++n) {
        // Adds 1 for a wrong record and 0 otherwise, over 150 rounds with one check of each file.
        tornReads += wrongRecord("kpi");
        tornReads += wrongRecord("user");
    }
    // Both children must have ended before the final checks, which expect the files to stand
    // still.
    for (const pid_t saver : savers) {
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save of a saver succeeded";
    }
    EXPECT_EQ(tornReads, 0) << "reads while the savers ran";
    // Recorded and not asserted, because how often a read falls between a file and its checksum
    // depends on timing.
    RecordProperty("reads_refused_while_two_savers_ran", refusedReads);
    // Here a refusal counts as a failure as well: with no writer left, file and checksum have to
    // fit together.
    EXPECT_TRUE(isOneOf("kpi"));
    EXPECT_TRUE(isOneOf("user"));
    EXPECT_EQ(EntriesIn(PathOf("save")), 4u) << "no temporary file is left behind (two files, two checksums)";
}

// The writer writes lists and strings of any length; the reader must take
// back all of it (its bounds follow the input's size, not fixed counts).
TEST_F(SaveFileLayerTest, LongListsAndStringsReadBack)
{
    // 70000 is above 65535, the highest count a 16-bit length can hold, so the list goes past that
    // boundary.
    TrellKPIData many = ManyIds(0, 70000);
    const std::string kpiPath = PathOf("KTrNv2mpXUQ.dat");
    ASSERT_EQ(MessagePackSaveDataController::Save(kpiPath, &many, SaveType::BINARY), DataError::NoError);
    std::unique_ptr<TrellKPIData> readMany;
    ASSERT_EQ(MessagePackSaveDataController::Load(kpiPath, readMany, SaveType::BINARY), DataError::NoError);
    ASSERT_TRUE(readMany);
    EXPECT_EQ(*readMany, many);
    // Writes JSON over the same path, which until now held BINARY; the load must name the same
    // encoding as the save.
    ASSERT_EQ(MessagePackSaveDataController::Save(kpiPath, &many, SaveType::JSON), DataError::NoError);
    ASSERT_EQ(MessagePackSaveDataController::Load(kpiPath, readMany, SaveType::JSON), DataError::NoError);
    EXPECT_EQ(*readMany, many) << "in JSON too";

    Trell::TrellUserInfoData longName;
    // 3 shifted left by 20 is 3145728 characters, 3 MiB in a single string.
    longName.SetGUID(std::string(3u << 20, 'x'));
    const std::string userPath = PathOf("UD9n8Kc4cgh.dat");
    ASSERT_EQ(MessagePackSaveDataController::Save(userPath, &longName, SaveType::BINARY), DataError::NoError);
    std::unique_ptr<Trell::TrellUserInfoData> readName;
    ASSERT_EQ(MessagePackSaveDataController::Load(userPath, readName, SaveType::BINARY), DataError::NoError);
    ASSERT_TRUE(readName);
    EXPECT_EQ(*readName, longName);
}

// A save file holds at most the cap: what is larger is neither written (so
// that everything written reads back) nor read (so that a huge file planted
// in the folder cannot exhaust the memory).
TEST_F(SaveFileLayerTest, FilesAboveTheCapAreNeitherWrittenNorRead)
{
    const std::string path = PathOf("SNGBe0bFVFi.dat");
    ASSERT_EQ(SaveDataUtility::Save(path, {0xC0}), DataError::NoError);
    // One byte over the cap, the smallest size that must be refused.
    const LayerBytes tooMany(SaveDataUtility::MAX_FILE_SIZE + 1, 0x00);
    EXPECT_EQ(SaveDataUtility::Save(path, tooMany), DataError::Unknown);
    EXPECT_EQ(FileBytes(path), LayerBytes{0xC0}) << "the old file is kept";

    // Sized by hand below: without the checksum of the save above.
    ASSERT_TRUE(os::FileSystem::Delete(path + ".sum"));
    // The first size tests the exact limit. The second, 1 TiB, has to be refused by its size
    // before memory is set aside for the content.
    for (const std::uintmax_t size : {std::uintmax_t{SaveDataUtility::MAX_FILE_SIZE} + 1, std::uintmax_t{1} << 40}) {
        fs::resize_file(path, size); // sparse: no disk is used
        const SaveDataUtility::LoadResult read = SaveDataUtility::Load(path);
        EXPECT_EQ(read.result, DataError::Unknown) << size;
        // A refused load hands back no bytes, not even a part of the file.
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_EQ(read.problem, "the file is larger than the 64 MiB a save file may hold") << size;
    }
    // Shrinks the file to exactly the cap, so the limit itself is still allowed. It also shows
    // that a file without a checksum beside it can load.
    fs::resize_file(path, SaveDataUtility::MAX_FILE_SIZE);
    EXPECT_EQ(SaveDataUtility::Load(path).result, DataError::NoError) << "at the cap it reads";
}

// Once the rename is done the save is in place; a folder that cannot be
// flushed after it does not make it a failed save (the caller would then act
// as though the old file were still there).
TEST_F(SaveFileLayerTest, AFolderFlushFailureAfterTheRenameIsASave)
{
    const std::string path = PathOf("OEF3YTericG.dat");
    TrellPermissionData first = Permission(true, false, false);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &first, SaveType::BINARY), DataError::NoError);
    // Armed after the first save, so the fault falls on the second one, which replaces an existing
    // file.
    os::FileSystem::FailNextFolderFlushForTesting();
    TrellPermissionData next = Permission(false, true, true);
    EXPECT_EQ(MessagePackSaveDataController::Save(path, &next, SaveType::BINARY), DataError::NoError);
    std::unique_ptr<TrellPermissionData> loaded;
    ASSERT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), DataError::NoError);
    // The new record must be readable, which shows that NoError was the true answer.
    EXPECT_EQ(*loaded, next);
}

TEST_F(SaveFileLayerTest, SavesCreateMissingFolders)
{
    // Three levels are missing, so creating just the last folder would not be enough.
    const std::string path = PathOf("a/b/c/OEF3YTericG.dat");
    TrellPermissionData record = Permission(false, true, false);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &record, SaveType::BINARY), DataError::NoError);
    EXPECT_TRUE(os::FileSystem::DirectoryExists(PathOf("a/b/c")));
    std::unique_ptr<TrellPermissionData> loaded;
    ASSERT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), DataError::NoError);
    EXPECT_EQ(*loaded, record);
}

TEST_F(SaveFileLayerTest, SavesThatCannotBeMadeAreUnknown)
{
    ASSERT_TRUE(os::FileSystem::WriteAllBytes(PathOf("blocker"), {7}));
    ASSERT_TRUE(os::FileSystem::CreateDirectory(PathOf("folder.dat")));
    ASSERT_TRUE(os::FileSystem::CreateDirectory(PathOf("locked")));
    // 0500 lets the owner list and enter the folder but not create anything in it. The rights are
    // given back at the end of the test.
    ASSERT_EQ(::chmod(PathOf("locked").c_str(), 0500), 0);
    struct Case {
        const char* name;
        std::string path;
    };
    // None of these paths can name a file: something stands in the way, or the name is missing.
    const Case cases[] = {
        {"a file where the folder should be", PathOf("blocker/save.dat")},
        {"a file above the folder to make", PathOf("blocker/sub/save.dat")},
        {"a folder where the file should be", PathOf("folder.dat")},
        {"an empty path", ""},
        {"a path that is only a folder", m_root + "/"},
    };
    TrellPermissionData record;
    for (const Case& c : cases) {
        // Tried through the controller and then directly with bytes, since both entry points have
        // to report the same code.
        EXPECT_EQ(MessagePackSaveDataController::Save(c.path, &record, SaveType::BINARY), DataError::Unknown) << c.name;
        EXPECT_EQ(SaveDataUtility::Save(c.path, {0xC0}), DataError::Unknown) << c.name;
    }
    EXPECT_EQ(FileBytes(PathOf("blocker")), LayerBytes{7}) << "the file in the way is left alone";
    EXPECT_TRUE(os::FileSystem::DirectoryExists(PathOf("folder.dat")));

    // A folder without write rights (meaningless for root, who may write anyway).
    if (::geteuid() != 0) {
        EXPECT_EQ(MessagePackSaveDataController::Save(PathOf("locked/save.dat"), &record, SaveType::BINARY),
                  DataError::Unknown);
        EXPECT_EQ(MessagePackSaveDataController::Save(PathOf("locked/sub/save.dat"), &record, SaveType::BINARY),
                  DataError::Unknown);
    }
    ::chmod(PathOf("locked").c_str(), 0700);
}

// ---------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------

TEST_F(SaveFileLayerTest, PathsJoinedFromBackslashFoldersUseForwardSlashes)
{
    // A folder reported with backslashes, as a backslash platform would.
    const std::string path = os::FileSystem::Combine(m_root + "\\saves\\slot", "PZf6wkQfCJh.dat");
    // On POSIX a backslash is an ordinary character in a name. Left unconverted, the path would
    // lead to a single folder beside m_root with backslashes in its name, and not to folders
    // inside it.
    EXPECT_EQ(path.find('\\'), std::string::npos);
    EXPECT_EQ(path, m_root + "/saves/slot/PZf6wkQfCJh.dat");

    TrellPermissionData record = Permission(true, true, false);
    ASSERT_EQ(MessagePackSaveDataController::Save(path, &record, SaveType::BINARY), DataError::NoError);
    EXPECT_TRUE(os::FileSystem::Exists(PathOf("saves/slot/PZf6wkQfCJh.dat"))) << "real nested folders";
    // The one entry is the folder "saves"; the file and its checksum lie deeper and are not
    // counted.
    EXPECT_EQ(EntriesIn(m_root), 1u) << "no file named with a backslash";
    std::unique_ptr<TrellPermissionData> loaded;
    ASSERT_EQ(MessagePackSaveDataController::Load(path, loaded, SaveType::BINARY), DataError::NoError);
    EXPECT_EQ(*loaded, record);
}

} // namespace
