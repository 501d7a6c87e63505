#pragma once
// The cloud's line-ups the home screen's shops read: a test puts the
// crystal line-up 7 and the packs on sale into the test cloud, runs the two
// reads the login chain makes and hands the packs to the pack shop, so the
// shops show those entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "core/const.h"
#include "core/date_time_utility.h"
#include "master/purchase_shop_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "tests/support/cloud_backend.h"
#include "tools/driver/game_driver.h"

namespace hometest {

// Runs a cloud read to its answer; true when it succeeded.
inline bool Read(tools::GameDriver& driver, engine::Task<void> (*read)(ConnectionCallback, ConnectionCallback))
{
    int answer = 0;
    auto* reader = engine::CreateObject("CloudReader");
    reader->AddComponent<engine::ui::Canvas>()->StartRoutine(read(
        [&answer](const ConnectionResponse&) { answer = 1; }, [&answer](const ConnectionResponse&) { answer = 2; }));
    driver.StepUntil([&] { return answer != 0; }, 120);
    engine::Destroy(reader);
    return answer == 1;
}

// The crystal line-up 7 and the packs on sale, current at `now` (unix
// seconds), read from the cloud.
inline ::testing::AssertionResult PutLineups(tools::GameDriver& driver, int64_t now, const std::vector<int>& packs)
{
    using nlohmann::json;
    QX::ZLUtil::DateTimeUtility::SetServerTime(now);
    const json window = {
        {"app_ver", Const::APP_VER}, {"data_ver", 1}, {"start_time", 20260101000000}, {"end_time", 20261231235959}};
    json lineup = window;
    lineup["list_priority"] = 1;
    lineup["list_id"] = 7;
    vesktest::CloudStore().Put({"crystal_shop_lineups", "a"}, lineup);
    for (int id : packs) {
        json pack = window;
        pack["shop_id"] = id;
        pack["priority"] = id;
        vesktest::CloudStore().Put({"purchase_shop_data", "p" + std::to_string(id)}, pack);
    }
    if (!Read(driver, &Connection::GetCrystalShopLineupIdAsync)) {
        return ::testing::AssertionFailure() << "the crystal line-up was not read";
    }
    if (!Read(driver, &Connection::GetPurchaseShopData)) {
        return ::testing::AssertionFailure() << "the packs on sale were not read";
    }
    // Handed over to the pack shop as the login chain does.
    std::vector<PurchaseShopManager::LineUpEntry> onSale;
    for (const auto& [id, item] : Connection::GetPurchaseShopItemList()) {
        onSale.push_back({item.Id, item.Priority, item.StartTime, item.IsHide});
    }
    PurchaseShopManager::SetPurchaseShopData(onSale);
    return ::testing::AssertionSuccess();
}

} // namespace hometest
