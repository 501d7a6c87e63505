// The dialog form widgets: integer options, the birth date and its date
// check, the selector, the sliders, the text input, the before-after line
// and the opened list's scroll.
#include <gtest/gtest.h>

#include "platform/os/date_time.h"
#include "tests/ui/data_widget_fixture.h"
#include "ui/dialog_num_a_to_b.h"
#include "ui/dialog_widgets.h"

using namespace uitest;
using namespace QX::ZLDialog;

namespace {

// Gives the tests one shared record of what a widget reports. A test hands Record() to a widget as
// its change listener, drives the widget, then compares `reported` as a whole, so a missing, extra
// or misordered report fails the test. The device clock is set through a free function and
// outlives the fixture, so TearDown clears it before the base class tears down; otherwise a fixed
// date would reach the next test.
class DialogWidgetTest : public DataWidgetTest {
protected:
    void TearDown() override
    {
        os::SetDeviceClock({});
        DataWidgetTest::TearDown();
    }
    std::vector<std::string> reported;
    // The returned listener captures the fixture itself and appends to `reported`, so it may only
    // be called while the fixture is alive. Repeated reports stay in order and are not merged.
    ChangeFunc Record()
    {
        return [this](const std::string& v) { reported.push_back(v); };
    }
};

// ---------------------------------------------------------------- integer options

TEST_F(DialogWidgetTest, IntOptionsRunFromBeginByStep)
{
    struct Case {
        const char* what;
        int begin, end, step;
        int stepNum;
        std::vector<std::string> first; // the first options
        std::string last;
    };
    // The step count is the distance divided by the size of the step, with a part step counted
    // whole: 1 to 10 by 2 is 9 / 2, so 5 steps, and the last option is 1 + 5 * 2 = 11. The end
    // only sets how many steps there are, never the direction: 1 to 5 by -1 takes 4 steps down to
    // -3.
    const Case cases[] = {
        {"defaults: months", 1, 12, 1, 11, {"1", "2"}, "12"},
        {"days", 1, 31, 1, 30, {"1"}, "31"},
        {"the last may pass the end", 1, 10, 2, 5, {"1", "3", "5"}, "11"},
        {"the step's sign gives the direction", 1, 5, -1, 4, {"1", "0", "-1"}, "-3"},
        {"a backwards range", 2000, 1990, -5, 2, {"2000", "1995"}, "1990"},
        {"begin equals end: one option", 7, 7, 1, 0, {"7"}, "7"},
        {"step 0: one option", 1, 12, 0, 0, {"1"}, "1"},
    };
    for (const Case& c : cases) {
        engine::SceneObject* o = engine::CreateObject("Options", &canvas->GetTransform());
        auto* dropdown = o->AddComponent<DialogWidgetDropdown>();
        auto* options = o->AddComponent<UtilDropDownAddIntOptions>();
        options->m_Begin = c.begin;
        options->m_End = c.end;
        options->m_AddStep = c.step;
        options->CreateIntOptions(true);
        EXPECT_EQ(options->m_StepNum, c.stepNum) << c.what;
        // The begin value is an option too, hence one more than the steps. This has to be an
        // ASSERT, because the loop below indexes the options and would read past a shorter list.
        ASSERT_EQ(options->GetOptionsNum(), c.stepNum + 1) << c.what;
        for (size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(dropdown->Options()[i], c.first[i]) << c.what;
        }
        EXPECT_EQ(dropdown->Options().back(), c.last) << c.what;
        EXPECT_EQ(dropdown->Value(), 0) << c.what;
        options->ClearIntOptions();
        EXPECT_EQ(options->GetOptionsNum(), 0);
    }
}

TEST_F(DialogWidgetTest, YearOptionsRunBackFromTheDeviceYear)
{
    // A fixed clock keeps the expected years from changing with the real date. m_Begin is left
    // unset because m_BeginToNowYear takes the first year from the clock. 151 options are 150
    // steps of -1, so the list ends at 2026 - 150 = 1876.
    os::SetDeviceClock([] { return *os::DateTime::TryCreate(2026, 6, 1, 12, 0, 0, 0, os::DateTimeKind::Utc); });
    engine::SceneObject* o = engine::CreateObject("Year", &canvas->GetTransform());
    auto* dropdown = o->AddComponent<DialogWidgetDropdown>();
    auto* options = o->AddComponent<UtilDropDownAddIntOptions>();
    options->m_BeginToNowYear = true;
    options->m_AddStep = -1;
    options->CreateIntOptions(false);
    EXPECT_EQ(options->GetOptionsNum(), 151);
    EXPECT_EQ(dropdown->Options().front(), "2026");
    EXPECT_EQ(dropdown->Options().back(), "1876");
}

// ---------------------------------------------------------------- the birth date

class BirthDateTest : public DialogWidgetTest {
protected:
    // The clock is set before the widget is made, so whenever the widget builds its year list the
    // years run from 2026 down to 1876. The tests below rely on both ends of that range.
    DialogWidgetBirthDate* MakeBirth()
    {
        os::SetDeviceClock([] { return *os::DateTime::TryCreate(2026, 6, 1, 12, 0, 0, 0, os::DateTimeKind::Utc); });
        return MakeWidget<DialogWidgetBirthDate>("UIDialogWidgetBirthDate");
    }
};

TEST_F(BirthDateTest, NothingChosenShowsThePlaceholders)
{
    auto* w = MakeBirth();
    // Zero stands for "not chosen" in each of the three parts, and each dropdown then shows its
    // "-" placeholder. The date text is not assembled from those placeholders.
    w->Setup("UI_WIDGET_SAMPLE_BIRTH_DATE", 0, 0, 0);
    EXPECT_EQ(w->GetDateYMD(), std::make_tuple(std::string("-"), std::string("-"), std::string("-")));
    EXPECT_EQ(w->GetDate(), "");
    EXPECT_EQ(w->GetValue(), "");
    EXPECT_FALSE(w->IsDateSelect());
    EXPECT_FALSE(w->CheckExistDate(""));
    // IsChanged already holds straight after Setup, with no edit made, so for this widget it does
    // not tell that the user touched anything.
    EXPECT_TRUE(w->IsChanged());
}

TEST_F(BirthDateTest, DateTextsHaveTwoDigitMonthAndDay)
{
    auto* w = MakeBirth();
    w->Setup("UI_WIDGET_SAMPLE_BIRTH_DATE", 2001, 2, 3);
    EXPECT_EQ(w->GetDate(), "2001/02/03");
    EXPECT_EQ(w->GetDataNonSlash(), "20010203");
    EXPECT_TRUE(w->IsDateSelect());
    EXPECT_TRUE(w->CheckExistDate(""));
    // One part missing is no date at all.
    w->Setup("UI_WIDGET_SAMPLE_BIRTH_DATE", 2001, 2, 0);
    // Only the missing day falls back to its placeholder, yet both date texts are withheld as a
    // whole. Callers never get a partial date such as a year and month alone.
    EXPECT_EQ(std::get<2>(w->GetDateYMD()), "-");
    EXPECT_EQ(w->GetDate(), "");
    EXPECT_EQ(w->GetDataNonSlash(), "");
}

TEST_F(BirthDateTest, AYearOutsideTheListSelectsThePlaceholder)
{
    auto* w = MakeBirth();
    // 1800 is older than the last listed year, so it cannot be selected and the year counts as not
    // chosen. 1876 is the oldest year on the list and is still accepted, which pins the boundary.
    w->Setup("", 1800, 5, 5);
    EXPECT_EQ(std::get<0>(w->GetDateYMD()), "-");
    w->Setup("", 1876, 5, 5);
    EXPECT_EQ(std::get<0>(w->GetDateYMD()), "1876");
}

TEST_F(BirthDateTest, TheDateCheckRefusesDaysTheCalendarHasNot)
{
    auto* w = MakeBirth();
    struct Case {
        const char* date;
        bool real;
    };
    // The table covers the leap year rule: 2000 divides by 400 and has a 29 February, while 1900
    // divides by 100 but not by 400 and has none. Hyphens are accepted as separators as well as
    // slashes, and text that cannot be parsed is refused rather than raising an error.
    const Case cases[] = {{"2001/02/03", true},  {"2001/02/31", false}, {"2000/02/29", true}, {"1900/02/29", false},
                          {"2001/13/01", false}, {"2001/04/31", false}, {"2001-02-03", true}, {"not a date", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(w->CheckExistDate(c.date), c.real) << c.date;
    }
    // The dropdowns allow 31 February; the check on their text refuses it.
    w->Setup("", 2001, 2, 31);
    EXPECT_EQ(w->GetDate(), "2001/02/31");
    EXPECT_FALSE(w->CheckExistDate(""));
}

TEST_F(BirthDateTest, ChangesAreReportedOnlyWhileEnabledAndNotBySetup)
{
    auto* w = MakeBirth();
    // The listener is attached before Setup on purpose: only then does an empty record prove that
    // filling in the initial values stays silent.
    w->SetChangeEvent(Record());
    w->Setup("", 2001, 2, 3);
    EXPECT_TRUE(reported.empty()) << "the initial values report nothing";
    // PlayCount is a running total, so the test compares against a starting value instead of
    // expecting an absolute number.
    const int sounds = QX::ZLUI::UISound::PlayCount();
    // SetValue takes an option index, not a day: index 4 is day 5, and index 9 below is day 10.
    w->m_DropdownDay->SetValue(4); // disabled
    EXPECT_TRUE(reported.empty());
    w->SetEnable(true);
    w->m_DropdownDay->SetValue(9); // "10"
    EXPECT_EQ(reported, std::vector<std::string>{"2001/02/10"});
    EXPECT_EQ(QX::ZLUI::UISound::PlayCount(), sounds + 1);
    // The placeholder is the last option of the list, after the twelve months. Choosing it is
    // still reported, although year and day remain selected, so a listener learns that there is no
    // longer a complete date.
    w->m_DropdownMonth->SetValue(w->m_DropdownMonth->OptionCount() - 1); // the placeholder
    EXPECT_EQ(reported.back(), "");
    // A second Setup does not double the listeners.
    w->Setup("", 2001, 2, 3);
    // Emptying the record first makes a doubled listener visible: it would leave two equal entries
    // where one is expected. Index 0 is the first day, reported as "01".
    reported.clear();
    w->m_DropdownDay->SetValue(0);
    EXPECT_EQ(reported, std::vector<std::string>{"2001/02/01"});
}

TEST_F(BirthDateTest, EnablingSwitchesTheDropdownsTouchAndAClickSounds)
{
    auto* w = MakeBirth();
    w->Setup("", 2001, 2, 3);
    // Setup alone leaves the dropdowns untouchable. SetEnable switches the raycast target of their
    // images, and that is what lets a tap reach them.
    EXPECT_FALSE(w->m_DropdownYear->m_Image->RaycastTarget());
    w->SetEnable(true);
    EXPECT_TRUE(w->m_DropdownYear->m_Image->RaycastTarget());
    EXPECT_TRUE(w->m_DropdownDay->m_Image->RaycastTarget());
    Frames(1);
    const int sounds = QX::ZLUI::UISound::PlayCount();
    // The tap goes through the scene path, so it also proves that the enabled image really
    // receives touches. Opening the list plays one sound by itself, before any value is changed.
    ASSERT_TRUE(driver().Tap("Canvas/UIDialogWidgetBirthDate(Clone)/Month"));
    EXPECT_TRUE(w->m_DropdownMonth->IsExpanded());
    EXPECT_EQ(QX::ZLUI::UISound::PlayCount(), sounds + 1);
    w->SetEnable(false);
    EXPECT_FALSE(w->m_DropdownMonth->m_Image->RaycastTarget());
}

// ---------------------------------------------------------------- the selector

class SelectorTest : public DialogWidgetTest {
protected:
    // `first` is an index into the items, not an item's value. The list is static so that the
    // pointer given to Setup stays valid after this helper returns, whether or not the widget
    // keeps it. The listener is attached after Setup, and the selector comes back enabled, with
    // its modify icon in use.
    DialogWidgetSelector* MakeSelector(int first)
    {
        auto* w = MakeWidget<DialogWidgetSelector>("UIDialogWidgetSelector");
        static const std::vector<DialogWidgetSelector::ItemData> items = {{10, "A"}, {20, "B"}, {30, "C"}};
        w->Setup("UI_WIDGET_SAMPLE_SPEED", first, &items);
        w->SetChangeEvent(Record());
        w->SetUseModify(true);
        w->SetEnable(true);
        Frames(1);
        return w;
    }
};

TEST_F(SelectorTest, AtTheFirstItemOnlyTheRightArrowIsTouchable)
{
    auto* w = MakeSelector(0);
    // Each item pairs a value with a caption: the widget shows "A" but returns the value 10 as
    // text.
    EXPECT_EQ(w->m_SelectText->Text(), "A");
    EXPECT_EQ(w->GetValue(), "10");
    // An arrow that leads nowhere is switched off in two places, its touch area and its picture,
    // and the two must agree.
    EXPECT_FALSE(w->m_LeftArrowTouchButton->m_RaycastImages[0]->RaycastTarget());
    EXPECT_EQ(w->m_LeftArrowImage->Sprite(), "ui_arrow_left_off");
    EXPECT_TRUE(w->m_RightArrowTouchButton->m_RaycastImages[0]->RaycastTarget());
    EXPECT_EQ(w->m_RightArrowImage->Sprite(), "ui_arrow_right_on");
    EXPECT_FALSE(w->m_ModifyIconObject->ActiveSelf());
    EXPECT_FALSE(w->IsChanged());
}

TEST_F(SelectorTest, ArrowClicksStepThroughTheItems)
{
    auto* w = MakeSelector(0);
    ASSERT_TRUE(driver().Tap("Canvas/UIDialogWidgetSelector(Clone)/Right"));
    Frames(1);
    EXPECT_EQ(w->SelectIndex(), 1);
    // The report carries the value of the new item, 20, and not its index, 1. The modify icon
    // appears because the selection now differs from the one given to Setup.
    EXPECT_EQ(reported, std::vector<std::string>{"20"});
    EXPECT_TRUE(w->m_ModifyIconObject->ActiveSelf());
    EXPECT_TRUE(w->IsChanged());
    ASSERT_TRUE(driver().Tap("Canvas/UIDialogWidgetSelector(Clone)/Right"));
    Frames(1);
    EXPECT_EQ(w->SelectIndex(), 2);
    EXPECT_EQ(w->m_RightArrowImage->Sprite(), "ui_arrow_right_off");
    // Past the last item nothing happens.
    driver().Tap("Canvas/UIDialogWidgetSelector(Clone)/Right");
    Frames(1);
    EXPECT_EQ(w->SelectIndex(), 2);
    ASSERT_TRUE(driver().Tap("Canvas/UIDialogWidgetSelector(Clone)/Left"));
    Frames(1);
    // Three entries for four taps: the tap past the last item moved nothing and reported nothing
    // either.
    EXPECT_EQ(reported, (std::vector<std::string>{"20", "30", "20"}));
}

TEST_F(SelectorTest, ResetOnlyWhileEnabled)
{
    auto* w = MakeSelector(1);
    // Moves the selection away from its initial index 1, so that a reset that works can be told
    // from one that is ignored.
    w->SetSelectItem(2);
    w->SetEnable(false);
    w->SetResetValue();
    EXPECT_EQ(w->SelectIndex(), 2);
    // The tap's own result is not asserted, since a disabled arrow need not take it; only the
    // unchanged index matters.
    driver().Tap("Canvas/UIDialogWidgetSelector(Clone)/Left");
    Frames(1);
    EXPECT_EQ(w->SelectIndex(), 2) << "a disabled selector ignores its arrows";
    w->SetEnable(true);
    w->SetResetValue();
    EXPECT_EQ(w->SelectIndex(), 1);
    EXPECT_FALSE(w->m_ModifyIconObject->ActiveSelf());
    // Indexes outside the list are ignored.
    w->SetSelectItem(-1);
    w->SetSelectItem(3);
    EXPECT_EQ(w->SelectIndex(), 1);
}

// ---------------------------------------------------------------- sliders

TEST_F(DialogWidgetTest, IntSliderStepsReportAndShowTheModifyIcon)
{
    auto* w = MakeWidget<DialogWidgetIntSlider>("UIDialogWidgetIntSlider");
    // The second argument is the number of positions and the third the start: 10 positions give
    // the range 0 to 9, with 5 selected.
    w->Setup("UI_WIDGET_SAMPLE_VOLUME", 10, 5);
    w->SetChangeEvent(Record());
    std::vector<std::string> ups;
    w->SetPointerUpEvent([&ups](const std::string& v) { ups.push_back(v); });
    w->SetUseModify(true);
    EXPECT_FLOAT_EQ(w->m_Slider->MinValue(), 0.0f);
    EXPECT_FLOAT_EQ(w->m_Slider->MaxValue(), 9.0f);
    EXPECT_FALSE(w->IsChanged());
    EXPECT_EQ(w->GetValue(), "5");
    // Being disabled suppresses the report, not the move: the slider now stands at 7, and GetValue
    // returns that.
    w->m_Slider->SetValue(7); // disabled: not reported
    EXPECT_TRUE(reported.empty());
    w->SetResetValue();
    EXPECT_EQ(w->GetValue(), "7") << "a disabled slider does not reset";
    // Puts the initial value back while the slider is still disabled, so the enabled part starts
    // unchanged and with an empty record.
    w->m_Slider->SetValue(5);
    w->SetEnable(true);
    EXPECT_TRUE(w->m_Slider->m_HandleRect->GetComponent<engine::ui::Image>()->RaycastTarget());
    // The slider works in whole steps, so 7.4 becomes 7 and is reported as an integer text.
    w->m_Slider->SetValue(7.4f);
    EXPECT_EQ(reported, std::vector<std::string>{"7"});
    EXPECT_TRUE(w->IsChanged());
    EXPECT_TRUE(w->m_ModifyIconObject->ActiveSelf());
    // A value beyond the range is clamped to the maximum, here 42 to 9.
    w->m_Slider->SetValue(42);
    EXPECT_EQ(w->GetValue(), "9");
    w->SetResetValue();
    EXPECT_EQ(w->GetValue(), "5");
    EXPECT_FALSE(w->m_ModifyIconObject->ActiveSelf());
    // Releasing the pointer has its own listener, separate from the change event. It passes the
    // value current at release, which is 5 after the reset, and the earlier changes did not
    // trigger it.
    w->m_SliderPointerEvent->OnPointerUp({});
    EXPECT_EQ(ups, std::vector<std::string>{"5"});
}

TEST_F(DialogWidgetTest, AudioSliderShowsItsNumberAndOnOffPicture)
{
    auto* w = MakeWidget<DialogWidgetAudioSlider>("UIDialogWidgetAudioSlider");
    w->Setup("UI_WIDGET_SAMPLE_VOLUME", 11, 0);
    EXPECT_EQ(w->m_ValueText->Text(), "0");
    EXPECT_EQ(w->m_VolumeImage->Sprite(), "ui_volume_off");
    w->SetEnable(true);
    // Number and picture follow the slider together: 0 shows the "off" picture and 3 the "on"
    // picture. The reset below must take the same path, or the number would return to 0 with the
    // picture left on.
    w->m_Slider->SetValue(3);
    EXPECT_EQ(w->m_ValueText->Text(), "3");
    EXPECT_EQ(w->m_VolumeImage->Sprite(), "ui_volume_on");
    w->SetResetValue();
    EXPECT_EQ(w->m_ValueText->Text(), "0");
    EXPECT_EQ(w->m_VolumeImage->Sprite(), "ui_volume_off");
}

// ---------------------------------------------------------------- text input

TEST_F(DialogWidgetTest, InputReportsTheTextWhenEditingEndsWhileEnabled)
{
    auto* w = MakeWidget<DialogWidgetInputNumber>("UIDialogWidgetInputNumber");
    w->Setup("UI_WIDGET_SAMPLE_CODE", 4);
    w->SetChangeEvent(Record());
    EXPECT_EQ(*w->m_HeaderText->label(), "UI_WIDGET_SAMPLE_CODE");
    // Text entered while disabled is not reported, just as with the sliders.
    w->m_InputField->EndEdit("1234");
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(w->m_InputField->m_Image->RaycastTarget());
    w->SetEnable(true);
    EXPECT_TRUE(w->m_InputField->m_Image->RaycastTarget());
    // The limit of 4 also applies to text set by EndEdit: "987654" is cut to "9876" before it is
    // reported, so the listener and GetValue agree.
    w->m_InputField->EndEdit("987654");
    EXPECT_EQ(reported, std::vector<std::string>{"9876"});
    EXPECT_EQ(w->GetValue(), "9876");
    // An empty key keeps the header, 0 keeps the limit.
    w->Setup("", 0);
    EXPECT_EQ(*w->m_HeaderText->label(), "UI_WIDGET_SAMPLE_CODE");
    EXPECT_EQ(w->m_InputField->CharacterLimit(), 4);
}

// ---------------------------------------------------------------- the before-after line

TEST_F(DialogWidgetTest, BeforeAfterLineShowsThePictureOfTheKind)
{
    struct Case {
        const char* what;
        int id;
        const char* sprite; // nullptr: hidden
    };
    // The id alone decides the picture. Rank is passed as an id through its enum value, the
    // crystal has a picture of its own, and room items share the piece picture. A nullptr row
    // expects the icon object to be inactive, so its sprite is not checked.
    const Case cases[] = {
        {"the rank", static_cast<int>(DialogNumAtoB::ItemType::Rank), "ui_icon_piece"},
        {"the crystal, a game item", kCrystal, "ui_icon_crystal"},
        {"another game item", kPower, nullptr},
        {"a room item", kChair, "ui_icon_piece"},
        {"a piece", kChairPiece, "ui_icon_piece"},
        {"a costume", kCostume, nullptr},
        {"a constant item", kExpansion, nullptr},
    };
    for (const Case& c : cases) {
        // A new line for every case keeps the icon state of one kind from hiding a mistake in the
        // next.
        auto* line = MakeWidget<DialogNumAtoB>("DialogNumAtoB");
        line->Setup(c.id, 3, 4);
        EXPECT_EQ(line->m_IconImageTop->ActiveSelf(), c.sprite != nullptr) << c.what;
        if (c.sprite) {
            EXPECT_EQ(line->m_IconImageTop->GetComponent<engine::ui::Image>()->Sprite(), c.sprite) << c.what;
        }
        EXPECT_EQ(line->m_ItemId, c.id);
    }
    auto* line = MakeWidget<DialogNumAtoB>("DialogNumAtoB");
    // The texts are filled in even for a kind without a picture. The numbers travel as message
    // arguments, 12 before and 11 after, so the wording stays in the message files.
    line->Setup(kPower, 12, 11);
    EXPECT_EQ(*line->m_NumSrcText->label(), "UI_OUTGAME_GACHA_BEFORE_USE_ITEM_NUM");
    EXPECT_EQ(line->m_NumSrcText->m_args, std::vector<std::string>{"12"});
    EXPECT_EQ(*line->m_NumDstText->label(), "UI_OUTGAME_GACHA_AFTER_USE_ITEM_NUM");
    EXPECT_EQ(line->m_NumDstText->m_args, std::vector<std::string>{"11"});
}

// ---------------------------------------------------------------- the opened list

TEST_F(DialogWidgetTest, OpenedListScrollsToTheSelection)
{
    engine::SceneObject* o = engine::CreateObject("Dropdown", &canvas->GetTransform());
    auto* dropdown = o->AddComponent<DialogWidgetDropdown>();
    dropdown->AddOptions({"a", "b", "c", "d", "e"});
    // Selects "d", index 3, which together with the item height of 64 gives the offset expected at
    // the end: 3 * 64 = 192.
    dropdown->SetValueWithoutNotify(3);
    engine::SceneObject* list = nullptr;
    eng.Build([&] {
        list = engine::CreateObject("List", &o->GetTransform());
        engine::ui::RectTransform::Of(*list);
        auto* scroll = list->AddComponent<engine::ui::ScrollRect>();
        engine::SceneObject* content = engine::CreateObject("Content", &list->GetTransform());
        scroll->m_Content = &engine::ui::RectTransform::Of(*content);
        engine::SceneObject* item = engine::CreateObject("Item", &content->GetTransform());
        engine::ui::RectTransform::Of(*item).SetSizeDelta({300, 64});
        // Added last, when the scroll rect, its content and one item with a height are in place
        // under the dropdown; the scroll offset depends on all of them.
        list->AddComponent<RichTextDropdownScrollTemplate>();
    });
    Frames(1);
    auto* scroll = list->GetComponent<engine::ui::ScrollRect>();
    EXPECT_FLOAT_EQ(scroll->m_Content->AnchoredPosition().y, 192.0f);
}

// ---------------------------------------------------------------- content

TEST(DataWidgetContentTest, EnglishAndJapaneseHoldTheWidgetLabels)
{
    // Labels are looked up by text at run time, so a missing one would not stop the build. A label
    // added to these widgets belongs in this list too.
    const char* labels[] = {"UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM",
                            "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM_WARNING",
                            "UI_OUTGAME_ICON_CONSUME_ITEM_999_NUM_DECREASE",
                            "UI_OUTGAME_ROOM_ITEM_LIST_HAVE_NO",
                            "UI_OUTGAME_ROOM_LIST_COMPLETE",
                            "UI_OUTGAME_PLUS_HEART",
                            "UI_OUTGAME_RANKUP_LEVEL_CAP_HEADER",
                            "UI_OUTGAME_RANKUP_LEVEL_CAP",
                            "UI_OUTGAME_GACHA_BEFORE_USE_ITEM_NUM",
                            "UI_OUTGAME_GACHA_AFTER_USE_ITEM_NUM",
                            "UI_OUTGAME_RANKUP_TITLE",
                            "UI_WIDGET_SAMPLE_BIRTH_DATE",
                            "UI_WIDGET_SAMPLE_VOLUME",
                            "UI_WIDGET_SAMPLE_SPEED",
                            "UI_WIDGET_SAMPLE_BANNER"};
    for (const char* file : {"messages/en.tsv", "messages/ja.tsv"}) {
        auto db = QX::ZLMess::MessDatabase::FromFile(os::FileSystem::Combine(VESK_ASSETS_DIR, file));
        ASSERT_NE(db, nullptr) << file;
        for (const char* label : labels) {
            bool found = false;
            for (const QX::ZLMess::MessData& m : db->messList()) {
                // An entry counts only when it has both a text and a font. If a label occurs more
                // than once, one usable entry is enough.
                found = found || (m.label == label && !m.text.empty() && !m.fonts.empty());
            }
            EXPECT_TRUE(found) << label << " in " << file;
        }
    }
}

} // namespace
