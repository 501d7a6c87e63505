#pragma once
// The post-run gacha over small master tables and a save folder of its own:
// room items of rarity 1, 3 and 4, the crystal with its cap, the one-more
// ticket, courses naming line-ups (one names a line-up that does not exist),
// and the cloud's analytics log.
#include <gtest/gtest.h>

#include <optional>

#include "cloud/connection.h"
#include "core/const.h"
#include "core/scene_data_temporary.h"
#include "platform/device/video_ad_service.h"
#include "platform/engine/scene_object.h"
#include "platform/os/random.h"
#include "run/scene_to_run.h"
#include "run_entry/gacha_root.h"
#include "run_entry/gacha_screens.h"
#include "run_entry/scene_to_gacha.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"

namespace gachatest {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;

constexpr int kCrystal = 804100001; // Max 1000
constexpr int kTicket = 802004001;  // Max 5
constexpr int kChair = 107000001;   // rarity 1, 1 piece a level
constexpr int kLamp = 106000003;    // rarity 3, 10 pieces a level
constexpr int kStatue = 106000004;  // rarity 4, 5 pieces a level
constexpr int kCourse = 10001;      // line-up 1
constexpr int kNoLineUpCourse = 10009;

// A line-up row: (ID, Weight, SWeight, Reward, RewardNum).
inline json Row(int id, int weight, int sweight, int reward, int num) { return {id, weight, sweight, reward, num}; }

class GachaFixture : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    json lineUp = json::array({Row(1, 1, 0, kCrystal, 1)});

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-gacha");
        vesktest::ResetCloud();
        Connection::InitializeCloud();
        os::Random::Seed(7);
        GachaRoot::DoneOnceOneMore = false;
        GachaRoot::StepHook = nullptr;
        GachaRoot::LastRequestedScene.clear();
        device::VideoAdService::ResetForTesting();
        tables["MasterGameItem"] = {
            Table({"ID", "Genre", "Destination", "Max"}, json::array({{kCrystal, 8, 0, 1000}, {kTicket, 8, 0, 5}}))};
        tables["MasterRoomItem"] = {Table(
            {"ID", "Genre", "SubCategory", "ConvertNum", "Colors", "Rare", "Destination"},
            json::array({{kChair, 1, 7, 1, "", 1, 0}, {kLamp, 1, 6, 10, "", 3, 0}, {kStatue, 1, 6, 5, "", 4, 0}}))};
        tables["MasterRunCourse"] = {Table({"ID", "GachaID"}, json::array({{kCourse, 1}, {kNoLineUpCourse, 99}}))};
        json levels = json::array();
        for (int rank = 1; rank <= 30; ++rank) {
            levels.push_back({rank, (rank - 1) * 200});
        }
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp"}, levels)};
    }
    void TearDown() override
    {
        GachaRoot::StepHook = nullptr;
        device::VideoAdService::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // Starts the database with `lineUp` as line-up 1 and a new main save of
    // a player past the first gacha's tutorial (with `inTutorial`, one
    // before it).
    void Begin(bool inTutorial = false)
    {
        tables["MasterGacha"] = {Table({"ID", "Weight", "SWeight", "Reward", "RewardNum"}, lineUp, 1)};
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        ASSERT_NE(M::SaveData(), nullptr);
        if (!inTutorial) {
            M::AddTutorialOutData(Const::TutorialOut::BigStep::FirstGacha_, true);
            M::AddTutorialOutData(Const::TutorialOut::BigStep::FirstMaintoVeskRank_, true);
        }
    }

    // The hand-over records of a cleared run.
    static void HandOver(int notes, int course = kCourse)
    {
        QX::ZLScene::SceneDataTemporary::SceneToRun().Clear();
        QX::ZLScene::SceneDataTemporary::SceneToRun().SetCourseId(course);
        QX::ZLScene::SceneDataTemporary::SceneToGacha().SetInfo(course, notes);
    }

    // A controller that has drawn (no frames stepped).
    GachaRoot* Draw(int notes, int course = kCourse)
    {
        HandOver(notes, course);
        auto* root = engine::CreateObject("GachaRoot")->AddComponent<GachaRoot>();
        root->GetGachaDatas();
        return root;
    }

    static int GachaEvents()
    {
        int n = 0;
        for (const auto& e : vesktest::CloudStore().Events()) {
            n += e.name == Connection::KPI_EVENT_GACHA_RESULT;
        }
        return n;
    }
    static const backend::AnalyticsEvent* LastGachaEvent()
    {
        const backend::AnalyticsEvent* last = nullptr;
        for (const auto& e : vesktest::CloudStore().Events()) {
            if (e.name == Connection::KPI_EVENT_GACHA_RESULT)
                last = &e;
        }
        return last;
    }

    // Forgets every record and reads the files again, as a fresh start does.
    static void Reload()
    {
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }

    void Frame(float dt = 1.0f / 60.0f) { eng.Step(dt); }
};

} // namespace gachatest
