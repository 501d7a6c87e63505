// Message tables: the source parser, the composite formatter, the manager's
// lookups, and how localised text elements render.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os/file_system.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/composite_format.h"
#include "ui/localize_text.h"
#include "ui/ui_templates.h"

using namespace QX::ZLMess;
using ::testing::ElementsAre;

namespace {

// ---------------------------------------------------------------------------
// The source format
// ---------------------------------------------------------------------------

TEST(MessageSourceTest, ReadsFieldsFontListsLineBreaksAndTalkers)
{
    MessDatabase db;
    // The three rows differ on purpose: A has a quoted font list, a backslash and n as two
    // characters, and a CRLF ending; B has a single font and a talker; C leaves the font empty and
    // has no fourth field at all.
    db.Parse("A\t\"FontA,FontB\"\tfirst\\nsecond\tVESK_NORMAL\r\n"
             "B\tFontB\ttext\tNARRATOR\n"
             "C\t\tno font\n");
    ASSERT_EQ(db.messList().size(), 3u);
    const MessData& a = db.messList()[0];
    EXPECT_EQ(a.label, "A");
    EXPECT_THAT(a.fonts, ElementsAre("FontA", "FontB"));
    EXPECT_EQ(a.text, "first\nsecond");
    EXPECT_EQ(a.talkerLabel, "VESK_NORMAL");
    // The ID is the part of the talker label before the underscore, so VESK_NORMAL gives VESK. A
    // label without an underscore, like NARRATOR, gives "Unknown", while a row without a talker
    // gives an empty ID.
    EXPECT_EQ(a.talkerID, "VESK");
    EXPECT_EQ(db.messList()[1].talkerID, "Unknown");
    EXPECT_EQ(db.messList()[2].talkerID, "");
    // An empty font field still produces a list of one empty name, not an empty list.
    EXPECT_THAT(db.messList()[2].fonts, ElementsAre(""));
    // Distinct names in order of first use; the empty name of C included.
    EXPECT_THAT(db.useFontNameList(), ElementsAre("FontA", "FontB", ""));
}

TEST(MessageSourceTest, SkipsShortLinesAndKeepsDuplicatesInOrder)
{
    MessDatabase db;
    // A row needs at least three tab-separated fields. The comment behind the UTF-8 byte order
    // mark, the blank line and ONLY/TWO all fall short, so no comment syntax is involved. The last
    // row has no line break and must be read all the same.
    db.Parse("\xEF\xBB\xBF# a comment without tabs\n"
             "\n"
             "ONLY\tTWO\n"
             "X\tF\tfirst\n"
             "X\tF\tsecond");
    ASSERT_EQ(db.messList().size(), 2u);
    EXPECT_EQ(db.messList()[0].text, "first");
    EXPECT_EQ(db.messList()[1].text, "second");
}

TEST(MessageSourceTest, AnUnreadableFileGivesNoTable)
{
    EXPECT_EQ(MessDatabase::FromFile("/nonexistent/vesk/messages.tsv"), nullptr);
    MessDatabase db;
    // Fills the table first so there is something to lose: a failed Load leaves the database empty
    // instead of keeping the old rows.
    db.Parse("A\tF\tkept?\n");
    EXPECT_FALSE(db.Load("/nonexistent/vesk/messages.tsv"));
    EXPECT_TRUE(db.messList().empty());
}

TEST(MessageSourceTest, GetFontNameFallsBackToTheFirstFont)
{
    MessData m;
    // With no fonts at all there is no first one to fall back to, so the answer is an empty name
    // rather than an access out of range.
    EXPECT_EQ(m.GetFontName(0), "");
    m.fonts = {"A", "B"};
    EXPECT_EQ(m.GetFontName(1), "B");
    EXPECT_EQ(m.GetFontName(2), "A");
    // Indexes are checked at both ends; a negative one falls back just like one past the end.
    EXPECT_EQ(m.GetFontName(-1), "A");
}

// ---------------------------------------------------------------------------
// The composite formatter never throws; bad placeholders stay as written
// ---------------------------------------------------------------------------

struct FormatCase {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
};

// Each FormatCase becomes a test of its own, so a failing format is reported separately and does
// not hide the others.
class CompositeFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CompositeFormatTest, Formats)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatComposite(c.format, c.args), c.expected);
}

// A positive width pads on the left and a negative one on the right: "ab" becomes "  ab" for 4 and
// "ab " for -3. A doubled brace is an escape, so "{{0}" is read as a literal "{" followed by "0}",
// whose lone brace stays. After a stray "{" the scan goes on, which is why "{ {0}" still fills its
// placeholder. The index of eleven nines does not fit a 32-bit int and must be rejected, not
// wrapped round to a valid one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositeFormatTest,
    ::testing::Values(FormatCase{"x {0}", {"5"}, "x 5"}, FormatCase{"{0}/{1}", {"3", "10"}, "3/10"},
                      FormatCase{"{1}{0}{1}", {"a", "b"}, "bab"},
                      // Text arguments take no number format.
                      FormatCase{"{0:00}", {"5"}, "5"}, FormatCase{"[{0,4}][{0,-3}]", {"ab"}, "[  ab][ab ]"},
                      FormatCase{"{{0}} {0}", {"7"}, "{0} 7"},
                      // Malformed or out of range: left literal.
                      FormatCase{"{2} of {0}", {"a", "b"}, "{2} of a"}, FormatCase{"open {", {"a"}, "open {"},
                      FormatCase{"close } {0}", {"a"}, "close } a"}, FormatCase{"{x}", {"a"}, "{x}"},
                      FormatCase{"{0", {"a"}, "{0"}, FormatCase{"{{0}", {"a"}, "{0}"},
                      FormatCase{"{ {0}", {"a"}, "{ a"}, FormatCase{"{99999999999}", {"a"}, "{99999999999}"}));

// ---------------------------------------------------------------------------
// The manager's lookups
// ---------------------------------------------------------------------------

using MessManagerTest = uitest::UiTest;

TEST_F(MessManagerTest, WithoutAManagerLookupsAnswerNeutralValues)
{
    // No manager is created in this test, and the static lookups must cope with that instead of
    // dereferencing a missing instance.
    EXPECT_EQ(MessDatabaseManager::GetData("A"), nullptr);
    EXPECT_EQ(MessDatabaseManager::GetText("A", {"1"}), "");
    EXPECT_EQ(MessDatabaseManager::GetTalkerID("A"), "Unknown");
    EXPECT_EQ(MessDatabaseManager::GetLanguageCode(), LanguageCode::max_num);
    // Pins the number behind max_num, so adding or removing a language shows up here.
    EXPECT_EQ(static_cast<int>(MessDatabaseManager::GetLanguageCode()), 17);
    EXPECT_EQ(MessDatabaseManager::GetLanguageCodeIndex(), -1);
    EXPECT_EQ(MessDatabaseManager::GetFontTypeIndex(), -1);
    EXPECT_EQ(MessDatabaseManager::GetFontAsset("F"), nullptr);
}

TEST_F(MessManagerTest, TheFirstRowOfALabelWinsAndArgumentsFormat)
{
    // X appears twice, and only its first row has a talker. Y stops after three fields, which is
    // where its empty talker label below comes from.
    uitest::RegisterTable(eng, "Table_en", "X\tF\tx {0}\tVESK_A\nX\tF\tsecond\nY\tF\tplain {0}\n");
    MakeManager(LanguageCode::en_us, "Table_en");
    EXPECT_EQ(MessDatabaseManager::GetText("X", {"5"}), "x 5");
    // With an empty argument list the text comes back as written, placeholder included.
    EXPECT_EQ(MessDatabaseManager::GetText("X", {}), "x {0}");
    EXPECT_EQ(MessDatabaseManager::GetTalkerID("X"), "VESK");
    EXPECT_EQ(MessDatabaseManager::GetTalkerLabel("Y"), "");
    EXPECT_FALSE(MessDatabaseManager::HasText(""));
    EXPECT_EQ(MessDatabaseManager::GetLanguageCode(), LanguageCode::en_us);
}

TEST_F(MessManagerTest, ALanguageWithoutAnEntryLoadsNoMessages)
{
    uitest::RegisterTable(eng, "Table_en", "X\tF\ttext\n");
    auto* m = MakeManager(LanguageCode::en_us, "Table_en");
    int raised = 0;
    const auto id = MessDatabaseManager::changeLanguageEvent.Add([&](LanguageCode) { ++raised; });
    // The event is raised and the old table is emptied even though French has no entry, so
    // listeners refresh against an empty table while the reported language remains English.
    MessDatabaseManager::ChangeLaunguage(LanguageCode::fr, false);
    // The handler captures a local variable by reference and the event is static, so it must be
    // removed before the test ends or a later language change would write to a dead variable.
    MessDatabaseManager::changeLanguageEvent.Remove(id);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(m->TextTable().empty());
    // The loaded language stays what it was.
    EXPECT_EQ(MessDatabaseManager::GetLanguageCode(), LanguageCode::en_us);
}

// ---------------------------------------------------------------------------
// Rendering of text elements
// ---------------------------------------------------------------------------

using LocalizeTextTest = uitest::UiTest;

LocalizeRichTextUI* NewText(const std::string& name = "Text")
{
    // The object is active from the start, so the component is created at once and a label set on
    // it renders immediately. Tests about late creation build their object by hand instead.
    return engine::CreateObject(name)->AddComponent<LocalizeRichTextUI>();
}

TEST_F(LocalizeTextTest, AMissingLabelIsShownFormattedAndItsArgumentsAreKept)
{
    MakeManager(LanguageCode::en_us, "");
    auto* text = NewText();
    // No row carries this label, so the label itself serves as the format string and the argument
    // 3 goes into it.
    text->SetLabel("x {0}", {"3"});
    EXPECT_EQ(text->Text(), "x 3");
    // A later label without arguments renders unformatted...
    text->SetLabel("{0}/{1}");
    EXPECT_EQ(text->Text(), "{0}/{1}");
    // ...but a refresh formats again with the kept arguments.
    text->OnChangeLanguage(LanguageCode::en_us);
    // The single kept argument, 3, fills {0}. There is none for {1}, which stays as written.
    EXPECT_EQ(text->Text(), "3/{1}");
    text->SetLabel("");
    EXPECT_EQ(text->Text(), "");
}

TEST_F(LocalizeTextTest, ALabelSetBeforeCreationIsShownWhenCreated)
{
    uitest::RegisterTable(eng, "Table_en", "GREETING\tF\tHello {0}\n");
    MakeManager(LanguageCode::en_us, "Table_en");
    LocalizeRichTextUI* text = nullptr;
    engine::SceneObject* o = engine::CreateObject("Later");
    // The object is switched off before the component is added, which holds back the component's
    // creation and lets SetLabel run ahead of it.
    o->SetActive(false);
    text = o->AddComponent<LocalizeRichTextUI>();
    text->SetLabel("GREETING", {"Vesk"});
    // The label and its arguments are only stored at this point; the text appears once activation
    // creates the element.
    EXPECT_EQ(text->Text(), "");
    o->SetActive(true);
    EXPECT_EQ(text->Text(), "Hello Vesk");
    // The world twin drops a label given before its creation.
    engine::SceneObject* w = engine::CreateObject("World");
    w->SetActive(false);
    auto* world = w->AddComponent<LocalizeRichText>();
    world->SetLabel("GREETING", {"Vesk"});
    w->SetActive(true);
    EXPECT_FALSE(world->label().has_value());
}

TEST_F(LocalizeTextTest, AnElementWithoutLabelKeepsItsTextThroughRefreshes)
{
    MakeManager(LanguageCode::en_us, "");
    auto* text = NewText();
    text->SetText("typed by hand");
    // The qualified name calls the base class's SetFont directly, bypassing any version of the
    // derived class, and leaves the element without a font. The refresh below then has to supply
    // the default font without touching the typed text.
    text->engine::ui::RichTextLabel::SetFont(nullptr);
    MessDatabaseManager::NotifyAllText();
    EXPECT_EQ(text->Text(), "typed by hand");
    EXPECT_EQ(text->Font(), engine::ui::RichTextLabel::DefaultFont());
}

TEST_F(LocalizeTextTest, ArabicRendersRightToLeftOnScreenAndInTheWorldOnlyOnALanguageChange)
{
    uitest::RegisterTable(eng, "Table_ar", "A\tF\tنص\n");
    MakeManager(LanguageCode::ar, "Table_ar", FontType::ar);
    auto* text = NewText();
    text->SetLabel("A");
    EXPECT_TRUE(text->IsRightToLeft());
    auto* world = engine::CreateObject("World")->AddComponent<LocalizeRichText>();
    world->SetLabel("A");
    // Setting the label is enough to turn the on-screen text round but not its world counterpart,
    // which takes the direction only from OnChangeLanguage.
    EXPECT_FALSE(world->IsRightToLeft());
    world->OnChangeLanguage(LanguageCode::ar);
    EXPECT_TRUE(world->IsRightToLeft());
}

TEST_F(LocalizeTextTest, TheFontChoiceFollowsTheLoadedFontFamily)
{
    // With no latency a single Step per case is enough to have both fonts loaded.
    engine::catalogue::Catalogue::SetLatencyFrames(0);
    engine::catalogue::Catalogue::RegisterAssetType<engine::ui::FontAsset>("RichTextFont");
    engine::catalogue::Catalogue::AddDocument("Fonts/A", {}, "RichTextFont", {{"name", "A"}});
    engine::catalogue::Catalogue::AddDocument("Fonts/B", {}, "RichTextFont", {{"name", "B"}});
    RegisterFont("A", "Fonts/A");
    RegisterFont("B", "Fonts/B");
    engine::CreateObject("FontLoader")->AddComponent<FontLoader>();
    const std::string source = "M\t\"A,B\"\ttext\n";
    uitest::RegisterTable(eng, "Table", source);

    struct Case {
        FontType family;
        const char* expected;
    };
    for (const Case c : {Case{FontType::other, "B"}, Case{FontType::ja, "A"}, Case{FontType::ko, "A"}}) {
        SCOPED_TRACE(static_cast<int>(c.family));
        auto* manager = MakeManager(LanguageCode::en_us, "Table", c.family, {"A", "B"});
        eng.Step(); // the fonts start and load
        auto* text = NewText();
        // The entries choose a position in the row's font list, here "A,B", according to the
        // loaded font family. Only entry 4 is 1, so the family other takes the second font, B,
        // while ja and ko find a 0 and take A.
        text->m_fontSelectIndexs = {0, 0, 0, 0, 1, 0};
        text->SetLabel("M");
        ASSERT_NE(text->Font(), nullptr);
        EXPECT_EQ(text->Font()->m_Name, c.expected);
        // The manager and the text go before the next case, and the Step lets their destruction
        // run, so that each family starts with its own manager and fonts.
        engine::Destroy(&manager->GetSceneObject());
        engine::Destroy(&text->GetSceneObject());
        eng.Step();
    }
}

TEST_F(LocalizeTextTest, TextsLabelledBeforeTheirFontArrivedTakeItWhenItLoads)
{
    // Three frames of latency open a gap in which the text already has its label but the font is
    // still on its way.
    engine::catalogue::Catalogue::SetLatencyFrames(3);
    engine::catalogue::Catalogue::RegisterAssetType<engine::ui::FontAsset>("RichTextFont");
    engine::catalogue::Catalogue::AddDocument("Fonts/A", {}, "RichTextFont", {{"name", "A"}});
    RegisterFont("A", "Fonts/A");
    engine::CreateObject("FontLoader")->AddComponent<FontLoader>();
    uitest::RegisterTable(eng, "Table", "M\tA\ttext\n");
    MakeManager(LanguageCode::en_us, "Table", FontType::other, {"A"});
    auto* text = NewText();
    text->SetLabel("M");
    // The font stays null while loading; no substitute is put in its place.
    EXPECT_EQ(text->Font(), nullptr);
    eng.StepFrames(4);
    // SetLabel was not called again, so the finished load itself must have refreshed the texts
    // already on screen.
    ASSERT_NE(text->Font(), nullptr);
    EXPECT_EQ(text->Font()->m_Name, "A");
}

// ---------------------------------------------------------------------------
// The content: every label the built screens use exists in English and Japanese
// ---------------------------------------------------------------------------

TEST(MessageContentTest, EnglishAndJapaneseHoldEveryLabelTheTemplatesAndSamplesUse)
{
    // Screens refer to messages by these strings, so a label renamed in a table without its users,
    // or the other way round, fails here.
    const char* labels[] = {
        "UI_OUTGAME_COMMON_OK_BUTTON", "UI_OUTGAME_COMMON_YES_BUTTON", "UI_OUTGAME_COMMON_NO_BUTTON",
        "UI_OUTGAME_COMMON_CONFIRM_TITLE", "UI_OUTGAME_COMMON_NOTICE_TITLE", "UI_DIALOG_SAMPLE_OK_MESSAGE",
        "UI_DIALOG_SAMPLE_YN_MESSAGE", "UI_DIALOG_SAMPLE_WEB_MESSAGE",
        // The course select, the power shortage and the panels of a run's end.
        "UI_OUTGAME_MAIN_RUNSETTING_TITLE", "UI_OUTGAME_MAIN_RUNSETTING_BEFORE_POWER_BAR",
        "UI_OUTGAME_MAIN_RUNSETTING_BEFORE_POWER_BAR_WARNING", "UI_OUTGAME_MAIN_RUNSETTING_ITEM_SELECT",
        "UI_OUTGAME_MAIN_POWERCHARGE_RUN_NG_TEXT", "UI_OUTGAME_MAIN_POWERCHARGE_RUN_OK_TEXT",
        "UI_OUTGAME_MAIN_POWERCHARGE_MAX_TEXT", "UI_OUTGAME_MAIN_POWERCHARGE_NOMAX_TEXT", "UI_RUN_GAMEOVER_CONTINUE",
        "UI_RUN_GAMEOVER_EXIT", "UI_RUN_SKIP_BUTTON", "UI_RUN_RESULT_Note"};
    for (auto code : {LanguageCode::en_us, LanguageCode::ja}) {
        const std::string file = QX::ZLUI::MessageTableFileOf(code);
        // This reads the real asset files rather than a registered table, so editing the content
        // alone can make the test fail.
        auto db = MessDatabase::FromFile(os::FileSystem::Combine(VESK_ASSETS_DIR, file));
        ASSERT_NE(db, nullptr) << file;
        for (const char* label : labels) {
            bool found = false;
            for (const MessData& m : db->messList()) {
                // The label alone is not enough: its row must also hold some text and a font list.
                found = found || (m.label == label && !m.text.empty() && !m.fonts.empty());
            }
            // EXPECT lets the loop continue, so one run lists all the absent labels together with
            // the file they are absent from.
            EXPECT_TRUE(found) << label << " in " << file;
        }
    }
    // British English shares the American file. French has none and answers an empty name, which
    // callers have to expect.
    EXPECT_EQ(QX::ZLUI::MessageTableFileOf(LanguageCode::en_gb), QX::ZLUI::MessageTableFileOf(LanguageCode::en_us));
    EXPECT_EQ(QX::ZLUI::MessageTableFileOf(LanguageCode::fr), "");
}

} // namespace
