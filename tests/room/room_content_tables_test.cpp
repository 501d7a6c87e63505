// The shipped room content read as the game reads it: every room item's id
// names the category its list (the add-items tab) holds, every category a
// player can place has an item, a picture has its close look, and every
// label the room's rows name has a text in both languages.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json ReadJson(const std::string& relative)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(in.good()) << relative;
    return json::parse(in, nullptr, false);
}

// A table's rows as maps from column to value.
std::vector<std::map<std::string, json>> Rows(const json& table)
{
    std::vector<std::map<std::string, json>> rows;
    for (const json& r : table.at("rows")) {
        std::map<std::string, json> row;
        for (size_t i = 0; i < table.at("columns").size() && i < r.size(); ++i) {
            row[table["columns"][i].get<std::string>()] = r[i];
        }
        rows.push_back(row);
    }
    return rows;
}

// The labels of a message file that have a non-empty text.
std::set<std::string> Labels(const std::string& relative)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(in.good()) << relative;
    std::set<std::string> labels;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        std::string font;
        std::string text;
        if (std::getline(fields, key, '\t') && std::getline(fields, font, '\t') && std::getline(fields, text) &&
            !text.empty()) {
            labels.insert(key);
        }
    }
    return labels;
}

// The category digit of a nine-digit id (genre, two taste digits, category,
// serial).
int CategoryDigit(int id) { return (id / 100000) % 10; }

// The add-items lists and the category each takes: 1 room design, 2 ceiling,
// 3 wall (pictures), 4 wall panel, 5 floor, 6 desktop, 7 desk, 8 rug.
const std::map<int, int> kCategoryOfList = {{1, 6}, {2, 3}, {3, 4}, {4, 2}, {5, 0}, {6, 5}, {7, 7}, {8, 1}};

TEST(RoomContentTables, EveryIdsCategoryDigitAgreesWithItsList)
{
    const json table = ReadJson("tables/room_item.json");
    ASSERT_FALSE(table.is_discarded());
    std::set<int> lists;
    for (const auto& row : Rows(table)) {
        const int id = row.at("ID").get<int>();
        const int list = row.at("SubCategory").get<int>();
        SCOPED_TRACE(id);
        ASSERT_EQ(kCategoryOfList.count(list), 1u) << "an unknown list " << list;
        EXPECT_EQ(CategoryDigit(id), kCategoryOfList.at(list)) << "listed in " << list;
        lists.insert(list);
    }
    EXPECT_EQ(lists.size(), kCategoryOfList.size()) << "every list has an item";
}

TEST(RoomContentTables, EveryPictureHasItsCloseLookAndEveryItemItsModel)
{
    const json table = ReadJson("tables/room_item.json");
    const json models = ReadJson("room/room_models.json");
    const json catalogue = ReadJson("catalogue.json");
    ASSERT_FALSE(table.is_discarded() || models.is_discarded() || catalogue.is_discarded());
    std::set<std::string> addresses;
    for (const json& entry : catalogue.at("entries")) {
        addresses.insert(entry.value("address", ""));
    }
    std::set<std::string> displays;
    for (const json& m : models.at("models")) {
        if (m.value("display", false)) {
            displays.insert(m.at("address").get<std::string>());
        }
    }
    int pictures = 0;
    for (const auto& row : Rows(table)) {
        const int id = row.at("ID").get<int>();
        std::string address = row.at("Address").get<std::string>();
        const std::string colours = row.at("Colors").get<std::string>();
        if (!colours.empty()) {
            address += "_" + colours.substr(0, colours.find(','));
        }
        SCOPED_TRACE(address);
        EXPECT_EQ(addresses.count(address), 1u) << "the model is in the catalogue";
        if (CategoryDigit(id) == 4) {
            ++pictures;
            EXPECT_EQ(displays.count(address), 1u) << "a picture's model has its close look";
            EXPECT_EQ(addresses.count(address + "_Display"), 1u) << "and the catalogue knows it";
        }
    }
    EXPECT_GT(pictures, 0);
}

TEST(RoomContentTables, EveryLabelTheRoomNamesHasATextInBothLanguages)
{
    std::vector<std::string> labels;
    for (const auto& row : Rows(ReadJson("tables/room_item.json"))) {
        labels.push_back(row.at("ItemName").get<std::string>());
        labels.push_back(row.at("Explain1").get<std::string>());
        labels.push_back("ROOMITEM_TASTE_NAME_" + std::to_string(row.at("Category").get<int>()) + "_MESSAGE_KEY");
    }
    for (const auto& row : Rows(ReadJson("tables/bgm_item.json"))) {
        labels.push_back(row.at("ItemName").get<std::string>());
        EXPECT_TRUE(row.count("AppVer") == 1 && row.at("AppVer").is_number()) << "music rows carry their version";
    }
    labels.push_back("UI_OUTGAME_BGM_FUNCTION_A_TO_B");
    for (const char* file : {"messages/en.tsv", "messages/ja.tsv"}) {
        const std::set<std::string> texts = Labels(file);
        for (const std::string& label : labels) {
            EXPECT_EQ(texts.count(label), 1u) << label << " in " << file;
        }
    }
}

// The artist's clip events play the sounds its rows name (room items, home
// events, zoom events) from one cue sheet: the sheet is in the content and
// has each of those cues.
TEST(RoomContentTables, EverySoundAnArtistsRowNamesIsInItsEventSheet)
{
    const json catalogue = ReadJson("catalogue_sound.json");
    ASSERT_FALSE(catalogue.is_discarded());
    std::string file;
    for (const json& entry : catalogue.at("entries")) {
        if (entry.value("address", "") == "Sound/Out_Room_VESK_SE.acb" && entry.value("type", "") == "CueSheetFile") {
            file = entry.value("file", "");
        }
    }
    ASSERT_FALSE(file.empty()) << "no cue sheet \"Out_Room_VESK_SE\" in the content";
    const json sheet = ReadJson(file);
    ASSERT_FALSE(sheet.is_discarded());
    std::set<std::string> cues;
    for (const json& cue : sheet.at("cues")) {
        cues.insert(cue.at("name").get<std::string>());
    }
    int named = 0;
    for (const char* table : {"tables/room_item.json", "tables/boot_event.json", "tables/zoom_event.json"}) {
        for (const auto& row : Rows(ReadJson(table))) {
            for (const char* column : {"VeskSEEvent1", "VeskSEEvent2", "VeskSEEvent3", "VeskSEEvent4"}) {
                const auto it = row.find(column);
                if (it == row.end() || it->second.get<std::string>().empty()) {
                    continue;
                }
                ++named;
                EXPECT_EQ(cues.count(it->second.get<std::string>()), 1u)
                    << table << " " << row.at("ID") << " " << column << ": " << it->second;
            }
        }
    }
    EXPECT_GT(named, 0);
}

} // namespace
