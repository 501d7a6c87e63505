// Every message label that the game's code, its templates and its content
// name has a text in English and in Japanese: a label without one shows raw
// on the screen. The walk reads the sources as they stand, so a label added
// without its texts fails here.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/mess_data.h"

namespace {

namespace fs = std::filesystem;

// A label literal; a literal that is joined to more text ("..._" + id) or
// ends in an underscore names a family of labels by its prefix.
struct Named {
    std::set<std::string> labels;
    std::set<std::string> prefixes;
};

void Scan(const std::string& text, Named& out)
{
    static const std::regex literal(R"re("((?:UI|LABEL)_[A-Z0-9_]+)"(\s*\)*\s*\+)?)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
        const std::string label = (*it)[1];
        if ((*it)[2].matched || label.back() == '_') {
            out.prefixes.insert(label);
        } else {
            out.labels.insert(label);
        }
    }
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's own folders (tests and the engine stand-in aside) and the
// authored content.
Named NamedByTheGame()
{
    Named named;
    const fs::path root = VESK_SOURCE_DIR;
    for (const char* folder : {"app", "cloud", "content", "core", "device", "main", "master", "room", "run",
                               "run_entry", "save", "shop", "tools", "ui", "assets"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".json")) {
                Scan(ReadAll(entry.path()), named);
            }
        }
    }
    return named;
}

std::set<std::string> TextsOf(const char* file)
{
    QX::ZLMess::MessDatabase table;
    EXPECT_TRUE(table.Load(std::string(VESK_ASSETS_DIR) + "/messages/" + file)) << file;
    std::set<std::string> labels;
    for (const auto& mess : table.messList()) {
        if (!mess.text.empty()) {
            labels.insert(mess.label);
        }
    }
    return labels;
}

// What of `named` has no text in `texts`: each plain label, and each prefix
// under which no text is.
std::vector<std::string> Missing(const Named& named, const std::set<std::string>& texts)
{
    std::vector<std::string> missing;
    for (const std::string& label : named.labels) {
        if (texts.count(label) == 0) {
            missing.push_back(label);
        }
    }
    for (const std::string& prefix : named.prefixes) {
        auto it = texts.lower_bound(prefix);
        if (it == texts.end() || it->compare(0, prefix.size(), prefix) != 0) {
            missing.push_back(prefix + "*");
        }
    }
    return missing;
}

std::set<std::string> Under(const std::set<std::string>& texts, const std::string& prefix)
{
    std::set<std::string> out;
    for (auto it = texts.lower_bound(prefix); it != texts.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
        out.insert(*it);
    }
    return out;
}

// The labels the item master tables name in their ItemName, Explain1 and
// VeskMessage columns (an empty cell names none). VeskVoice is a sound cue,
// not a label.
std::set<std::string> LabelsOfTheItemTables()
{
    std::set<std::string> labels;
    for (const char* table : {"room_item", "game_item", "piece_item", "constant_item", "cloth_item"}) {
        const fs::path path = fs::path(VESK_ASSETS_DIR) / "tables" / (std::string(table) + ".json");
        const nlohmann::json json = nlohmann::json::parse(ReadAll(path), nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << path;
        if (json.is_discarded()) {
            continue;
        }
        const auto& columns = json.at("columns");
        std::vector<size_t> named;
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string column = columns[i].get<std::string>();
            if (column == "ItemName" || column == "Explain1" || column == "VeskMessage") {
                named.push_back(i);
            }
        }
        EXPECT_GE(named.size(), 2u) << table << " names its items and their explanations";
        for (const auto& row : json.at("rows")) {
            for (size_t i : named) {
                const std::string label = row.at(i).get<std::string>();
                if (!label.empty()) {
                    labels.insert(label);
                }
            }
        }
    }
    return labels;
}

TEST(MessageLabels, TheWalkTellsLabelsFromFamiliesAndReportsOneWithoutAText)
{
    struct Case {
        const char* source;
        std::vector<std::string> labels;
        std::vector<std::string> prefixes;
        std::vector<std::string> missing; // against a table holding UI_A and UI_TAB1
    };
    const Case cases[] = {
        {R"(SetLabel("UI_A");)", {"UI_A"}, {}, {}},
        {R"(SetLabel("UI_B");)", {"UI_B"}, {}, {"UI_B"}},
        {R"(params->m_TitleMesKey = "LABEL_X";)", {"LABEL_X"}, {}, {"LABEL_X"}},
        {R"(("UI_TAB" + std::to_string(tab)).c_str())", {}, {"UI_TAB"}, {}},
        {R"(std::string("UI_ROW_") + name)", {}, {"UI_ROW_"}, {"UI_ROW_*"}},
        {R"(const std::string PREFIX = "UI_ROW_";)", {}, {"UI_ROW_"}, {"UI_ROW_*"}},
        {R"(Find("Frame/UIDialogButtonOK"); "ui_button_base"; "UI lower")", {}, {}, {}},
    };
    const std::set<std::string> table{"UI_A", "UI_TAB1"};
    for (const Case& c : cases) {
        Named named;
        Scan(c.source, named);
        EXPECT_EQ(named.labels, std::set<std::string>(c.labels.begin(), c.labels.end())) << c.source;
        EXPECT_EQ(named.prefixes, std::set<std::string>(c.prefixes.begin(), c.prefixes.end())) << c.source;
        EXPECT_EQ(Missing(named, table), c.missing) << c.source;
    }
}

TEST(MessageLabels, EveryLabelTheGameNamesHasATextInEnglishAndJapanese)
{
    const Named named = NamedByTheGame();
    ASSERT_TRUE(named.labels.count("UI_OUTGAME_DIALOG_TUTORIAL_HINT")) << "the walk reads the tutorial's table";
    ASSERT_TRUE(named.prefixes.count("UI_RUN_RESULT_")) << "the walk reads the result panel's rows";
    for (const char* file : {"en.tsv", "ja.tsv"}) {
        const std::vector<std::string> missing = Missing(named, TextsOf(file));
        std::string list;
        for (const std::string& label : missing) {
            list += "\n  " + label;
        }
        EXPECT_TRUE(missing.empty()) << file << " has no text for:" << list;
    }
}

TEST(MessageLabels, EveryItemNameExplanationAndVeskLineOfTheItemTablesHasATextInEnglishAndJapanese)
{
    Named named;
    named.labels = LabelsOfTheItemTables();
    ASSERT_TRUE(named.labels.count("ITEM_NAME_801001001")) << "the walk reads the game items";
    ASSERT_TRUE(named.labels.count("ITEM_EXPLAIN_PIECE")) << "the walk reads the pieces";
    ASSERT_TRUE(named.labels.count("VESK_MESSAGE_101000002")) << "the walk reads what Vesk says in the room";
    ASSERT_FALSE(named.labels.count("Voice_Room_101000002")) << "a voice cue is not a label";
    for (const char* file : {"en.tsv", "ja.tsv"}) {
        const std::vector<std::string> missing = Missing(named, TextsOf(file));
        std::string list;
        for (const std::string& label : missing) {
            list += "\n  " + label;
        }
        EXPECT_TRUE(missing.empty()) << file << " has no text for:" << list;
    }
}

TEST(MessageLabels, EachFamilyHasTheSameMembersInBothLanguages)
{
    const Named named = NamedByTheGame();
    const std::set<std::string> en = TextsOf("en.tsv");
    const std::set<std::string> ja = TextsOf("ja.tsv");
    for (const std::string& prefix : named.prefixes) {
        EXPECT_EQ(Under(en, prefix), Under(ja, prefix)) << prefix;
    }
}

} // namespace

namespace {

// A label written twice in one table shows only its later text, wherever the
// game uses the earlier one: every label has one row.
TEST(MessageLabels, NoLabelHasTwoRowsInATable)
{
    for (const char* file : {"en.tsv", "ja.tsv"}) {
        QX::ZLMess::MessDatabase table;
        ASSERT_TRUE(table.Load(std::string(VESK_ASSETS_DIR) + "/messages/" + file)) << file;
        std::map<std::string, int> rows;
        for (const auto& mess : table.messList()) {
            ++rows[mess.label];
        }
        for (const auto& [label, count] : rows) {
            EXPECT_EQ(count, 1) << file << ": " << label;
        }
    }
}

} // namespace
