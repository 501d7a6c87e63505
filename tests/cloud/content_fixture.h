#pragma once
// The connection over its in-memory store with a small master database and
// a save folder, for the content reads and the bonus, event and mail writes:
// content documents go straight into the store, the game clock and the
// store's clock move together, and an operation is run to its one callback.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "cloud/user_status.h"
#include "core/date_time_utility.h"
#include "platform/os/date_time.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"

namespace contenttest {

using nlohmann::json;

constexpr int kCrystal = 804100001;    // game item kept locally
constexpr int kLocalItem = 801001001;  // game item kept locally
constexpr int kCloudItem = 803001001;  // game item kept in the cloud
constexpr int kLocalRare3 = 101000003; // room item, local, rarity 3, 10 pieces a level
constexpr int kCloudRare3 = 102000003; // room item, cloud, rarity 3, 10 pieces a level
constexpr int kLocalRare2 = 101000002; // room item, local, rarity 2
constexpr int kPiece = 1000000000;     // a room item's piece id is the room id plus this
constexpr int kCostume = 601000002;

struct Outcome {
    int successes = 0;
    int failures = 0;
    ConnectionErrorCode code = ConnectionErrorCode::None;
    bool ok() const { return successes == 1 && failures == 0; }
};

using Starter = std::function<engine::Task<void>(ConnectionCallback, ConnectionCallback)>;

// yyyyMMddHHmmss of a UTC instant, as unix seconds.
inline int64_t Unix(int64_t ymdhms)
{
    return QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(std::to_string(ymdhms), "yyyyMMddHHmmss");
}

class ContentFixture : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-cloud-content");
        vesktest::ResetCloud();
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        os::SetLocalUtcOffsetForTesting(540); // Japan
        using testdata::Table;
        tables["MasterGameItem"] = {
            Table({"ID", "ItemName", "Destination", "Max"},
                  {{kCrystal, "CRYSTAL", 0, 99999}, {kLocalItem, "LOCAL", 0, 99}, {kCloudItem, "CLOUD", 1, 99}})};
        tables["MasterRoomItem"] = {Table({"ID", "ConvertNum", "Rare", "Destination"},
                                          {{kLocalRare3, 10, 3, 0}, {kCloudRare3, 10, 3, 1}, {kLocalRare2, 10, 2, 0}})};
        tables["MasterVeskEvent"] = {Table({"ID", "Trigger"}, {{1, 0}, {2, 1}, {3, 0}})};
        clothTable = Table({"ID"}, {{601000001}, {kCostume}});
        Start();
        TrellSaveDataManager::Load();
        vesktest::CloudStore().SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        SetClock(20260315120000);
    }

    void TearDown() override
    {
        os::SetLocalUtcOffsetForTesting(std::nullopt);
        QX::ZLUtil::DateTimeUtility::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // A new connection and store (writes within the call) at the clock.
    void Fresh(int64_t ymdhms)
    {
        vesktest::ResetCloud();
        vesktest::CloudStore().SetLatencyFrames(backend::InMemoryBackend::Kind::Write, 0);
        SetClock(ymdhms);
    }

    // The game clock and the store's clock, at a UTC yyyyMMddHHmmss.
    void SetClock(int64_t ymdhms)
    {
        const int64_t unix = Unix(ymdhms);
        vesktest::CloudStore().SetClock(unix);
        QX::ZLUtil::DateTimeUtility::SetServerTime(unix);
    }

    void Put(const std::string& collection, const std::string& id, json document)
    {
        vesktest::CloudStore().Put({collection, id}, std::move(document));
    }

    // Fields over the new player's status document.
    void Given(const json& fields)
    {
        json d = Connection::NewPlayerStatusDocument();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            d[it.key()] = it.value();
        }
        ASSERT_TRUE(vesktest::SetStatusDocument(d));
    }

    // Starts an operation and steps until it has finished; exactly one
    // callback ran and nothing is in flight afterwards.
    Outcome Run(const Starter& start)
    {
        Outcome o;
        auto ok = [&o](const ConnectionResponse& r) {
            ++o.successes;
            o.code = r.code;
        };
        auto fail = [&o](const ConnectionResponse& r) {
            ++o.failures;
            o.code = r.code;
        };
        auto task = start(ok, fail);
        for (int i = 0; i < 5 && !task.IsCompleted(); ++i) {
            eng.Step(1.0f / 60);
        }
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(o.successes + o.failures, 1);
        EXPECT_FALSE(Connection::IsConnecting());
        return o;
    }
};

} // namespace contenttest
