// The fuzzer's stand-in for what the records read of the rest of the game:
// no master rows (every item local, no caps), an empty cloud status, no
// events. The records' own rules for those cases are what is fuzzed.
#include "save/item_account_records.h"
#include "save/record_links.h"

namespace Trell::links {

std::optional<int32_t> GameItemCap(int32_t) { return std::nullopt; }
std::optional<int32_t> ConstantItemCap(int32_t) { return std::nullopt; }
bool GameItemIsLocal(int32_t) { return true; }
bool ConstantItemIsLocal(int32_t) { return true; }
bool RoomItemIsLocal(int32_t) { return true; }
int32_t FirstRoomItemColour(int32_t) { return -1; }
std::map<int32_t, int32_t> CloudGameItems() { return {}; }
std::map<int32_t, int32_t> CloudConstantItems() { return {}; }
std::map<int32_t, std::shared_ptr<TrellRooomPlayerItemData>> CloudRoomItems() { return {}; }
void LogFreeItem(int32_t) {}
std::optional<int64_t> HeartCeiling() { return std::nullopt; }
bool IsKnownMusic(int32_t) { return true; }

} // namespace Trell::links
