#pragma once
// The add-items dialog's four sorts, each up or down, with their
// tie-breaks, and the two sort buttons' cycles.
//
//   rarity:  rarity (up/down), then take date newest first, then id high first
//   date:    take date (up/down), then rarity high first, then id high first
//   name:    display name by ICU collation of the language (up/down), then
//            id high first
//   piece:   pieces held (up/down), then rarity high first, then id high first
//
// The sort-type button cycles Rare -> Date -> Name -> Piece (when piece
// sorting is on) or Rare, Piece -> Rare, keeping the direction; the
// direction button flips it. None goes to Rare ascending on either.
#include <cstdint>
#include <string>

#include "core/language_code.h"

enum class RoomItemListSort {
    None = 0,
    RareAscending = 1,
    RareDescending = 2,
    DateAscending = 3,
    DateDescending = 4,
    NameAscending = 5,
    NameDescending = 6,
    PieceAscending = 7,
    PieceDescending = 8,
};

struct RoomItemListSortKey {
    int m_ItemId = 0;
    int m_Rarity = 0;
    // Ticks of the take date (UTC); 0 without one.
    int64_t m_TakeDate = 0;
    // The display name (the name label's text).
    std::string m_Name;
    int m_Pieces = 0;
};

// Negative when `a` goes before `b`, 0 when equal in every key.
int RoomItemListCompare(RoomItemListSort sort, const RoomItemListSortKey& a, const RoomItemListSortKey& b,
                        QX::ZLMess::LanguageCode language);
RoomItemListSort RoomItemListNextSortType(RoomItemListSort sort, bool usePieceWhenSort);
RoomItemListSort RoomItemListFlipSortDirection(RoomItemListSort sort);
