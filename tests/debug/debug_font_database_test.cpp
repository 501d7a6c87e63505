// The debug font list: a file's family by its name, the lines used and
// skipped, quotes and commas of the font field, a later file of a family
// replacing an earlier one, and the "other" files merging by label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "debug/debug_font_database.h"
#include "tests/support/save_folder.h"

namespace {

using QX::ZLMess::DebugFontDatabase;
using QX::ZLMess::FontType;
using ::testing::ElementsAre;

// Checks the debug font list at three levels: the family chosen from a file name, the parsing of a
// single line, and whole loads from small files written to a temporary folder. The loads are
// compared as "label=first font" strings per family. The order of the paths given to Load matters,
// as it decides which record or which file wins.
TEST(DebugFontDatabaseTest, AFileNameChoosesItsFamilyInTheFixedOrder)
{
    const struct {
        const char* name;
        FontType family;
    } cases[] = {
        {"fonts_ja.tsv", FontType::ja},
        {"fonts_zh_cn.tsv", FontType::zh_cn},
        {"fonts_zh_tw.tsv", FontType::zh_tw},
        {"fonts_ko.tsv", FontType::ko},
        {"fonts_ar.tsv", FontType::ar},
        {"fonts_other.tsv", FontType::other},
        {"fonts_latin.tsv", FontType::other},
        // Both "ko" and "ja": ja comes first in the order.
        {"ko_and_ja.tsv", FontType::ja},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DebugFontDatabase::FamilyOfFileName(c.name), c.family) << c.name;
    }
}

TEST(DebugFontDatabaseTest, ALineNeedsTwoTabsAndEverythingAfterTheSecondIsTheUnreadField)
{
    // One record serves all the calls, so the last check also shows that a parsed line replaces
    // the fonts of the line before: FontC stands alone, without FontA and FontB.
    DebugFontDatabase::Data d;
    EXPECT_FALSE(DebugFontDatabase::ParseLine("LABEL\tFontA", d));
    EXPECT_FALSE(DebugFontDatabase::ParseLine("LABEL FontA x", d));
    ASSERT_TRUE(DebugFontDatabase::ParseLine("LABEL\t\"FontA,FontB\"\tx\ty", d));
    EXPECT_EQ(d.label, "LABEL");
    EXPECT_THAT(d.fonts, ElementsAre("FontA", "FontB"));
    // The third field may be empty, but the tab in front of it may not be left out.
    ASSERT_TRUE(DebugFontDatabase::ParseLine("L2\tFontC\t", d));
    EXPECT_THAT(d.fonts, ElementsAre("FontC"));
}

class DebugFontFilesTest : public ::testing::Test {
protected:
    std::optional<vesktest::SaveFolder> folder;
    void SetUp() override { folder.emplace("vesk-fonts"); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder->root / name).string();
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path reaches Load.
        std::ofstream(path) << text;
        return path;
    }
    static std::vector<std::string> Labels(const DebugFontDatabase& db, FontType family)
    {
        std::vector<std::string> out;
        // The family's enum value is its index in the list.
        for (const auto& d : db.fontTypeDataList()[static_cast<int>(family)].data) {
            // A record without fonts shows as "A=", which avoids indexing an empty list.
            out.push_back(d.label + "=" + (d.fonts.empty() ? "" : d.fonts[0]));
        }
        return out;
    }
};

TEST_F(DebugFontFilesTest, OtherFilesMergeFirstRecordWinsWhileALaterFileOfAFamilyReplacesItsList)
{
    DebugFontDatabase db;
    // Braces evaluate left to right, so the files are also written in this order. For ja, the new
    // file leaves only B. For other, L1 stays "First" although latin_2 brings "Later", and L3 is
    // added; "short line" has no tabs and is dropped, and the "\r\n" ending leaves L2 intact.
    db.Load({
        Write("fonts_ja_old.tsv", "A\tOldFont\tx\n"),
        Write("latin_1.tsv", "L1\tFirst\tx\nshort line\nL2\tSecond\tx\r\n"),
        Write("fonts_ja_new.tsv", "B\t\"NewFont\"\tx\n"),
        Write("latin_2.tsv", "L1\tLater\tx\nL3\tThird\tx\n"),
    });
    ASSERT_EQ(db.fontTypeDataList().size(), 6u);
    EXPECT_THAT(Labels(db, FontType::ja), ElementsAre("B=NewFont"));
    EXPECT_THAT(Labels(db, FontType::other), ElementsAre("L1=First", "L2=Second", "L3=Third"));
    EXPECT_TRUE(Labels(db, FontType::ko).empty());

    // A second load replaces everything.
    db.Load({Write("fonts_ko.tsv", "K\tKoFont\tx\n")});
    EXPECT_THAT(Labels(db, FontType::ko), ElementsAre("K=KoFont"));
    EXPECT_TRUE(Labels(db, FontType::ja).empty());
    EXPECT_TRUE(Labels(db, FontType::other).empty());
}

TEST_F(DebugFontFilesTest, AFileThatCannotBeReadIsNamed)
{
    DebugFontDatabase db;
    std::vector<std::string> problems;
    // The file is never written, so the load has one problem to report and the ja list stays
    // empty.
    db.Load({(folder->root / "missing_ja.tsv").string()}, &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("missing_ja.tsv"), std::string::npos);
    EXPECT_TRUE(Labels(db, FontType::ja).empty());
}

} // namespace
