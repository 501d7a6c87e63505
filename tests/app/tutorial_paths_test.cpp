// The objects the tutorial's chapters name are in the content of the
// screens they take place on: each step's targets and named finger, arrow
// and window points are found in the dialog, panel or scene that owns the
// step, and its default points in the screen its chapter plays on, each
// built as the game builds it; each target holds a button a click can end
// the step with.
//
// Sections:
//   1. Owners: the step table's screens, chapter by chapter
//   2. Finding a path below a screen
//   3. The screens, built as the game builds them
//   4. Tests
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/home_dialogs.h"
#include "app/home_scene.h"
#include "app/main_buttons.h"
#include "app/tutorial_manager.h"
#include "app/tutorial_widgets.h"
#include "core/scene_controller.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "run/run_screen_templates.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screens.h"
#include "run_entry/ui_dialog_item_get.h"
#include "tests/app/home_lineups.h"
#include "tests/run_entry/course_select_fixture.h"
#include "tests/support/content_paths.h"
#include "tests/ui/ui_test_fixture.h"
#include "tools/driver/game_driver.h"
#include "ui/dialog_tab_controller.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace {

using namespace courseselecttest;
using SmallStep = Const::TutorialOut::SmallStep;
using BigStep = Const::TutorialOut::BigStep;

// ---- 1. Owners ----------------------------------------------------------------------------

// Where a step takes place.
enum class Owner {
    None,         // the step names no object
    RankUpDialog, // the result's rank-up dialog "UIDialogRankUp"
    RunResult,    // the run's result panel on the run's canvas
    Gacha,        // the post-run gacha scene
    Home,         // the home scene: its buttons and the tutorial's points
    RankRewards,  // "UIDialogRankRewards", opened by the home screen's level button
    ItemGet,      // "UIDialogItemGet"
    CrystalShop,  // "UIDialogCrystalShop", opened by the home screen's crystal button
    UseCrystal,   // "UIDialogUseCrystal", opened by the crystal shop's exchange
    CourseSelect, // "UIDialogCourseSelect", opened by the home screen's run button
};

const char* Name(Owner owner)
{
    switch (owner) {
    case Owner::None: return "no screen";
    case Owner::RankUpDialog: return "the rank-up dialog";
    case Owner::RunResult: return "the result panel";
    case Owner::Gacha: return "the gacha";
    case Owner::Home: return "the home screen";
    case Owner::RankRewards: return "the rank rewards";
    case Owner::ItemGet: return "the item-get dialog";
    case Owner::CrystalShop: return "the crystal shop";
    case Owner::UseCrystal: return "the use-crystal question";
    case Owner::CourseSelect: return "the course select";
    }
    return "";
}

// The chapters walked and the screen each plays on: the finger, arrow and
// window points a step leaves to its default ("FingerPoint_…", "ArrowPoint_…",
// "WindowPoint_…") are that screen's.
const std::map<BigStep, Owner>& ChapterScreens()
{
    static const std::map<BigStep, Owner> screens = {
        {BigStep::FirstLaunchApp_, Owner::None},
        {BigStep::FirstRunResult_, Owner::RunResult},
        {BigStep::FirstGacha_, Owner::Gacha},
        {BigStep::FirstMaintoVeskRank_, Owner::Home},
        {BigStep::MaintoRun_, Owner::Home},
        {BigStep::ScecondGacha_, Owner::None},
        {BigStep::ScecondMaintoVeskRank_, Owner::Home},
        {BigStep::MaintoCrystalShop_, Owner::Home},
        {BigStep::MaintoRoom_, Owner::Home},
        {BigStep::Main_, Owner::Home},
        {BigStep::Main2_, Owner::Home},
        {BigStep::UpdateGuidance_, Owner::None},
        {BigStep::FirstTutorialEnd_, Owner::None},
    };
    return screens;
}

// The chapters over the room scene: the room is built over the master data,
// so its paths are checked with the room's own tests
// (RoomTest.EveryObjectTheRoomChaptersNameIsInTheRoomOrItsAddItemsDialog).
// A chapter joins here with a Room owner and its root in the fixture, its
// entry in ChapterScreens and its steps' rows in StepOwners.
const std::vector<BigStep> kRoomChapters = {BigStep::RoomtoMakeOver_, BigStep::RoomExpansionAppreciationMode_,
                                            BigStep::RoomExpansionEditMode_};

const std::map<int, Owner>& StepOwners()
{
    static const std::map<int, Owner> owners = {
        {1, Owner::None},
        // The first result and the first gacha.
        {2, Owner::RankUpDialog},
        {3, Owner::RunResult},
        {4, Owner::None},
        {5, Owner::RunResult},
        {6, Owner::RunResult},
        {7, Owner::Gacha},
        {8, Owner::None},
        {9, Owner::Gacha},
        {10, Owner::None},
        {11, Owner::Gacha},
        {12, Owner::Gacha},
        {13, Owner::Gacha},
        {14, Owner::Gacha},
        {15, Owner::Gacha},
        // The rank rewards, twice.
        {16, Owner::Home},
        {17, Owner::RankRewards},
        {18, Owner::ItemGet},
        {19, Owner::RankRewards},
        {25, Owner::Home},
        {26, Owner::RankRewards},
        {27, Owner::ItemGet},
        {28, Owner::RankRewards},
        // The way to the run.
        {20, Owner::Home},
        {21, Owner::Home},
        {22, Owner::CourseSelect},
        {23, Owner::CourseSelect},
        {24, Owner::None},
        // The crystal shop.
        {29, Owner::Home},
        {30, Owner::CrystalShop},
        {31, Owner::CrystalShop},
        {32, Owner::CrystalShop},
        {33, Owner::CrystalShop},
        {34, Owner::UseCrystal},
        {35, Owner::ItemGet},
        {36, Owner::CrystalShop},
        // The way to the room, the home screen's last hints, the update.
        {37, Owner::Home},
        {51, Owner::Home},
        {52, Owner::Home},
        {53, Owner::Home},
        {54, Owner::Home},
        {55, Owner::None},
        {56, Owner::Home},
        {57, Owner::Home},
        {58, Owner::None},
        {59, Owner::None},
        {60, Owner::None},
        {61, Owner::None},
    };
    return owners;
}

bool IsDefaultPoint(const std::string& path)
{
    for (std::string_view prefix : {"FingerPoint_", "ArrowPoint_", "WindowPoint_"}) {
        if (path.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// ---- 2. Finding ----------------------------------------------------------------------------

using vesktest::FindIn;

engine::SceneObject* FindIn(const std::vector<engine::SceneObject*>& roots, std::string_view path)
{
    for (engine::SceneObject* root : roots) {
        if (engine::SceneObject* found = FindIn(*root, path)) {
            return found;
        }
    }
    return nullptr;
}

// ---- 3. The screens ------------------------------------------------------------------------

class TutorialPathsTest : public CourseSelectFixture {
protected:
    tools::GameDriver driver{eng};
    std::map<Owner, std::vector<engine::SceneObject*>> roots;

    void SetUp() override
    {
        // Ranks 1 and 2 reward an item each.
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp", "Reward", "RewardNum"},
                                             json::array({{1, 0, kPower1, 1}, {2, 10, kNoteGain, 1}, {3, 20, 0, 0}}))};
        // Crystal line-up 7: tab 3 of the Original section exchanges 30
        // crystals for five power.
        tables["MasterCrystalShop"] = {
            Table({"ID", "Crystal", "Item", "GetNum", "Limit", "Kind", "Tab", "Priority", "Lineup"},
                  json::array({{71, 30, kPower5, 1, 999, 2, 3, 1, 7}}), 7)};
        // Course 10001 also offers an item got in the crystal shop.
        courseRows[0][5] = json::array({kPower1, kNoteGain, kBarrier, kNoteGain15, 0});
        courseRows[0][6] = json::array({1, 1, 2, 1, 0});
        CourseSelectFixture::SetUp();
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        Trell::RegisterRunScreenTemplates(eng);
        RegisterGachaTemplates(eng);
        for (const char* name : {"Run", "Room", "Title"}) {
            eng.RegisterScene(name, [](engine::Scene&) {});
        }
        engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
        RegisterHomeScene(eng);
        RegisterHomeDialogTemplates(eng);
        RegisterItemGetTemplate(eng);
        for (const std::string& name : HomeDialogTemplates()) {
            if (UIDialogManager::Instance()->TemplateCount(name) == 0) {
                UIDialogManager::Instance()->AddTemplate(name, name);
            }
        }
        SetPower(12);
        M::SetHeart(15); // rank 2: both rewards are due
        M::AddGameItem(Const::GameItem::CRYSTAL_ITEM_ID, 100);
        ASSERT_TRUE(hometest::PutLineups(driver, 1773630000, {}));

        // Each owner as the game makes it, apart from the others.
        roots[Owner::RankUpDialog] = {engine::Instantiate("UIDialogRankUp")};
        engine::SceneObject* canvas = engine::CreateObject("RunCanvas");
        ASSERT_NE(Trell::PlaceResultPanel(*canvas), nullptr);
        roots[Owner::RunResult] = {canvas};
        roots[Owner::Gacha] = NewRoots([] { BuildGachaScene(); });
        roots[Owner::Gacha].erase(std::remove_if(roots[Owner::Gacha].begin(), roots[Owner::Gacha].end(),
                                                 [](engine::SceneObject* r) { return r->Name() != "GachaRoot"; }),
                                  roots[Owner::Gacha].end());
        roots[Owner::Home] = NewRoots([] { BuildHomeScene(); });
        Frames(2);
        // The home screen's buttons open their dialogs.
        roots[Owner::RankRewards] = {Open<MainLevel>()};
        roots[Owner::CrystalShop] = {Open<MainExchangeCristal>()};
        roots[Owner::CourseSelect] = {Open<MainRun>()};
        Frames(40); // the course select lays out its course's items
        // The crystal shop's tab 3 (the tab the chapter chooses), its entry
        // and the exchange question.
        auto* shop = roots[Owner::CrystalShop].front()->GetComponent<UIDialogCrystalShop>();
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(shop->m_CrystalShopOriginal->GetTabController(), nullptr);
        shop->m_CrystalShopOriginal->GetTabController()->SelectTab(2, false);
        ASSERT_NE(shop->SearchOriginalIcon(2 * UIDialogCrystalShop::TAB_IDX_BASE), nullptr);
        shop->OnClickOriginal(shop->SearchOriginalIcon(2 * UIDialogCrystalShop::TAB_IDX_BASE)->ItemId(),
                              2 * UIDialogCrystalShop::TAB_IDX_BASE);
        roots[Owner::UseCrystal] = NewRoots([shop] { shop->ExchangeOriginal(0); }, true);
        roots[Owner::ItemGet] = NewRoots([] { GrantVideoReward(kPower1, 1, [] {}); }, true);
        Frames(2);
        for (const auto& [owner, list] : roots) {
            ASSERT_FALSE(list.empty()) << Name(owner);
            for (engine::SceneObject* r : list) {
                ASSERT_NE(r, nullptr) << Name(owner);
            }
        }
    }

    // The objects `make` adds at the scene's top, or (`dialog`) the dialog
    // it opens on the dialog stack.
    template <class Make>
    std::vector<engine::SceneObject*> NewRoots(Make make, bool dialog = false)
    {
        UIDialogManager* dialogs = UIDialogManager::Instance();
        if (dialog) {
            engine::SceneObject* before = dialogs->FrontDialog();
            make();
            engine::SceneObject* front = dialogs->FrontDialog();
            return {front != before ? front : nullptr};
        }
        const std::vector<engine::SceneObject*> before = eng.ActiveScene()->RootObjects();
        make();
        std::vector<engine::SceneObject*> added;
        for (engine::SceneObject* r : eng.ActiveScene()->RootObjects()) {
            if (std::find(before.begin(), before.end(), r) == before.end()) {
                added.push_back(r);
            }
        }
        return added;
    }

    // Presses a home button as the home screen does: its dialog, or null.
    template <class B>
    engine::SceneObject* Open()
    {
        for (engine::SceneObject* r : roots.at(Owner::Home)) {
            if (auto* button = r->GetComponentInChildren<B>(true)) {
                button->ButtonInit();
                button->Execute(nullptr);
                return button->m_Dialog.Get();
            }
        }
        return nullptr;
    }
};

// ---- 4. Tests ------------------------------------------------------------------------------

TEST_F(TutorialPathsTest, EveryObjectAChapterNamesIsInTheScreenThatOwnsTheStep)
{
    int checked = 0;
    for (int b = 1; b <= Const::TutorialOut::BIG_STEP_COUNT; ++b) {
        const auto chapter = static_cast<BigStep>(b);
        const bool room = std::find(kRoomChapters.begin(), kRoomChapters.end(), chapter) != kRoomChapters.end();
        const auto screen = ChapterScreens().find(chapter);
        ASSERT_NE(room, screen != ChapterScreens().end()) << ToString(chapter) << " is walked or left out, not both";
        if (room) {
            continue;
        }
        for (int s = TutorialManager::FirstSmallStep(chapter); s > 0 && TutorialManager::IsStepOf(chapter, s); ++s) {
            const auto step = static_cast<SmallStep>(s);
            const auto it = StepOwners().find(s);
            ASSERT_NE(it, StepOwners().end()) << ToString(step) << " has no owner in the table";
            const TutorialManager::Data data = TutorialManager::StepSetting(step);
            std::vector<std::string> paths = data.m_TargetButtonNameList;
            for (const auto* point : {&data.m_FingerPointName, &data.m_ArrowPointName, &data.m_WindowPointName}) {
                if (point->has_value()) {
                    paths.push_back(**point);
                }
            }
            if (it->second == Owner::None) {
                EXPECT_TRUE(paths.empty()) << ToString(step) << " names objects but has no owner";
                continue;
            }
            EXPECT_FALSE(paths.empty()) << ToString(step);
            for (const std::string& path : paths) {
                const Owner owner = IsDefaultPoint(path) ? screen->second : it->second;
                ASSERT_NE(owner, Owner::None) << ToString(step) << ": \"" << path << "\" in a chapter without a screen";
                EXPECT_NE(FindIn(roots.at(owner), path), nullptr)
                    << ToString(step) << ": no \"" << path << "\" in " << Name(owner);
                ++checked;
            }
            // A click can end the step only through a button inside a target.
            for (const std::string& target : data.m_TargetButtonNameList) {
                engine::SceneObject* found = FindIn(roots.at(it->second), target);
                if (found != nullptr) {
                    EXPECT_NE(found->GetComponentInChildren<QX::ZLUI::TouchButton>(true), nullptr)
                        << ToString(step) << ": \"" << target << "\" holds no button";
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// The run chapter's item is the course select's selector of an item got in
// the crystal shop, and its Yes is the dialog's decide button.
TEST_F(TutorialPathsTest, TheRunChapterPointsAtTheCrystalShopItemAndTheDecideButtonOfTheCourseSelect)
{
    engine::SceneObject& dialog = *roots.at(Owner::CourseSelect).front();
    auto* select = dialog.GetComponent<UIDialogCourseSelect>();
    ASSERT_NE(select, nullptr);
    const auto item = TutorialManager::StepSetting(SmallStep::MaintoRun_NoteGainOnePointFive);
    engine::SceneObject* icon = FindIn(dialog, item.m_TargetButtonNameList.front());
    ASSERT_NE(icon, nullptr);
    auto* selector = icon->GetComponentInParent<UICourseItemSelector>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->ItemId(), kNoteGain15);
    EXPECT_EQ(UIDialogCourseSelect::GetLocation(selector->ItemId()), 2);
    EXPECT_EQ(&selector->m_UIGameItemIcon->GetSceneObject(), icon);
    const auto go = TutorialManager::StepSetting(SmallStep::MaintoRun_GO);
    engine::SceneObject* yes = FindIn(dialog, go.m_TargetButtonNameList.front());
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->GetComponent<QX::ZLUI::TouchButton>(), select->m_ButtonInfos[0].m_TouchButton.Get());
}

// A bundled table's rows as objects by column name.
std::vector<json> BundledRows(const std::string& file)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/tables/" + file);
    const json doc = json::parse(in, nullptr, false);
    std::vector<json> rows;
    if (doc.is_discarded() || !doc.contains("columns") || !doc.contains("rows")) {
        return rows;
    }
    for (const json& r : doc["rows"]) {
        json row = json::object();
        for (size_t i = 0; i < doc["columns"].size() && i < r.size(); ++i) {
            row[doc["columns"][i].get<std::string>()] = r[i];
        }
        rows.push_back(row);
    }
    return rows;
}

// A player meets the run chapter before deciding on any course, so the
// course select opens on the run button's first course: in the bundled
// tables that course offers an item got in the crystal shop, which the
// chapter points at.
TEST(TutorialPathsContentTest, TheRunButtonsFirstCourseOffersACrystalShopItemInTheBundledTables)
{
    std::map<int, int> location;
    for (const json& item : BundledRows("game_item.json")) {
        location[item["ID"].get<int>()] = item["GetLocation"].get<int>();
    }
    ASSERT_FALSE(location.empty());
    std::vector<int> crystal;
    for (const json& course : BundledRows("run_course.json")) {
        if (course["ID"].get<int>() != MainRun::CourseIds[0]) {
            continue;
        }
        for (const json& id : course["ItemID"]) {
            if (id.get<int>() == 0) {
                break;
            }
            if (location[id.get<int>()] == 2) {
                crystal.push_back(id.get<int>());
            }
        }
    }
    EXPECT_FALSE(crystal.empty()) << "course " << MainRun::CourseIds[0] << " offers no crystal-shop item";
}

// What a new player holds along the first tutorial, from the bundled
// tables alone: each chapter's needs are checked against what the chapters
// before it give. The gachas count for nothing (a draw may bring no
// crystal), so the road holds whatever the seed.
TEST(TutorialPathsContentTest, EachChapterNeedsOnlyWhatTheChaptersBeforeItGive)
{
    const int crystal = Const::GameItem::CRYSTAL_ITEM_ID;
    std::map<int, json> levels;
    for (const json& row : BundledRows("player_level.json")) {
        levels[row["ID"].get<int>()] = row;
    }
    ASSERT_TRUE(levels.count(1) && levels.count(2));
    std::map<int, int> location;
    for (const json& item : BundledRows("game_item.json")) {
        location[item["ID"].get<int>()] = item["GetLocation"].get<int>();
    }
    // The item the run chapter points at: the first crystal-shop item of
    // the course the course select opens on.
    int pointedAtStep22 = 0;
    for (const json& course : BundledRows("run_course.json")) {
        if (course["ID"].get<int>() != MainRun::CourseIds[0]) {
            continue;
        }
        for (const json& id : course["ItemID"]) {
            if (pointedAtStep22 == 0 && location[id.get<int>()] == 2) {
                pointedAtStep22 = id.get<int>();
            }
        }
    }
    ASSERT_NE(pointedAtStep22, 0);
    // The room item the make-over chapter places ("...RoomItem_<id>").
    const std::string placed =
        TutorialManager::StepSetting(SmallStep::RoomtoMakeOver_ModernLowTable).m_TargetButtonNameList.at(0);
    const int placedItem = std::stoi(placed.substr(placed.rfind('_') + 1));

    // Every crystal line-up of the content: the chapter may meet any of them.
    std::map<int, std::vector<json>> lineups;
    for (const std::string file : {"crystal_shop_1.json", "crystal_shop_2.json"}) {
        for (const json& row : BundledRows(file)) {
            lineups[row["Lineup"].get<int>()].push_back(row);
        }
    }
    ASSERT_FALSE(lineups.empty());
    for (const auto& [lineup, rows] : lineups) {
        SCOPED_TRACE("crystal line-up " + std::to_string(lineup));
        std::map<int, int64_t> held;
        auto give = [&held](const json& level) { held[level["Reward"].get<int>()] += level["RewardNum"].get<int>(); };
        give(levels[1]); // chapter 4: the rank 1 reward
        EXPECT_GE(held[pointedAtStep22], 1) << "chapter 5 points at item " << pointedAtStep22 << ", not held";
        give(levels[2]); // chapter 7: the rank 2 reward
        // Chapter 8: tab 3's first Original entry, as the shop lists it.
        const json* first = nullptr;
        for (const json& row : rows) {
            if (row["Kind"].get<int>() == UIDialogCrystalShop::KindOriginal && row["Tab"].get<int>() == 3 &&
                (first == nullptr || row["Priority"].get<int>() < (*first)["Priority"].get<int>())) {
                first = &row;
            }
        }
        ASSERT_NE(first, nullptr) << "chapter 8 points at tab 3, which is empty";
        EXPECT_GE(held[crystal], (*first)["Crystal"].get<int64_t>())
            << "chapter 8's exchange costs more crystals than the chapters before it give";
        held[crystal] -= (*first)["Crystal"].get<int64_t>();
        held[(*first)["Item"].get<int>()] += (*first)["GetNum"].get<int>();
        EXPECT_GE(held[placedItem], 1) << "chapter 10 places item " << placedItem << ", not held";
    }
}

// The gacha scene alone, as the game builds it.
class GachaButtonsTest : public uitest::UiTest {
protected:
    engine::SceneObject* gacha = nullptr;

    void SetUp() override
    {
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterGachaTemplates(eng);
        BuildGachaScene();
        for (engine::SceneObject* r : eng.ActiveScene()->RootObjects()) {
            if (r->Name() == "GachaRoot") {
                gacha = r;
            }
        }
        ASSERT_NE(gacha, nullptr);
    }
};

// The gacha's scene buttons are the ones the gacha takes its player's
// touches from: shown while the gacha takes them, their clicks its requests.
TEST_F(GachaButtonsTest, TheGachaScenesButtonsFollowWhatTheGachaTakes)
{
    engine::SceneObject* next = FindIn(*gacha, "Canvas/UISafeAnchorBottom/GachaButtonNext");
    engine::SceneObject* any = FindIn(*gacha, "GachaRoot/Canvas/AnyTouch");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(any, nullptr);
    eng.StepFrames(2);
    EXPECT_FALSE(next->ActiveSelf());
    EXPECT_FALSE(any->ActiveSelf());
    GachaRoot* root = gacha->GetComponent<GachaRoot>();
    root->SetTouchButtonNext(true);
    root->SetAnyTouchRaycast(true);
    eng.StepFrames(2);
    EXPECT_TRUE(next->ActiveInHierarchy());
    EXPECT_TRUE(any->ActiveInHierarchy());
    driver.Tap("Test:GachaRoot/Canvas/AnyTouch");
    EXPECT_TRUE(root->IsAnyTouch()) << "a touch on the area is the gacha's touch";
    root->SetTouchButtonNext(false);
    eng.StepFrames(2);
    EXPECT_FALSE(next->ActiveSelf());
}

} // namespace
