// The login bonus calendar: after a receive, on the last day, deep in a long
// event, hurried by a touch, from the menu, and the states it must never be
// stuck in (no received day, an event that ended before it opened).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "cloud/login_bonus.h"
#include "core/date_time_utility.h"
#include "shop/ui_dialog_login_bonus.h"
#include "tests/shop/reward_fixture.h"
#include "ui/ui_sound.h"

namespace rewardtest {
namespace {

using State = UIDialogLoginBonusY::State;
using DT = QX::ZLUtil::DateTimeUtility;

class LoginBonusDialogTest : public RewardFixture {
protected:
    // Holds a login-bonus event of `days` days (crystals, day 3 a lamp
    // piece) with `received` days received, at a server time inside it.
    void Hold(int days, int received, std::vector<nlohmann::json> titles = {"毎日", "Daily"})
    {
        std::vector<nlohmann::json> items;
        std::vector<nlohmann::json> nums;
        std::vector<nlohmann::json> mess;
        for (int d = 1; d <= days; ++d) {
            items.push_back(d == 3 ? kLamp + kPiece : kCrystal);
            nums.push_back(d * 10);
            mess.push_back(d);
        }
        LoginBonusManager::Clear();
        LoginBonusManager::UpdateLoginBonusList(1, "20260101000000", "20261231235959", items, nums, mess, titles);
        DT::SetServerTime(kNow);
        json status = Connection::NewPlayerStatusDocument();
        status["login_bonus_list"] = received > 0
            ? json::array({"1_" + std::to_string(received) + "_" + std::to_string(kNow)})
            : json::array();
        ASSERT_TRUE(vesktest::SetStatusDocument(status));
    }
    UIDialogLoginBonusY* OpenBonus(std::vector<std::string> args = {})
    {
        engine::SceneObject* o = Open("UIDialogLoginBonusY", std::move(args));
        return o != nullptr ? o->GetComponent<UIDialogLoginBonusY>() : nullptr;
    }
    // Steps until the dialog's state is `state` (at most `max` frames).
    bool Until(UIDialogLoginBonusY* d, State state, int max = 600)
    {
        for (int i = 0; i < max && d->GetState() != state; ++i) {
            Frames(1);
        }
        return d->GetState() == state;
    }
    static constexpr int64_t kNow = 1773576000; // 2026-03-15 12:00 UTC
};

TEST_F(LoginBonusDialogTest, DayOneAfterAReceiveStampsPresentsThenShowsTomorrow)
{
    Hold(7, 1);
    auto* d = OpenBonus();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CurrentIndex(), 0);
    EXPECT_EQ(d->Masses().size(), 7u);
    EXPECT_FALSE(d->IsOKButtonEnabled());
    ASSERT_TRUE(Until(d, State::ItemGetDialog));
    ASSERT_EQ(d->Stamps().size(), 1u);
    EXPECT_TRUE(d->Stamps()[0]->m_Animated);
    // The presentation-only item-get shows the day with the count before it.
    for (int i = 0; i < 60 && Front<UIDialogItemGet>() == nullptr; ++i) {
        Frames(1);
    }
    auto* get = Front<UIDialogItemGet>();
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(opened.back(), "UIDialogItemGetDirectingOnly");
    EXPECT_EQ(get->ItemId(), kCrystal);
    EXPECT_EQ(get->GetNum(), 10);
    EXPECT_FALSE(d->IsOKButtonEnabled());
    ASSERT_TRUE(PressFrontOK());
    EXPECT_TRUE(d->IsOKButtonEnabled()) << "OK waits only for the presentation";
    ASSERT_TRUE(Until(d, State::OKButtonWait));
    const std::string line = d->m_CharacterText->label().value_or("");
    EXPECT_TRUE(line == "UI_OUTGAME_MESSAGE_LOGIN_BONUS_TOMORROW_01" ||
                line == "UI_OUTGAME_MESSAGE_LOGIN_BONUS_TOMORROW_02" ||
                line == "UI_OUTGAME_MESSAGE_LOGIN_BONUS_TOMORROW_03")
        << line;
    EXPECT_EQ(d->m_TopFrame->m_DayText->label().value_or(""), UIDialogLoginBonusY::TOMORROW_DAY_KEY);
    EXPECT_EQ(d->m_TopFrame->m_ItemNumText->m_args, std::vector<std::string>{"20"}); // day 2's count
    EXPECT_FALSE(d->m_TopFrame->m_CompleteTopObj->ActiveSelf());
    // Nothing is granted or written by the calendar.
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 0);
    ASSERT_TRUE(PressFrontOK());
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr);
}

// The day is granted by the login chain, and other grants (a boot event, a
// mail) may come before the calendar shows it: the calendar's item-get shows
// the count the day's grant started from, not the count held when it opens
// less the day's count (which would show the other grant as the day's).
TEST_F(LoginBonusDialogTest, TheItemGetShowsTheCountTheDaysGrantStartedFrom)
{
    Hold(7, 0);
    M::AddGameItem(kCrystal, 12);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    bool received = false;
    auto task = LoginBonusManager::RecevedLoginBonus(
        kNow, [&](const ConnectionResponse&) { received = true; }, nullptr);
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(received);
    // An artist event shown at boot gives 100 more after the day's 10.
    M::AddGameItem(kCrystal, 100);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    Reopen();
    ASSERT_EQ(M::GetGameItemNum(kCrystal), 122) << "the file holds both grants";

    auto* d = OpenBonus();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Until(d, State::ItemGetDialog));
    for (int i = 0; i < 60 && Front<UIDialogItemGet>() == nullptr; ++i) {
        Frames(1);
    }
    auto* get = Front<UIDialogItemGet>();
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->ItemId(), kCrystal);
    EXPECT_EQ(get->HasNum(), 12);
    EXPECT_EQ(get->AddedNum(), 22);
}

// The cues of a shipped cue sheet ("sound/<sheet>.acb.json"); empty when
// the content has no such sheet.
std::set<std::string> ShippedCues(const std::string& sheet)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/sound/" + sheet + ".acb.json");
    std::set<std::string> cues;
    if (!in) {
        return cues;
    }
    const nlohmann::json file = nlohmann::json::parse(in);
    for (const auto& cue : file["cues"]) {
        cues.insert(cue["name"].get<std::string>());
    }
    return cues;
}

// Every sound of the calendar is a cue of the sheet it is played from, so it
// is heard: the stamp, the top frame's item and the completion.
TEST_F(LoginBonusDialogTest, EachSoundOfTheCalendarIsACueOfItsSheet)
{
    std::vector<std::pair<std::string, std::string>> played;
    QX::ZLUI::UISound::SetMenuSEPlayer(
        [&played](const std::string& sheet, const std::string& cue) { played.emplace_back(sheet, cue); });
    std::vector<std::pair<std::string, std::string>> calendar;
    for (const int received : {1, 7}) {
        SCOPED_TRACE(received);
        Hold(7, received);
        auto* d = OpenBonus();
        ASSERT_NE(d, nullptr);
        calendar = {{d->m_SEStampSheet, d->m_SEStamp},
                    {d->m_SEStampSheet, d->m_SETopShow},
                    {d->m_SEStampSheet, d->m_SEComplete}};
        ASSERT_TRUE(Until(d, State::ItemGetDialog));
        ASSERT_TRUE(PressFrontOK());
        ASSERT_TRUE(Until(d, State::OKButtonWait));
        ASSERT_TRUE(PressFrontOK());
    }
    QX::ZLUI::UISound::SetMenuSEPlayer({});
    for (const auto& sound : calendar) {
        EXPECT_NE(std::find(played.begin(), played.end(), sound), played.end()) << sound.second << " was not played";
    }
    for (const auto& [sheet, cue] : played) {
        EXPECT_TRUE(ShippedCues(sheet).count(cue)) << "cue sheet \"" << sheet << "\" has no cue \"" << cue << "\"";
    }
}

TEST_F(LoginBonusDialogTest, TheLastDayShowsTheCompletion)
{
    Hold(7, 7);
    auto* d = OpenBonus();
    ASSERT_TRUE(d->IsLastDay());
    ASSERT_TRUE(Until(d, State::ItemGetDialog));
    ASSERT_TRUE(PressFrontOK());
    EXPECT_TRUE(d->IsOKButtonEnabled());
    ASSERT_TRUE(Until(d, State::OKButtonWait));
    EXPECT_TRUE(d->m_TopFrame->m_CompleteTopObj->ActiveSelf());
    EXPECT_EQ(d->m_CharacterText->label().value_or(""), UIDialogLoginBonusY::COMPLETE_LINE_KEY);
    EXPECT_EQ(d->m_TopFrame->m_DayText->label().value_or(""), UIDialogLoginBonusY::COMPLETE_DAY_KEY);
}

TEST_F(LoginBonusDialogTest, DaySixOfEightStartsOneRowDownAndItsStampsFollowTheirCells)
{
    Hold(8, 6);
    auto* d = OpenBonus();
    ASSERT_EQ(d->Stamps().size(), 5u);
    EXPECT_FLOAT_EQ(d->ContentOffsetY(), d->m_CellHeight);
    for (const auto& stamp : d->Stamps()) {
        EXPECT_FALSE(stamp->m_Animated);
    }
    // The list scrolls: the stamps move with their cells.
    auto& content = engine::ui::RectTransform::Of(*d->m_ScrollContent);
    content.SetAnchoredPosition({content.AnchoredPosition().x, content.AnchoredPosition().y - 55});
    Frames(1);
    for (const auto& stamp : d->Stamps()) {
        const auto cell = engine::ui::RectTransform::Of(*stamp->m_Mass).AnchoredPosition();
        const auto at = engine::ui::RectTransform::Of(stamp->GetSceneObject()).AnchoredPosition();
        EXPECT_FLOAT_EQ(at.y, cell.y + content.AnchoredPosition().y);
        EXPECT_FLOAT_EQ(at.x, cell.x + content.AnchoredPosition().x);
    }
}

TEST_F(LoginBonusDialogTest, AReleasedTouchSkipsTheStampsSoundAndThePauses)
{
    Hold(7, 2);
    auto* d = OpenBonus();
    ASSERT_TRUE(Until(d, State::Stamp));
    const int before = d->SoundsPlayed();
    driver().TouchDown(0, {10, 10});
    Frames(1);
    driver().TouchUp(0);
    int frames = 0;
    while (d->GetState() != State::ItemGetDialog && frames < 120) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(d->GetState(), State::ItemGetDialog);
    EXPECT_LE(frames, 3) << "the stamp and the top frame wait for nothing once hurried";
    EXPECT_EQ(d->SoundsPlayed(), before) << "no stamp or top-frame sound while hurried";
}

TEST_F(LoginBonusDialogTest, TheMenusViewShowsTheEndPictureAtOnceWithoutSoundOrPresentation)
{
    Hold(7, 3);
    auto* d = OpenBonus({"10"});
    EXPECT_EQ(d->ReserveState(), State::Menu);
    EXPECT_TRUE(d->IsOKButtonEnabled());
    Frames(30);
    EXPECT_EQ(d->GetState(), State::OKButtonWait);
    EXPECT_EQ(d->SoundsPlayed(), 0);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "UIDialogItemGetDirectingOnly"), 0);
    EXPECT_EQ(d->Stamps().size(), 3u);
    EXPECT_EQ(d->m_TopFrame->m_ItemNumText->m_args, std::vector<std::string>{"40"}); // tomorrow: day 4
    ASSERT_TRUE(PressFrontOK(60));
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr);
}

TEST_F(LoginBonusDialogTest, NoReceivedDayOrAnEndedEventClosesWithOKAtOnce)
{
    struct Case {
        const char* name;
        bool held;
    };
    for (const Case c : {Case{"a held event without a received day", true}, Case{"the event has ended", false}}) {
        SCOPED_TRACE(c.name);
        Hold(7, 0);
        if (!c.held) {
            DT::SetServerTime(kNow + 400LL * 24 * 3600);
        }
        auto* d = OpenBonus();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(Until(d, State::OKButtonWait, 120));
        Frames(1);
        EXPECT_TRUE(d->IsOKButtonEnabled());
        EXPECT_TRUE(d->Stamps().empty());
        EXPECT_EQ(std::count(opened.begin(), opened.end(), "UIDialogItemGetDirectingOnly"), 0);
        ASSERT_TRUE(PressFrontOK(60));
        EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr);
    }
}

TEST(LoginBonusTitleTest, TheTitleFallsBackToKeyZeroThenToNothing)
{
    LoginBonustData::Data event;
    event.Title = {{0, "毎日"}, {1, "Daily"}};
    EXPECT_EQ(UIDialogLoginBonusY::TitleFor(event, 1), "Daily");
    EXPECT_EQ(UIDialogLoginBonusY::TitleFor(event, 0), "毎日");
    EXPECT_EQ(UIDialogLoginBonusY::TitleFor(event, 5), "毎日") << "a language without a title key";
    event.Title = {{1, "Daily"}};
    EXPECT_EQ(UIDialogLoginBonusY::TitleFor(event, 3), "");
}

} // namespace
} // namespace rewardtest
