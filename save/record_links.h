#pragma once
// What the save records read of the rest of the game: master rows (caps,
// destinations, colours, the rank table, the music table) and the cloud
// player status (its held items, the rank cap, the free-item event). One
// source defines them against the master database and the connection
// (record_links.cpp); the record fuzzer links a stand-in of its own, so the
// codec can be built without the rest of the game.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace Trell {

class TrellRooomPlayerItemData;

namespace links {

// The holding cap of a game or constant item; none without a master row.
std::optional<int32_t> GameItemCap(int32_t id);
std::optional<int32_t> ConstantItemCap(int32_t id);
// Whether a stored entry belongs to the device: the master row says LOCAL,
// or there is no row to say otherwise.
bool GameItemIsLocal(int32_t id);
bool ConstantItemIsLocal(int32_t id);
bool RoomItemIsLocal(int32_t id);
// The first listed colour of a room item, or -1 without colours.
int32_t FirstRoomItemColour(int32_t id);
// The cloud player status's held items.
std::map<int32_t, int32_t> CloudGameItems();
std::map<int32_t, int32_t> CloudConstantItems();
std::map<int32_t, std::shared_ptr<TrellRooomPlayerItemData>> CloudRoomItems();
// The free-item analytics event of a locally held game item.
void LogFreeItem(int32_t id);
// The experience of the rank after the cap; none while that rank has no row.
std::optional<int64_t> HeartCeiling();
// Whether a music id has a master row (true while the tables are not loaded,
// so nothing is dropped before they can be judged).
bool IsKnownMusic(int32_t id);

} // namespace links
} // namespace Trell
