#pragma once
// The master-data viewers' texts: master data and player state listed as
// plain lines, as the debug list dialogs show them. Each function builds a
// snapshot; none changes anything.
//
//   item inspector   ItemDataLines (view by number), PieceIntoRoomLines,
//                    RoomIntoPieceLines, ItemNameCharNumLines
//   held room items  RoomItemListStatus, RoomItemListLines
//   pack line-up     ShopListStatus, ShopListTexts
//   crystal shop     CrystalShopListStatus, CrystalShopListTexts
//   rank table       PlayerLevelStatus, PlayerLevelTexts
//   information      InfoLines
//
// Texts of message labels are in the current language; a key without a
// message gives "". Main thread only, once the master database is ready.
#include <string>
#include <vector>

#include "master/crystal_shop_data.h"

namespace debugview {

// The line that ends each record of the pack and rank lists.
std::string Separator();

// View by number: the header of the id's genre (8, 1, 11, 9, 6 in that order
// of tests) and the row field by field; "データ取得できませんでした" after the
// header when the row is missing; nothing for any other genre.
std::vector<std::string> ItemDataLines(int id);
// Piece rows whose room row is missing, then "エラー数:N".
std::vector<std::string> PieceIntoRoomLines();
// Room rows of rarity above 2 without their piece row (id + 1000000000).
std::vector<std::string> RoomIntoPieceLines();
// Every item's name length (UTF-16 units), longest first: "N  id:name".
std::vector<std::string> ItemNameCharNumLines();

std::string RoomItemListStatus();
// One line per held room item, by id.
std::vector<std::string> RoomItemListLines();

std::string ShopListStatus();
// One text per pack on sale, by id.
std::vector<std::string> ShopListTexts();

// The current crystal-shop line-up (none without a table): a copy of its
// rows, by id; the table keeps its order.
std::string CrystalShopListStatus();
std::vector<std::string> CrystalShopListTexts();
// One text per row of `rows`, by id.
std::vector<std::string> CrystalShopListTexts(std::vector<CrystalShopDataRow> rows);

std::string PlayerLevelStatus();
// One text per rank row, in table order.
std::vector<std::string> PlayerLevelTexts();

std::vector<std::string> InfoLines();

} // namespace debugview
