/*
 * Ties the save records to their stored form at compile time. Each formatter is an empty final
 * class whose behaviour comes from RecordFormatter, instantiated with a record type and an ordered
 * list of field descriptions. FormatterOf leads from a record type to its formatter, so that
 * mapping is declared first and the definitions follow. A Field pairs a stored key with a member
 * pointer, a DerivedField pairs a key with a function that computes the value, and a NilField
 * keeps a key in place without naming a member. No formatter declares state of its own, so
 * changing a field list is the way to change an encoding here.
 */
#pragma once
// One formatter per save record, each naming the record's keys in the order
// they are written (the stored layout; keep it byte for byte: stored files and
// the save transfer rely on it).
//
// Sections:
//   1. Which formatter serves which record (FormatterOf).
//   2. The main save: TrellSaveData and the records inside it.
//   3. The room layout: TrellPlayerRoomData and its nested records.
//   4. The small files: options, user info, permission prompts, analytics ids.
//   5. Records with encodings that no file stores.
#include "save/formatter_core.h"
#include "save/save_records.h"

namespace Trell::Formatters {

// ======================================================================
// 1. Which formatter serves which record
// ======================================================================

class TrellSaveDataFormatter;
// The mapping below names these classes before they are defined, and an alias to an incomplete
// class is legal as long as nothing needs its members or size yet. A new record therefore takes
// three additions: a declaration in this list, a mapping line, and a definition in the section it
// belongs to.
class TrellPlayerDataFormatter;
class TrellPlayerGameItemDataListFormatter;
class TrellPlayerRooomItemDataListFormatter;
class TrellRooomPlayerItemDataFormatter;
class TrellPlayerConstantItemDataFormatter;
class BuyShopItemListFormatter;
class NewIconDataFormatter;
class GameDataFormatter;
class TrellTutorialDataFormatter;
class TrellTricksDataFormatter;
class TrellBGMItemDataFormatter;
class TrellPlayerRoomDataFormatter;
// An underscore joins the outer and the nested record into one name, since the formatters stand at
// namespace scope: TrellPlayerRoomData::DataFloor is served by
// TrellPlayerRoomData_DataFloorFormatter.
class TrellPlayerRoomData_DataFloorFormatter;
class TrellPlayerRoomData_DataBaseSetTargetFormatter;
class TrellPlayerRoomData_DataGridTargetFormatter;
class TrellPlayerRoomData_DataGridItemFormatter;
class TrellPlayerRoomData_DataAccessoryFormatter;
class TrellOptionDataFormatter;
class TrellOptionSoundDataFormatter;
class TrellOptionLanguageDataFormatter;
class TrellOptionGraphicsDataFormatter;
class TrellUserInfoDataFormatter;
class TrellPermissionDataFormatter;
class TrellKPIDataFormatter;
class AdMovieDataFormatter;
class TrellPlayerClothDataFormatter;
class TrellPlayerGameItemDataFormatter;

// Expands to a full specialisation of FormatterOf whose member alias "type" names the formatter.
// The closing semicolon is left to the line that uses the macro. The preprocessor splits arguments
// at commas, so a record type written with a bare comma, such as a template with two arguments,
// would need an alias before it could be listed.
#define VESK_FORMATTER_OF(Record, Formatter)                                                                           \
    template <>                                                                                                        \
    struct FormatterOf<Record> {                                                                                       \
        using type = Formatter;                                                                                        \
    }

// A specialisation must be declared before anything instantiates FormatterOf for the same record,
// which is why the whole table stands ahead of the formatters. Listing a record twice is a
// redefinition and does not compile, so a record cannot end up with two formatters. As an example,
// FormatterOf<TrellSaveData>::type is TrellSaveDataFormatter.
VESK_FORMATTER_OF(TrellSaveData, TrellSaveDataFormatter);
VESK_FORMATTER_OF(TrellPlayerData, TrellPlayerDataFormatter);
VESK_FORMATTER_OF(TrellPlayerGameItemDataList, TrellPlayerGameItemDataListFormatter);
VESK_FORMATTER_OF(TrellPlayerRooomItemDataList, TrellPlayerRooomItemDataListFormatter);
VESK_FORMATTER_OF(TrellRooomPlayerItemData, TrellRooomPlayerItemDataFormatter);
VESK_FORMATTER_OF(TrellPlayerConstantItemData, TrellPlayerConstantItemDataFormatter);
VESK_FORMATTER_OF(BuyShopItemList, BuyShopItemListFormatter);
VESK_FORMATTER_OF(NewIconData, NewIconDataFormatter);
VESK_FORMATTER_OF(GameData, GameDataFormatter);
VESK_FORMATTER_OF(TrellTutorialData, TrellTutorialDataFormatter);
VESK_FORMATTER_OF(TrellTricksData, TrellTricksDataFormatter);
VESK_FORMATTER_OF(TrellBGMItemData, TrellBGMItemDataFormatter);
VESK_FORMATTER_OF(TrellPlayerRoomData, TrellPlayerRoomDataFormatter);
// A nested record can be named only once the outer class is fully defined; a forward declaration
// of TrellPlayerRoomData would not be enough. The include of the record definitions must therefore
// stay above this table.
VESK_FORMATTER_OF(TrellPlayerRoomData::DataFloor, TrellPlayerRoomData_DataFloorFormatter);
VESK_FORMATTER_OF(TrellPlayerRoomData::DataBaseSetTarget, TrellPlayerRoomData_DataBaseSetTargetFormatter);
VESK_FORMATTER_OF(TrellPlayerRoomData::DataGridTarget, TrellPlayerRoomData_DataGridTargetFormatter);
VESK_FORMATTER_OF(TrellPlayerRoomData::DataGridItem, TrellPlayerRoomData_DataGridItemFormatter);
VESK_FORMATTER_OF(TrellPlayerRoomData::DataAccessory, TrellPlayerRoomData_DataAccessoryFormatter);
VESK_FORMATTER_OF(TrellOptionData, TrellOptionDataFormatter);
VESK_FORMATTER_OF(TrellOptionSoundData, TrellOptionSoundDataFormatter);
VESK_FORMATTER_OF(TrellOptionLanguageData, TrellOptionLanguageDataFormatter);
VESK_FORMATTER_OF(TrellOptionGraphicsData, TrellOptionGraphicsDataFormatter);
VESK_FORMATTER_OF(TrellUserInfoData, TrellUserInfoDataFormatter);
VESK_FORMATTER_OF(TrellPermissionData, TrellPermissionDataFormatter);
VESK_FORMATTER_OF(TrellKPIData, TrellKPIDataFormatter);
VESK_FORMATTER_OF(AdMovieData, AdMovieDataFormatter);
VESK_FORMATTER_OF(TrellPlayerClothData, TrellPlayerClothDataFormatter);
VESK_FORMATTER_OF(TrellPlayerGameItemData, TrellPlayerGameItemDataFormatter);

#undef VESK_FORMATTER_OF

// ======================================================================
// 2. The main save
// ======================================================================

class TrellSaveDataFormatter final
    : public RecordFormatter<
          TrellSaveData,                                   //
          Field<"playerData", &TrellSaveData::playerData>, //
          Field<"playerGameItemDataList", &TrellSaveData::playerGameItemDataList>,
          Field<"playerRoomItemDataList", &TrellSaveData::playerRoomItemDataList>,
          Field<"playerConstantItemDataList", &TrellSaveData::playerConstantItemDataList>,
          Field<"playerRoomData", &TrellSaveData::playerRoomData>,
          Field<"buyShopItemList", &TrellSaveData::buyShopItemList>, Field<"newIconData", &TrellSaveData::newIconData>,
          Field<"gameData", &TrellSaveData::gameData>, Field<"turoailData", &TrellSaveData::turoailData>,
          Field<"trickDataList", &TrellSaveData::trickDataList>, Field<"bgmData", &TrellSaveData::bgmData>> {};

// The quoted key and the member pointer are independent of each other. Renaming the member and its
// pointer leaves the stored bytes alone, while editing the string changes them even though the
// member stays the same. The pointer also has to be accessible from here, so a member listed in a
// Field cannot be made private without further changes.
class TrellPlayerDataFormatter final
    : public RecordFormatter<TrellPlayerData,                         //
                             Field<"heart", &TrellPlayerData::heart>, //
                             Field<"rewardReceivedRankList", &TrellPlayerData::rewardReceivedRankList>> {};

// A record with one key is still a record of its own: the list is stored under "freeItemList"
// inside it, not in its place. Folding the list into the parent record would change the layout.
class TrellPlayerGameItemDataListFormatter final
    : public RecordFormatter<TrellPlayerGameItemDataList,
                             Field<"freeItemList", &TrellPlayerGameItemDataList::freeItemList>> {};

// The three o's in the type name reach no key, because only the quoted strings are given as keys.
// The type could be renamed in the code without touching stored data.
class TrellPlayerRooomItemDataListFormatter final
    : public RecordFormatter<TrellPlayerRooomItemDataList, Field<"itemList", &TrellPlayerRooomItemDataList::itemList>> {
};

// The key here ends in a capital "ID", while AdMovieData and TrellPlayerClothData use "commonId".
// Keys are compared as text, so these are two different keys, and a field line copied from one
// record to another has to be matched to the spelling of its new home.
class TrellRooomPlayerItemDataFormatter final
    : public RecordFormatter<TrellRooomPlayerItemData,                               //
                             Field<"commonID", &TrellRooomPlayerItemData::commonID>, //
                             Field<"piece", &TrellRooomPlayerItemData::piece>,       //
                             Field<"color", &TrellRooomPlayerItemData::color>,       //
                             Field<"createTimeUnixtime", &TrellRooomPlayerItemData::createTimeUnixtime>> {};

class TrellPlayerConstantItemDataFormatter final
    : public RecordFormatter<TrellPlayerConstantItemData,
                             Field<"freeConstantItemList", &TrellPlayerConstantItemData::freeConstantItemList>> {};

// Keys have to differ only within one record. TrellSaveData has a "buyShopItemList" key as well,
// and the two do not clash because each belongs to the field list of its own record.
class BuyShopItemListFormatter final
    : public RecordFormatter<BuyShopItemList, Field<"buyShopItemList", &BuyShopItemList::buyShopItemList>> {};

// Swapping two of these lines would still store the same three values, but in another byte order,
// so the result would no longer match what is written today.
class NewIconDataFormatter final
    : public RecordFormatter<NewIconData,                                                             //
                             Field<"crystalShopViewItemList", &NewIconData::crystalShopViewItemList>, //
                             Field<"menuItemViewList", &NewIconData::menuItemViewList>,               //
                             Field<"purchaseShopViewItemList", &NewIconData::purchaseShopViewItemList>> {};

// The gachaPending and surplusOwed keys share this record with "gachaAppliedDrawSerial", so they
// are encoded together in one pass. Moving one group to another file would let the groups be
// stored at different moments. Odd spellings such as "preSavesataUploadUnixTime" here, or
// "turoailData" in TrellSaveData, are part of the stored keys: changing a letter makes a different
// key.
class GameDataFormatter final
    : public RecordFormatter<GameData,                                                         //
                             Field<"courseId", &GameData::courseId>,                           //
                             Field<"preLaunchTimeUnixTime", &GameData::preLaunchTimeUnixTime>, //
                             Field<"preSavesataUploadUnixTime", &GameData::preSavesataUploadUnixTime>,
                             Field<"mainSceneWebviewUnixTime", &GameData::mainSceneWebviewUnixTime>,
                             Field<"gachaAppliedDrawSerial", &GameData::gachaAppliedDrawSerial>,
                             Field<"gachaPendingDrawSerial", &GameData::gachaPendingDrawSerial>,
                             Field<"gachaPendingCourseId", &GameData::gachaPendingCourseId>,
                             Field<"gachaPendingNotesNum", &GameData::gachaPendingNotesNum>,
                             Field<"gachaPendingChargeId", &GameData::gachaPendingChargeId>,
                             Field<"gachaPendingChargePower", &GameData::gachaPendingChargePower>,
                             Field<"gachaPendingChargeItems", &GameData::gachaPendingChargeItems>,
                             Field<"gachaPendingChargeGivenUp", &GameData::gachaPendingChargeGivenUp>,
                             Field<"surplusOwedId", &GameData::surplusOwedId>,
                             Field<"surplusOwedCuts", &GameData::surplusOwedCuts>,
                             Field<"surplusOwedItems", &GameData::surplusOwedItems>> {};

// The "m_" prefix is part of the stored key in this record and in several below, unlike in
// GameData or TrellPlayerData. Dropping it to even out the style would change the layout.
class TrellTutorialDataFormatter final
    : public RecordFormatter<TrellTutorialData, Field<"m_OutDataList", &TrellTutorialData::m_OutDataList>> {};

class TrellTricksDataFormatter final
    : public RecordFormatter<TrellTricksData, Field<"m_TricksIDList", &TrellTricksData::m_TricksIDList>> {};

// "m_DisplaydLastAppVer" is spelled the same way in the key and in the member. Only the member
// could be respelled without an effect on stored data.
class TrellBGMItemDataFormatter final
    : public RecordFormatter<TrellBGMItemData,                                     //
                             Field<"m_BGMIDList", &TrellBGMItemData::m_BGMIDList>, //
                             Field<"m_RoomBGM", &TrellBGMItemData::m_RoomBGM>,     //
                             Field<"m_DisplaydLastAppVer", &TrellBGMItemData::m_DisplaydLastAppVer>> {};

// ======================================================================
// 3. The room layout
// ======================================================================

inline int32_t RoomVersionOf(const TrellPlayerRoomData& room) { return room.Version(); }
// DerivedField takes a function pointer as a template argument, so both accessors are free
// functions declared ahead of the formatter. Being inline, they can be defined in a header that
// several sources include. They take the room by const reference and only report on it. Example of
// the rule below: a file with "Version" 5 and "m_Version" 3 loads as 3, and the next write derives
// "Version" from that 3.
inline bool RoomVersionIsValid(const TrellPlayerRoomData& room) { return room.IsValidVersion(); }

// "Version" and "IsValidVersion" are written from m_Version; when read they
// are checked against their types and dropped, so only "m_Version" sets it.
class TrellPlayerRoomDataFormatter final
    : public RecordFormatter<TrellPlayerRoomData,                                       //
                             DerivedField<"Version", int32_t, &RoomVersionOf>,          //
                             DerivedField<"IsValidVersion", bool, &RoomVersionIsValid>, //
                             Field<"m_Version", &TrellPlayerRoomData::m_Version>,       //
                             Field<"m_FloorList", &TrellPlayerRoomData::m_FloorList>,   //
                             Field<"m_SelectFloor", &TrellPlayerRoomData::m_SelectFloor>> {};

// Neither key numbers the floor, so this record alone does not say which floor it is. Its place in
// the sequence that holds it is the only thing left to tell it by, and that order has to survive
// loading and saving.
class TrellPlayerRoomData_DataFloorFormatter final
    : public RecordFormatter<TrellPlayerRoomData::DataFloor,
                             Field<"m_BaseSetTarget", &TrellPlayerRoomData::DataFloor::m_BaseSetTarget>,
                             Field<"m_GridTargetList", &TrellPlayerRoomData::DataFloor::m_GridTargetList>> {};

// "m_ID" is a key of the base set, the grid item and the accessory alike. What tells the three
// apart is the record being read, not the key.
class TrellPlayerRoomData_DataBaseSetTargetFormatter final
    : public RecordFormatter<TrellPlayerRoomData::DataBaseSetTarget,
                             Field<"m_ID", &TrellPlayerRoomData::DataBaseSetTarget::m_ID>> {};

// The category is stored once beside the list, and DataGridItem has no key for it. An item taken
// out of its list no longer carries its category, so code that moves items between targets has to
// keep track of it.
class TrellPlayerRoomData_DataGridTargetFormatter final
    : public RecordFormatter<TrellPlayerRoomData::DataGridTarget,
                             Field<"m_Category", &TrellPlayerRoomData::DataGridTarget::m_Category>,
                             Field<"m_ItemList", &TrellPlayerRoomData::DataGridTarget::m_ItemList>> {};

// "m_Indices" comes before "m_ID" here, whereas DataAccessory begins with "m_ID". The two lists
// look alike but cannot be swapped or merged without changing the bytes.
class TrellPlayerRoomData_DataGridItemFormatter final
    : public RecordFormatter<TrellPlayerRoomData::DataGridItem,
                             Field<"m_Indices", &TrellPlayerRoomData::DataGridItem::m_Indices>,
                             Field<"m_ID", &TrellPlayerRoomData::DataGridItem::m_ID>,
                             Field<"m_RotatedCount", &TrellPlayerRoomData::DataGridItem::m_RotatedCount>,
                             Field<"m_AccessoryList", &TrellPlayerRoomData::DataGridItem::m_AccessoryList>> {};

// An accessory has the "m_ID" and "m_RotatedCount" of a grid item but no indices and no accessory
// list, so it stores no position of its own and the nesting ends here.
class TrellPlayerRoomData_DataAccessoryFormatter final
    : public RecordFormatter<TrellPlayerRoomData::DataAccessory,
                             Field<"m_ID", &TrellPlayerRoomData::DataAccessory::m_ID>,
                             Field<"m_RotatedCount", &TrellPlayerRoomData::DataAccessory::m_RotatedCount>> {};

// ======================================================================
// 4. The small files
// ======================================================================

class TrellOptionDataFormatter final : public RecordFormatter<TrellOptionData,                                       //
                                                              Field<"SoundData", &TrellOptionData::SoundData>,       //
                                                              Field<"LanguageData", &TrellOptionData::LanguageData>, //
                                                              Field<"GraphicsData", &TrellOptionData::GraphicsData>> {};

// The field list names keys and members and states no ranges, so a limit on a volume belongs to
// the code that uses the record.
class TrellOptionSoundDataFormatter final
    : public RecordFormatter<TrellOptionSoundData,                                   //
                             Field<"Volume_BGM", &TrellOptionSoundData::Volume_BGM>, //
                             Field<"Volume_SE", &TrellOptionSoundData::Volume_SE>,   //
                             Field<"Volume_Voice", &TrellOptionSoundData::Volume_Voice>> {};

// Two separate keys, so the voice language can differ from the text language and changing one
// leaves the other as stored.
class TrellOptionLanguageDataFormatter final
    : public RecordFormatter<TrellOptionLanguageData,                               //
                             Field<"Language", &TrellOptionLanguageData::Language>, //
                             Field<"VoiceLanguage", &TrellOptionLanguageData::VoiceLanguage>> {};

class TrellOptionGraphicsDataFormatter final
    : public RecordFormatter<TrellOptionGraphicsData, Field<"GraphicsLevel", &TrellOptionGraphicsData::GraphicsLevel>> {
};

// The password never reaches the file: nil is written whatever the record
// holds, and a string found there (older files) is accepted and dropped.
class TrellUserInfoDataFormatter final : public RecordFormatter<TrellUserInfoData,                       //
                                                                Field<"guid", &TrellUserInfoData::guid>, //
                                                                NilField<"password", std::string>,       //
                                                                Field<"infoId", &TrellUserInfoData::infoId>> {};

// The keys note that something was shown, and none of them holds an answer. Code that needs the
// player's choice cannot get it from this record.
class TrellPermissionDataFormatter final
    : public RecordFormatter<TrellPermissionData,                                     //
                             Field<"policyShown", &TrellPermissionData::policyShown>, //
                             Field<"attShown", &TrellPermissionData::attShown>,       //
                             Field<"gpsShown", &TrellPermissionData::gpsShown>> {};

class TrellKPIDataFormatter final : public RecordFormatter<TrellKPIData, Field<"sendKPIId", &TrellKPIData::sendKPIId>> {
};

// ======================================================================
// 5. Records stored in no file
// ======================================================================

class AdMovieDataFormatter final : public RecordFormatter<AdMovieData,                               //
                                                          Field<"type", &AdMovieData::type>,         //
                                                          Field<"commonId", &AdMovieData::commonId>, //
                                                          Field<"num", &AdMovieData::num>> {};

// Reached through FormatterOf like the stored records, since the mapping table makes no difference
// between the sections.
class TrellPlayerClothDataFormatter final
    : public RecordFormatter<TrellPlayerClothData, Field<"commonId", &TrellPlayerClothData::commonId>> {};

// The key is "commonID" as in TrellRooomPlayerItemData, not the "commonId" of the two records
// above.
class TrellPlayerGameItemDataFormatter final
    : public RecordFormatter<TrellPlayerGameItemData,                               //
                             Field<"commonID", &TrellPlayerGameItemData::commonID>, //
                             Field<"num", &TrellPlayerGameItemData::num>,           //
                             Field<"order", &TrellPlayerGameItemData::order>> {};

} // namespace Trell::Formatters
