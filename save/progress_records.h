#pragma once
// The progress records of the main save: hearts and rank rewards, tutorial end
// flags, tips shown, "new" badges, course and time stamps, room music, and the
// pack purchase counts.
//
// Stored members are public fields named as the file's keys (the formatters in
// main_save_formatters.h copy them). A collection that the file may hold as nil
// and that a hook replaces is a std::optional, so a nil read stays visible until
// the hook runs; see save_records.h for the rule.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/const.h"
#include "platform/os/date_time.h"

namespace Trell {

// ---------------------------------------------------------------- TrellPlayerData

class TrellPlayerData {
public:
    // Hearts collected: the experience toward the artist rank.
    int64_t heart = 0;
    // Ranks whose reward was taken, each once.
    std::optional<std::vector<int32_t>> rewardReceivedRankList = std::vector<int32_t>{};

    // The experience at which the rank after the cloud's rank cap begins; the
    // stored heart stays below it. Wired by the master database (the player
    // level row of GetRankMax() + 1); empty means no ceiling is known, and the
    // heart is stored as given.
    static inline std::function<std::optional<int64_t>()> HeartCeiling;

    void OnBeforeSerialize() {}
    // A null rank list becomes an empty one.
    void OnAfterDeserialize();

    // Stores `heart`, or the ceiling minus 1 when it reaches the ceiling.
    void SetHeart(int64_t heart);
    // Adds without a cap: the heart calculation caps the amount first.
    void AddHeart(int32_t heart);
    // Appends the rank when it is not listed yet.
    void AddRewardReceivedRank(int32_t rank);
    bool CheckRewardReceivedRank(int32_t rank) const;

    bool operator==(const TrellPlayerData&) const = default;
};

// ---------------------------------------------------------------- TrellTutorialData

class TrellTutorialData {
public:
    // End flag of each tutorial big step, keyed by the BigStep member's name
    // ("FirstGacha_"). A step without a key has not ended.
    std::optional<std::map<std::string, bool>> m_OutDataList = std::map<std::string, bool>{};

    void OnBeforeSerialize() {}
    // A null table becomes an empty one.
    void OnAfterDeserialize();

    // Adds the step's key with `endFlag`, or replaces a different flag.
    void AddOutData(Const::TutorialOut::BigStep bigStep, bool endFlag);
    // The step's flag; false when it has no key.
    bool CheckOutDataEndFlag(Const::TutorialOut::BigStep bigStep) const;
    // Removes every key.
    void Clear();
    // Removes the step's key when present.
    void ClearOne(Const::TutorialOut::BigStep bigStep);

    bool operator==(const TrellTutorialData&) const = default;
};

// ---------------------------------------------------------------- TrellTricksData

class TrellTricksData {
public:
    // Ids of the tips already shown, each once.
    std::optional<std::vector<int32_t>> m_TricksIDList = std::vector<int32_t>{};

    void OnBeforeSerialize() {}
    // A null list becomes an empty one.
    void OnAfterDeserialize();

    // Appends the id when it is not listed yet.
    void Add(int32_t id);
    bool isData(int32_t id) const;

    bool operator==(const TrellTricksData&) const = default;
};

// ---------------------------------------------------------------- NewIconData

// What the player has already seen; the screens badge what is not in here.
class NewIconData {
public:
    // Crystal-shop lineup -> ids of the rows seen in it.
    std::optional<std::map<int32_t, std::vector<int32_t>>> crystalShopViewItemList =
        std::map<int32_t, std::vector<int32_t>>{};
    // Item ids seen in the menu's item list, each once.
    std::optional<std::vector<int32_t>> menuItemViewList = std::vector<int32_t>{};
    // Pack id -> the pack's start time (unix seconds) when it was seen.
    std::optional<std::map<int32_t, int64_t>> purchaseShopViewItemList = std::map<int32_t, int64_t>{};

    void OnBeforeSerialize() {}
    // Null members become empty collections.
    void OnAfterDeserialize();

    // `data` is a crystal-shop row: its `Lineup` and `ID` are read.
    template <class CrystalShopRow>
    void AddCrystalShopViewItemList(const CrystalShopRow& data)
    {
        AddCrystalShopViewItem(static_cast<int32_t>(data.Lineup), static_cast<int32_t>(data.ID));
    }
    template <class CrystalShopRow>
    bool CheckShopViewItemList(const CrystalShopRow& data) const
    {
        return CheckShopViewItem(static_cast<int32_t>(data.Lineup), static_cast<int32_t>(data.ID));
    }
    // Empties the crystal-shop table.
    void CrystalShopViewItemListClear();

    void AddMenuItemViewList(int32_t commonId);
    bool CheckMenuItemViewList(int32_t commonId) const;

    // `data` is a purchase-shop row: its `ID` and `StartTime` (text of digits)
    // are read.
    template <class PurchaseShopRow>
    void AddPurchaseShopViewItemList(const PurchaseShopRow& data)
    {
        AddPurchaseShopViewItem(static_cast<int32_t>(data.ID), std::string_view(data.StartTime));
    }
    template <class PurchaseShopRow>
    bool CheckPurchaseShopViewItemList(const PurchaseShopRow& data) const
    {
        return CheckPurchaseShopViewItem(static_cast<int32_t>(data.ID), std::string_view(data.StartTime));
    }

    // The row-free forms of the operations above.
    void AddCrystalShopViewItem(int32_t lineup, int32_t id);
    bool CheckShopViewItem(int32_t lineup, int32_t id) const;
    // A start time that is not a whole number in 64 bits records nothing and
    // checks false: the pack stays badged rather than the screen failing.
    void AddPurchaseShopViewItem(int32_t id, std::string_view startTime);
    bool CheckPurchaseShopViewItem(int32_t id, std::string_view startTime) const;

    bool operator==(const NewIconData&) const = default;
};

// ---------------------------------------------------------------- GameData

class GameData {
public:
    // The run course chosen last.
    int32_t courseId = 0;
    // The stored form of preLaunchTime, unix seconds.
    int64_t preLaunchTimeUnixTime = 0;
    // Server time (unix seconds) of the last daily upload of the save files.
    int64_t preSavesataUploadUnixTime = 0;
    // Unix seconds at which the home screen last showed the information page.
    int64_t mainSceneWebviewUnixTime = 0;
    // Serial of the last post-run gacha draw whose outcome (crystals, pieces,
    // hearts) is in this save; each draw takes the next one, so a draw is
    // written once and its screens only show it.
    int64_t gachaAppliedDrawSerial = 0;
    // A draw paid for and not yet written: its serial (above the applied one
    // while it waits), course and notes. The spend that pays for a draw
    // writes these with it, so a draw interrupted by the app's end is drawn
    // at the next start instead of being lost.
    int64_t gachaPendingDrawSerial = 0;
    int32_t gachaPendingCourseId = 0;
    int32_t gachaPendingNotesNum = 0;
    // The charge that pays for the pending draw while the cloud's answer to
    // it is not known: its request id (the cloud applies an id once), the
    // power and the items it takes. The id is emptied once the charge is
    // known to have landed (its local items then taken in this save); the
    // next start sends a charge still named here again before it draws.
    std::string gachaPendingChargeId;
    int32_t gachaPendingChargePower = 0;
    std::vector<int32_t> gachaPendingChargeItems;
    // The player gave the charge up after it failed (its answer may have
    // been lost): the cloud is only asked whether it landed, never charged.
    bool gachaPendingChargeGivenUp = false;
    // A cloud status write whose pieces past a room item's cap are owed as
    // crystals while its answer is not known: the write's request id (the
    // cloud applies an id once) and, per room item cut, five numbers: the
    // room item, the pieces held before, the pieces granted, the pieces past
    // the cap and the crystals they are worth. Written before the cloud
    // write; once it lands the crystals are added and the mark emptied in
    // one write; the next start asks the cloud after an id still named here.
    std::string surplusOwedId;
    std::vector<int32_t> surplusOwedCuts;
    // The same write's local part of its grant (the device-held items of a
    // mail, a check-in, an event's reward...), owed with it on the same
    // terms: per item three numbers, the item, the count and 1 when it is
    // added by the login bonus's rule (a room item's pieces earn the voice
    // message's hearts only), else 0.
    std::vector<int32_t> surplusOwedItems;
    // Not stored: the last launch or the last day change seen (UTC). The zero
    // date-time until set.
    os::DateTime preLaunchTime{};

    // preLaunchTimeUnixTime from preLaunchTime; 0 unless it is of UTC kind.
    void OnBeforeSerialize();
    // preLaunchTime from preLaunchTimeUnixTime (0 becomes the unix epoch).
    void OnAfterDeserialize();

    void SetCourseId(int32_t courseId);
    void SetpreLaunchTime(os::DateTime time);

    bool operator==(const GameData& other) const
    {
        return courseId == other.courseId && preLaunchTimeUnixTime == other.preLaunchTimeUnixTime &&
            preSavesataUploadUnixTime == other.preSavesataUploadUnixTime &&
            mainSceneWebviewUnixTime == other.mainSceneWebviewUnixTime &&
            gachaAppliedDrawSerial == other.gachaAppliedDrawSerial &&
            gachaPendingDrawSerial == other.gachaPendingDrawSerial &&
            gachaPendingCourseId == other.gachaPendingCourseId && gachaPendingNotesNum == other.gachaPendingNotesNum &&
            gachaPendingChargeId == other.gachaPendingChargeId &&
            gachaPendingChargePower == other.gachaPendingChargePower &&
            gachaPendingChargeItems == other.gachaPendingChargeItems &&
            gachaPendingChargeGivenUp == other.gachaPendingChargeGivenUp && surplusOwedId == other.surplusOwedId &&
            surplusOwedCuts == other.surplusOwedCuts && surplusOwedItems == other.surplusOwedItems &&
            preLaunchTime == other.preLaunchTime &&
            preLaunchTime.Kind() == other.preLaunchTime.Kind();
    }
};

// ---------------------------------------------------------------- TrellBGMItemData

// The room music: what is owned and what each room plays.
class TrellBGMItemData {
public:
    // Music ids owned, each once.
    std::optional<std::vector<int32_t>> m_BGMIDList = std::vector<int32_t>{};
    // Room number -> music id chosen for it.
    std::optional<std::map<int32_t, int32_t>> m_RoomBGM = std::map<int32_t, int32_t>{};
    // The app version at which the music list was last shown.
    int32_t m_DisplaydLastAppVer = 0;

    // Whether the music master list has a row of this id. Wired by the master
    // database; until then every id counts as listed.
    static inline std::function<bool(int32_t id)> InDatabase;

    // Creates missing members and appends the default music when absent, so
    // every stored list holds it.
    void OnBeforeSerialize();
    void OnAfterDeserialize() {}

    // Appends the id when it is not owned yet.
    void AddID(int32_t id);
    bool isData(int32_t id) const;
    // The owned ids; empty while the list is null.
    std::vector<int32_t> GetBGMIDList() const;
    // Chooses owned music for a room; music not owned is ignored.
    void SetRoomBGM(int32_t room, int32_t id);
    // The room's music when it has a choice still in the master list, else
    // the default music.
    int32_t RoomUseID(int32_t room) const;
    static bool isDatabase(int32_t id);
    // The room choices; empty while the table is null.
    std::map<int32_t, int32_t> GetRoomBGM() const;
    void SetDisplaydLastAppVar(int32_t id);
    int32_t DisplaydLastAppVar() const;

    bool operator==(const TrellBGMItemData&) const = default;
};

// ---------------------------------------------------------------- BuyShopItemList

class BuyShopItemList {
public:
    // Pack id -> a count recorded for the pack on this device.
    std::map<int32_t, int32_t> buyShopItemList;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    // The pack's count, 0 when absent.
    int32_t GetBuyNum(int32_t shopId) const;

    bool operator==(const BuyShopItemList&) const = default;
};

} // namespace Trell
