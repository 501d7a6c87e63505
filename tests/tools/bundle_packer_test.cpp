// The packer and the bundle reader: what the packer writes from assets/
// opens again, byte for byte, through the AES stream and the bundle reader;
// damaged, truncated or wrongly keyed bundles are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/bundles/content_bundle.h"
#include "tools/packer/bundle_packer.h"

namespace {

namespace fs = std::filesystem;
using engine::catalogue::ParseRemoteCatalogue;

// Packs the real assets folder into a temporary directory and reads the bundles back as a client
// would, then spoils the data, the key or the index and expects a refusal. The fixture holds one
// pack request; each test passes it to PackContent, takes stored bytes with ReadAll and hands them
// to Open, which decrypts and parses them. The key depends on the password, the salt prefix and
// the bundle's own name, so Open must use the values the request was packed with. An expected CRC
// of 0 switches the checksum comparison off, which lets the tests tell layout and magic failures
// from checksum failures.
std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BundlePackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name make the folder unique, so test processes running
        // side by side do not delete each other's bundles.
        m_out = fs::temp_directory_path() /
            ("vesk_pack_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run with the same process id would otherwise be mixed with this
        // pack; a missing folder is no error here.
        fs::remove_all(m_out);
        m_request.assetsRoot = VESK_ASSETS_DIR;
        m_request.outDir = m_out.string();
        // Open's default password is this number as decimal text, "4242", so the two have to
        // change together.
        m_request.cipher.setting.m_encryptKey = 4242;
        m_request.cipher.saltPrefix = "UNIT-TEST-SALT-17";
    }
    void TearDown() override { fs::remove_all(m_out); }

    // The salt is rebuilt from the request's prefix and `name`, so passing another bundle's name
    // amounts to using another key. Tests read items after this returns, when the local stream
    // result is gone.
    ContentBundle::Opened Open(const std::vector<uint8_t>& stored, const std::string& name, uint32_t crc,
                               const std::string& password = "4242")
    {
        auto stream = SeekableAesStream::Create(std::make_unique<MemoryStream>(stored), password,
                                                BundleSalt(m_request.cipher.saltPrefix, name));
        // A wrong password must still produce a stream, or the "4243" cases would fail at this
        // check; their refusal is expected from ContentBundle::Open below.
        EXPECT_TRUE(stream.stream) << stream.error;
        return ContentBundle::Open(*stream.stream, crc, name);
    }

    fs::path m_out;
    tools::PackRequest m_request;
};

// Walks bundle by bundle rather than entry by entry, so both the stored files and the catalogue's
// links between entries and bundles get checked.
TEST_F(BundlePackerTest, EveryAuthoredFileComesBackFromItsBundle)
{
    const tools::PackResult packed = tools::PackContent(m_request);
    ASSERT_TRUE(packed.ok) << packed.error;
    // The catalogue on disk is the one answered.
    const auto reread = ParseRemoteCatalogue([&] {
        auto b = ReadAll(m_out / tools::kRemoteCatalogueFile);
        return std::string(b.begin(), b.end());
    }());
    ASSERT_TRUE(reread.ok) << reread.error;
    EXPECT_EQ(reread.catalogue, packed.catalogue);
    // A lower bound keeps the loop below from passing over an empty or nearly empty pack.
    ASSERT_GE(packed.catalogue.bundles.size(), 3u);
    size_t entries = 0;
    for (const auto& bundle : packed.catalogue.bundles) {
        const std::vector<uint8_t> stored = ReadAll(m_out / bundle.name);
        // The catalogue's size is that of the encrypted file as stored, not of the data inside it.
        EXPECT_EQ(static_cast<int64_t>(stored.size()), bundle.options.bundleSize);
        const auto opened = Open(stored, bundle.name, bundle.options.crc);
        ASSERT_TRUE(opened.bundle) << opened.error;
        for (const auto& entry : packed.catalogue.entries) {
            if (entry.bundle != bundle.name) {
                continue;
            }
            ++entries;
            const ContentBundle::Item* item = opened.bundle->Find(entry.address);
            ASSERT_NE(item, nullptr) << entry.address;
            EXPECT_EQ(item->type, entry.type);
        }
    }
    // The count falls short if an entry names a bundle the catalogue does not list, since no turn
    // of the outer loop would reach it.
    EXPECT_EQ(entries, packed.catalogue.entries.size());
    // One sample entry byte for byte against its authored file.
    const auto* tables = &packed.catalogue.entries.front();
    for (const auto& e : packed.catalogue.entries) {
        if (e.address == "Tables/GameItem") {
            tables = &e;
        }
    }
    // The pointer started at the first entry, so it is never null after the search; this is what
    // notices that the wanted address was not found.
    ASSERT_EQ(tables->address, "Tables/GameItem");
    const auto opened = Open(ReadAll(m_out / tables->bundle), tables->bundle,
                             packed.catalogue.FindBundle(tables->bundle)->options.crc);
    ASSERT_TRUE(opened.bundle);
    EXPECT_EQ(opened.bundle->Find("Tables/GameItem")->data,
              ReadAll(fs::path(VESK_ASSETS_DIR) / "tables/game_item.json"));
}

TEST_F(BundlePackerTest, NamesFollowTheContentAndPackingAgainGivesTheSameBundles)
{
    const tools::PackResult first = tools::PackContent(m_request);
    ASSERT_TRUE(first.ok) << first.error;
    // The second pack writes into the same folder over the first one's output, so equality also
    // shows that existing bundles do not change the result.
    const tools::PackResult second = tools::PackContent(m_request);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(first.catalogue, second.catalogue);
    for (const auto& bundle : first.catalogue.bundles) {
        EXPECT_TRUE(engine::catalogue::IsSafeBundleName(bundle.name)) << bundle.name;
        // Eight hex digits and the terminating zero. A CRC of 0x1a2b gives "00001a2b", and the
        // bundle's name must end in exactly that after its last underscore.
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", bundle.options.crc);
        EXPECT_EQ(bundle.name.substr(bundle.name.rfind('_') + 1), hex) << bundle.name;
    }
    // A bundle the new pack no longer lists is removed from the folder.
    std::ofstream(m_out / "tables_00000000") << "stale";
    // This third pack does the removal; the planted name has the shape of a bundle's name but is
    // not in the new catalogue.
    ASSERT_TRUE(tools::PackContent(m_request).ok);
    EXPECT_FALSE(fs::exists(m_out / "tables_00000000"));
}

TEST_F(BundlePackerTest, DamagedTruncatedOrWronglyKeyedBundlesAreRefused)
{
    const tools::PackResult packed = tools::PackContent(m_request);
    ASSERT_TRUE(packed.ok) << packed.error;
    // Any bundle would do for the damage, but the check with another name below needs the last
    // bundle to be a different one.
    const auto& bundle = packed.catalogue.bundles.front();
    const std::vector<uint8_t> stored = ReadAll(m_out / bundle.name);
    std::vector<uint8_t> flipped = stored;
    flipped[flipped.size() - 1] ^= 0x01; // the last data byte: the layout still reads
    std::vector<uint8_t> truncated(stored.begin(), stored.end() - 1);
    EXPECT_FALSE(Open(flipped, bundle.name, bundle.options.crc).bundle);
    EXPECT_TRUE(Open(flipped, bundle.name, 0).bundle) << "only the CRC catches a changed data byte";
    EXPECT_FALSE(Open(truncated, bundle.name, bundle.options.crc).bundle);
    EXPECT_FALSE(Open(truncated, bundle.name, 0).bundle) << "without a CRC the layout still catches a cut";
    // Here the CRC is still given; the next check drops it to show that the wrong key is noticed
    // without it.
    EXPECT_FALSE(Open(stored, bundle.name, bundle.options.crc, "4243").bundle);
    EXPECT_FALSE(Open(stored, bundle.name, 0, "4243").bundle) << "without a CRC a wrong key fails the magic";
    EXPECT_FALSE(Open(stored, packed.catalogue.bundles.back().name, 0).bundle) << "another name is another key";
    // The control case: the same bytes with the right key and no CRC do open, so the refusals
    // above come from the damage or the key.
    EXPECT_TRUE(Open(stored, bundle.name, 0).bundle);
}

TEST_F(BundlePackerTest, AnIndexNamingAFileOutsideTheAssetsIsRefused)
{
    // The made-up assets lie inside the test's folder, so TearDown removes them too.
    const fs::path root = m_out / "assets";
    fs::create_directories(root);
    // The temporary stream closes at the end of this statement, so the index is fully written
    // before the packer reads it.
    std::ofstream(root / "catalogue.json")
        << R"({"entries": [{"address": "A", "type": "T", "file": "../secret.json"}]})";
    m_request.assetsRoot = root.string();
    m_request.indexFiles = {"catalogue.json"};
    m_request.outDir = (m_out / "out").string();
    const tools::PackResult packed = tools::PackContent(m_request);
    EXPECT_FALSE(packed.ok);
    // The file "../secret.json" is never created, so the wording matters: the refusal has to name
    // the path's escape, not just fail for a missing file.
    EXPECT_NE(packed.error.find("outside"), std::string::npos) << packed.error;
}

} // namespace
