// The crystal shop's Original tabs as the player reads them: each tab's
// star label is the rarity of every room item the shipped line-ups put
// under it, and each tab has a button of its own name.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/transform.h"
#include "tests/shop/shop_fixture.h"

namespace {

using nlohmann::json;

json ReadAsset(const std::string& relative)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/" + relative);
    EXPECT_TRUE(in) << relative;
    return in ? json::parse(in) : json();
}

// Label key -> text of a shipped message table (key, font, text per line).
std::map<std::string, std::string> ReadMessages(const std::string& file)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/messages/" + file);
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find('\t');
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second != std::string::npos) {
            out[line.substr(0, first)] = line.substr(second + 1);
        }
    }
    return out;
}

// The rows of a shipped table as maps column -> value.
std::vector<std::map<std::string, json>> Rows(const json& table)
{
    std::vector<std::map<std::string, json>> out;
    for (const json& row : table["rows"]) {
        std::map<std::string, json> r;
        for (size_t i = 0; i < table["columns"].size() && i < row.size(); ++i) {
            r[table["columns"][i].get<std::string>()] = row[i];
        }
        out.push_back(std::move(r));
    }
    return out;
}

TEST(CrystalShopTabContent, EachTabsStarIsTheRarityOfEveryRoomItemUnderIt)
{
    std::map<int, int> rarity; // room item -> rarity
    for (const auto& r : Rows(ReadAsset("tables/room_item.json"))) {
        rarity[r.at("ID").get<int>()] = r.at("Rare").get<int>();
    }
    for (const char* messages : {"en.tsv", "ja.tsv"}) {
        const auto texts = ReadMessages(messages);
        std::map<int, std::string> label; // tab -> its text
        for (int tab = 1; tab <= 3; ++tab) {
            const auto it = texts.find("UI_OUTGAME_CRYSTAL_SHOP_TAB" + std::to_string(tab));
            ASSERT_NE(it, texts.end()) << messages << " tab " << tab;
            label[tab] = it->second;
        }
        for (const char* file : {"tables/crystal_shop_1.json", "tables/crystal_shop_2.json"}) {
            for (const auto& r : Rows(ReadAsset(file))) {
                if (r.at("Kind").get<int>() != 2) {
                    continue;
                }
                int item = r.at("Item").get<int>();
                if (item > 1000000000) {
                    item -= 1000000000; // a piece: its room item's rarity
                }
                ASSERT_TRUE(rarity.count(item)) << file << " row " << r.at("ID");
                const int tab = r.at("Tab").get<int>();
                const std::string star = "★" + std::to_string(rarity[item]);
                EXPECT_EQ(label[tab].rfind(star, 0), 0u)
                    << messages << ": " << file << " row " << r.at("ID") << " (item " << item << ", " << star
                    << ") is under the tab labelled " << label[tab];
            }
        }
    }
}

class CrystalShopTabButtons : public shoptest::ShopFixture {};

TEST_F(CrystalShopTabButtons, EachTabHasAButtonOfItsOwnName)
{
    auto* shop = OpenDialog<UIDialogCrystalShop>("UIDialogCrystalShop");
    ASSERT_NE(shop, nullptr);
    const engine::Transform& original = shop->m_CrystalShopOriginal->GetSceneObject().GetTransform();
    std::set<std::string> names;
    for (int tab = 1; tab <= 3; ++tab) {
        const engine::Transform* strip = original.Find("CrystalShopTab" + std::to_string(tab));
        ASSERT_NE(strip, nullptr) << tab;
        // Named by the tab's index (the tutorial points at tab 3's).
        const std::string name = "UIDialogButton" + std::to_string(tab - 1);
        EXPECT_NE(strip->Find(name), nullptr) << "tab " << tab << " has no " << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
}

} // namespace
