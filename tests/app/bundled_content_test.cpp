// The game's content read from the packed bundles: the same entries as the
// authored folder, and a damaged bundle stops the set-up with its error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/content_setup.h"
#include "platform/catalogue/catalogue.h"
#include "tools/packer/bundle_packer.h"

namespace {

namespace fs = std::filesystem;
using engine::catalogue::Catalogue;

// Packs the real assets into a temporary folder for each test, so a test may damage its bundles
// without affecting another.
class BundledContentTest : public ::testing::Test {
protected:
    BundledContentTest()
    {
        // The process id keeps runs at the same time apart; a folder left by an earlier run with
        // the same id is cleared first.
        m_out = fs::temp_directory_path() / ("vesk_bundled_" + std::to_string(::getpid()));
        fs::remove_all(m_out);
        tools::PackRequest request;
        request.assetsRoot = VESK_ASSETS_DIR;
        request.outDir = m_out.string();
        // Taken from the settings under the same assets root that the tests pass to
        // SetUpBundledContent, so packing and reading start from one configuration.
        request.cipher = LoadBundleCipherConfig(std::string(VESK_ASSETS_DIR) + "/settings/bundle_cipher.json").config;
        m_packed = tools::PackContent(request);
        // An EXPECT, because a fatal assertion returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(m_packed.ok) << m_packed.error;
        Catalogue::ResetForTesting();
    }
    ~BundledContentTest() override
    {
        // The static catalogue is emptied before the bundles it was set up from are deleted.
        Catalogue::ResetForTesting();
        fs::remove_all(m_out);
    }
    fs::path m_out;
    tools::PackResult m_packed;
};

TEST_F(BundledContentTest, EveryAuthoredEntryIsInTheCatalogue)
{
    std::string error;
    ASSERT_TRUE(SetUpBundledContent(VESK_ASSETS_DIR, m_out.string(), error)) << error;
    EXPECT_EQ(Catalogue::EntryCount(), m_packed.catalogue.entries.size());
    // There is no engine here to step frames, so the load has to finish within the call.
    Catalogue::SetLatencyFrames(0);
    const auto table = Catalogue::LoadAssetsByLabel("MasterGameItem");
    EXPECT_TRUE(table.Succeeded()) << table.Error();
}

TEST_F(BundledContentTest, ADamagedBundleStopsTheSetUp)
{
    const std::string name = m_packed.catalogue.bundles.front().name;
    {
        // Opening for both reading and writing keeps the existing bytes. Only the last one is
        // overwritten, so the file keeps its length and the error has to come from the checksum.
        std::fstream f(m_out / name, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('\x7f');
    }
    std::string error;
    EXPECT_FALSE(SetUpBundledContent(VESK_ASSETS_DIR, m_out.string(), error));
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
}

// The home screen's cue sheets: the one its own staging plays from
// ("Out_Main_SE") and the ones its artist events name ("Event_SE"), each in
// the content with every cue played from it.
TEST(HomeCueSheets, EverySheetAndCueTheHomeScreenPlaysIsInTheContent)
{
    using nlohmann::json;
    const fs::path assets = VESK_ASSETS_DIR;
    std::map<std::string, std::set<std::string>> sheets; // sheet -> its cues
    const json catalogue = json::parse(std::ifstream(assets / "catalogue_sound.json"));
    for (const json& entry : catalogue["entries"]) {
        const std::string address = entry["address"];
        if (entry["type"] != "CueSheetFile" || address.rfind("Sound/", 0) != 0) {
            continue;
        }
        // Cuts the 6 characters of "Sound/" and a 4-character ending: an address of 21 characters
        // gives 11, the length of "Out_Main_SE".
        std::set<std::string>& cues = sheets[address.substr(6, address.size() - 6 - 4)];
        const json sheet = json::parse(std::ifstream(assets / entry["file"].get<std::string>()));
        for (const json& cue : sheet["cues"]) {
            cues.insert(cue["name"].get<std::string>());
        }
    }
    std::vector<std::pair<std::string, std::string>> played = {{"Out_Main_SE", "Menu_SE_Introduction_Siren"},
                                                               {"Out_Main_SE", "Menu_SE_Dash"}};
    const json events = json::parse(std::ifstream(assets / "tables" / "vesk_event.json"));
    // Rows are plain arrays, so the column names are mapped to positions; at() throws if a column
    // is absent.
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < events["columns"].size(); ++i) {
        column[events["columns"][i]] = i;
    }
    for (const json& row : events["rows"]) {
        if (row[column.at("VeskEffectSEBundle")] == "") {
            continue; // an event without a sound
        }
        played.emplace_back(row[column.at("VeskEffectSEBundle")].get<std::string>(),
                            row[column.at("VeskEffectSEName")].get<std::string>());
    }
    // Two pairs are fixed above, so more than two proves that the event table added some.
    ASSERT_GT(played.size(), 2u);
    for (const auto& [sheet, cue] : played) {
        // Fatal, because the sheets[sheet] lookup below would insert an empty sheet for a name
        // that is absent.
        ASSERT_TRUE(sheets.count(sheet)) << "no cue sheet \"" << sheet << "\" in the content";
        EXPECT_TRUE(sheets[sheet].count(cue)) << "cue sheet \"" << sheet << "\" has no cue \"" << cue << "\"";
    }
}

} // namespace
