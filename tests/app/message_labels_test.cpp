// Every message label that the game's code, its templates and its content
// name has a text in English and in Japanese: a label without one shows raw
// on the screen. The walk reads the sources as they stand, so a label added
// without its texts fails here.
#include <gtest/gtest.h>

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
    for (const char* folder : {"app", "cloud", "content", "core", "data", "device", "main", "room", "run", "run_entry", "shop",
                               "tools", "ui", "assets"}) {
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
