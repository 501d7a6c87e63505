#pragma once
// The rules for owning items of every genre: how much the player holds,
// whether a grant would pass a holding limit, the piece cap of rare room
// items and the crystals surplus pieces turn into, the heart experience that
// raises the artist rank, and an item's name and list-category labels. Static
// functions only; no state. A missing database or row gives the neutral
// answers stated (none, 0, -1, false, "").
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "cloud/connection.h"
#include "master/room_tables.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"

struct VeskEventDataRow;

class RoomUtility : public engine::Component {
public:
    static inline const std::string ITEM_CATEGORY_NAME_1_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_FLOOR";
    static inline const std::string ITEM_CATEGORY_NAME_2_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_CHAIR";
    static inline const std::string ITEM_CATEGORY_NAME_3_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_RUG";
    static inline const std::string ITEM_CATEGORY_NAME_4_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_ACCESSORY";
    static inline const std::string ITEM_CATEGORY_NAME_5_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_CEILING";
    static inline const std::string ITEM_CATEGORY_NAME_6_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_WALL";
    static inline const std::string ITEM_CATEGORY_NAME_7_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_WALL_PANEL";
    static inline const std::string ITEM_CATEGORY_NAME_8_MESSAGE_KEY = "UI_OUTGAME_ROOM_ITEM_LIST_ROOM_DESIGN";

    // The outcome of a heart grant.
    struct CalcHeartResult {
        // Rank after the grant, rank before, experience actually added, and
        // the ranks gained.
        int m_AddedRankNo = 0;
        int m_NowRankNo = 0;
        int m_AddExp = 0;
        int m_UpRank = 0;
    };

    static std::string GetCategoryMessageKey(int subCategory);
    // Genre 1: its row; genre 11: its room item's row; else none.
    static const RoomItemData::Data* GetRoomItemDataEx(int itemId);
    static std::pair<const RoomItemData::Data*, bool> GetRoomItemDataWithIsPiece(int itemId);
    static bool HasRoomItem(int itemId);
    static int GetPieceNum(int itemId);
    static int GetItemNum(int itemId);
    // 3 x ConvertNum for rarity 3 and above; -1 otherwise.
    static int GetPieceMax(int itemId);
    static int GetGameItemHasMax(int itemId);
    static int GetConstantItemHasMax(int itemId);
    static bool IsGameItemLimit(int itemId, int getNum);
    static bool IsConstantItemLimit(int itemId, int getNum);
    // (limit reached, surplus pieces) of a room item or piece grant.
    static std::pair<bool, int> IsRoomItemLimit(int itemId, int getNum);
    // True when the item cannot be received.
    static bool CheckLimitItem(int itemId, int getNum);
    static int GetConvertCrystalNum(int pieceNum, int itemId);
    // How many of `getNum` crystals still fit under the crystal's cap; never
    // negative.
    static int CalcNowGetCrystalNum(int getNum);
    // Adds heart experience (saved unless `save` is false, for a caller that
    // writes it with more in one save) and reports the ranks before and
    // after. The total stays below the next rank after the cap whenever it
    // would reach it.
    static CalcHeartResult CalcHeart(int64_t m_NowExp, int32_t m_AddExp, bool save = true);
    static std::string GetItemName(int itemId);
    static void AddItem(int itemId, int getNum, bool isSave,
                        std::function<void(const ConnectionResponse*)> successCallback,
                        ConnectionCallback failureCallback);
    // Records the artist event as seen in the cloud, which grants its reward.
    static void ShownVeskEvent(const VeskEventDataRow& data, bool isSave, ConnectionCallback successCallback,
                               ConnectionCallback failureCallback);
    static engine::Task<void> DelayCallbackProc(std::function<void()> func);
    // Opens the network-error dialog ("UINetworkErrorOK") with "ERROR:\n" and
    // `mes`; `func` runs when it closes, whatever the result. The dialog
    // stack sits above the game data, so the app installs the opener.
    static void CallErrorDialog(const std::string& mes, std::function<void()> func);
    using ErrorDialogOpener = std::function<void(const std::string& templateName, const std::string& messageKey,
                                                 std::function<void()> closed)>;
    static void SetErrorDialogOpener(ErrorDialogOpener opener);
};
